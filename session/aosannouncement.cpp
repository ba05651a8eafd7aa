// SPDX-License-Identifier: GPL-3.0-or-later
#include "aosannouncement.h"

#include "satellitereadout.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
const QString kOnKey = QStringLiteral("announce/aos");
const QString kLeadKey = QStringLiteral("announce/leadSeconds");
constexpr int kMostLeadSeconds = 3600;
} // namespace

AosAnnouncement::AosAnnouncement(std::function<double()> julianDateNow, QObject *parent)
    : QObject(parent)
    , clock(std::move(julianDateNow))
{
    QSettings settings;
    on = settings.value(kOnKey, true).toBool();
    // Clamped on reading as well as in set(), so a kept value of 9000 becomes 3600 and a negative
    // one 0.
    lead = std::clamp(settings.value(kLeadKey, 120).toInt(), 0, kMostLeadSeconds);
    // Only the interval is set here; keepLooking() starts the timer once there is a pass.
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, &AosAnnouncement::look);
}

void AosAnnouncement::set(bool enabled, int leadSeconds)
{
    on = enabled;
    lead = std::clamp(leadSeconds, 0, kMostLeadSeconds);
    QSettings settings;
    settings.setValue(kOnKey, on);
    settings.setValue(kLeadKey, lead);
    // The new lead may be announced for the same pass, even if the old one already was. riseSaid
    // is left alone, so AOS itself is not announced twice.
    leadSaid = false;
    keepLooking();
    emit message(on ? tr("AOS is announced %1 before it, and at AOS: a sound and the window's "
                         "alert.")
                              .arg(SatelliteReadout::countdown(lead / 86400.0))
                    : tr("AOS is not announced."));
}

void AosAnnouncement::setPass(std::optional<double> aosJd, double losJd, const QString &name)
{
    // Only a different AOS counts as another pass. A call with the same AOS updates the end and
    // the name without repeating what was said.
    if (aosJd != aos) {
        leadSaid = riseSaid = false;
        aos = aosJd;
    }
    los = losJd;
    satellite = name;
    keepLooking();
}

void AosAnnouncement::keepLooking()
{
    if (aos && on)
        timer.start();
    else
        timer.stop();
}

// A pass chosen inside the time before its AOS is announced at once.
void AosAnnouncement::look()
{
    const double now = clock();
    if (!aos || now >= los)
        return;
    // Julian dates count days, so the difference times 86400 is seconds: 0.001 day is 86.4 and
    // rounds to 86.
    const int left = int(std::lround((*aos - now) * 86400));
    if (!riseSaid && left <= 0) {
        // Marks the lead as said too, so it cannot follow the rise if the clock steps back. A pass
        // set between its AOS and its end also lands here, at the first look.
        riseSaid = leadSaid = true;
        emit message(tr("%1 rises: AOS now.").arg(satellite));
        emit coming(satellite, 0);
    } else if (!leadSaid && left > 0 && left <= lead) {
        // Reached with 1 to `lead` seconds left. With a lead of 0 that range is empty, and only
        // AOS itself is announced.
        leadSaid = true;
        emit message(tr("%1: AOS in %2.").arg(satellite, SatelliteReadout::countdown(left / 86400.0)));
        emit coming(satellite, left);
    }
}
