#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

#include "mainwindow/MainWindow.h"

namespace vadrel {

// What the window says about itself: the status bar (editing, read-only),
// what the counters count, and the names a screen reader gives the
// controls.

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    editStateLabel = new QLabel(bar);
    editStateLabel->setObjectName(QStringLiteral("editStateLabel"));
    readOnlyLabel = new QLabel(bar);
    readOnlyLabel->setObjectName(QStringLiteral("readOnlyLabel"));
    readOnlyLabel->hide();
    bar->addPermanentWidget(readOnlyLabel);
    bar->addPermanentWidget(editStateLabel);

    const struct {
        QLabel* label;
        QString says;
    } counters[] = {
        {positionLabel, tr("Number of the entry in the first row")},
        {entryCountLabel, tr("Number of entries")},
        {definedCountLabel, tr("Number of entries with a translation")},
    };
    for (const auto& c : counters) {
        c.label->setToolTip(c.says);
        c.label->setAccessibleName(c.says);
    }
    searchBox->setAccessibleName(tr("Search"));
    searchBox->setAccessibleDescription(searchBox->toolTip());
    scrollBar->setAccessibleName(tr("Entries"));
    for (QToolButton* b : {searchSourceButton, searchTargetButton, bookmarkPushButton, bookmarkPopButton}) {
        b->setAccessibleName(b->toolTip());
        b->setAccessibleDescription(b->toolTip());
    }
    searchSourceButton->setAccessibleDescription(
        tr("Finds the next entry whose source matches the search text (* any string, _ any character)"));
    searchTargetButton->setAccessibleDescription(
        tr("Finds the next entry whose translation matches the search text"));
    bookmarkPushButton->setAccessibleDescription(tr("Remembers the entry in the first row"));
    bookmarkPopButton->setAccessibleDescription(tr("Goes back to the entry remembered last"));
    ShowWindowState();
}

void MainWindow::NameRow(int r) {
    sourceEdits[r - 1]->setAccessibleName(tr("source, row %1").arg(r));
    targetEdits[r - 1]->setAccessibleName(tr("translation, row %1").arg(r));
}

void MainWindow::ShowWindowState() {
    if (!editStateLabel) return;
    editStateLabel->setText(st.EditMode ? tr("Editing entries")
                                        : tr("Browsing: Ctrl+E edits entries"));
    readOnlyLabel->setText(tr("Read-only: %1").arg(readOnly_));
    readOnlyLabel->setToolTip(readOnlyLabel->text());
    readOnlyLabel->setVisible(!readOnly_.isEmpty());
}

}  // namespace vadrel
