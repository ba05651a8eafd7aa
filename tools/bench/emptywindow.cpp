// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for start-up time and footprint: an empty Qt widgets main window of the same
// size, built the same way as Corvane, shown and fixed the same way.

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Empty reference window"));
    window.resize(490, 145);
    window.setCentralWidget(new QWidget);
    window.statusBar();
    window.show();
    window.setFixedSize(window.width(), window.height());
    return app.exec();
}
