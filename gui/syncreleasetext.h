// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "corvane.h"

#include <QCoreApplication>
#include <QString>

// What the status bar says when tracking stops, or does not start: what happened, and what
// the operator does about it.
class SyncReleaseText
{
    // The main window's words, translated as they always were.
    Q_DECLARE_TR_FUNCTIONS(CorvaneGui)

public:
    // `hz`: the frequency the reason is about; `nominalRxHz`: the downlink Sync started from.
    static QString of(Corvane::Release why, qint64 hz, qint64 nominalRxHz);
};
