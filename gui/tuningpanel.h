// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class Corvane;
class QLabel;
class QLineEdit;
class QProgressBar;
class SatelliteSession;
struct TuningGuide;
struct Transponder;

// Where to tune the chosen satellite now: the downlink dials of its passband's edges and
// middle and of its beacon (an FM satellite's channel as heard), the passband with the
// operator's dial in it, and what that dial hears and where to send to be heard there. Kept
// current as the knob moves, five times a second at most.
class TuningPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TuningPanel(SatelliteSession *session, QWidget *parent = nullptr);

    // "435.617 385 MHz": to the hertz, grouped as the radio's display groups it.
    static QString megahertz(double hz);
    // The texts, from values: the dials to tune (the beacon on a line of its own), and what
    // the operator's dial hears.
    static QString dialsText(const Transponder &transponder, const TuningGuide &guide);
    static QString heardText(const Transponder &transponder, const TuningGuide &guide,
                             double downlinkDialHz);

    void refresh();

private:
    void display(bool all);
    void setWarning(const QString &text);

    SatelliteSession *session;
    Corvane *controller;
    QTimer pending;
    QLabel *dials = nullptr;
    QLabel *lowEdge = nullptr;
    QProgressBar *bar = nullptr;
    QLabel *highEdge = nullptr;
    QLabel *warning = nullptr;
    QLineEdit *heard = nullptr;
};
