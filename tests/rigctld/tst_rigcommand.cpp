// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigcommand.h"

#include <QtTest>

// Lines as Hamlib's network client, Gpredict and WSJT-X send them, and as nobody should.
class TestRigCommand : public QObject
{
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void repliesInEitherForm_data();
    void repliesInEitherForm();
    void readsEveryCommandOfALine_data();
    void readsEveryCommandOfALine();
};

// Lets the enum be a column type in the tables below.
Q_DECLARE_METATYPE(RigCommand::Name)

void TestRigCommand::parses_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<RigCommand::Name>("name");
    QTest::addColumn<QByteArray>("longName");
    QTest::addColumn<bool>("extended");
    // In hertz; -1 stands for no usable frequency, whether the command takes none or its argument
    // cannot be read.
    QTest::addColumn<qint64>("frequency");
    using N = RigCommand::Name;

    // The LL suffix matters: QTest checks each value against its column's type, and qint64 is a
    // long long. A one-letter command is also expected to report its long name.
    QTest::newRow("f") << QByteArray("f") << N::GetFreq << QByteArray("get_freq") << false << -1LL;
    QTest::newRow("long name") << QByteArray("\\get_freq") << N::GetFreq << QByteArray("get_freq")
                               << false << -1LL;
    QTest::newRow("extended +") << QByteArray("+f") << N::GetFreq << QByteArray("get_freq") << true
                                << -1LL;
    // The prefix comes before the backslash and belongs to neither form of the name, so longName
    // is the same as without it.
    QTest::newRow("extended ; long") << QByteArray(";\\get_split_vfo") << N::GetSplitVfo
                                     << QByteArray("get_split_vfo") << true << -1LL;
    QTest::newRow("F from Hamlib's client") << QByteArray("F 435301000.000000") << N::SetFreq
                                            << QByteArray("set_freq") << false << 435301000LL;
    // Rounded to the nearest hertz, not cut off: 145900000.6 gives 145900001.
    QTest::newRow("F rounds to the hertz") << QByteArray("F 145900000.6") << N::SetFreq
                                           << QByteArray("set_freq") << false << 145900001LL;
    // The carriage return left by a CR LF ending must not become part of the number.
    QTest::newRow("I, CR LF") << QByteArray("I 145901000\r") << N::SetSplitFreq
                              << QByteArray("set_split_freq") << false << 145901000LL;
    QTest::newRow("\\set_freq") << QByteArray("\\set_freq 7074000") << N::SetFreq
                                << QByteArray("set_freq") << false << 7074000LL;
    // A bad or missing argument keeps the name SetFreq and shows only in the frequency, so a
    // caller can tell it from an unknown command.
    QTest::newRow("F without frequency")
            << QByteArray("F") << N::SetFreq << QByteArray("set_freq") << false << -1LL;
    QTest::newRow("F negative") << QByteArray("F -5") << N::SetFreq << QByteArray("set_freq")
                                << false << -1LL;
    // The text nan can convert to a double without an error, so a successful conversion alone does
    // not make a frequency.
    QTest::newRow("F not a number")
            << QByteArray("F nan") << N::SetFreq << QByteArray("set_freq") << false << -1LL;
    // 1e400 is more than a double can hold, so the conversion overflows; the result is again -1,
    // not a clipped number.
    QTest::newRow("F beyond 32 bits")
            << QByteArray("F 1e400") << N::SetFreq << QByteArray("set_freq") << false << -1LL;
    QTest::newRow("F words") << QByteArray("F ten") << N::SetFreq << QByteArray("set_freq") << false
                             << -1LL;
    QTest::newRow("chk_vfo") << QByteArray("\\chk_vfo") << N::CheckVfo << QByteArray("chk_vfo")
                             << false << -1LL;
    QTest::newRow("dump_state") << QByteArray("\\dump_state") << N::DumpState
                                << QByteArray("dump_state") << false << -1LL;
    QTest::newRow("get_powerstat") << QByteArray("\\get_powerstat") << N::GetPowerStat
                                   << QByteArray("get_powerstat") << false << -1LL;
    // The 2400 is an argument of the mode command and must not turn up as a frequency.
    QTest::newRow("M") << QByteArray("M USB 2400") << N::SetMode << QByteArray("set_mode")
                       << false << -1LL;
    // The letter is known well enough to give its long name, while name() is Unknown: the two
    // answers are independent.
    QTest::newRow("X not served") << QByteArray("X USB 2400") << N::Unknown
                                  << QByteArray("set_split_mode") << false << -1LL;
    // A long name that is not recognised is still handed back, without the backslash and the
    // arguments.
    QTest::newRow("unknown long name") << QByteArray("\\set_level AF 0.5") << N::Unknown
                                       << QByteArray("set_level") << false << -1LL;
    // The length is given because the text holds a NUL, at which QByteArray would otherwise stop.
    // Unreadable bytes are reported as a question mark, not echoed.
    QTest::newRow("binary junk") << QByteArray("\x01\xff\x00zz", 5) << N::Unknown << QByteArray("?")
                                 << false << -1LL;
    // Without the explicit length this would be an empty array, and so the blank case instead of
    // an unknown letter.
    QTest::newRow("NUL for a letter")
            << QByteArray("\x00", 1) << N::Unknown << QByteArray("?") << false << -1LL;
    // Spaces and a carriage return alone count as nothing sent: Empty, not Unknown.
    QTest::newRow("blank") << QByteArray("  \r") << N::Empty << QByteArray() << false << -1LL;
    // A prefix with no command after it is not blank: it is Unknown, with no name, and still
    // extended.
    QTest::newRow("+ alone") << QByteArray("+") << N::Unknown << QByteArray() << true << -1LL;
    QTest::newRow("q") << QByteArray("q") << N::Quit << QByteArray("quit") << false << -1LL;
}

void TestRigCommand::parses()
{
    QFETCH(QByteArray, line);
    QFETCH(RigCommand::Name, name);
    QFETCH(QByteArray, longName);
    QFETCH(bool, extended);
    QFETCH(qint64, frequency);

    const RigCommand command = RigCommand::parse(line);
    QCOMPARE(command.name(), name);
    QCOMPARE(command.longName(), longName);
    QCOMPARE(command.extended(), extended);
    QCOMPARE(command.frequency(), frequency);
}

// Written out as Hamlib's rigctld answers for an IC-705.
void TestRigCommand::repliesInEitherForm_data()
{
    QTest::addColumn<QByteArray>("line");
    // Chooses the reply under test: answer() with a value for a read, report() with a result code
    // for a set.
    QTest::addColumn<bool>("isRead");
    QTest::addColumn<QByteArray>("expected");

    // A plain read returns the bare value, with neither a label nor an RPRT line.
    QTest::newRow("f") << QByteArray("f") << true << QByteArray("435300000\n");
    // The extended form names the command, labels the value and closes with the result code, each
    // on its own line.
    QTest::newRow("+f") << QByteArray("+f") << true
                        << QByteArray("get_freq:\nFrequency: 435300000\nRPRT 0\n");
    // The prefix character becomes the separator between the parts, where + stands for a newline.
    // The reply still ends in a newline.
    QTest::newRow(";f") << QByteArray(";f") << true
                        << QByteArray("get_freq:;Frequency: 435300000;RPRT 0\n");
    QTest::newRow("|\\get_freq") << QByteArray("|\\get_freq") << true
                                 << QByteArray("get_freq:|Frequency: 435300000|RPRT 0\n");
    QTest::newRow("F") << QByteArray("F 435302000") << false << QByteArray("RPRT 0\n");
    // The extended reply to a set repeats the argument after the name, as whole hertz:
    // 435302000.000000 comes back as 435302000.
    QTest::newRow("+F") << QByteArray("+F 435302000.000000") << false
                        << QByteArray("set_freq: 435302000\nRPRT 0\n");
}

void TestRigCommand::repliesInEitherForm()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, isRead);
    QFETCH(QByteArray, expected);

    const RigCommand command = RigCommand::parse(line);
    // The same label and value are given for both forms; it is the parsed command that remembers
    // its prefix and decides whether the label is written.
    const QByteArray reply = isRead ? command.answer({{"Frequency", "435300000"}})
                                    : command.report(RigCommand::kOk);
    QCOMPARE(reply, expected);
}

// Loggers poll with several commands on a line (CQRLOG: "fmv", "+f +m +v"); rigctld answers
// each in order, in the form each asked for. Each command as "name/extended/arguments".
void TestRigCommand::readsEveryCommandOfALine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("commands");

    // Letters need no space between them, so each is read as a command of its own.
    QTest::newRow("fmv") << QByteArray("fmv")
                         << QStringList {"get_freq//", "get_mode//", "get_vfo//"};
    QTest::newRow("f m v") << QByteArray("f m v")
                           << QStringList {"get_freq//", "get_mode//", "get_vfo//"};
    // The prefix holds for one command only, which is why it is repeated here; the trailing
    // carriage return adds no further command.
    QTest::newRow("+f +m +v") << QByteArray("+f +m +v\r")
                              << QStringList {"get_freq/x/", "get_mode/x/", "get_vfo/x/"};
    QTest::newRow("; and |") << QByteArray(";f |v")
                             << QStringList {"get_freq/x/", "get_vfo/x/"};
    QTest::newRow("arguments taken by their command")
            << QByteArray("F 145900000 I 435000000.5 f")
            << QStringList {"set_freq//145900000", "set_split_freq//435000000.5", "get_freq//"};
    // Were M to take one word only, 3000 would be read as the next command.
    QTest::newRow("M takes two, then t") << QByteArray("M PKTUSB 3000 t")
                                         << QStringList {"set_mode//PKTUSB 3000", "get_ptt//"};
    QTest::newRow("long names") << QByteArray("\\get_freq \\get_vfo")
                                << QStringList {"get_freq//", "get_vfo//"};
    // Reading stops at quit, so the last f is dropped.
    QTest::newRow("nothing after quit") << QByteArray("fqf") << QStringList {"get_freq//", "quit//"};
    // A space parts the prefix from the f: the first command is nameless and extended, the second
    // is a plain f.
    QTest::newRow("a prefix alone") << QByteArray("+ f") << QStringList {"/x/", "get_freq//"};
    // A blank line yields one Empty command, not an empty list.
    QTest::newRow("blank") << QByteArray("   ") << QStringList {"//"};
    // Of 40 letters 32 are read and the other 8 dropped. The expected list is one string repeated
    // and split at its commas; SkipEmptyParts removes the empty piece after the last one.
    QTest::newRow("a long line stops at 32")
            << QByteArray(40, 'f') << QString("get_freq//,").repeated(32).split(',', Qt::SkipEmptyParts);
}

void TestRigCommand::readsEveryCommandOfALine()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, commands);
    QStringList read;
    for (const RigCommand &command : RigCommand::parseLine(line)) {
        QByteArrayList arguments = command.arguments();
        // An Empty command is written with no name whatever longName() returns, so the blank row
        // checks name() here.
        read.append(QString::fromLatin1(command.name() == RigCommand::Name::Empty
                                                ? QByteArray()
                                                : command.longName())
                    + (command.extended() ? "/x/" : "//")
                    + QString::fromLatin1(arguments.join(' ')));
    }
    QCOMPARE(read, commands);
}

// Parsing and formatting need no event loop, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestRigCommand)
#include "tst_rigcommand.moc"
