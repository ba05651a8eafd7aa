// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotatorfollower.h"

#include <QObject>
#include <QString>

#include <optional>

class RotctldClient;

// The rotator as the operator set it up: where rotctld is, how the follower moves it, and
// whether it follows. The satellite window and the command line set the same thing. What the
// window sets is kept for the next start; what the command line gives is for this run only,
// so that a rehearsal's dummy rotctld is not what the next start looks for. main() owns it,
// with the client and the follower it drives.
class RotatorSetup : public QObject
{
    Q_OBJECT

public:
    enum class Keep { Remember, ThisRunOnly };
    static constexpr quint16 kDefaultPort = 4533; // Hamlib's rotctld

    RotatorSetup(RotctldClient &rotator, RotatorFollower &follower, QObject *parent = nullptr);

    // "host", "host:port", "[v6 address]:port" or a bare v6 address; false for anything else,
    // a port outside 1 to 65535 among them.
    static bool parseWhere(const QString &text, QString *host, quint16 *port);
    // "AZ,EL" in degrees, as the setup keeps a park and --rotator-park gives it; whether a
    // rotator can reach it is Settings::valid()'s to say.
    static std::optional<RotatorPlan::Pointing> parsePark(const QString &text);

    // What was kept, applied: the client started if a rotctld was set. Kept values that no
    // longer read are left out, with the defaults in their place.
    void restore();

    // Empty: no rotator, the client stopped. False, with nothing changed, when `text` is not
    // a place parseWhere takes.
    bool setWhere(const QString &text, Keep keep = Keep::Remember);
    // As the operator wrote it, or empty.
    QString where() const { return m_where; }
    // False, with nothing changed, when they are not valid().
    bool setSettings(const RotatorFollower::Settings &settings, Keep keep = Keep::Remember);
    RotatorFollower::Settings settings() const { return m_settings; }
    void setFollowing(bool on, Keep keep = Keep::Remember);
    bool following() const;

signals:
    // Where, the settings or Follow changed.
    void changed();

private:
    RotctldClient &rotator;
    RotatorFollower &follower;
    QString m_where;
    RotatorFollower::Settings m_settings;
};
