// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "satellitecatalogue.h"

#include "observer.h"
#include "passfinder.h"
#include "transponder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <optional>

// What the satellite window says of a pass, a look and a Doppler shift, in words: pure, from
// values, so that the words can be checked without a window.
class SatelliteReadout
{
    // The window's texts, in the window's context.
    Q_DECLARE_TR_FUNCTIONS(SatellitePanel)

public:
    // "RS-44: AOS in 12:05, culminates at 41°", or LOS while in view; `pass` is the next one,
    // or none in the next 24 hours.
    static QString pass(const QString &name, const std::optional<PassFinder::Pass> &pass,
                        double nowJd);
    static QString look(const Observer::Look &look);
    // The Doppler shift on both links at the middle of the passbands.
    static QString doppler(const Transponder &transponder, double rangeRateKmS);
    // The element set's age; past a week, with what to do.
    static QString elementAge(double days);
    // When the catalogue was last checked, and against what: the shipped entries' date and,
    // if an update brought SatNOGS DB's in, that.
    static QString catalogueAge(const SatelliteCatalogue &catalogue);
    // "1:02:03", or "12:05" under an hour.
    static QString countdown(double days);
    // A Julian date (UTC) as a date-time, to the millisecond.
    static QDateTime dateTimeOf(double jd);
    // "2024-12-15 12:40:41.000": UTC to the millisecond, as the CSV tables write it.
    static QString csvTime(double jd);
    // "12:34:56" (or "12:34"), in local time or UTC.
    static QString timeOfDay(double jd, bool utc, bool seconds = true);
};
