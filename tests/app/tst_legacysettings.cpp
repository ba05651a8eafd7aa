// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafolder.h"
#include "legacysettings.h"

#include <QtTest>

// The settings of a Corvane that named no organisation move once to ~/.config/corvane, and
// the data folder stays where it was. XDG_CONFIG_HOME and XDG_DATA_HOME point into a fresh
// folder before anything reads a setting.
class TestLegacySettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void movedOnceAndTheOldFileRemoved();
    void dataFolderIsTheOrganisations();

private:
    QTemporaryDir home;
};

void TestLegacySettings::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    QCoreApplication::setApplicationName("corvane");
}

void TestLegacySettings::movedOnceAndTheOldFileRemoved()
{
    const QString oldFile = home.filePath("config/Unknown Organization/corvane.conf");
    QVERIFY(QDir().mkpath(QFileInfo(oldFile).path()));
    {
        QFile file(oldFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[place]\ntext=\"52.52,13.40\"\n[calibration]\nRS-44=-120\n");
    }
    QCoreApplication::setOrganizationName("corvane");
    QVERIFY(LegacySettings::migrate().startsWith("Moved the settings from " + oldFile));
    const QString newFile = home.filePath("config/corvane/corvane.conf");
    QVERIFY(QFile::exists(newFile));
    QVERIFY(!QFile::exists(oldFile));
    QVERIFY(!QFileInfo::exists(QFileInfo(oldFile).path()));
    QSettings settings;
    QCOMPARE(settings.fileName(), newFile);
    QCOMPARE(settings.value("place/text").toString(), QStringLiteral("52.52,13.40"));
    QCOMPARE(settings.value("calibration/RS-44").toInt(), -120);

    // Once: an old file that turns up again is left alone, and the new settings stand.
    QVERIFY(QDir().mkpath(QFileInfo(oldFile).path()));
    {
        QFile file(oldFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[place]\ntext=\"0,0\"\n");
    }
    QCOMPARE(LegacySettings::migrate(), QString());
    QCOMPARE(QSettings().value("place/text").toString(), QStringLiteral("52.52,13.40"));
    QVERIFY(QFile::exists(oldFile));
}

void TestLegacySettings::dataFolderIsTheOrganisations()
{
    QCOMPARE(DataFolder::path(), home.filePath("data/corvane"));
    QCoreApplication::setApplicationName("corvane-orbit");
    QCOMPARE(DataFolder::filePath("amateur.txt"), home.filePath("data/corvane/amateur.txt"));
    QCoreApplication::setApplicationName("corvane");
}

QTEST_GUILESS_MAIN(TestLegacySettings)
#include "tst_legacysettings.moc"
