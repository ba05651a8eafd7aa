// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

// Both programs from a terminal with no display (over SSH): help and the version answer, a
// mistake exits 2 with its reason, and nothing aborts looking for a screen.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot named with _data before its namesake, then calls the namesake once for
    // each row added there.
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void speaksTheDesktopsLanguage_data();
    void speaksTheDesktopsLanguage();
};

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says"); // on standard output for 0, else on standard error

    const QString corvane = QStringLiteral(CORVANE_BINARY);
    const QString orbit = QStringLiteral(CORVANE_ORBIT_BINARY);
    QTest::newRow("corvane --help") << corvane << QStringList {"--help"} << 0 << "--rigctld <port>";
    QTest::newRow("corvane -h") << corvane << QStringList {"-h"} << 0 << "--satellite <name>";
    // The expected text runs to the newline, so anything printed after the version number fails
    // the row.
    QTest::newRow("corvane --version") << corvane << QStringList {"--version"} << 0
                                       << "corvane " CORVANE_VERSION "\n";
    QTest::newRow("corvane, an unknown option")
            << corvane << QStringList {"--sattelite", "RS-44"} << 2
            << "corvane: Unknown option 'sattelite'.";
    // QApplication takes -style and its value for itself; --help behind them must still be
    // answered.
    QTest::newRow("corvane, help after one of Qt's own options")
            << corvane << QStringList {"-style", "fusion", "--help"} << 0 << "--port <name>";
    // E0 is well-formed hex, but it is the controller's own address in CI-V frames (FE FE A4 E0
    // ...), so no radio can be given it.
    QTest::newRow("corvane, a bad CI-V address") << corvane << QStringList {"--civ-address", "E0"}
                                                  << 2 << "--civ-address needs";
    QTest::newRow("corvane, a bad rotctld port")
            << corvane << QStringList {"--rotctld", "host:99999"} << 2
            << "--rotctld needs HOST or HOST:PORT";
    // Each address breaks the form in one way: no port, no host, a port above 65535, a path after
    // the port, a user name before the host. The message must quote the address as it was typed.
    for (const char *address : {"tcp://radio", "tcp://:4000", "tcp://radio:70000",
                                "tcp://radio:4000/ic705", "tcp://user@radio:4000"}) {
        QTest::newRow(qPrintable(QStringLiteral("corvane --port %1").arg(address)))
                << corvane << QStringList {"--port", address} << 2
                << QStringLiteral("--port %1: a network link is tcp://HOST:PORT").arg(address);
    }
    // Only the azimuth, 500, is out of range; the elevation of 10 is an ordinary one.
    QTest::newRow("corvane, a park out of reach")
            << corvane << QStringList {"--rotctld", "localhost", "--rotator-park", "500,10"} << 2
            << "--rotator-park needs AZ,EL";
    QTest::newRow("corvane, a tolerance of nothing")
            << corvane << QStringList {"--rotator-tolerance", "0"} << 2 << "--rotator-tolerance";
    QTest::newRow("corvane, a cycle too short")
            << corvane << QStringList {"--rotator-cycle", "0.05"} << 2
            << "--rotator-cycle needs 0.1 to 60 seconds";
    QTest::newRow("corvane-orbit --help") << orbit << QStringList {"--help"} << 0 << "passes";
    QTest::newRow("corvane-orbit, an unknown option")
            << orbit << QStringList {"--bogus"} << 2 << "Unknown option 'bogus'";
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, says);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a test run that sets it to offscreen would otherwise hand the
    // programs a working platform and hide an abort.
    for (const char *display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that opened its window or waited for a radio instead of exiting fails here after
    // ten seconds.
    QVERIFY(process.waitForFinished(10000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // Checked before the exit code, which means something only after a normal exit; an abort shows
    // up here as CrashExit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, qPrintable(QString::number(process.exitCode()) + err));
    QVERIFY2((exitCode == 0 ? out : err).contains(says), qPrintable(out + err));
}

void TestCommandLine::speaksTheDesktopsLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("says");
    QTest::newRow("German") << "de_DE.UTF-8" << "corvane.status: Fehler: IC705 nicht gefunden!";
    QTest::newRow("English") << "en_GB.UTF-8" << "corvane.status: Error: IC705 not found!";
    QTest::newRow("a language Corvane does not speak")
            << "fi_FI.UTF-8" << "corvane.status: Error: IC705 not found!";
}

// The window started under the desktop's language, with no radio: its first status message.
void TestCommandLine::speaksTheDesktopsLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, says);
    QProcess corvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE takes precedence over LANG and LC_ALL when the message language is chosen, so one
    // left from the desktop would override the row's locale.
    environment.remove("LANGUAGE");
    environment.insert("LANG", locale);
    environment.insert("LC_ALL", locale);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    corvane.setProcessEnvironment(environment);
    // With a port that does not exist the search fails without touching a radio that may be
    // attached, and the error becomes the first status.
    corvane.start(QStringLiteral(CORVANE_BINARY), {"--port", "/nonexistent/radio"});
    QVERIFY(corvane.waitForStarted());
    QString err;
    // The condition is evaluated again on each try and each read empties the pipe, so the text is
    // accumulated: a message arriving in two pieces is still found.
    QTRY_VERIFY2_WITH_TIMEOUT((err += QString::fromLocal8Bit(corvane.readAllStandardError()))
                                      .contains(says),
                              qPrintable(err), 10000);
    corvane.terminate();
    QVERIFY(corvane.waitForFinished(5000));
}

// Runs on QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
