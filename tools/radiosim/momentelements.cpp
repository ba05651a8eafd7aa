// SPDX-License-Identifier: GPL-3.0-or-later
#include "momentelements.h"

#include "passfinder.h"
#include "sgp4.h"
#include "tle.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <cmath>

namespace {
// Moves a satellite's element set in time so that a good pass begins shortly after a given moment.
// make() picks the set out of the text, finds a pass by following the orbit from the set's own
// epoch, then edits two fields and the checksums in the set's original lines, so that the other
// elements go through as written. rehearsal() reads the observer's place, calls make() and writes
// the result to a file. Both answer failure with an empty string and a reason in `*why`.
constexpr double kPi = 3.14159265358979323846;
constexpr double kUnixEpochJd = 2440587.5;
constexpr double kMsPerDay = 86'400'000.0;
constexpr double kGoodPassDeg = 30;

// The line's checksum: its digits summed, each minus sign counting one, modulo ten.
QString withChecksum(QString line)
{
    // The line must hold at least 69 characters, which make() sees to by padding: 68 are summed
    // and the last is overwritten. Letters, blanks, points and plus signs count nothing.
    int sum = 0;
    for (int i = 0; i < 68; ++i) {
        const QChar c = line.at(i);
        sum += c == QLatin1Char('-') ? 1 : c.isDigit() ? c.digitValue() : 0;
    }
    line[68] = QChar(QLatin1Char('0' + sum % 10));
    return line;
}

// YYDDD.DDDDDDDD, columns 19 to 32 of line 1.
QString epochField(double jd)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(
            qint64(std::floor((jd - kUnixEpochJd) * kMsPerDay)), Qt::UTC);
    const QDateTime newYear(QDate(at.date().year(), 1, 1), QTime(0, 0), Qt::UTC);
    // Days count from one, so noon on 2 January 1970 gives day 2.5 and the field 70002.50000000.
    // Zero padding keeps it at 14 characters, the width make() replaces.
    const double day = 1 + double(newYear.msecsTo(at)) / kMsPerDay;
    return QStringLiteral("%1%2")
            .arg(at.date().year() % 100, 2, 10, QLatin1Char('0'))
            .arg(day, 12, 'f', 8, QLatin1Char('0'));
}
} // namespace

QString MomentElements::make(const QString &tleText, const QString &satellite,
                             const Observer &observer, double nowJd, double leadSeconds,
                             QString *why)
{
    const TleFile sets = TleFile::parse(tleText.toStdString());
    std::string reason;
    const Tle *tle = sets.ok() ? sets.find(satellite.toStdString(), &reason) : nullptr;
    if (!tle) {
        *why = sets.ok() ? QString::fromStdString(reason)
                         : QString::fromStdString(sets.error.text());
        return {};
    }
    // The set's own lines, to edit two fields of.
    const QStringList lines = tleText.split(QLatin1Char('\n'));
    const QString key = QStringLiteral("1 %1").arg(tle->catalogNumber, 5, 10, QLatin1Char('0'));
    int first = -1;
    // Stopping one line short of the end guarantees that the set's second line, at first + 1,
    // exists.
    for (int i = 0; i + 1 < lines.size() && first < 0; ++i)
        if (lines.at(i).trimmed().startsWith(key))
            first = i;
    const Sgp4 orbit(*tle);
    if (first < 0 || orbit.error() != Sgp4::Error::None) {
        *why = QStringLiteral("the set of %1 cannot be followed").arg(satellite);
        return {};
    }
    const double epoch = tle->epochJd + tle->epochJdFraction;
    const auto passes = PassFinder(orbit, observer).find(epoch, 72, kGoodPassDeg, 1);
    if (passes.empty()) {
        *why = QStringLiteral("%1 has no pass above %2° from there in three days")
                       .arg(satellite)
                       .arg(kGoodPassDeg);
        return {};
    }
    // In days: a pass that began at JD 2460000.25, wanted 60 seconds after 2460010.5, gives
    // 10.250694.
    const double shift = nowJd + leadSeconds / 86400 - passes.front().aosJd;
    const double turn = (Observer::gmst(epoch + shift, 0) - Observer::gmst(epoch, 0)) * 180 / kPi;
    // Brings the node into the circle even when the sum is negative: 10 - 30 is -20, which becomes
    // 340.
    const double raan = std::fmod(std::fmod(tle->raan + turn, 360) + 360, 360);

    // Cut or padded to exactly 69 columns, so that the fixed positions below and the checksum's
    // place exist.
    QString line1 = lines.at(first).trimmed().leftJustified(69, QLatin1Char(' '), true);
    QString line2 = lines.at(first + 1).trimmed().leftJustified(69, QLatin1Char(' '), true);
    line1.replace(18, 14, epochField(epoch + shift));
    line2.replace(17, 8, QStringLiteral("%1").arg(raan, 8, 'f', 4));
    const QString name = tle->name.empty() ? satellite : QString::fromStdString(tle->name);
    return name + QLatin1Char('\n') + withChecksum(line1) + QLatin1Char('\n')
            + withChecksum(line2) + QLatin1Char('\n');
}

// A set made for now, written where Corvane is to read it: the pass begins in a minute.
QString MomentElements::rehearsal(const QString &sets, const QString &satellite,
                                  const QString &observerText, double nowJd,
                                  const QString &path, QString *why)
{
    constexpr double kLeadSeconds = 60;
    const QStringList place = observerText.split(QLatin1Char(','));
    const std::optional<Observer> observer = place.size() == 2
            ? Observer::fromCoordinates(place.at(0).toDouble(), place.at(1).toDouble(), 0)
            : std::nullopt;
    if (!observer) {
        *why = QStringLiteral("--observer needs LAT,LON");
        return {};
    }
    const QString moment = make(sets, satellite, *observer, nowJd, kLeadSeconds, why);
    QFile out(path);
    // make() has set the reason already, and a file at `path` keeps its contents, as nothing has
    // opened it yet.
    if (moment.isEmpty())
        return {};
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(moment.toUtf8()) < 0) {
        *why = out.fileName() + QStringLiteral(": ") + out.errorString();
        return {};
    }
    return moment;
}
