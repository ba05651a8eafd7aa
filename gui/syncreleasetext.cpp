// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncreleasetext.h"

// Turns the reason tracking ended, or never began, into one translated sentence or more for the
// operator, with frequencies in megahertz where they help. The meaning of the frequency passed in
// depends on the reason: the downlink in some cases, the uplink in others, and unused in the rest.
// The English texts are also the keys of the translations, so rewording one loses its translation
// until that is updated.
QString SyncReleaseText::of(Corvane::Release why, qint64 hz, qint64 nominalRxHz)
{
    // Six decimals show the frequency to the hertz: 435617385 becomes 435.617385. The decimal
    // point stays a point whatever the user's locale.
    const auto megahertz = [](qint64 value) { return QString::number(double(value) / 1e6, 'f', 6); };
    // There is no default branch, so a compiler with switch warnings on can point out a reason
    // added to the enumeration without a text here.
    switch (why) {
    case Corvane::Release::SplitOff:
        return tr("Sync not started: split is off on the IC705. Switch split on, then press Sync.");
    case Corvane::Release::SplitSwitchedOff:
        return tr("Sync released: split was switched off on the IC705.");
    case Corvane::Release::NominalsUnusable:
        return tr("Sync not started: the nominal frequencies cannot be tracked. Set both to "
                  "frequencies the IC705 can tune, or press Get.");
    case Corvane::Release::DownlinkNotReceivable:
        return tr("Sync released: the IC705 reported %1 MHz, which it cannot receive.")
                .arg(megahertz(hz));
    case Corvane::Release::DownlinkIsUplink:
        return tr("Sync released: the IC705 now receives on %1 MHz, the uplink. VFOs swapped "
                  "(A/B), or the transmitter keyed?")
                .arg(megahertz(hz));
    // The one case that uses the nominal downlink: both values go into a single call, the first to
    // %1 and the second to %2.
    case Corvane::Release::DownlinkOutsideWindow:
        return tr("Sync released: the downlink jumped to %1 MHz, too far from the nominal %2 MHz. "
                  "Band or VFO changed?")
                .arg(megahertz(hz), megahertz(nominalRxHz));
    case Corvane::Release::UplinkNotTunable:
        return tr("Sync released: the uplink would be %1 MHz, which the IC705 cannot tune. Check "
                  "the nominal frequencies.")
                .arg(megahertz(hz));
    // The frequency here is the uplink worked out, not one the radio was set to.
    case Corvane::Release::UplinkOutsidePassband:
        return tr("Sync released: the uplink would be %1 MHz, outside the satellite's uplink "
                  "passband. Nothing was sent there; tune into the passband, check the "
                  "calibration, then press Sync.")
                .arg(megahertz(hz));
    case Corvane::Release::UplinkRefused:
        return tr("Sync released: the IC705 refused the uplink %1 MHz.").arg(megahertz(hz));
    case Corvane::Release::NoAnswer:
        return tr("Sync released: the IC705 did not answer.");
    case Corvane::Release::AnswerLost:
        return tr("Sync released: the IC705's answer was lost on the line. Another program "
                  "reads its port (a logger, rigctld, a terminal): close it, or check the "
                  "cable; then press Sync.");
    case Corvane::Release::PresetRefused:
        return tr("Sync not started: the IC705 refused the satellite's modes or tone. Is it "
                  "locked, or busy with a menu?");
    // Here the frequency is the downlink to be restored, unlike the uplink cases above.
    case Corvane::Release::CrossedWriteUnrepaired:
        return tr("Sync released: the transmitter was keyed just as Corvane retuned, and the "
                  "IC705 would not put the downlink back on %1 MHz. Tune it again, then press "
                  "Sync.")
                .arg(megahertz(hz));
    case Corvane::Release::PresetInterrupted:
        return tr("Sync not started: the transmitter was keyed while the IC705 was set for the "
                  "satellite. Its VFOs are put back at key-up; press Sync again.");
    }
    // Reached only by a value that matches no case; the caller then gets an empty string.
    return {};
}
