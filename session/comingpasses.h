// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "observer.h"
#include "passfinder.h"
#include "sunlight.h"
#include "tle.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// The coming passes of every satellite with elements, for the next two days, as a table: when
// each rises, culminates and sets (local time and UTC), how high and from where to where, and
// whether the Sun shines on it. The orbits are worked out away from the window's thread, one
// satellite per worker; the table is replaced whole when they are done, and rows whose LOS has
// passed leave it as time goes by.
class ComingPasses : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        Satellite,
        Day,
        Aos,
        Tca,
        Los,
        AosUtc,
        TcaUtc,
        LosUtc,
        Length,
        MaxElevation,
        AosAzimuth,
        LosAzimuth,
        Sunlit,
        ElementAge,
        ColumnCount
    };

    // One satellite to search, with its elements.
    struct SatelliteElements
    {
        int catalogNumber = 0;
        QString name;
        Tle elements;
    };

    struct Row
    {
        int catalogNumber = 0;
        QString name;
        PassFinder::Pass pass;
        Sunlight::Pass sun;
        double epochJd = 0;
    };

    static constexpr double kHours = 48;

    explicit ComingPasses(QObject *parent = nullptr);
    ~ComingPasses() override;

    // Searches anew, from `nowJd`, in the background; computed() tells when the table holds the
    // result. A search under way is overtaken: only the latest reaches the table.
    void search(const std::vector<SatelliteElements> &satellites, const std::optional<Observer> &place,
                double nowJd);
    bool searching() const { return delivered != generation; }
    // Culminations below this are left out.
    void setMinimumElevation(double degrees);
    double minimumElevation() const { return minElevationDeg; }
    // Time went on: rows past their LOS leave, the elements' ages grow.
    void advance(double nowJd);

    const Row &row(int index) const { return shown.at(index); }
    // The rows shown, as CSV: each pass's columns as corvane-orbit's passes writes them, after
    // the satellite's name and number, and whether it is in sunlight.
    QString csv() const;
    // The passes of the last search at any elevation, in order of AOS.
    const QList<Row> &all() const { return passes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // How a pass stands in the Sun: "yes", "no", "from 12:34" or "until 12:34".
    static QString sunlitText(const Sunlight::Pass &sun, bool utc = false);

signals:
    void started();
    void computed();

private:
    void take(int generation, QList<Row> rows);
    void show();

    QThreadPool pool;
    int generation = 0;
    int delivered = 0;
    double nowJd = 0;
    double minElevationDeg = 0;
    QList<Row> passes;
    QList<Row> shown;
};
