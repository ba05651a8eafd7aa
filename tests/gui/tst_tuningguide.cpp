// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuningguide.h"
#include "tuningpanel.h"
#include "testelements.h"
#include "testtransponders.h"

#include <QtTest>

// Where to tune, against values worked out apart (exact fractions in Python): RS-44's
// passband 435.610-435.670 MHz heard while the satellite approaches at 5 km/s, through a
// calibration of +120 Hz on the downlink dial and -50 Hz on the uplink's; SO-50's channel.
namespace {
// The set and the observer are dereferenced without a test, so the catalogue number must be one
// that kSets holds.
SatelliteTrack track(int catalogNumber, const Transponder &transponder,
                     SatelliteTrack::Calibration calibration)
{
    const TleFile sets = TleFile::parse(TestElements::kSets);
    return SatelliteTrack(*sets.newest(catalogNumber), *Observer::fromLocator("JO62qm"),
                          transponder, calibration);
}

} // namespace

class TestTuningGuide : public QObject
{
    Q_OBJECT

private slots:
    void dialsAreWhereTheSatelliteIsHeard();
    void texts_data();
    void texts();
};

void TestTuningGuide::dialsAreWhereTheSatelliteIsHeard()
{
    const SatelliteTrack rs = track(44909, TestTransponders::rs44(), {120, -50});
    // The last argument is the range rate in km/s, negative while approaching. What is sent on f
    // is heard at f / (1 - 5 / 299792.458), and the dial adds its 120 Hz: 435 610 000 becomes 435
    // 617 265.3, then 435 617 385.3.
    const TuningGuide guide = TuningGuide::at(rs, 435'650'000, -5.0);
    QVERIFY(std::fabs(guide.lowEdgeDialHz - 435617385.314) < 1);
    QVERIFY(std::fabs(guide.centreDialHz - 435647385.814) < 1);
    QVERIFY(std::fabs(guide.highEdgeDialHz - 435677386.315) < 1);
    // The beacon is optional, so it is tested before it is read. The expected dial leads back to
    // 435 605 000 Hz at the satellite, 5 kHz below the passband.
    QVERIFY(guide.beaconDialHz && std::fabs(*guide.beaconDialHz - 435612385.231) < 1);
    // The same road backwards: 435 650 000 less 120 is 435 649 880, and times 0.999 983 32 that is
    // 435 642 614.
    QVERIFY(std::fabs(guide.heardAtSatelliteHz - 435642614.142) < 1);
    // The satellite hears an approaching station too high, so the dial is set low: 145 959 901.5
    // plus the 50 Hz of calibration, times 1.000 016 68, is 145 962 385.9 at the satellite.
    QVERIFY(std::fabs(guide.uplinkDialHz - 145959901.508) < 1);
    // Measured from the low edge at the satellite, not on the dial: 32 614.1 / 60 000 = 0.54357.
    QVERIFY(std::fabs(guide.position - 0.5435689) < 1e-6);

    Transponder so50;
    // Equal edges make a channel; with no calibration, Doppler alone moves it, by 7 285 Hz.
    so50.downlinkLowHz = so50.downlinkHighHz = 436'795'000;
    so50.uplinkLowHz = so50.uplinkHighHz = 145'850'000;
    const TuningGuide fm = TuningGuide::at(track(27607, so50, {}), 436'795'000, -5.0);
    QVERIFY(std::fabs(fm.centreDialHz - 436802285.078) < 1);
    QVERIFY(!fm.beaconDialHz);
}

void TestTuningGuide::texts_data()
{
    QTest::addColumn<bool>("channel");
    QTest::addColumn<double>("dial");
    QTest::addColumn<QString>("dials");
    QTest::addColumn<QString>("heard");
    QTest::newRow("a passband")
            << false << 435'650'000.0
            << "Downlink dials now: low edge 435.617 385 MHz, middle 435.647 386 MHz, high edge "
               "435.677 386 MHz.\nThe beacon is heard at 435.612 385 MHz."
            << "You hear what the satellite sends on 435.642 614 MHz; send on 145.959 902 MHz "
               "to be heard there.";
    // The beacon heard at 435.612 385 MHz; the passband's high edge at 435.677 386: 50 kHz up
    // the dial is 50 kHz less 5 km/s of Doppler (0.999 983 32 of it) up at the satellite.
    QTest::newRow("the dial on the beacon")
            << false << 435'612'400.0
            << "Downlink dials now: low edge 435.617 385 MHz, middle 435.647 386 MHz, high edge "
               "435.677 386 MHz.\nThe beacon is heard at 435.612 385 MHz."
            << "You are on the beacon: tune it to zero beat and press Beacon here to calibrate "
               "the receiver. The beacon is not relayed: to be heard, tune into the passband.";
    // 435 700 000 less 120, times 0.999 983 32, is 435 692 613 Hz, 22.6 kHz above the high edge.
    QTest::newRow("above the passband")
            << false << 435'700'000.0
            << "Downlink dials now: low edge 435.617 385 MHz, middle 435.647 386 MHz, high edge "
               "435.677 386 MHz.\nThe beacon is heard at 435.612 385 MHz."
            << "You hear what the satellite sends on 435.692 613 MHz, outside its passband "
               "(435.610 000 MHz to 435.670 000 MHz): nothing sent there is relayed.";
    // The dial is 15 Hz above the channel's 436 802 285 and still counts as on it.
    QTest::newRow("a channel, the dial on it")
            << true << 436'802'300.0 << "The channel is heard at 436.802 285 MHz."
            << "Your dial is on the channel; the uplink goes to 145.847 568 MHz.";
    // The dial stands on the frequency the satellite sends, which Doppler has moved up by 7 285
    // Hz: hence 7.3 kHz below.
    QTest::newRow("a channel, the dial below it")
            << true << 436'795'000.0 << "The channel is heard at 436.802 285 MHz."
            << "Your dial is 7.3 kHz below the channel; the uplink goes to 145.847 568 MHz.";
}

void TestTuningGuide::texts()
{
    QFETCH(bool, channel);
    QFETCH(double, dial);
    QFETCH(QString, dials);
    QFETCH(QString, heard);
    Transponder t = TestTransponders::rs44();
    // The same calibration as in the test of the dials, so the passband rows show those numbers
    // rounded to the hertz.
    SatelliteTrack::Calibration calibration {120, -50};
    if (channel) {
        t = Transponder();
        t.downlinkLowHz = t.downlinkHighHz = 436'795'000;
        t.uplinkLowHz = t.uplinkHighHz = 145'850'000;
        calibration = {};
    }
    // The channel rows use RS-44's elements too. That leaves the expected dial at SO-50's 436.802
    // 285 MHz, since the range rate is given here and not worked out from the orbit.
    const TuningGuide guide = TuningGuide::at(track(44909, t, calibration), dial, -5.0);
    QCOMPARE(TuningPanel::dialsText(t, guide), dials);
    QCOMPARE(TuningPanel::heardText(t, guide, dial), heard);
}

QTEST_MAIN(TestTuningGuide)
#include "tst_tuningguide.moc"
