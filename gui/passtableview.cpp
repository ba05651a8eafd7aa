// SPDX-License-Identifier: GPL-3.0-or-later
#include "passtableview.h"

#include "comingpasses.h"
#include "satellitesession.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Shows the session's model of coming passes as a table, with a minimum elevation, a line of state
// and a CSV export above it. The model belongs to the session; this widget sets its minimum, and
// the model's signals bring the state line up to date through showState(). A clicked or activated
// row goes through onActivated() to the session, which may decline it. A declined choice and a
// failed save both leave through refused(). The minimum is remembered in QSettings under this key.
const char kMinimumKey[] = "passes/minimumElevation";
} // namespace

PassTableView::PassTableView(SatelliteSession *session, QWidget *parent)
    : QWidget(parent)
    , session(session)
{
    ComingPasses &passes = session->comingPasses();
    minimum = new QSpinBox(this);
    minimum->setObjectName(QStringLiteral("minimumElevationBox"));
    minimum->setRange(0, 80);
    minimum->setSuffix(QStringLiteral("°"));
    minimum->setAccessibleName(tr("Minimum elevation"));
    minimum->setValue(QSettings().value(QLatin1String(kMinimumKey), 10).toInt());
    // The stored value is passed on by hand because valueChanged is connected only afterwards;
    // connected earlier, it would run showState() before the state label exists. The box has
    // already limited the value to its range: a stored 95 arrives as 80.
    passes.setMinimumElevation(minimum->value());
    connect(minimum, qOverload<int>(&QSpinBox::valueChanged), this, [this](int degrees) {
        QSettings().setValue(QLatin1String(kMinimumKey), degrees);
        this->session->comingPasses().setMinimumElevation(degrees);
        showState();
    });
    auto *minimumLabel = new QLabel(tr("Culminating at least"), this);
    minimumLabel->setBuddy(minimum);
    state = new QLabel(this);
    state->setObjectName(QStringLiteral("passTableState"));

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("passTable"));
    table->setAccessibleName(tr("Coming passes"));
    table->setModel(&passes);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Sized to the contents when they change, not at every layout of the window: measuring
    // every cell of the table each time another label in the window changes costs far more
    // than the rest of the window together.
    connect(&passes, &QAbstractItemModel::modelReset, table, &QTableView::resizeColumnsToContents);
    table->setWordWrap(false);
    // Activation covers the Enter key and the platform's own gesture; the clicked signal below
    // makes a single click enough everywhere.
    connect(table, &QTableView::activated, this,
            [this](const QModelIndex &index) { onActivated(index.row()); });
    connect(table, &QTableView::clicked, this,
            [this](const QModelIndex &index) { onActivated(index.row()); });
    connect(&passes, &ComingPasses::started, this, &PassTableView::showState);
    connect(&passes, &ComingPasses::computed, this, &PassTableView::showState);
    connect(&passes, &QAbstractItemModel::modelReset, this, &PassTableView::showState);

    // The rows shown, as corvane-orbit writes passes, for a log or a spreadsheet.
    auto *save = new QPushButton(tr("Save CSV…"), this);
    save->setObjectName(QStringLiteral("savePassesButton"));
    connect(save, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
                this, tr("Save the coming passes"), QStringLiteral("passes.csv"),
                tr("CSV files (*.csv)"));
        // An empty path means the operator cancelled, which is no failure to report.
        if (path.isEmpty())
            return;
        // QSaveFile writes to a temporary file and replaces the target only on commit(), so a
        // failed save leaves an earlier file as it was.
        QSaveFile file(path);
        const QByteArray text = this->session->comingPasses().csv().toUtf8();
        // The chain stops at the first step that fails. The length is compared in bytes, which is
        // why the text is turned into UTF-8 first.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            emit refused(tr("The passes were not saved: %1: %2").arg(path, file.errorString()));
    });

    auto *top = new QHBoxLayout;
    top->addWidget(minimumLabel);
    top->addWidget(minimum);
    top->addStretch();
    top->addWidget(state);
    top->addWidget(save);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    // Comes last because it needs the state label, and because a search may have started before
    // the signals were connected.
    showState();
}

void PassTableView::onActivated(int row)
{
    const ComingPasses &passes = session->comingPasses();
    // An invalid index has row -1.
    if (row < 0 || row >= passes.rowCount())
        return;
    // The pass is named to the session by catalogue number and AOS, not by its row, which holds
    // only for the table as it is now.
    const ComingPasses::Row &chosen = passes.row(row);
    QString why;
    if (!session->choosePass(chosen.catalogNumber, chosen.pass.aosJd, &why))
        emit refused(why);
}

void PassTableView::showState()
{
    const ComingPasses &passes = session->comingPasses();
    // The order of the tests matters: a running search hides the other states, and a missing place
    // is named before missing passes. The third test asks all() while the count shown is
    // rowCount(), so a table without rows whose all() is not empty reads as zero passes, not as a
    // hint to update.
    if (passes.searching())
        state->setText(tr("Searching the next %1 hours…").arg(ComingPasses::kHours));
    else if (!session->place().place())
        state->setText(tr("Set your place to see the passes."));
    else if (passes.all().isEmpty())
        state->setText(tr("No satellite with elements passes: press Update TLEs."));
    else
        state->setText(tr("%n pass(es) in the next %1 hours", nullptr, passes.rowCount())
                               .arg(ComingPasses::kHours));
}
