// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitepreset.h"

#include "testtransponders.h"

#include <QtTest>

#include <map>

namespace {
using Command = CivCodec::Command;

// The CI-V of each step, written out: "07 B0; 1B 00=670; ...".
QString rendered(const QList<CivExchange::Question> &step)
{
    // Holds just the commands the expected strings name. Another command shows up as "?" and so
    // fails the comparison in plain sight.
    const std::map<Command, QString> names {{Command::SetSelectedMode, "26 00"},
                                            {Command::SetUnselectedMode, "26 01"},
                                            {Command::SetRepeaterTone, "1B 00"},
                                            {Command::SetToneEncoder, "16 42"},
                                            {Command::SetToneSquelch, "16 43"},
                                            {Command::ExchangeVfos, "07 B0"}};
    const auto name = [&names](Command c) {
        const auto it = names.find(c);
        return it == names.end() ? QStringLiteral("?") : it->second;
    };
    QStringList out;
    // An exchange of the VFOs carries no value, so it is written without "="; the others are
    // written with theirs, as in "1B 00=670".
    for (const CivExchange::Question &q : step)
        out << (q.command == Command::ExchangeVfos ? name(q.command)
                                                   : name(q.command) + '=' + QString::number(q.value));
    // An empty group gives an empty string, which still counts as an entry in the list of steps
    // seen.
    return out.join("; ");
}

Transponder so50()
{
    // Low and high edges are equal because an FM satellite has one channel, not a passband. The
    // tone is in tenths of a hertz, 670 for 67.0 Hz, and reaches the radio's command as that same
    // number.
    Transponder t;
    t.downlinkLowHz = t.downlinkHighHz = 436'795'000;
    t.uplinkLowHz = t.uplinkHighHz = 145'850'000;
    t.downlinkMode = t.uplinkMode = Transponder::Mode::Fm;
    t.toneDecihertz = 670;
    return t;
}
} // namespace

// How the radio is set for a satellite, step by step, and put back after a key-down or a
// refusal. Mode values are the mode byte times 256 plus the filter (USB 257, LSB 1, FM 1281).
class TestSatellitePreset : public QObject
{
    Q_OBJECT

private slots:
    void stepsAndPuttingBack_data();
    void stepsAndPuttingBack();
};

void TestSatellitePreset::stepsAndPuttingBack_data()
{
    // Events: "step" (the next group is recorded), "advance N" (taken, N exchanges OK), "took N"
    // (answered with a refusal), "interrupt" (found keyed), "refuse".
    QTest::addColumn<bool>("fm");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("interrupted");

    // Both VFOs get 1281, which is 5 * 256 + 1, and the tone encoder and squelch start switched
    // off.
    const QString fmModes = "26 00=1281; 26 01=1281; 16 42=0; 16 43=0";
    // The tone is set between two exchanges, so the VFOs end where they began only if both are
    // taken. That is why the events below count exchanges.
    const QString burst = "07 B0; 1B 00=670; 16 42=1; 16 43=0; 07 B0";
    const QString toneOff = "16 42=0; 16 43=0";
    // USB on the selected VFO is 1 * 256 + 1 = 257, LSB on the other 0 * 256 + 1 = 1. With no tone
    // to set, one group finishes the preset.
    QTest::newRow("linear: the modes only") << false << QStringList {"step", "advance 0"}
                                            << QStringList {"26 00=257; 26 01=1"} << true << false;
    QTest::newRow("FM: modes, the tone burst, a check")
            << true << QStringList {"step", "advance 0", "step", "advance 2", "step", "advance 0"}
            << QStringList {fmModes, burst, ""} << true << false;
    // Two exchanges cancel out, so putting back needs no "07 B0" and goes straight to switching
    // the tone off.
    QTest::newRow("FM: keyed after the burst, both exchanges taken: the tone off")
            << true
            << QStringList {"step", "advance 0", "step", "advance 2", "interrupt", "step",
                            "advance 0", "step", "advance 0"}
            << QStringList {fmModes, burst, toneOff, ""} << true << true;
    // One exchange taken leaves the VFOs swapped. The lone "07 B0" has to come before the tone is
    // switched off, and "advance 1" confirms it.
    QTest::newRow("FM: the burst refused after one exchange: exchanged back first")
            << true
            << QStringList {"step", "advance 0", "step", "took 1", "refuse", "step", "advance 1",
                            "step", "advance 0", "step", "advance 0"}
            << QStringList {fmModes, burst, "07 B0", toneOff, ""} << true << true;
    // The second refusal ends it: done is true at once, and the group that switches the tone off
    // is not offered any more.
    QTest::newRow("FM: refused again while putting back: given up")
            << true
            << QStringList {"step", "advance 0", "step", "took 1", "refuse", "step", "took 0",
                            "refuse"}
            << QStringList {fmModes, burst, "07 B0"} << true << true;
    QTest::newRow("keyed before anything was sent") << true << QStringList {"interrupt"}
                                                    << QStringList {} << true << true;
}

void TestSatellitePreset::stepsAndPuttingBack()
{
    QFETCH(bool, fm);
    QFETCH(QStringList, events);
    QFETCH(QStringList, steps);
    QFETCH(bool, done);
    QFETCH(bool, interrupted);
    SatellitePreset preset(fm ? so50() : TestTransponders::rs44());
    QVERIFY(!preset.started());
    QStringList seen;
    for (const QString &event : events) {
        const QString verb = event.section(' ', 0, 0);
        // An event without a number gives 0 here, which does no harm because "step", "interrupt"
        // and "refuse" do not use it.
        const int n = event.section(' ', 1, 1).toInt();
        if (verb == "step")
            seen << rendered(preset.step());
        else if (verb == "advance")
            preset.advance(n);
        else if (verb == "took")
            preset.took(n);
        else if (verb == "interrupt")
            preset.interrupt();
        else
            preset.refuse();
    }
    QCOMPARE(seen, steps);
    QCOMPARE(preset.done(), done);
    // A refusal counts as an interruption too: both refusal rows expect true though neither sends
    // "interrupt".
    QCOMPARE(preset.interrupted(), interrupted);
    // Asked after the comparison above, so this extra step() is not among those seen. A finished
    // preset has to keep answering with an empty group.
    if (done)
        QVERIFY(preset.step().isEmpty());
}

QTEST_APPLESS_MAIN(TestSatellitePreset)
#include "tst_satellitepreset.moc"
