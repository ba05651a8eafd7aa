// SPDX-License-Identifier: GPL-3.0-or-later
#include "satelliterule.h"
#include "testelements.h"

#include <QtTest>

#include <limits>

// The rule with a satellite chosen, at fixed range rates. The expected values were worked out
// to 40 digits with Python's decimal module from the transponders' published edges (a signal
// at the uplink passband's centre leaves at the downlink's, offsets mirrored when it inverts;
// a receding satellite is heard lower by c/(c+v) and hears lower by (c-v)/c).
namespace {
Transponder transponder(qint64 dl, qint64 dh, qint64 ul, qint64 uh, bool inverting, int tone = 0)
{
    Transponder t;
    t.downlinkLowHz = dl;
    t.downlinkHighHz = dh;
    t.uplinkLowHz = ul;
    t.uplinkHighHz = uh;
    t.inverting = inverting;
    t.toneDecihertz = tone;
    return t;
}

const Transponder kRs44 = transponder(435'610'000, 435'670'000, 145'935'000, 145'995'000, true);
const Transponder kAo7A = transponder(29'400'000, 29'500'000, 145'850'000, 145'950'000, false);
const Transponder kSo50 = transponder(436'795'000, 436'795'000, 145'850'000, 145'850'000, false, 670);

SatelliteTrack track(const Transponder &t, SatelliteTrack::Calibration calibration = {})
{
    static const TleFile sets = TleFile::parse(TestElements::kSets);
    return SatelliteTrack(*sets.find("RS-44", nullptr),
                          *Observer::fromCoordinates(52.52, 13.40, 0), t, calibration);
}
} // namespace

Q_DECLARE_METATYPE(Transponder)
Q_DECLARE_METATYPE(TrackingRule::Refusal)

class TestSatelliteRule : public QObject
{
    Q_OBJECT

private slots:
    void mapsThroughTheTransponder_data();
    void mapsThroughTheTransponder();
    void refuses_data();
    void refuses();
    void holdsAStationInTheSatellitesFrame_data();
    void holdsAStationInTheSatellitesFrame();
    void findsFaultsInEntries_data();
    void findsFaultsInEntries();
};

void TestSatelliteRule::mapsThroughTheTransponder_data()
{
    QTest::addColumn<Transponder>("transponder");
    QTest::addColumn<double>("rxOffset");
    QTest::addColumn<double>("txOffset");
    QTest::addColumn<qint64>("dial");
    QTest::addColumn<double>("rangeRate");
    QTest::addColumn<double>("satelliteDownlink");
    QTest::addColumn<double>("satelliteUplink");
    QTest::addColumn<qint64>("uplink");

    QTest::newRow("RS-44 inverting, approaching")
            << kRs44 << 0.0 << 0.0 << qint64(435'640'000) << -5.0 << 435632734.3068784
            << 145972265.6931216 << qint64(145'969'831);
    QTest::newRow("AO-7 mode A, receding")
            << kAo7A << 0.0 << 0.0 << qint64(29'450'000) << 3.0 << 29450294.7038781
            << 145900294.7038781 << qint64(145'901'755);
    QTest::newRow("SO-50 channel: the uplink channel wherever the dial is")
            << kSo50 << 0.0 << 0.0 << qint64(436'795'000) << 6.0 << 436803741.9477377
            << 145850000.0 << qint64(145'852'919);
    QTest::newRow("RS-44 calibrated: dial 200 Hz high, uplink 50 Hz low")
            << kRs44 << 200.0 << -50.0 << qint64(435'640'000) << -5.0 << 435632534.3102140
            << 145972465.6897860 << qint64(145'969'981);
}

void TestSatelliteRule::mapsThroughTheTransponder()
{
    QFETCH(Transponder, transponder);
    QFETCH(double, rxOffset);
    QFETCH(double, txOffset);
    QFETCH(qint64, dial);
    QFETCH(double, rangeRate);
    QFETCH(double, satelliteDownlink);
    QFETCH(double, satelliteUplink);
    QFETCH(qint64, uplink);
    const SatelliteTrack t = track(transponder, {rxOffset, txOffset});
    const SatelliteTrack::Mapping mapping = t.map(double(dial), rangeRate);
    QVERIFY(std::fabs(mapping.satelliteDownlinkHz - satelliteDownlink) < 1e-3);
    QVERIFY(std::fabs(mapping.satelliteUplinkHz - satelliteUplink) < 1e-3);
    const TrackingRule::Verdict verdict = SatelliteRule::uplinkFor(t, dial, -1, rangeRate);
    QCOMPARE(verdict.refusal, TrackingRule::Refusal::None);
    QCOMPARE(verdict.uplinkHz, uplink);
    // Round trip: sending there, the operator hears himself where he listens (a channel: on it).
    const double heard = t.heardAt(double(uplink), rangeRate);
    const double listening = transponder.isChannel()
            ? t.downlinkDialFor(double(transponder.downlinkLowHz), rangeRate)
            : double(dial);
    QVERIFY2(std::fabs(heard - listening) < 1.0, qPrintable(QString::number(heard - listening)));
}

void TestSatelliteRule::refuses_data()
{
    using Refusal = TrackingRule::Refusal;
    QTest::addColumn<Transponder>("transponder");
    QTest::addColumn<qint64>("dial");
    QTest::addColumn<qint64>("uplinkNow");
    QTest::addColumn<double>("txOffset");
    QTest::addColumn<Refusal>("refusal");
    const double nan = std::numeric_limits<double>::quiet_NaN();

    QTest::newRow("a dial the radio cannot receive")
            << kRs44 << qint64(250'000'000) << qint64(-1) << 0.0 << Refusal::DownlinkNotReceivable;
    QTest::newRow("the dial on the uplink") << kRs44 << qint64(145'960'000) << qint64(145'960'000)
                                            << 0.0 << Refusal::DownlinkIsUplink;
    // 130 kHz above the passband, which is 60 kHz wide.
    QTest::newRow("far above the passband")
            << kRs44 << qint64(435'800'000) << qint64(-1) << 0.0 << Refusal::DownlinkOutsideWindow;
    // The uplink passband reaches 4,870 Hz further by the most Doppler shift (10 km/s) and
    // 5 kHz by the calibration's bound: 145.925130 to 146.004870 MHz.
    QTest::newRow("8 kHz above the passband: the uplink within its reach")
            << kRs44 << qint64(435'678'000) << qint64(-1) << 0.0 << Refusal::None;
    QTest::newRow("30 kHz above the passband: the uplink would miss the transponder")
            << kRs44 << qint64(435'700'000) << qint64(-1) << 0.0 << Refusal::UplinkOutsidePassband;
    QTest::newRow("a transmit calibration of 1 MHz")
            << kRs44 << qint64(435'640'000) << qint64(-1) << 1e6 << Refusal::UplinkOutsidePassband;
    QTest::newRow("a transmit calibration that is no number")
            << kRs44 << qint64(435'640'000) << qint64(-1) << nan << Refusal::UplinkNotTunable;
    QTest::newRow("25 kHz off an FM channel")
            << kSo50 << qint64(436'820'000) << qint64(-1) << 0.0 << Refusal::DownlinkOutsideWindow;
    QTest::newRow("an uplink beyond 470 MHz")
            << transponder(145'900'000, 145'920'000, 469'990'000, 470'010'000, true)
            << qint64(145'900'000) << qint64(-1) << 0.0 << Refusal::UplinkNotTunable;
}

void TestSatelliteRule::refuses()
{
    QFETCH(Transponder, transponder);
    QFETCH(qint64, dial);
    QFETCH(qint64, uplinkNow);
    QFETCH(double, txOffset);
    QFETCH(TrackingRule::Refusal, refusal);
    QCOMPARE(SatelliteRule::uplinkFor(track(transponder, {0, txOffset}), dial, uplinkNow, 0.0)
                     .refusal,
             refusal);
}

void TestSatelliteRule::holdsAStationInTheSatellitesFrame_data()
{
    QTest::addColumn<Transponder>("transponder");
    QTest::addColumn<double>("station");
    QTest::addColumn<double>("rangeRate");
    QTest::addColumn<qint64>("uplink");

    // Worked by hand: the station's uplink in the satellite's frame (mirrored about the
    // passbands' centres: 145.965 + 435.640 - station), then sent higher by c / (c - v).
    // 145,960,000 x 299,792.458 / (299,792.458 - 5) = 145,962,434.39
    QTest::newRow("RS-44 receding at 5 km/s")
            << kRs44 << 435'645'000.0 << 5.0 << qint64(145'962'434);
    // 145,960,000 x 299,792.458 / (299,792.458 + 5) = 145,957,565.69
    QTest::newRow("RS-44 approaching at 5 km/s")
            << kRs44 << 435'645'000.0 << -5.0 << qint64(145'957'566);
    // A repeater: its channel, wherever in it the station is.
    // 145,850,000 x 299,792.458 / (299,792.458 - 7) = 145,853,405.60
    QTest::newRow("SO-50 receding at 7 km/s")
            << kSo50 << 436'796'000.0 << 7.0 << qint64(145'853'406);
}

void TestSatelliteRule::holdsAStationInTheSatellitesFrame()
{
    QFETCH(Transponder, transponder);
    QFETCH(double, station);
    QFETCH(double, rangeRate);
    QFETCH(qint64, uplink);
    const TrackingRule::Verdict verdict
            = SatelliteRule::uplinkForStation(track(transponder), station, rangeRate);
    QCOMPARE(verdict.refusal, TrackingRule::Refusal::None);
    QCOMPARE(verdict.uplinkHz, uplink);
}

void TestSatelliteRule::findsFaultsInEntries_data()
{
    QTest::addColumn<Transponder>("transponder");
    QTest::addColumn<QString>("fault");

    QTest::newRow("RS-44") << kRs44 << "";
    QTest::newRow("SO-50") << kSo50 << "";
    QTest::newRow("edges reversed")
            << transponder(435'670'000, 435'610'000, 145'935'000, 145'995'000, true)
            << "a passband's high edge is below its low edge";
    QTest::newRow("widths 40 and 60 kHz")
            << transponder(435'610'000, 435'650'000, 145'935'000, 145'995'000, true)
            << "the uplink and downlink passbands differ in width by 20000 Hz";
    QTest::newRow("a channel and a passband")
            << transponder(436'795'000, 436'795'000, 145'850'000, 145'860'000, false)
            << "one side is a channel and the other a passband";
    QTest::newRow("tone 67.5 Hz")
            << transponder(436'795'000, 436'795'000, 145'850'000, 145'850'000, false, 675)
            << "the tone 67.5 Hz is no CTCSS tone";
    QTest::newRow("no uplink") << transponder(436'795'000, 436'795'000, 0, 0, false)
                               << "a frequency is missing or not positive";
}

void TestSatelliteRule::findsFaultsInEntries()
{
    QFETCH(Transponder, transponder);
    QFETCH(QString, fault);
    QCOMPARE(QString::fromStdString(transponder.fault()), fault);
}

QTEST_APPLESS_MAIN(TestSatelliteRule)
#include "tst_satelliterule.moc"
