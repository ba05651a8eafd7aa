// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// CI-V traffic, shared by the codec's users: the identity exchange, frames Corvane does not
// understand, reports set aside and retunes refused. An operator can switch it with
// QT_LOGGING_RULES, for instance QT_LOGGING_RULES="corvane.civ.debug=false"; it is on by
// default. The other categories are declared next to the code that logs under them.
Q_DECLARE_LOGGING_CATEGORY(lcCiv)
