// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlibrigstate.h"

#include "ic705bands.h"
#include "ic705modes.h"

#include <QByteArrayList>

namespace {
// Hamlib's masks (rig.h), by name: its mode bits, VFO bits and antenna bits.
constexpr quint64 kAm = 1 << 0;
constexpr quint64 kCw = 1 << 1;
constexpr quint64 kUsb = 1 << 2;
constexpr quint64 kLsb = 1 << 3;
constexpr quint64 kRtty = 1 << 4;
constexpr quint64 kFm = 1 << 5;
constexpr quint64 kCwr = 1 << 7;
constexpr quint64 kRttyr = 1 << 8;
constexpr quint64 kPktLsb = 1 << 10;
constexpr quint64 kPktUsb = 1 << 11;
constexpr quint64 kPktFm = 1 << 12;
constexpr quint64 kPktAm = 1 << 22;
constexpr quint64 kDstar = 1 << 24;
constexpr quint64 kSsb = kUsb | kLsb | kPktUsb | kPktLsb;
constexpr quint64 kCwRtty = kCw | kRtty | kCwr | kRttyr;
constexpr quint64 kAmAll = kAm | kPktAm;
constexpr quint64 kFmAll = kFm | kPktFm;
constexpr quint64 kReceiveModes = kSsb | kCwRtty | kAmAll | kFmAll | kDstar;
constexpr quint64 kTransmitModes = kAm | kCw | kUsb | kLsb | kRtty | kFm | kCwr | kRttyr | kDstar;
constexpr quint64 kTunedModes = kReceiveModes & ~kDstar;
constexpr quint64 kVfoAB = (1 << 0) | (1 << 1);
constexpr quint64 kVfoMem = 1 << 28;
constexpr quint64 kAnt1 = 1 << 0;
constexpr int kMilliwattsLow = 100; // 0.1 W
constexpr int kMilliwattsHigh = 10000; // 10 W
constexpr int kIc705Model = 3085;

QByteArray hex(quint64 mask)
{
    return "0x" + QByteArray::number(mask, 16);
}

QByteArray range(const Ic705Bands::Range &band, quint64 modes, int lowMw, int highMw)
{
    return QByteArray::number(qint64(band.lowHz)) + ".000000 "
            + QByteArray::number(qint64(band.highHz)) + ".000000 " + hex(modes) + ' '
            + QByteArray::number(lowMw) + ' ' + QByteArray::number(highMw) + ' '
            + hex(kVfoAB | kVfoMem) + ' ' + hex(kAnt1) + '\n';
}
} // namespace

// Laid out line by line as rigctld lays it out, which Hamlib's network client reads strictly:
// protocol version, rig model (the IC-705's), ITU region; receive ranges, transmit ranges (each
// list ended by a line of zeros); tuning steps and filters (ended by "0 0"); largest RIT, XIT
// and IF shift; announcements; preamplifier and attenuator steps; the functions, levels and
// parameters it can get and set (none served here); then key=value lines up to "done".
QByteArray HamlibRigState::dumpState(bool ptt)
{
    static const QByteArray state = [] {
        QByteArray text = "1\n" + QByteArray::number(kIc705Model) + "\n0\n";
        for (const Ic705Bands::Range &band : Ic705Bands::kReceive)
            text += range(band, kReceiveModes, -1, -1);
        text += "0 0 0 0 0 0 0\n";
        for (const Ic705Bands::Range &band : Ic705Bands::kTransmit)
            text += range(band, kTransmitModes, kMilliwattsLow, kMilliwattsHigh);
        text += "0 0 0 0 0 0 0\n";
        for (const char *step : {"10", "100", "500", "1000", "5000", "10000", "100000"})
            text += hex(kTunedModes) + ' ' + step + '\n';
        text += "0 0\n";
        const QList<QPair<quint64, int>> filters {
                {kSsb, 2400},   {kSsb, 1800},       {kSsb, 3000},           {kCwRtty, 500},
                {kCwRtty, 250}, {kCw | kCwr, 1200}, {kRtty | kRttyr, 2400}, {kAmAll, 6000},
                {kAmAll, 3000}, {kAmAll, 9000},     {kFmAll, 10000},        {kFmAll, 7000},
                {kFmAll, 15000}};
        for (const auto &filter : filters)
            text += hex(filter.first) + ' ' + QByteArray::number(filter.second) + '\n';
        text += "0 0\n";
        text += "9999\n9999\n0\n0\n1 2 \n20 \n0x0\n0x0\n0x0\n0x0\n0x0\n0x0\n";
        // No VFO can be addressed by itself (targetable_vfo): Hamlib's clients select one. No
        // get_vfo either, as rigctld 4.5 for the IC-705 says: a client that sees one takes
        // another path. WSJT-X 2.6.1 then reads the other VFO by selecting it at start-up, and
        // while transmitting in split shows that "other" frequency, which it keeps at 0 with
        // its Split None: its dial read 0.000 000 "OOB" on every over. `v` is still answered.
        text += "vfo_ops=0x0\nptt_type=PTT\ntargetable_vfo=0x0\nhas_set_vfo=1\nhas_get_vfo=0\n"
                "has_set_freq=1\nhas_get_freq=1\nhas_set_conf=0\nhas_get_conf=0\n"
                "has_power2mW=0\nhas_mW2power=0\ntimeout=1000\nrig_model="
                + QByteArray::number(kIc705Model) + "\nrigctld_version=Corvane\ndone\n";
        return text;
    }();
    // RIG_PTT_RIG (CAT keying) or RIG_PTT_NONE: Hamlib's network client takes it as the PTT
    // type, whatever its user chose.
    QByteArray text = state;
    return text.replace("ptt_type=PTT", ptt ? "ptt_type=0x1" : "ptt_type=0x0");
}

// Hamlib 4.5 also names PKTFM and PKTAM "FM-D" and "AM-D", and its rigctld answers with
// those: both are taken, the older names answered, as older clients read them.
HamlibRigState::Named HamlibRigState::nameOf(const RadioMode &mode)
{
    const Ic705Mode *known = Ic705Modes::find(mode.mode);
    if (!known)
        return {"None", 0};
    const int passband = mode.widthHz > 0                ? mode.widthHz
            : mode.filter >= 1 && mode.filter <= 3 ? known->fixedWidthsHz[mode.filter - 1]
                                                   : 0;
    return {mode.data != 0 && known->hamlibDataName ? known->hamlibDataName : known->hamlibName,
            passband};
}

RadioMode HamlibRigState::modeNamed(const QByteArray &name)
{
    for (const Ic705Mode &known : Ic705Modes::kAll) {
        if (name == known.hamlibName)
            return {known.civ, 0, 0, 0};
        if ((known.hamlibDataName && name == known.hamlibDataName)
            || (known.hamlibDataAlias && name == known.hamlibDataAlias))
            return {known.civ, 1, 0, 0};
    }
    return {};
}
