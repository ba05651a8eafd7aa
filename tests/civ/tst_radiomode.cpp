// SPDX-License-Identifier: GPL-3.0-or-later
#include "radiomode.h"

#include <QtTest>

// Checks that a RadioMode packed into one int comes back unchanged, and that fields out of range
// give -1. Each table row goes through toValue() and the expected number then goes through
// fromValue(), so both directions are held to the same value.
class TestRadioMode : public QObject
{
    Q_OBJECT

private slots:
    void travelsAsOneValue_data();
    void travelsAsOneValue();
};

void TestRadioMode::travelsAsOneValue_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("data");
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("widthHz");
    QTest::addColumn<int>("value"); // -1: not a mode

    // From the top: mode in bits 24 to 31, data and filter in a nibble each, width in the low 16
    // bits. Here 2400 is 0x0960, hence 0x01120960.
    QTest::newRow("USB-D1, FIL2, 2.4 kHz") << 0x01 << 1 << 2 << 2400 << 0x01120960;
    QTest::newRow("FM, FIL1, width not said") << 0x05 << 0 << 1 << 0 << 0x05010000;
    QTest::newRow("D-STAR, the last mode") << 0x17 << 0 << 1 << 0 << 0x17010000;
    // Zero is a valid packed value, so validity is tested as value >= 0.
    QTest::newRow("LSB, set: keep filter and width") << 0x00 << 0 << 0 << 0 << 0;
    QTest::newRow("the widest width") << 0x01 << 0 << 1 << 65535 << 0x0101FFFF;
    QTest::newRow("mode past D-STAR") << 0x18 << 0 << 1 << 0 << -1;
    QTest::newRow("data mode 4") << 0x01 << 4 << 1 << 0 << -1;
    QTest::newRow("filter 4") << 0x01 << 0 << 4 << 0 << -1;
    QTest::newRow("a width past 16 bits") << 0x01 << 0 << 1 << 65536 << -1;
    QTest::newRow("a negative width") << 0x01 << 0 << 1 << -1 << -1;
}

void TestRadioMode::travelsAsOneValue()
{
    QFETCH(int, mode);
    QFETCH(int, data);
    QFETCH(int, filter);
    QFETCH(int, widthHz);
    QFETCH(int, value);
    const RadioMode radioMode {mode, data, filter, widthHz};
    QCOMPARE(radioMode.toValue(), value);
    const RadioMode back = RadioMode::fromValue(value);
    QCOMPARE(back.isValid(), value >= 0);
    if (value >= 0)
        QVERIFY(back.mode == mode && back.data == data && back.filter == filter
                && back.widthHz == widthHz);
}

QTEST_APPLESS_MAIN(TestRadioMode)
#include "tst_radiomode.moc"
