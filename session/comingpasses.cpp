// SPDX-License-Identifier: GPL-3.0-or-later
#include "comingpasses.h"

#include "clockface.h"

#include "satellitereadout.h"
#include "sgp4.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
// Keeps a table of coming satellite passes filled by a background search and filtered for display.
// search() gives each satellite to a pool worker; the last worker to finish posts the joined rows
// to take(), which sorts them by AOS into passes, and show() then copies those that meet the
// elevation and time limits into shown. The model methods and csv() read only shown, so a new
// limit needs no new search. A generation number ties each result to its search, so a result that
// has been overtaken is dropped. The workers share only a locked Gathered, and the table is
// changed only from take(), setMinimumElevation() and advance().
QString clock(double jd, bool utc)
{
    return SatelliteReadout::timeOfDay(jd, utc);
}

// What the workers of one search hand back, gathered until the last is done.
struct Gathered
{
    // Guards rows and left while workers are adding their results.
    std::mutex lock;
    QList<ComingPasses::Row> rows;
    // Workers still to report; the one that brings it to zero delivers the result.
    int left = 0;
};
} // namespace

ComingPasses::ComingPasses(QObject *parent)
    : QAbstractTableModel(parent)
{ }

// The workers post their result to this object; none may still run once it is gone.
ComingPasses::~ComingPasses()
{
    // Runs that have not started are dropped first, so the wait is only for those already at work.
    pool.clear();
    pool.waitForDone();
}

void ComingPasses::search(const std::vector<SatelliteElements> &satellites,
                          const std::optional<Observer> &place, double now)
{
    nowJd = now;
    // Raised before anything else, so searching() is true from here until take() accepts this very
    // number.
    const int mine = ++generation;
    pool.clear(); // what has not started is overtaken already
    if (!place || satellites.empty()) {
        // With nothing to search the empty result is taken at once: the table empties and
        // computed() is emitted before search() returns, without started().
        take(mine, {});
        return;
    }
    emit started();
    auto gathered = std::make_shared<Gathered>();
    // Set in full before the first worker starts; counted up inside the loop, it could reach zero
    // early and deliver half a result.
    gathered->left = int(satellites.size());
    for (const SatelliteElements &satellite : satellites) {
        // Satellite, observer and time are captured by value, so the caller's vector may go while
        // workers run. The model itself is used only as the target of the posted call.
        pool.start([this, satellite, observer = *place, now, mine, gathered] {
            QList<Row> rows;
            const Sgp4 orbit(satellite.elements);
            // A satellite whose orbit cannot be set up adds no rows but still counts down below;
            // otherwise the search would never complete.
            if (orbit.error() == Sgp4::Error::None) {
                for (const PassFinder::Pass &pass :
                     PassFinder(orbit, observer).find(now, kHours, 0)) {
                    rows.append({satellite.catalogNumber, satellite.name, pass,
                                 Sunlight::across(orbit, pass.aosJd, pass.losJd),
                                 satellite.elements.epochJd + satellite.elements.epochJdFraction});
                }
            }
            // The lock covers both the append and the countdown, so exactly one worker sees zero,
            // and by then every other worker's rows are in.
            std::lock_guard<std::mutex> hold(gathered->lock);
            gathered->rows += rows;
            if (--gathered->left == 0)
                QMetaObject::invokeMethod(
                        this, [this, mine, all = std::move(gathered->rows)] { take(mine, all); },
                        Qt::QueuedConnection);
        });
    }
}

void ComingPasses::take(int of, QList<Row> rows)
{
    // pool.clear() cannot call back a worker already running or a result already queued, so an
    // overtaken search can still arrive here.
    if (of != generation)
        return;
    delivered = of;
    // Workers finish in no fixed order, so the rows are sorted here; passes with the same AOS may
    // land either way round.
    std::sort(rows.begin(), rows.end(),
              [](const Row &a, const Row &b) { return a.pass.aosJd < b.pass.aosJd; });
    passes = std::move(rows);
    show();
    emit computed();
}

void ComingPasses::setMinimumElevation(double degrees)
{
    if (degrees == minElevationDeg)
        return;
    minElevationDeg = degrees;
    show();
}

void ComingPasses::advance(double now)
{
    // Set before show(), which drops ended passes by it.
    nowJd = now;
    const auto over = [now](const Row &row) { return row.pass.losJd < now; };
    // Only the visible rows are asked, so the table is not reset for an ended pass that the
    // elevation limit hides; such a pass stays in passes until a visible one ends or a new search
    // replaces the list.
    if (std::any_of(shown.cbegin(), shown.cend(), over)) {
        passes.erase(std::remove_if(passes.begin(), passes.end(), over), passes.end());
        show();
        return;
    }
    // An empty table has no last row: the range would end at row -1.
    if (!shown.isEmpty())
        emit dataChanged(index(0, ElementAge), index(int(shown.size()) - 1, ElementAge));
}

void ComingPasses::show()
{
    beginResetModel();
    shown.clear();
    // The time test is the exact opposite of the one in advance(): a pass whose LOS equals nowJd
    // is still shown.
    for (const Row &row : passes)
        if (row.pass.maxElevationDeg >= minElevationDeg && row.pass.losJd >= nowJd)
            shown.append(row);
    endResetModel();
}

int ComingPasses::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent, being a cell, answers zero.
    return parent.isValid() ? 0 : int(shown.size());
}

int ComingPasses::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ComingPasses::sunlitText(const Sunlight::Pass &sun, bool utc)
{
    const std::vector<double> &changes = sun.changesJd;
    // changesJd holds the moments at which light turns to shadow or back, so with none the state
    // at AOS holds for the whole pass.
    if (changes.empty())
        return sun.atAos ? tr("yes") : tr("no");
    if (changes.size() == 1)
        return sun.atAos ? tr("until %1").arg(clock(changes.front(), utc))
                         : tr("from %1").arg(clock(changes.front(), utc));
    // In and out of the shadow: when it is dark, from AOS or until LOS where it is.
    QStringList dark;
    bool lit = sun.atAos;
    // lit is the state before change i and flips with each step. Lit at AOS with changes at 12:03
    // and 12:07 gives "12:03–12:07"; dark at AOS with the same changes gives "until 12:03, from
    // 12:07".
    for (std::size_t i = 0; i < changes.size(); ++i, lit = !lit) {
        if (!lit && i == 0)
            dark.append(tr("until %1").arg(clock(changes[i], utc)));
        if (lit && i + 1 < changes.size())
            dark.append(QStringLiteral("%1–%2").arg(clock(changes[i], utc), clock(changes[i + 1], utc)));
        if (lit && i + 1 == changes.size())
            dark.append(tr("from %1").arg(clock(changes[i], utc)));
    }
    return tr("partly: dark %1").arg(dark.join(QStringLiteral(", ")));
}

QVariant ComingPasses::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shown.size())
        return {};
    const Row &row = shown.at(index.row());
    const PassFinder::Pass &pass = row.pass;
    if (role == Qt::TextAlignmentRole)
        return index.column() == Satellite ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                           : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The catalogue number is given for every column, so a selected cell of any kind leads to its
    // satellite.
    if (role == Qt::UserRole)
        return row.catalogNumber;
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case Satellite:
        return pass.aosJd <= nowJd ? tr("%1 (in view)").arg(row.name) : row.name;
    case Day:
        return SatelliteReadout::dateTimeOf(pass.aosJd).toLocalTime().toString(QStringLiteral("ddd d"));
    case Aos: return clock(pass.aosJd, false);
    case Tca: return clock(pass.tcaJd, false);
    case Los: return clock(pass.losJd, false);
    case AosUtc: return clock(pass.aosJd, true);
    case TcaUtc: return clock(pass.tcaJd, true);
    case LosUtc: return clock(pass.losJd, true);
    case Length: {
        // Rounded to whole seconds before it is split, so the seconds never read 60: 0.0075 days
        // is 648 s, shown as 10:48.
        const qint64 seconds = std::llround((pass.losJd - pass.aosJd) * 86400);
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    case MaxElevation: return QStringLiteral("%1°").arg(pass.maxElevationDeg, 0, 'f', 0);
    case AosAzimuth: return QStringLiteral("%1°").arg(pass.aosAzimuthDeg, 0, 'f', 0);
    case LosAzimuth: return QStringLiteral("%1°").arg(pass.losAzimuthDeg, 0, 'f', 0);
    case Sunlit: return sunlitText(row.sun);
    case ElementAge: return tr("%1 d").arg(nowJd - row.epochJd, 0, 'f', 1);
    default: return {};
    }
}

QString ComingPasses::csv() const
{
    // A field with a comma or a quote is quoted, its quotes doubled.
    const auto field = [](QString value) {
        // The sunlit text needs this as well as the names: several dark spells are joined with a
        // comma.
        if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')))
            return value;
        return QLatin1Char('"') + value.replace(QLatin1Char('"'), QStringLiteral("\"\""))
                + QLatin1Char('"');
    };
    QString text = QStringLiteral("satellite,catalog_number,aos_utc,tca_utc,los_utc,"
                                  "max_elevation_deg,aos_azimuth_deg,los_azimuth_deg,sunlit\n");
    // Follows the table: the same rows, in the same order, after the same elevation limit.
    for (const Row &row : shown) {
        const PassFinder::Pass &pass = row.pass;
        const QStringList fields {field(row.name),
                                  QString::number(row.catalogNumber),
                                  SatelliteReadout::csvTime(pass.aosJd),
                                  SatelliteReadout::csvTime(pass.tcaJd),
                                  SatelliteReadout::csvTime(pass.losJd),
                                  QString::number(pass.maxElevationDeg, 'f', 3),
                                  QString::number(pass.aosAzimuthDeg, 'f', 3),
                                  QString::number(pass.losAzimuthDeg, 'f', 3),
                                  field(sunlitText(row.sun))};
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

QVariant ComingPasses::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the other roles are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Satellite: return tr("Satellite");
    case Day: return tr("Day");
    // The local columns name their zone, as the UTC ones do.
    case Aos: return tr("AOS %1").arg(ClockFace::localZone(QDateTime::currentDateTimeUtc()));
    case Tca: return tr("TCA %1").arg(ClockFace::localZone(QDateTime::currentDateTimeUtc()));
    case Los: return tr("LOS %1").arg(ClockFace::localZone(QDateTime::currentDateTimeUtc()));
    case AosUtc: return tr("AOS UTC");
    case TcaUtc: return tr("TCA UTC");
    case LosUtc: return tr("LOS UTC");
    case Length: return tr("Length");
    case MaxElevation: return tr("Max el.");
    case AosAzimuth: return tr("AOS az.");
    case LosAzimuth: return tr("LOS az.");
    case Sunlit: return tr("Sunlit");
    case ElementAge: return tr("Elements");
    default: return {};
    }
}
