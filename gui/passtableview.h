// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QSpinBox;
class QTableView;
class SatelliteSession;

// The coming passes of every satellite with elements, in a table with a minimum elevation;
// choosing a row chooses its satellite and that pass.
class PassTableView : public QWidget
{
    Q_OBJECT

public:
    explicit PassTableView(SatelliteSession *session, QWidget *parent = nullptr);

signals:
    // A row could not be chosen (Sync is on, say): why.
    void refused(QString why);

private:
    void onActivated(int row);
    void showState();

    SatelliteSession *session;
    QSpinBox *minimum = nullptr;
    QLabel *state = nullptr;
    QTableView *table = nullptr;
};
