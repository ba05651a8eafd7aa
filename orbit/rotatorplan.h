// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <vector>

// How a rotator takes one pass, planned before AOS against its limits: the satellite's azimuth
// and elevation turned into the rotator's own, so that it never unwinds in the middle of a
// pass. A pass that crosses the azimuth stop is taken by an azimuth range past 360° (a 450°
// rotator) or by flipping the elevation axis over the zenith (an elevation range to 180°); a
// rotator that has neither waits at its stop for the part of the pass beyond it, and goes round
// only before the next AOS. Below its lowest elevation it holds that elevation. Pure: values in,
// values out.
class RotatorPlan
{
public:
    struct Limits
    {
        double minAzimuthDeg = 0;
        double maxAzimuthDeg = 360;
        double minElevationDeg = 0;
        double maxElevationDeg = 90;
    };
    // The satellite's direction (azimuth 0 to 360 from north, elevation), or the rotator's.
    struct Pointing
    {
        double azimuthDeg = 0;
        double elevationDeg = 0;
    };
    enum class Way {
        Direct, // within 0 to 360°
        Extended, // the azimuth past 360° (or below 0°), where the rotator goes
        Flipped, // the elevation axis over the zenith: azimuth + 180°, elevation 180° − el
        HeldAtStop, // neither: the rotator waits at its stop for the part beyond it
    };

    // `track`: the pass from AOS to LOS, in order, as the satellite is seen. Of the ways that
    // fit, the one starting nearest `fromAzimuthDeg` (where the rotator is, if known: NaN if
    // not) is taken, so that it turns the short way to AOS.
    static RotatorPlan forPass(const std::vector<Pointing> &track, const Limits &limits,
                               double fromAzimuthDeg = std::nan(""));

    Way way() const { return m_way; }
    // Where the rotator points for the satellite at `satellite`, the pass's directions given
    // in their order: each azimuth is taken nearest the one before, never a turn away.
    Pointing pointFor(const Pointing &satellite);
    // Where it waits before AOS: the pass's first point, in the rotator's terms.
    Pointing start() const { return m_start; }

    // Where a rotator at `rotator` (in its own terms: past 360°, below 0°, over the zenith)
    // has the antenna look, as the satellite's direction is given.
    static Pointing skyDirection(const Pointing &rotator);

private:
    Limits limits;
    Way m_way = Way::Direct;
    bool flipped = false;
    double turns = 0; // whole turns added to the azimuth, in degrees (0, ±360)
    double lastAzimuth = 0; // unwrapped, for continuity along the pass
    Pointing m_start;
    // The unwrapped azimuth nearest `reference` for the direction `azimuthDeg`.
    static double nearest(double azimuthDeg, double reference);
    Pointing rotatorTerms(const Pointing &satellite, double reference) const;
};
