#include "corvanelogging.h"

Q_LOGGING_CATEGORY(lcCiv, "corvane.civ")
Q_LOGGING_CATEGORY(lcDiscovery, "corvane.discovery")
