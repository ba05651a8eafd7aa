#pragma once

#include <QLoggingCategory>

// Corvane's diagnostics, in categories an operator can switch with QT_LOGGING_RULES, for
// instance QT_LOGGING_RULES="corvane.civ.debug=false". Debug messages are on by default.
//   corvane.civ        CI-V traffic: the identity exchange, frames Corvane does not understand
//   corvane.discovery  the search for the radio: serial ports seen, the port found, open errors
Q_DECLARE_LOGGING_CATEGORY(lcCiv)
Q_DECLARE_LOGGING_CATEGORY(lcDiscovery)
