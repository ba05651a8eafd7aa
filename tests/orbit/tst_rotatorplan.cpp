// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotatorplan.h"

#include <QtTest>

// How a rotator takes a pass, on made-up passes whose rotator positions are written out by
// hand: across north on a 0-360° rotator, on a 450° one, with an elevation axis to 180°, and
// the lowest elevation held.
class TestRotatorPlan : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a slot ending in _data with the test of the same name: it runs the _data slot
    // first, then the test once for each row added there.
    void passesAreTakenWithoutAnUnwind_data();
    void passesAreTakenWithoutAnUnwind();
    void rotatorTermsLookAtTheSky_data();
    void rotatorTermsLookAtTheSky();
};

namespace {
using Pointing = RotatorPlan::Pointing;
using Limits = RotatorPlan::Limits;
using Way = RotatorPlan::Way;

// Lets a row be written as {azimuth, elevation} pairs; azimuth ends up in x() and elevation in
// y(), the order in which the tests read them back.
QList<QPointF> points(std::initializer_list<std::pair<double, double>> list)
{
    QList<QPointF> out;
    for (const auto &[az, el] : list)
        out.append({az, el});
    return out;
}
} // namespace

// Makes the type known to Qt's meta-type system, through which addColumn and QFETCH carry it. The
// macro has to stand at file scope, outside any namespace.
Q_DECLARE_METATYPE(RotatorPlan::Limits)
Q_DECLARE_METATYPE(RotatorPlan::Way)

void TestRotatorPlan::passesAreTakenWithoutAnUnwind_data()
{
    const double kUnknown = std::nan("");
    QTest::addColumn<Limits>("limits");
    QTest::addColumn<QList<QPointF>>("pass"); // azimuth, elevation of the satellite
    QTest::addColumn<double>("from"); // where the rotator is: NaN, not known
    QTest::addColumn<Way>("way");
    QTest::addColumn<QList<QPointF>>("rotator"); // where the rotator points, in its terms

    // Shared by three rows that differ only in their limits, so the limits alone decide which way
    // is expected. The azimuth jumps from 345 to 0 in mid-pass.
    const auto northward = points({{330, 10}, {345, 40}, {0, 60}, {15, 40}, {30, 10}});
    // Flipped means azimuth turned by 180 and elevation counted over the zenith: 330, 10 becomes
    // 150, 180 - 10 = 170. The azimuths then run from 150 to 210 without meeting a stop.
    QTest::newRow("across north, 0-360, elevation to 180: flipped")
            << Limits {0, 360, 0, 180} << northward << kUnknown << Way::Flipped
            << points({{150, 170}, {165, 140}, {180, 120}, {195, 140}, {210, 170}});
    // After north a full turn is added, 15 to 375 and 30 to 390, which stays under the 450 limit.
    QTest::newRow("across north, 0-450: past 360")
            << Limits {0, 450, 0, 90} << northward << kUnknown << Way::Extended
            << points({{330, 10}, {345, 40}, {360, 60}, {375, 40}, {390, 10}});
    // With elevation ending at 90 and azimuth at 360, neither way out is open: azimuth stays at
    // 360 for the points at 15 and 30, while elevation goes on following the pass.
    QTest::newRow("across north, 0-360, no flip: waits at its stop")
            << Limits {0, 360, 0, 90} << northward << kUnknown << Way::HeldAtStop
            << points({{330, 10}, {345, 40}, {360, 60}, {360, 40}, {360, 10}});
    // The same idea downwards: 355 - 360 = -5 and 330 - 360 = -30, both above the lower limit of
    // -180.
    QTest::newRow("westward across north, -180 to 450 (Hamlib's dummy): below 0")
            << Limits {-180, 450, 0, 90} << points({{20, 5}, {355, 50}, {330, 5}}) << kUnknown << Way::Extended
            << points({{20, 5}, {-5, 50}, {-30, 5}});
    // From north-west to south by the west, the rotator at 0°: the short way to AOS is -12°.
    const auto westward = points({{348, 0}, {270, 50}, {190, 0}});
    // From 0 it is 12° to -12 but 348° to 348. The whole pass then stays a turn lower, down to 190
    // - 360 = -170, still inside -180.
    QTest::newRow("from 0°, -180 to 450: the short way, below 0")
            << Limits {-180, 450, 0, 90} << westward << 0.0 << Way::Extended
            << points({{-12, 0}, {-90, 50}, {-170, 0}});
    // Same pass and limits as the row before; only the start differs. From 300 it is 48° to 348
    // and 312° to -12, so the azimuths stay as given.
    QTest::newRow("from 300°, -180 to 450: as seen")
            << Limits {-180, 450, 0, 90} << westward << 300.0 << Way::Direct
            << points({{348, 0}, {270, 50}, {190, 0}});
    QTest::newRow("south, 0-360: as seen")
            << Limits {0, 360, 0, 90} << points({{100, 0}, {180, 70}, {260, 0}}) << kUnknown << Way::Direct
            << points({{100, 0}, {180, 70}, {260, 0}});
    // Sky elevations 0, 2 and 1 are raised to 5, while 30 passes unchanged. Raising them does not
    // alter the way, which remains Direct.
    QTest::newRow("the lowest elevation held")
            << Limits {0, 360, 5, 90} << points({{100, 0}, {120, 2}, {180, 30}, {250, 1}})
            << kUnknown << Way::Direct << points({{100, 5}, {120, 5}, {180, 30}, {250, 5}});
    // The lower limit acts on the sky elevation, so on the flipped side it becomes a ceiling of
    // 180 - 5 = 175, short of the axis limit of 180. Elevation 2 therefore gives 175, not 178.
    QTest::newRow("flipped, the lowest elevation held on the far side")
            << Limits {0, 360, 5, 180} << points({{340, 2}, {0, 45}, {20, 1}}) << kUnknown << Way::Flipped
            << points({{160, 175}, {180, 135}, {200, 175}});
}

void TestRotatorPlan::passesAreTakenWithoutAnUnwind()
{
    QFETCH(Limits, limits);
    QFETCH(QList<QPointF>, pass);
    QFETCH(double, from);
    QFETCH(Way, way);
    QFETCH(QList<QPointF>, rotator);

    std::vector<Pointing> track;
    for (const QPointF &p : pass)
        track.push_back({p.x(), p.y()});
    // The plan is made from the whole track at once, since the way depends on points still to
    // come, such as a later crossing of north.
    RotatorPlan plan = RotatorPlan::forPass(track, limits, from);
    QCOMPARE(plan.way(), way);
    // The start has to equal the first expected point, with the lowest elevation already applied:
    // 100, 5 for a pass that begins at 100, 0.
    QCOMPARE(plan.start().azimuthDeg, rotator.first().x());
    QCOMPARE(plan.start().elevationDeg, rotator.first().y());
    for (int i = 0; i < pass.size(); ++i) {
        const Pointing p = plan.pointFor(track.at(size_t(i)));
        // qFuzzyCompare is relative and of no use near zero, where elevations of 0 occur. Adding
        // 1000 to both sides keeps the values well away from it and leaves a tolerance of about a
        // billionth of a degree.
        QVERIFY2(qFuzzyCompare(p.azimuthDeg + 1000, rotator.at(i).x() + 1000)
                         && qFuzzyCompare(p.elevationDeg + 1000, rotator.at(i).y() + 1000),
                 qPrintable(QStringLiteral("point %1: %2, %3").arg(i).arg(p.azimuthDeg)
                                    .arg(p.elevationDeg)));
    }
}

void TestRotatorPlan::rotatorTermsLookAtTheSky_data()
{
    QTest::addColumn<QPointF>("rotator");
    QTest::addColumn<QPointF>("sky");
    QTest::newRow("as seen") << QPointF(123, 45) << QPointF(123, 45);
    QTest::newRow("past 360") << QPointF(375, 40) << QPointF(15, 40);
    // A full turn comes back as 0, so sky azimuths start again at 360.
    QTest::newRow("at 360") << QPointF(360, 60) << QPointF(0, 60);
    QTest::newRow("below 0") << QPointF(-5, 50) << QPointF(355, 50);
    // An elevation above 90 looks over the zenith: 180 - 170 = 10, with the azimuth turned to 150
    // + 180 = 330.
    QTest::newRow("over the zenith") << QPointF(150, 170) << QPointF(330, 10);
    // Both corrections together: 400 + 180 = 580, less 360 is 220, and 180 - 120 = 60.
    QTest::newRow("over the zenith, past 360") << QPointF(400, 120) << QPointF(220, 60);
    // Exactly 90 does not count as over the zenith, so the azimuth stays 200 and is not turned to
    // 20.
    QTest::newRow("the zenith") << QPointF(200, 90) << QPointF(200, 90);
}

// What the sky plot draws for the rotator: its own terms turned back into a direction.
void TestRotatorPlan::rotatorTermsLookAtTheSky()
{
    QFETCH(QPointF, rotator);
    QFETCH(QPointF, sky);
    // Called on the class, without a plan or limits: the two angles are enough to find the
    // direction.
    const Pointing p = RotatorPlan::skyDirection({rotator.x(), rotator.y()});
    QCOMPARE(p.azimuthDeg, sky.x());
    QCOMPARE(p.elevationDeg, sky.y());
}

QTEST_APPLESS_MAIN(TestRotatorPlan)
#include "tst_rotatorplan.moc"
