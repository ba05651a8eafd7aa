// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotatorsetup.h"

#include "rotctldclient.h"

#include <QHostAddress>
#include <QSettings>

namespace {
// The keys restore() reads back: with one renamed, the value already stored under the old name is
// no longer found, and its default applies.
constexpr char kWhereKey[] = "rotator/rotctld";
constexpr char kToleranceKey[] = "rotator/toleranceDegrees";
constexpr char kCycleKey[] = "rotator/cycleMilliseconds";
constexpr char kLeadKey[] = "rotator/leadSeconds";
constexpr char kParkKey[] = "rotator/park"; // "az,el", or empty for none
constexpr char kFollowKey[] = "rotator/follow";

// The inverse of parsePark(). `%1` writes a decimal point whatever the locale, so the comma can
// only be the separator.
QString parkText(const std::optional<RotatorPlan::Pointing> &park)
{
    return park ? QStringLiteral("%1,%2").arg(park->azimuthDeg).arg(park->elevationDeg)
                : QString();
}
} // namespace

RotatorSetup::RotatorSetup(RotctldClient &rotator, RotatorFollower &follower, QObject *parent)
    : QObject(parent)
    , rotator(rotator)
    , follower(follower)
{
    follower.setSettings(m_settings);
}

// Empty text splits into one part, not two, so "no park" and malformed text both give nullopt.
// "180,0" gives azimuth 180, elevation 0. The range is left to Settings::valid().
std::optional<RotatorPlan::Pointing> RotatorSetup::parsePark(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool azOk = false;
    bool elOk = false;
    const double az = parts.value(0).toDouble(&azOk);
    const double el = parts.value(1).toDouble(&elOk);
    if (parts.size() != 2 || !azOk || !elOk)
        return std::nullopt;
    return RotatorPlan::Pointing {az, el};
}

// Takes "host", "host:port", a bare IPv6 address or "[address]:port"; `host` and `port` are
// written only on success. An IPv6 address needs the brackets to carry a port, for "::1:4533" is
// itself a whole address.
bool RotatorSetup::parseWhere(const QString &text, QString *host, quint16 *port)
{
    const QString trimmed = text.trimmed();
    QString name = trimmed;
    QString portText;
    // "[::1]:4533": `close` is 4, so the name is "::1" and the rest ":4533". Nothing after the
    // bracket keeps the default port.
    if (trimmed.startsWith(QLatin1Char('['))) {
        const int close = trimmed.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        name = trimmed.mid(1, close - 1);
        const QString rest = trimmed.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            portText = rest.mid(1);
            if (portText.isEmpty())
                return false;
        }
        if (QHostAddress(name).protocol() != QAbstractSocket::IPv6Protocol)
            return false;
    } else if (trimmed.count(QLatin1Char(':')) == 1) {
        const int colon = trimmed.indexOf(QLatin1Char(':'));
        name = trimmed.left(colon);
        portText = trimmed.mid(colon + 1);
        if (portText.isEmpty())
            return false;
    } else if (trimmed.contains(QLatin1Char(':'))
               && QHostAddress(trimmed).protocol() != QAbstractSocket::IPv6Protocol) {
        return false;
    }
    if (name.isEmpty() || name.contains(QLatin1Char(' ')))
        return false;
    uint number = kDefaultPort;
    if (!portText.isEmpty()) {
        bool ok = false;
        number = portText.toUInt(&ok);
        // Checked before the cast to quint16, which would turn 70000 into 4464.
        if (!ok || number == 0 || number > 65535)
            return false;
    }
    *host = name;
    *port = quint16(number);
    return true;
}

void RotatorSetup::restore()
{
    QSettings kept;
    // Each kept value on its own: one that no longer reads leaves the others standing.
    RotatorFollower::Settings restored;
    // Tries one change on a copy and keeps it only if the whole still passes valid(). A stored
    // cycle of 50 ms is below the minimum of 100, so the 1000 already there stays.
    const auto take = [&restored](const auto &change) {
        RotatorFollower::Settings candidate = restored;
        change(candidate);
        if (candidate.valid())
            restored = candidate;
    };
    bool ok = false;
    const double tolerance = kept.value(QLatin1String(kToleranceKey)).toDouble(&ok);
    if (ok)
        take([tolerance](RotatorFollower::Settings &s) { s.toleranceDeg = tolerance; });
    const int cycle = kept.value(QLatin1String(kCycleKey)).toInt(&ok);
    if (ok)
        take([cycle](RotatorFollower::Settings &s) { s.cycleMs = cycle; });
    const double lead = kept.value(QLatin1String(kLeadKey)).toDouble(&ok);
    if (ok)
        take([lead](RotatorFollower::Settings &s) { s.leadSeconds = lead; });
    // Needs no `ok`: missing or unreadable text is simply no park, which valid() accepts.
    const auto park = parsePark(kept.value(QLatin1String(kParkKey)).toString());
    take([park](RotatorFollower::Settings &s) { s.park = park; });
    // Settings and Follow go in before setWhere() starts the client, so the first cycle already
    // runs with them.
    setSettings(restored, Keep::ThisRunOnly);
    setFollowing(kept.value(QLatin1String(kFollowKey), false).toBool(), Keep::ThisRunOnly);
    setWhere(kept.value(QLatin1String(kWhereKey)).toString(), Keep::ThisRunOnly);
}

// Empty text is accepted and means no rotator: the client is stopped and not started again.
bool RotatorSetup::setWhere(const QString &text, Keep keep)
{
    const QString trimmed = text.trimmed();
    QString host;
    quint16 port = 0;
    if (!trimmed.isEmpty() && !parseWhere(trimmed, &host, &port))
        return false;
    if (keep == Keep::Remember)
        QSettings().setValue(QLatin1String(kWhereKey), trimmed);
    // After the store, so that an address already in use can still be remembered; returning here
    // spares the running connection a restart.
    if (trimmed == m_where)
        return true;
    m_where = trimmed;
    rotator.stop();
    if (!host.isEmpty())
        rotator.start(host, port);
    emit changed();
    return true;
}

// All or nothing: one value out of bounds, and nothing is stored or applied.
bool RotatorSetup::setSettings(const RotatorFollower::Settings &settings, Keep keep)
{
    if (!settings.valid())
        return false;
    if (keep == Keep::Remember) {
        QSettings kept;
        kept.setValue(QLatin1String(kToleranceKey), settings.toleranceDeg);
        kept.setValue(QLatin1String(kCycleKey), settings.cycleMs);
        kept.setValue(QLatin1String(kLeadKey), settings.leadSeconds);
        kept.setValue(QLatin1String(kParkKey), parkText(settings.park));
    }
    m_settings = settings;
    follower.setSettings(settings);
    emit changed();
    return true;
}

void RotatorSetup::setFollowing(bool on, Keep keep)
{
    if (keep == Keep::Remember)
        QSettings().setValue(QLatin1String(kFollowKey), on);
    // Passing the same state on would still clear the follower's last target, and the next cycle
    // would repeat its command.
    if (on == follower.following())
        return;
    follower.setFollowing(on);
    emit changed();
}

// Asked of the follower, which holds the only copy of this state.
bool RotatorSetup::following() const
{
    return follower.following();
}
