// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civexchange.h"

#include <QList>

#include <functional>

// What Sync asks next in the controller's turn: questions, asked at once (the radio said
// just now that it receives, or during an over that it still transmits, on the VFO
// written), and what follows from their answer; or nothing (ends()): the turn is over.
struct SyncWrite
{
    QList<CivExchange::Question> questions;
    std::function<SyncWrite(const CivExchange::Outcome &)> then;

    static SyncWrite end() { return {}; }
    bool ends() const { return questions.isEmpty(); }
};
