// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RotatorSetup;
class RotctldClient;

// The satellite window's rotator row: which rotctld, where the rotator points as it reads
// back, the Follow switch, and its settings. A view of the rotator's setup: what the operator
// sets goes there, and is kept.
class RotatorPanel : public QWidget
{
    Q_OBJECT

public:
    RotatorPanel(RotatorSetup &setup, RotctldClient &rotator, QWidget *parent = nullptr);

    // The row's controls in the tab order right after `before`, in their own order.
    void followInTabOrder(QWidget *before);

signals:
    // What could not be done, and why.
    void refused(QString why);

private:
    void showSetup();
    void editSettings();

    RotatorSetup &setup;
    std::optional<QString> shownWhere; // the rotctld the row shows, once shown
    QLineEdit *whereEdit = nullptr;
    QLabel *position = nullptr;
    QCheckBox *follow = nullptr;
    QPushButton *settingsButton = nullptr;
};
