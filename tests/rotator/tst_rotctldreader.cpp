// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotctldreader.h"

#include <QtTest>

// rotctld's answers as they come over the network, in the chunks the network makes of them,
// read for the request on the line. The answers are Hamlib 4.5's rotctld -m 1's, as it sent
// them, and the ways they can go wrong.
class TestRotctldReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the two by name: the _data slot fills a table, and answersAreRead then runs
    // once for each of its rows.
    void answersAreRead_data();
    void answersAreRead();
};

namespace {
using Request = RotctldReader::Request;

// An answer as the table writes it.
QString said(const std::optional<RotctldReader::Answer> &answer)
{
    using Kind = RotctldReader::Answer::Kind;
    // No answer is an outcome the table can ask for: a row ending in "none" demands that the
    // answer before it was the only one.
    if (!answer)
        return QStringLiteral("none");
    switch (answer->kind) {
    case Kind::Limits:
        // arg() writes the shortest form, so the -180.000000 of the wire has to be written as -180
        // in the table.
        return QStringLiteral("limits %1 %2 %3 %4")
                .arg(answer->limits.minAzimuthDeg)
                .arg(answer->limits.maxAzimuthDeg)
                .arg(answer->limits.minElevationDeg)
                .arg(answer->limits.maxElevationDeg);
    case Kind::Done:
        return QStringLiteral("done");
    case Kind::Position:
        return QStringLiteral("position %1 %2").arg(answer->azimuthDeg).arg(answer->elevationDeg);
    case Kind::Refused:
        return QStringLiteral("refused %1").arg(answer->code);
    case Kind::Broken:
        return QStringLiteral("broken");
    }
    // Reached only by a kind the switch does not list. The null string it gives equals no word in
    // the table, so such an answer fails its row.
    return {};
}
} // namespace

// addColumn and QFETCH carry the request through QVariant, which needs the type declared. The
// macro has to stand at global scope, before the first use; the alias Request names the same type.
Q_DECLARE_METATYPE(RotctldReader::Request)

void TestRotctldReader::answersAreRead_data()
{
    QTest::addColumn<QByteArray>("before"); // came before the request went out
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("answers"); // after all the chunks, what next() gives in turn

    const QByteArray dumpState = "1\n1\nmin_az=-180.000000\nmax_az=450.000000\nmin_el=0.000000\n"
                                 "max_el=90.000000\nsouth_zero=0\nrot_type=AzEl\ndone\n";
    // Only the four limits show in the answer; the two leading lines, south_zero and rot_type have
    // to be passed over. The closing "none" shows that "done" was used up with them.
    QTest::newRow("\\dump_state") << QByteArray() << Request::State << QByteArrayList {dumpState}
                                  << QStringList {"limits -180 450 0 90", "none"};
    // The cuts fall inside numbers and inside the word that ends the answer. Taken too early,
    // "max_az=36" would be a limit of 36 and not 360. No min_el is sent, so the 0 in the result is
    // the one handed to expect().
    QTest::newRow("\\dump_state in pieces")
            << QByteArray() << Request::State
            << QByteArrayList {"min_az=0.0", "00000\nmax_az=36", "0\nmax_el=180\ndo", "ne\n"}
            << QStringList {"limits 0 360 0 180", "none"};
    // The numbers parse, or nearly do, but none is taken: 360, 0 and 90 are the limits given to
    // expect(), and so is the 0 for the min_az that is not sent. The answer as a whole still
    // counts.
    QTest::newRow("\\dump_state, a limit no rotator has: left as it was")
            << QByteArray() << Request::State
            << QByteArrayList {"max_az=1e308\nmin_el=nan\nmax_el=-inf\ndone\n"}
            << QStringList {"limits 0 360 0 90", "none"};
    // Here each number passes alone, but the pair makes an empty range. The whole answer is broken
    // then; the limits from expect() are not put in its place.
    QTest::newRow("\\dump_state, azimuth limits the wrong way round")
            << QByteArray() << Request::State
            << QByteArrayList {"min_az=-10\nmax_az=-400\nmin_el=0\nmax_el=90\ndone\n"}
            << QStringList {"broken"};
    QTest::newRow("\\dump_state, elevation limits the wrong way round")
            << QByteArray() << Request::State
            << QByteArrayList {"min_az=0\nmax_az=360\nmin_el=90\nmax_el=0\ndone\n"}
            << QStringList {"broken"};
    // A refusal of this request is read as broken, and the code is dropped. For p and P the same
    // kind of line gives "refused" with its code.
    QTest::newRow("\\dump_state refused") << QByteArray() << Request::State
                                          << QByteArrayList {"RPRT -11\n"}
                                          << QStringList {"broken"};
    // Without the "done" line there is no answer yet, however many limits have come.
    QTest::newRow("\\dump_state not yet done") << QByteArray() << Request::State
                                               << QByteArrayList {"min_az=0\n"}
                                               << QStringList {"none"};
    // Azimuth comes first, then elevation, each on a line of its own.
    QTest::newRow("p") << QByteArray() << Request::Position << QByteArrayList {"12.50\n45.25\n"}
                       << QStringList {"position 12.5 45.25", "none"};
    // The 170 counts only once its line end has come, since more digits could follow. The values
    // also show that an azimuth below 0 and an elevation above 90 are accepted.
    QTest::newRow("p, a line at a time") << QByteArray() << Request::Position
                                         << QByteArrayList {"-12.5\n", "170", "\n"}
                                         << QStringList {"position -12.5 170", "none"};
    QTest::newRow("p refused") << QByteArray() << Request::Position
                               << QByteArrayList {"RPRT -1\n"} << QStringList {"refused -1"};
    QTest::newRow("p, words") << QByteArray() << Request::Position << QByteArrayList {"north\n"}
                              << QStringList {"broken"};
    // Both lines are numbers, so it is the range check that turns 9000 degrees of elevation away.
    QTest::newRow("p, beyond any rotator") << QByteArray() << Request::Position
                                           << QByteArrayList {"0\n9000\n"}
                                           << QStringList {"broken"};
    QTest::newRow("P") << QByteArray() << Request::Point << QByteArrayList {"RPRT 0\n"}
                       << QStringList {"done", "none"};
    QTest::newRow("P beyond the stop") << QByteArray() << Request::Point
                                       << QByteArrayList {"RPRT -1\n"}
                                       << QStringList {"refused -1"};
    QTest::newRow("K") << QByteArray() << Request::Park << QByteArrayList {"RPRT 0\n"}
                       << QStringList {"done", "none"};
    // A request answered by a report waits for the RPRT line and passes over other text, where a
    // position request is broken by the word "north".
    QTest::newRow("P, a line before its report") << QByteArray() << Request::Point
                                                 << QByteArrayList {"Hamlib says\nRPRT 0\n"}
                                                 << QStringList {"done", "none"};
    // Read as the answer, the old -1 would report a refusal of a request that went well.
    QTest::newRow("an answer that came before the request is not its answer")
            << QByteArray("RPRT -1\n") << Request::Point << QByteArrayList {"RPRT 0\n"}
            << QStringList {"done", "none"};
    // The rest of the buffer is dropped with the answer: a left-over -1 would otherwise be there
    // for the next request to find.
    QTest::newRow("what comes after the answer is not the next one's")
            << QByteArray() << Request::Point << QByteArrayList {"RPRT 0\nRPRT -1\n"}
            << QStringList {"done", "none"};
    QTest::newRow("a line too long") << QByteArray() << Request::Position
                                     << QByteArrayList {QByteArray(300, '1') + '\n'}
                                     << QStringList {"broken"};
    // The length has to be checked before the line end arrives, or a stream that never sends one
    // would be kept in memory without bound.
    QTest::newRow("a line too long, its end not yet come")
            << QByteArray() << Request::Position << QByteArrayList {QByteArray(300, '1')}
            << QStringList {"broken"};
}

void TestRotctldReader::answersAreRead()
{
    QFETCH(QByteArray, before);
    QFETCH(Request, request);
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, answers);

    RotctldReader reader;
    // The order matters: these bytes are in the reader before expect(), so they belong to no
    // request.
    reader.append(before);
    QCOMPARE(said(reader.next()), QStringLiteral("none")); // nothing asked yet
    // The limits are the same in every row; they are what a \dump_state answer falls back on for a
    // limit it lacks or gives unusably.
    reader.expect(request, RotatorPlan::Limits {0, 360, 0, 90});
    QStringList got;
    for (const QByteArray &chunk : chunks) {
        reader.append(chunk);
        // Chunks are compared by their bytes, not by their place, so the early chunks of a row
        // have to differ from its last one for this check to run on them.
        if (chunk != chunks.last())
            QCOMPARE(said(reader.next()), QStringLiteral("none")); // not whole yet
    }
    // next() is called once for each answer listed, so a row ending in "broken" or "refused" says
    // nothing of what a further call would give.
    for (int i = 0; i < answers.size(); ++i)
        got.append(said(reader.next()));
    QCOMPARE(got, answers);
}

// The reader works on bytes handed to it, so the test runs without an application object or event
// loop.
QTEST_APPLESS_MAIN(TestRotctldReader)
#include "tst_rotctldreader.moc"
