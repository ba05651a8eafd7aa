// SPDX-License-Identifier: GPL-3.0-or-later
#include "framesplitter.h"

#include <QtTest>

// Chunks are given as hex strings; each chunk's frames are given as one string, frames in hex
// separated by '|', so a failure shows exactly which bytes came out of which read.
class TestFrameSplitter : public QObject
{
    Q_OBJECT

private slots:
    void splits_data();
    void splits();
    void garbageDoesNotGrowMemory();
};

void TestFrameSplitter::splits_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("dropped"); // bytes that belong to no frame: some went elsewhere

    auto row = [](const char *name, QStringList chunks, QStringList frames, int dropped = 0) {
        QTest::newRow(name) << chunks << frames << dropped;
    };
    row("two frames in one chunk", {"fefee0a40300008045 01fd fefee0a4fbfd"},
        {"fefee0a4030000804501fd|fefee0a4fbfd"});
    row("leading stray byte", {"00fefe00a4000000804501fd"}, {"fefe00a4000000804501fd"}, 1);
    row("run of FE starts at last pair", {"fefefee0a4fbfd"}, {"fefee0a4fbfd"});
    row("new pair restarts an open frame", {"fefee0a403fefee0a4fbfd"}, {"fefee0a4fbfd"}, 5);
    row("single FE inside a frame is data", {"fefee0a4fe fd"}, {"fefee0a4fefd"});
    row("bytes between frames dropped", {"fefee0a4fbfd 1234 fefee0a4fafd"},
        {"fefee0a4fbfd|fefee0a4fafd"}, 2);
    row("lone FD dropped", {"fd fefee0a4fbfd"}, {"fefee0a4fbfd"}, 1);
    row("empty chunk", {""}, {""});
    row("nothing but garbage", {"0102030405"}, {""}, 5);
    row("frame split over two chunks", {"fefee0a40300 00", "804501fd"},
        {"", "fefee0a4030000804501fd"});
    row("split between the preamble bytes", {"12fe", "fee0a4fbfd"}, {"", "fefee0a4fbfd"}, 1);
    row("split right before the end marker", {"fefee0a4fb", "fd"}, {"", "fefee0a4fbfd"});
    row("frame over three chunks, then another", {"fefe", "e0a4", "fbfdfefee0a4fafd"},
        {"", "", "fefee0a4fbfd|fefee0a4fafd"});
    row("open frame restarted by next chunk's pair", {"fefee0a403", "fefee0a4fbfd"},
        {"", "fefee0a4fbfd"}, 5);
    row("64-byte frame kept",
        {QStringLiteral("fefee0a4") + QString(118, QLatin1Char('1')) + QStringLiteral("fd")},
        {QStringLiteral("fefee0a4") + QString(118, QLatin1Char('1')) + QStringLiteral("fd")});
    row("65-byte frame dropped",
        {QStringLiteral("fefee0a4") + QString(120, QLatin1Char('1')) + QStringLiteral("fd")}, {""},
        65);
    row("overlong frame dropped across chunks, next frame kept",
        {QStringLiteral("fefee0a4") + QString(100, QLatin1Char('2')),
         QString(100, QLatin1Char('2')) + QStringLiteral("fd fefee0a4fbfd")},
        {"", "fefee0a4fbfd"}, 105);
}

void TestFrameSplitter::splits()
{
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, frames);
    QFETCH(int, dropped);

    FrameSplitter splitter;
    int droppedSeen = 0;
    for (int i = 0; i < chunks.size(); ++i) {
        const QByteArray chunk = QByteArray::fromHex(chunks.at(i).toLatin1());
        QStringList got;
        for (const QByteArray &frame : splitter.feed(chunk))
            got.append(QString::fromLatin1(frame.toHex()));
        QString expected = frames.at(i);
        expected.remove(QLatin1Char(' '));
        QCOMPARE(got.join(QLatin1Char('|')), expected);
        droppedSeen += splitter.takeDropped();
    }
    QCOMPARE(droppedSeen, dropped);
}

void TestFrameSplitter::garbageDoesNotGrowMemory()
{
    FrameSplitter splitter;
    const QByteArray garbage = QByteArray::fromHex("fefe") + QByteArray(10000, 0x11);
    for (int i = 0; i < 100; ++i) {
        QVERIFY(splitter.feed(garbage).isEmpty());
        QVERIFY(splitter.pendingSize() < FrameSplitter::kMaxFrameSize);
    }
    QCOMPARE(splitter.feed(QByteArray::fromHex("fefee0a4fbfd")).size(), 1);
}

QTEST_APPLESS_MAIN(TestFrameSplitter)
#include "tst_framesplitter.moc"
