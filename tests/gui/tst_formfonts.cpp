// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvanegui.h"
#include "fakelink.h"

#include <QtTest>
#include <QtWidgets>

// The form keeps its pixel geometry whatever the desktop's default font; the texts must still
// fit. Set CORVANE_FORM_SHOTS to a folder to keep a picture of the form for each font.
class TestFormFonts : public QObject
{
    Q_OBJECT

private slots:
    void textsFitAtCommonDefaultFonts_data();
    void textsFitAtCommonDefaultFonts();
    void fontThatFitsIsKept();
};

void TestFormFonts::textsFitAtCommonDefaultFonts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");

    QTest::newRow("Qt's Linux default, DejaVu Sans 9") << "DejaVu Sans" << 9;
    QTest::newRow("KDE-like, DejaVu Sans 10") << "DejaVu Sans" << 10;
    QTest::newRow("Liberation Sans 10") << "Liberation Sans" << 10;
    QTest::newRow("GNOME, Cantarell 11") << "Cantarell" << 11;
    QTest::newRow("DejaVu Sans 11") << "DejaVu Sans" << 11;
    QTest::newRow("large, Liberation Sans 14") << "Liberation Sans" << 14;
}

void TestFormFonts::textsFitAtCommonDefaultFonts()
{
    QFETCH(QString, family);
    QFETCH(int, points);

    const QFont before = QApplication::font();
    QApplication::setFont(QFont(family, points));
    FakeLink link;
    link.downlinkHz = 435300000;
    link.uplinkHz = 145900000;
    Corvane controller(&link);
    CorvaneGui window(&controller);
    controller.init();
    FakeLink::settle();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(490, 145));

    // Clipped means ink past the widget's right edge, where a text grows: compare the glyphs'
    // bounding box, not advances. (A glyph's overhang to the left, like Cantarell's "A", is the
    // font's design and the same at every size.)
    for (QLabel *label : window.findChildren<QLabel *>()) {
        // The satellite window lays itself out; the form's geometry is fixed.
        if (label->window() != &window)
            continue;
        const QFontMetrics metrics(label->font());
        const QRect ink = metrics.boundingRect(label->text());
        QVERIFY2(ink.x() + ink.width() <= label->contentsRect().width(),
                 qPrintable(QStringLiteral("%1: ink to %2 px of %3")
                                    .arg(label->text())
                                    .arg(ink.x() + ink.width())
                                    .arg(label->contentsRect().width())));
        QVERIFY2(metrics.height() <= label->contentsRect().height(), qPrintable(label->text()));
        // Nor into the field beside it: the ink ends before the field's frame begins.
        const int inkRight = label->x() + label->contentsRect().x() + ink.x() + ink.width();
        for (const QWidget *field : label->parentWidget()->findChildren<QWidget *>(
                     QString(), Qt::FindDirectChildrenOnly)) {
            const QRect at = field->geometry();
            if (field == label || at.left() <= label->x() || at.top() > label->geometry().bottom()
                || at.bottom() < label->y())
                continue;
            QVERIFY2(inkRight < at.left(),
                     qPrintable(QStringLiteral("%1: ink to %2, %3 from %4")
                                        .arg(label->text())
                                        .arg(inkRight)
                                        .arg(field->objectName())
                                        .arg(at.left())));
        }
    }
    for (QDoubleSpinBox *spin : window.findChildren<QDoubleSpinBox *>()) {
        // The text area beside the buttons holds the largest value, less the line edit's own
        // two pixels of margin on each side.
        auto *edit = spin->findChild<QLineEdit *>();
        const QRect ink = edit->fontMetrics().boundingRect(spin->textFromValue(spin->maximum()));
        QVERIFY2(ink.x() + ink.width() <= edit->contentsRect().width() - 4,
                 qPrintable(spin->objectName()));
    }
    for (QPushButton *button : window.findChildren<QPushButton *>())
        QVERIFY2(button->window() != &window ||button->fontMetrics().boundingRect(button->text()).width() < button->width(),
                 qPrintable(button->text()));

    if (qEnvironmentVariableIsSet("CORVANE_FORM_SHOTS")) {
        const QString name = QStringLiteral("%1-%2.png").arg(family).arg(points).remove(' ');
        window.grab().save(QDir(qEnvironmentVariable("CORVANE_FORM_SHOTS")).filePath(name));
    }
    QApplication::setFont(before);
}

// Where the texts fit already (Windows' Segoe UI 9, or any small font), the font stays.
void TestFormFonts::fontThatFitsIsKept()
{
    // As small in pixels as 7 points at 96 dpi, whatever the screen's (Windows at 150 %).
    const qreal small = 7.0 * 96 / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const QFont before = QApplication::font();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(small);
    QApplication::setFont(font);
    FakeLink link(false);
    Corvane controller(&link);
    CorvaneGui window(&controller);
    const qreal points = window.font().pointSizeF();
    QApplication::setFont(before);
    QCOMPARE(points, small);
}

QTEST_MAIN(TestFormFonts)
#include "tst_formfonts.moc"
