// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequencymodel.h"

#include <QtTest>

// The four frequencies the window shows: the first known pair becomes the nominal one, and
// each signal comes only when its value changed.
class TestFrequencyModel : public QObject
{
    Q_OBJECT

private slots:
    void takesWhatTheRadioSaid_data();
    void takesWhatTheRadioSaid();
};

void TestFrequencyModel::takesWhatTheRadioSaid_data()
{
    // Steps: "rx HZ", "tx HZ split|nosplit", "nominal-rx HZ", "nominal-tx HZ".
    QTest::addColumn<QStringList>("steps");
    // A model nobody has told anything holds 0 for rx and tx but -1 for the nominal pair; rows
    // that leave a value untouched expect those.
    QTest::addColumn<QList<int>>("values"); // rx, tx, nominal rx, nominal tx
    QTest::addColumn<QList<int>>("emitted"); // rxChanged, txChanged, nominalRx.., nominalTx..

    QTest::newRow("the first pair read becomes the nominal pair")
            << QStringList {"rx 435300000", "tx 145900000 split"}
            << QList<int> {435300000, 145900000, 435300000, 145900000} << QList<int> {1, 1, 1, 1};
    // The second pair raises the rx and tx counts to 2, while the nominal values and their counts
    // stay as the first pair left them.
    QTest::newRow("later reads leave the nominal pair alone")
            << QStringList {"rx 435300000", "tx 145900000 split", "rx 435301000",
                            "tx 145899000 split"}
            << QList<int> {435301000, 145899000, 435300000, 145900000} << QList<int> {2, 2, 1, 1};
    // Without split the transmit frequency is the downlink again, so tx becomes 435300000 but must
    // not be taken as the nominal uplink, which stays -1.
    QTest::newRow("split off: the radio transmits on the downlink, no nominal uplink")
            << QStringList {"rx 435300000", "tx 435300000 nosplit"}
            << QList<int> {435300000, 435300000, 435300000, -1} << QList<int> {1, 1, 1, 0};
    // The -1 is dropped before it reaches either value: tx stays 0 and no signal is sent, even
    // with split on.
    QTest::newRow("an uplink not known is ignored")
            << QStringList {"tx -1 split"} << QList<int> {0, 0, -1, -1} << QList<int> {0, 0, 0, 0};
    // The first read already made 435300000 nominal, so setting that same nominal value by hand is
    // no change and its count stays 1.
    QTest::newRow("the same value again says nothing")
            << QStringList {"rx 435300000", "rx 435300000", "nominal-rx 435300000"}
            << QList<int> {435300000, 0, 435300000, -1} << QList<int> {1, 0, 1, 0};
    // Each nominal signal is counted once, from the setter. The reads that follow, 50 kHz away,
    // change rx and tx only.
    QTest::newRow("the operator's nominal pair stands before any read")
            << QStringList {"nominal-rx 435250000", "nominal-tx 145950000", "rx 435300000",
                            "tx 145900000 split"}
            << QList<int> {435300000, 145900000, 435250000, 145950000} << QList<int> {1, 1, 1, 1};
}

void TestFrequencyModel::takesWhatTheRadioSaid()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, emitted);
    FrequencyModel model;
    // The spies have to be in place before the first step, or its signals would go uncounted. They
    // record at once, so no event loop has to run.
    QSignalSpy rx(&model, &FrequencyModel::rxChanged);
    QSignalSpy tx(&model, &FrequencyModel::txChanged);
    QSignalSpy nominalRx(&model, &FrequencyModel::nominalRxChanged);
    QSignalSpy nominalTx(&model, &FrequencyModel::nominalTxChanged);
    for (const QString &step : steps) {
        // Only a "tx" step has a third word, and it must have one, since at(2) is read without a
        // check on the length.
        const QStringList words = step.split(' ');
        const int hz = words.at(1).toInt();
        if (words.at(0) == "rx")
            model.applyRx(hz);
        else if (words.at(0) == "tx")
            model.applyTx(hz, words.at(2) == "split");
        else if (words.at(0) == "nominal-rx")
            model.setNominalRx(hz);
        else
            model.setNominalTx(hz);
    }
    // The extra parentheses keep the commas inside the braces from being read as further arguments
    // of the macro.
    QCOMPARE((QList<int> {model.rx(), model.tx(), model.nominalRx(), model.nominalTx()}), values);
    // The casts to int are there because count() may return a wider type, which a braced list
    // refuses to narrow.
    QCOMPARE((QList<int> {int(rx.count()), int(tx.count()), int(nominalRx.count()),
                          int(nominalTx.count())}),
             emitted);
}

QTEST_GUILESS_MAIN(TestFrequencyModel)
#include "tst_frequencymodel.moc"
