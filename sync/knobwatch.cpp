// SPDX-License-Identifier: GPL-3.0-or-later
#include "knobwatch.h"

#include "corvanelogging.h"

#include <utility>

KnobWatch::KnobWatch(QObject *parent)
    : QObject(parent)
{
    connect(&pollTimer, &QTimer::timeout, this, &KnobWatch::pollDue);
    probeTimer.setSingleShot(true);
    connect(&probeTimer, &QTimer::timeout, this, &KnobWatch::onProbeTimer);
    sinceHeard.start();
}

void KnobWatch::setPace(std::chrono::milliseconds poll, std::chrono::milliseconds probe)
{
    pollTimer.setInterval(poll);
    probeInterval = probe;
}

void KnobWatch::startProbing()
{
    if (reported()) {
        sinceHeard.start();
        probeTimer.start(probeInterval);
    }
}

// The probe is due a whole interval after the knob's last report. The timer is moved only when
// it ends, not at every report: a knob turned a hundred steps a second costs nothing here.
void KnobWatch::onProbeTimer()
{
    const qint64 left = probeInterval.count() - sinceHeard.elapsed();
    if (left > 0) {
        probeTimer.start(std::chrono::milliseconds(left));
        return;
    }
    sinceHeard.start();
    probeTimer.start(probeInterval);
    emit probeDue();
}

void KnobWatch::stop()
{
    pollTimer.stop();
    probeTimer.stop();
    probing = false;
    unreportedMove = false;
}

void KnobWatch::heard()
{
    unreportedMove = false;
    sinceHeard.start();
    if (!pollTimer.isActive())
        return;
    qCInfo(lcCiv) << "CI-V Transceive is on again: the knob is heard, no longer read";
    pollTimer.stop();
    emit reportedAgain();
}

bool KnobWatch::answered(int hz, int downlinkHz)
{
    const bool probed = std::exchange(probing, false);
    if (probed && hz >= 0 && hz != downlinkHz)
        unreportedMove = true;
    return probed || pollTimer.isActive();
}

void KnobWatch::confirmMove()
{
    if (std::exchange(unreportedMove, false) && reported())
        foundUnreported();
}

// CI-V Transceive off: the radio never says that the knob moved. Its menu is the operator's to
// change; until then the knob is read, at a rate the line carries easily.
void KnobWatch::foundUnreported()
{
    qCInfo(lcCiv) << "CI-V Transceive is off on the radio: reading its knob every"
                  << pollTimer.interval() << "ms";
    probeTimer.stop();
    pollTimer.start();
    emit notReported();
}
