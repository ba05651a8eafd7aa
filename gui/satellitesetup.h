// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SatelliteSession;

// What the satellite window sets before a pass, on a tab of its own: the observer's place
// (typed, or the radio's GPS), the element sets and the catalogue with their updates, the
// clock face, and the options (the downlink corrected, inactive satellites listed, AOS
// announced). On a small screen it scrolls. Owned by the satellite window.
class SatelliteSetup : public QScrollArea
{
    Q_OBJECT

public:
    explicit SatelliteSetup(SatelliteSession *session, QWidget *parent = nullptr);

    void showPlace();
    void refresh(double nowJd);

signals:
    // A place refused, with the reason; then mended, the reason given before.
    void refused(QString why);
    void refusalMended(QString whyBefore);
    // UTC or local time chosen: every time shown is to be drawn again.
    void timesChanged();

private:
    void updateTles();

    SatelliteSession *session;
    QLabel *tleLabel = nullptr;
    QPushButton *updateButton = nullptr;
    QLabel *catalogueLabel = nullptr;
    QPushButton *updateSatellitesButton = nullptr;
    QLineEdit *observerEdit = nullptr;
    QLabel *placeSource = nullptr;
    QCheckBox *gpsBox = nullptr;
    QCheckBox *correctDownlink = nullptr;
    QCheckBox *inactiveBox = nullptr;
    QCheckBox *announceBox = nullptr;
    QSpinBox *announceLead = nullptr;
    QCheckBox *utcBox = nullptr;
};
