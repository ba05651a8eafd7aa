// SPDX-License-Identifier: GPL-3.0-or-later
#include "comingpasses.h"
#include "corvane.h"
#include "fakelink.h"
#include "satellitepanel.h"
#include "satellitesession.h"
#include "skyplot.h"
#include "testelements.h"
#include "warningcolour.h"

#include <QtTest>
#include <QtWidgets>

#include <cmath>

// The satellite window's views of the session: the sky plot's directions, and the table of
// coming passes choosing a satellite and its pass.
namespace {
// The directory is static, so it and the file outlive the call and are removed when the program
// ends. QFile's destructor closes the file on return, so whoever opens the path next finds all the
// bytes written.
QString writeSets()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sets.tle"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(TestElements::kSets);
    return path;
}
} // namespace

class TestSatelliteViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // QtTest calls this before each test function and again before each data row, so a setting
    // stored by one row does not reach the next.
    void init() { QSettings().clear(); }
    void skyPlotPlacesDirections_data();
    void skyPlotPlacesDirections();
    void aRowChoosesItsSatelliteAndPass();
    void warningsReadOnLightAndDarkDesktops_data();
    void warningsReadOnLightAndDarkDesktops();
};

void TestSatelliteViews::warningsReadOnLightAndDarkDesktops_data()
{
    QTest::addColumn<QColor>("window");
    QTest::newRow("Fusion's light grey") << QColor("#efefef");
    QTest::newRow("white") << QColor("#ffffff");
    QTest::newRow("Breeze dark") << QColor("#31363b");
    QTest::newRow("black") << QColor("#000000");
    // The hardest row: grey 128 has a relative luminance of 0.216. A lighter text would need 4.5 *
    // 0.266 - 0.05 = 1.146, above white's 1, so only a darker one can pass, at 0.0091 or less: a
    // pure red of about 58 out of 255.
    QTest::newRow("mid grey") << QColor("#808080");
}

// WCAG 2.1's contrast ratio, worked out here from its definition: at least 4.5:1 for text.
void TestSatelliteViews::warningsReadOnLightAndDarkDesktops()
{
    QFETCH(QColor, window);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    const QColor warning = WarningColour::on(palette);
    // Undoes the display's gamma for each channel, then weights the three. The weights add up to
    // 1, so black gives 0 and white gives 1.
    const auto relative = [](const QColor &c) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        const int channels[] = {c.red(), c.green(), c.blue()};
        for (int i = 0; i < 3; ++i) {
            const double s = channels[i] / 255.0;
            sum += weights[i] * (s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    // The 0.05 also keeps the division below from meeting zero on a black window: white on black
    // comes to 1.05 / 0.05 = 21.
    const double a = relative(warning) + 0.05;
    const double b = relative(window) + 0.05;
    const double ratio = std::max(a, b) / std::min(a, b);
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                              .arg(warning.name(), window.name())
                                              .arg(ratio, 0, 'f', 2)));
    // The ratio alone would accept plain black or white, so the hue is checked too: red must be
    // more than twice the larger of the other channels.
    QVERIFY2(warning.red() > 2 * std::max(warning.green(), warning.blue()),
             qPrintable(warning.name())); // still red
    QCOMPARE(WarningColour::styleSheet(palette), QStringLiteral("color: ") + warning.name());
}

void TestSatelliteViews::skyPlotPlacesDirections_data()
{
    // Azimuth runs clockwise from north and screen y grows downwards, so north has the smaller y
    // and east the larger x. With this radius the distance from the centre is 90 less the
    // elevation.
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<QPointF>("point");
    // A plot of radius 90 about (100, 200): a degree of elevation is a pixel.
    QTest::newRow("zenith") << 0.0 << 90.0 << QPointF(100, 200);
    QTest::newRow("north on the horizon") << 0.0 << 0.0 << QPointF(100, 110);
    QTest::newRow("east on the horizon") << 90.0 << 0.0 << QPointF(190, 200);
    QTest::newRow("south at 45°") << 180.0 << 45.0 << QPointF(100, 245);
    QTest::newRow("west at 60°") << 270.0 << 60.0 << QPointF(70, 200);
    // 60 px from the centre, 45° east of north: 42.43 right and up.
    QTest::newRow("north-east at 30°") << 45.0 << 30.0 << QPointF(142.4264, 157.5736);
    QTest::newRow("north-north-west at 0°, as 337.5")
            << 337.5 << 0.0 << QPointF(100 - 90 * 0.3826834, 200 - 90 * 0.9238795);
    // The distance goes on growing past the rim, 90 + 10 = 100 pixels: the projection does not
    // clamp to the horizon circle.
    QTest::newRow("below the horizon, outside") << 180.0 << -10.0 << QPointF(100, 300);
}

void TestSatelliteViews::skyPlotPlacesDirections()
{
    QFETCH(double, azimuth);
    QFETCH(double, elevation);
    QFETCH(QPointF, point);
    const QPointF at = SkyPlot::project(azimuth, elevation, QPointF(100, 200), 90);
    // Compared as a distance with some slack, because the expected points are themselves rounded,
    // some to four decimals.
    QVERIFY2(std::hypot(at.x() - point.x(), at.y() - point.y()) < 1e-3,
             qPrintable(QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y())));
}

// Opening the window searches the passes; a row of another satellite chooses it and that pass,
// not merely its next one. With Sync on the choice is refused, and the window says why.
void TestSatelliteViews::aRowChoosesItsSatelliteAndPass()
{
    FakeLink link;
    Corvane controller(&link);
    // A fixed clock gives the controller the same instant on each run, whatever the day.
    controller.setClock([] { return TestElements::kEpochJd; });
    SatelliteSession session(&controller);
    QString why;
    QVERIFY(session.useTleFile(writeSets(), &why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    QVERIFY(session.choose(QStringLiteral("RS-44"), &why));
    SatellitePanel panel(&session);
    // The spy has to exist before show(), which starts the search. The wait below counts only
    // signals that arrive after it begins, so the result must come through the event loop.
    QSignalSpy computed(&session.comingPasses(), &ComingPasses::computed);
    panel.show();
    QVERIFY(computed.wait(20000));
    QVERIFY(session.pass());
    QVERIFY(!session.passPath().empty());

    auto *table = panel.findChild<QTableView *>(QStringLiteral("passTable"));
    const ComingPasses &passes = session.comingPasses();
    int row = -1;
    int seen = 0;
    // The second pass is wanted because the first is what choosing the satellite by itself would
    // give. Counting goes on past 2, so row is set once.
    for (int i = 0; i < passes.rowCount(); ++i)
        if (passes.row(i).catalogNumber == 27607 && ++seen == 2)
            row = i; // SO-50's second pass
    QVERIFY(row >= 0);
    // A row outside the viewport would put the click outside it as well, so scroll first.
    // visualRect() answers in the viewport's coordinates, which is why the viewport gets the
    // click.
    table->scrollTo(passes.index(row, 0));
    const QRect cell = table->visualRect(passes.index(row, ComingPasses::Aos));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(controller.satellite()->elements().catalogNumber, 27607);
    // QCOMPARE allows doubles about one part in 10^12, some 0.2 s on a present-day Julian date:
    // far less than the time between two passes.
    QCOMPARE(session.pass()->aosJd, passes.row(row).pass.aosJd);
    QCOMPARE(session.passPath().front().jd, passes.row(row).pass.aosJd);
    // The path ends where the satellite sets, so its last point lies on the horizon to within a
    // hundredth of a degree.
    QVERIFY(std::fabs(session.passPath().back().look.elevationDeg) < 0.01);

    // Another satellite's row, whichever comes first at this time of day.
    controller.startSync();
    // A row of the satellite already chosen would prove nothing, since the number checked after
    // the click would be the same either way.
    int other = 0;
    while (other < passes.rowCount() && passes.row(other).catalogNumber == 27607)
        ++other;
    QVERIFY(other < passes.rowCount());
    table->scrollTo(passes.index(other, 0));
    const QRect first = table->visualRect(passes.index(other, ComingPasses::Aos));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(controller.satellite()->elements().catalogNumber, 27607);
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("satelliteMessage"))->text(),
             QStringLiteral("Release Sync before choosing another satellite."));
}

QTEST_MAIN(TestSatelliteViews)
#include "tst_satelliteviews.moc"
