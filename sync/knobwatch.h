// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

// Whether the radio reports its tuning knob on its own (CI-V Transceive on), and the reads that
// stand in for its reports when it does not. With the setting off, the knob is read at a steady
// pace (`pollDue`). With it on and Sync down, a silent knob is read about once a second
// (`probeDue`): a move found that the radio did not report means the setting was switched off
// during the pass. Owned by the controller, which asks the radio in its own turn.
class KnobWatch : public QObject
{
    Q_OBJECT

public:
    explicit KnobWatch(QObject *parent = nullptr);

    void setPace(std::chrono::milliseconds poll, std::chrono::milliseconds probe);
    bool reported() const { return !pollTimer.isActive(); }

    // Tracking starts or ends: a knob that is heard is probed while it goes on.
    void startProbing();
    void stopProbing() { probeTimer.stop(); }
    // The radio is gone: nothing is read, and what is known of the knob waits for it again.
    void stop();

    // The radio reported its knob: the probe waits its whole interval again. Read until now,
    // the knob is heard again (CI-V Transceive switched back on): no more reads, and said.
    void heard();
    // The probe's read of the operating frequency is on its way.
    void probeAsked() { probing = true; }
    // A read of the operating frequency answered `hz`, the downlink being `downlinkHz`: whether
    // it was read to watch the knob (polled or probed), so that only a move is news.
    bool answered(int hz, int downlinkHz);
    // What the radio operates on is not the knob's (it transmits): a move found was no move.
    void notTheKnob() { unreportedMove = false; }
    // The move found stands, the radio receiving: its reports are off.
    void confirmMove();
    // The radio does not report its knob: read it from now on, and say so.
    void foundUnreported();

signals:
    void pollDue();
    void probeDue();
    void notReported();
    void reportedAgain();

private:
    void onProbeTimer();

    QTimer pollTimer;
    QTimer probeTimer;
    std::chrono::milliseconds probeInterval {1000};
    QElapsedTimer sinceHeard; // the knob's last report
    bool probing = false; // the downlink read under way asks whether the knob moved unheard
    bool unreportedMove = false; // it had: the report it made waits for its check
};
