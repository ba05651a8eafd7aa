#include "radiostate.h"
#include "satellitepass.h"

#include <QtTest>

class TestRadioState : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void setsAndReadsVfos();
    void knobSendsTransceiveOnChange();
    void passFollowsDoppler();
};

void TestRadioState::answers_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("replies"); // hex frames separated by '|'

    QTest::newRow("identity") << true << "fefea4e01900fd"
                              << "fefee0a41900a4fd";
    QTest::newRow("operating frequency") << true << "fefea4e003fd"
                                         << "fefee0a4030000303504fd";
    QTest::newRow("tx frequency, split") << true << "fefea4e01c03fd"
                                         << "fefee0a41c030000904501fd";
    QTest::newRow("tx frequency, no split") << false << "fefea4e01c03fd"
                                            << "fefee0a41c030000303504fd";
    QTest::newRow("read selected VFO") << true << "fefea4e02500fd"
                                       << "fefee0a425000000303504fd";
    QTest::newRow("read unselected VFO") << true << "fefea4e02501fd"
                                         << "fefee0a425010000904501fd";
    QTest::newRow("set unselected VFO") << true << "fefea4e0250100008045 01fd"
                                        << "fefee0a4fbfd";
    QTest::newRow("set operating frequency") << true << "fefea4e0050000803504fd"
                                             << "fefee0a4fbfd|fefe00a4000000803504fd";
    QTest::newRow("set operating frequency unchanged") << true << "fefea4e0050000303504fd"
                                                       << "fefee0a4fbfd";
    QTest::newRow("set with a hex digit") << true << "fefea4e025010a008045 01fd"
                                          << "fefee0a4fafd";
    QTest::newRow("unknown command") << true << "fefea4e00700fd"
                                     << "fefee0a4fafd";
    QTest::newRow("other controller") << true << "fefea4e103fd"
                                      << "fefee0a4fafd";
    QTest::newRow("another radio's frame") << true << "fefe94e003fd"
                                           << "";
    QTest::newRow("own reply seen again") << true << "fefee0a4fbfd"
                                          << "";
}

void TestRadioState::answers()
{
    QFETCH(bool, split);
    QFETCH(QString, request);
    QFETCH(QString, replies);

    RadioState radio(435300000, 145900000, split);
    QStringList got;
    for (const QByteArray &frame : radio.handle(QByteArray::fromHex(request.toLatin1())))
        got.append(QString::fromLatin1(frame.toHex()));
    replies.remove(QLatin1Char(' '));
    QCOMPARE(got.join(QLatin1Char('|')), replies);
}

void TestRadioState::setsAndReadsVfos()
{
    RadioState radio(435300000, 145900000);
    radio.handle(QByteArray::fromHex("fefea4e0250156341245 01fd"));
    QCOMPARE(radio.unselectedFrequency(), 145123456);
    QCOMPARE(radio.handle(QByteArray::fromHex("fefea4e01c03fd")).value(0).toHex(),
             QByteArray("fefee0a41c035634124501fd"));
    QCOMPARE(radio.selectedFrequency(), 435300000);
}

void TestRadioState::knobSendsTransceiveOnChange()
{
    RadioState radio(435300000, 145900000);
    QCOMPARE(radio.tune(435300010).toHex(), QByteArray("fefe00a4001000303504fd"));
    QVERIFY(radio.tune(435300010).isEmpty());
    QCOMPARE(radio.selectedFrequency(), 435300010);
}

void TestRadioState::passFollowsDoppler()
{
    const SatellitePass pass(435000000, 10000, 600, 10);
    QCOMPARE(pass.frequencyAt(0), 435010000);
    QCOMPARE(pass.frequencyAt(300), 435000000);
    QCOMPARE(pass.frequencyAt(600), 434990000);
    QCOMPARE(pass.frequencyAt(900), 434990000);
    int previous = pass.frequencyAt(0);
    for (double t = 0; t <= 600; t += 0.5) {
        const int hz = pass.frequencyAt(t);
        QVERIFY2(hz <= previous, qPrintable(QStringLiteral("rises at %1 s").arg(t)));
        QCOMPARE(hz % 10, 0);
        previous = hz;
    }
}

QTEST_APPLESS_MAIN(TestRadioState)
#include "tst_radiostate.moc"
