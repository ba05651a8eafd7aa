// SPDX-License-Identifier: GPL-3.0-or-later
#include "sgp4.h"

#include <cmath>

namespace {
// WGS-72, with which the element sets are made.
constexpr double kMu = 398600.8; // km³/s²
constexpr double kRadius = 6378.135; // km
constexpr double kJ2 = 0.001082616;
constexpr double kJ3 = -0.00000253881;
constexpr double kJ4 = -0.00000165597;
constexpr double kJ3OverJ2 = kJ3 / kJ2;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kMinutesPerDay = 1440.0;
// The period from which the model's deep-space terms are needed, in minutes.
constexpr double kDeepSpacePeriod = 225.0;

// sqrt(mu) in Earth radii^1.5 per minute.
double xke()
{
    static const double value = 60.0 / std::sqrt(kRadius * kRadius * kRadius / kMu);
    return value;
}

double degrees(double value)
{
    return value * kPi / 180.0;
}
} // namespace

const char *Sgp4::describe(Error error)
{
    switch (error) {
    case Error::None:
        return "no error";
    case Error::DeepSpace:
        return "a deep-space element set (period of 225 minutes or more), which is not "
               "modelled";
    case Error::BadElements:
        return "elements no orbit can have";
    case Error::Eccentricity:
        return "the eccentricity left its range: the set is too old or wrong for this time";
    case Error::MeanMotion:
        return "the mean motion became negative: the set is too old for this time";
    case Error::SemiLatusRectum:
        return "the orbit degenerated: the set is too old for this time";
    case Error::Decayed:
        return "the satellite has decayed by this time";
    }
    return "unknown error";
}

Sgp4::Sgp4(const Tle &tle)
    : m_epochJd(tle.epochJd)
    , m_epochFraction(tle.epochJdFraction)
    , bstar(tle.bstar)
    , ecco(tle.eccentricity)
    , argpo(degrees(tle.argumentOfPerigee))
    , inclo(degrees(tle.inclination))
    , mo(degrees(tle.meanAnomaly))
    , nodeo(degrees(tle.raan))
{
    const double noKozai = tle.meanMotion * kTwoPi / kMinutesPerDay;
    if (!(ecco >= 0 && ecco < 1) || !(noKozai > 0)) {
        m_error = Error::BadElements;
        return;
    }

    // Recover the original mean motion (Brouwer's) from the Kozai mean motion of the set.
    const double eccsq = ecco * ecco;
    const double omeosq = 1 - eccsq;
    const double rteosq = std::sqrt(omeosq);
    const double cosio = std::cos(inclo);
    const double cosio2 = cosio * cosio;
    const double ak = std::pow(xke() / noKozai, kTwoThirds);
    const double d1 = 0.75 * kJ2 * (3 * cosio2 - 1) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1 - del * del - del * (1.0 / 3.0 + 134 * del * del / 81));
    del = d1 / (adel * adel);
    no = noKozai / (1 + del);

    const double ao = std::pow(xke() / no, kTwoThirds);
    const double sinio = std::sin(inclo);
    const double po = ao * omeosq;
    const double con42 = 1 - 5 * cosio2;
    con41 = -con42 - cosio2 - cosio2;
    const double posq = po * po;
    const double rp = ao * (1 - ecco);

    if (kTwoPi / no >= kDeepSpacePeriod) {
        m_error = Error::DeepSpace;
        return;
    }
    m_subOrbital = rp < 1;

    // The atmosphere's density function: s and (q0 - s)^4, lowered for low perigees.
    const double ss = 78.0 / kRadius + 1;
    double sfour = ss;
    double qzms24 = std::pow((120.0 - 78.0) / kRadius, 4);
    const double perigee = (rp - 1) * kRadius;
    if (perigee < 156) {
        sfour = perigee < 98 ? 20 : perigee - 78;
        qzms24 = std::pow((120 - sfour) / kRadius, 4);
        sfour = sfour / kRadius + 1;
    }
    // Below 220 km the drag terms of higher order are left out.
    isimp = rp < 220.0 / kRadius + 1;

    const double pinvsq = 1 / posq;
    const double tsi = 1 / (ao - sfour);
    eta = ao * ecco * tsi;
    const double etasq = eta * eta;
    const double eeta = ecco * eta;
    const double psisq = std::fabs(1 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * no
            * (ao * (1 + 1.5 * etasq + eeta * (4 + etasq))
               + 0.375 * kJ2 * tsi / psisq * con41 * (8 + 3 * etasq * (8 + etasq)));
    cc1 = bstar * cc2;
    const double cc3 = ecco > 1.0e-4 ? -2 * coef * tsi * kJ3OverJ2 * no * sinio / ecco : 0;
    x1mth2 = 1 - cosio2;
    cc4 = 2 * no * coef1 * ao * omeosq
            * (eta * (2 + 0.5 * etasq) + ecco * (0.5 + 2 * etasq)
               - kJ2 * tsi / (ao * psisq)
                       * (-3 * con41 * (1 - 2 * eeta + etasq * (1.5 - 0.5 * eeta))
                          + 0.75 * x1mth2 * (2 * etasq - eeta * (1 + etasq))
                                  * std::cos(2 * argpo)));
    cc5 = 2 * coef1 * ao * omeosq * (1 + 2.75 * (etasq + eeta) + eeta * etasq);

    // Secular rates of the mean anomaly, the argument of perigee and the node.
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * kJ2 * pinvsq * no;
    const double temp2 = 0.5 * temp1 * kJ2 * pinvsq;
    const double temp3 = -0.46875 * kJ4 * pinvsq * pinvsq * no;
    mdot = no + 0.5 * temp1 * rteosq * con41
            + 0.0625 * temp2 * rteosq * (13 - 78 * cosio2 + 137 * cosio4);
    argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7 - 114 * cosio2 + 395 * cosio4)
            + temp3 * (3 - 36 * cosio2 + 49 * cosio4);
    const double xhdot1 = -temp1 * cosio;
    nodedot = xhdot1 + (0.5 * temp2 * (4 - 19 * cosio2) + 2 * temp3 * (3 - 7 * cosio2)) * cosio;
    omgcof = bstar * cc3 * std::cos(argpo);
    xmcof = ecco > 1.0e-4 ? -kTwoThirds * coef * bstar / eeta : 0;
    nodecf = 3.5 * omeosq * xhdot1 * cc1;
    t2cof = 1.5 * cc1;
    // Guard the division for an inclination of 180 degrees.
    const double onePlusCos = std::fabs(cosio + 1) > 1.5e-12 ? 1 + cosio : 1.5e-12;
    xlcof = -0.25 * kJ3OverJ2 * sinio * (3 + 5 * cosio) / onePlusCos;
    aycof = -0.5 * kJ3OverJ2 * sinio;
    delmo = std::pow(1 + eta * std::cos(mo), 3);
    sinmao = std::sin(mo);
    x7thm1 = 7 * cosio2 - 1;

    if (!isimp) {
        const double cc1sq = cc1 * cc1;
        d2 = 4 * ao * tsi * cc1sq;
        const double temp = d2 * tsi * cc1 / 3;
        d3 = (17 * ao + sfour) * temp;
        d4 = 0.5 * temp * ao * tsi * (221 * ao + 31 * sfour) * cc1;
        t3cof = d2 + 2 * cc1sq;
        t4cof = 0.25 * (3 * d3 + cc1 * (12 * d2 + 10 * cc1sq));
        t5cof = 0.2 * (3 * d4 + 12 * cc1 * d3 + 6 * d2 * d2 + 15 * cc1sq * (2 * d2 + cc1sq));
    }
}

Sgp4::State Sgp4::at(double jd, double fraction) const
{
    return propagate(((jd - m_epochJd) + (fraction - m_epochFraction)) * kMinutesPerDay);
}

Sgp4::State Sgp4::propagate(double t) const
{
    State state;
    if (m_error != Error::None) {
        state.error = m_error;
        return state;
    }

    // Secular gravity and drag.
    const double xmdf = mo + mdot * t;
    const double argpdf = argpo + argpdot * t;
    const double nodedf = nodeo + nodedot * t;
    double argpm = argpdf;
    double mm = xmdf;
    const double t2 = t * t;
    double nodem = nodedf + nodecf * t2;
    double tempa = 1 - cc1 * t;
    double tempe = bstar * cc4 * t;
    double templ = t2cof * t2;
    if (!isimp) {
        const double delomg = omgcof * t;
        const double delmtemp = 1 + eta * std::cos(xmdf);
        const double delm = xmcof * (delmtemp * delmtemp * delmtemp - delmo);
        const double temp = delomg + delm;
        mm = xmdf + temp;
        argpm = argpdf - temp;
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - d2 * t2 - d3 * t3 - d4 * t4;
        tempe = tempe + bstar * cc5 * (std::sin(mm) - sinmao);
        templ = templ + t3cof * t3 + t4 * (t4cof + t * t5cof);
    }

    double nm = no;
    double em = ecco;
    const double inclm = inclo;
    if (nm <= 0) {
        state.error = Error::MeanMotion;
        return state;
    }
    const double am = std::pow(xke() / nm, kTwoThirds) * tempa * tempa;
    nm = xke() / std::pow(am, 1.5);
    em = em - tempe;
    if (em >= 1 || em < -0.001) {
        state.error = Error::Eccentricity;
        return state;
    }
    if (em < 1.0e-6)
        em = 1.0e-6;
    mm = mm + no * templ;
    double xlm = mm + argpm + nodem;
    nodem = std::fmod(nodem, kTwoPi);
    argpm = std::fmod(argpm, kTwoPi);
    xlm = std::fmod(xlm, kTwoPi);
    mm = std::fmod(xlm - argpm - nodem, kTwoPi);
    const double sinim = std::sin(inclm);
    const double cosim = std::cos(inclm);

    // Long-period periodics.
    const double axnl = em * std::cos(argpm);
    double temp = 1 / (am * (1 - em * em));
    const double aynl = em * std::sin(argpm) + temp * aycof;
    const double xl = mm + argpm + nodem + temp * xlcof * axnl;

    // Kepler's equation, in the form with the equinoctial elements.
    const double u = std::fmod(xl - nodem, kTwoPi);
    double eo1 = u;
    double tem5 = 9999.9;
    double sineo1 = 0;
    double coseo1 = 0;
    for (int iteration = 1; std::fabs(tem5) >= 1.0e-12 && iteration <= 10; ++iteration) {
        sineo1 = std::sin(eo1);
        coseo1 = std::cos(eo1);
        tem5 = 1 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        if (std::fabs(tem5) >= 0.95)
            tem5 = tem5 > 0 ? 0.95 : -0.95;
        eo1 += tem5;
    }

    // Short-period preliminary quantities.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1 - el2);
    if (pl < 0) {
        state.error = Error::SemiLatusRectum;
        return state;
    }
    const double rl = am * (1 - ecose);
    const double rdotl = std::sqrt(am) * esine / rl;
    const double rvdotl = std::sqrt(pl) / rl;
    const double betal = std::sqrt(1 - el2);
    temp = esine / (1 + betal);
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    double su = std::atan2(sinu, cosu);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1 - 2 * sinu * sinu;
    temp = 1 / pl;
    const double temp1 = 0.5 * kJ2 * temp;
    const double temp2 = temp1 * temp;

    // Short-period periodics.
    const double mrt = rl * (1 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    su = su - 0.25 * temp2 * x7thm1 * sin2u;
    const double xnode = nodem + 1.5 * temp2 * cosim * sin2u;
    const double xinc = inclm + 1.5 * temp2 * cosim * sinim * cos2u;
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / xke();
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / xke();

    // Orientation vectors, then position and velocity.
    const double sinsu = std::sin(su);
    const double cossu = std::cos(su);
    const double snod = std::sin(xnode);
    const double cnod = std::cos(xnode);
    const double sini = std::sin(xinc);
    const double cosi = std::cos(xinc);
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;
    const double vx = xmx * cossu - cnod * sinsu;
    const double vy = xmy * cossu - snod * sinsu;
    const double vz = sini * cossu;

    const double kmPerSecond = kRadius * xke() / 60.0;
    const double mr = mrt * kRadius;
    state.position = {mr * ux, mr * uy, mr * uz};
    state.velocity = {(mvt * ux + rvdot * vx) * kmPerSecond, (mvt * uy + rvdot * vy) * kmPerSecond,
                      (mvt * uz + rvdot * vz) * kmPerSecond};
    if (mrt < 1)
        state.error = Error::Decayed;
    return state;
}
