#include "corvanelogging.h"

Q_LOGGING_CATEGORY(lcCiv, "corvane.civ")
