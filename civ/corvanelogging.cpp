// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvanelogging.h"

// Defines the category object that log statements naming lcCiv go through.
Q_LOGGING_CATEGORY(lcCiv, "corvane.civ")
