// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transponder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A satellite Corvane can track, and how to work it.
struct CatalogueSatellite
{
    // Whether it works, as last checked: an inactive satellite is listed only when asked for,
    // one that has re-entered never (an operator's file may still name it).
    enum class Status { Active, Inactive, ReEntered, Unknown };
    // As the catalogue's JSON spells it: "active", "inactive", "re-entered", "unknown".
    static QString statusName(Status status);

    QString name;
    int catalogNumber = 0;
    QList<Transponder> transponders;
    Status status = Status::Active;
    QString source; // where its frequencies and status were checked
    QString checked; // when, as YYYY-MM-DD; empty: not yet
    QString note; // where the entry follows one source over another, and why
    QString updated; // when its source last changed it (SatNOGS DB's record), as YYYY-MM-DD
    QString citation; // what the source cites for it
    // The operator's word: an update never replaces this entry of his file.
    bool pinned = false;
};

// The satellites an IC-705 can work: the catalogue Corvane ships, overridden and extended by
// the operator's own file, entry by entry (by catalogue number). Every entry is checked as it is
// read; one with a fault is left out and the fault listed, the others are kept.
class SatelliteCatalogue
{
public:
    SatelliteCatalogue() = default;
    // These satellites, as they stand (unchecked: the readers below check what they read).
    explicit SatelliteCatalogue(QList<CatalogueSatellite> satellites)
        : entries(std::move(satellites))
    { }

    // Reads a catalogue's JSON text; `source` names it in the problems listed.
    static SatelliteCatalogue parse(const QByteArray &json, const QString &source,
                                    QStringList *problems);
    // The catalogue shipped with Corvane.
    static SatelliteCatalogue shipped();
    // The shipped one with the operator's file over it, if there is one.
    static SatelliteCatalogue load(const QString &userFile, QStringList *problems);
    // Where the operator's file is looked for: satellites.json in Corvane's data folder.
    static QString userFile();

    // Entries of `other` replace those with the same catalogue number; the rest are added.
    void merge(const SatelliteCatalogue &other);
    const QList<CatalogueSatellite> &satellites() const { return entries; }
    // By name (any case) or catalogue number; null when none matches.
    const CatalogueSatellite *find(const QString &nameOrNumber) const;
    QByteArray toJson() const;

    // Why a transponder is not one an IC-705 can work (a frequency it cannot tune or send on,
    // or a fault of the entry itself), or empty.
    static QString unworkable(const Transponder &transponder);

private:
    QList<CatalogueSatellite> entries;
};
