// The main window's status bar, its texts in the chosen language, and the
// names a screen reader gives the controls.

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

#include "mainwindow/MainWindow.h"

namespace vadrel {

// What the window says about itself: the status bar (editing, read-only),
// what the counters count, and the names a screen reader gives the
// controls.

void MainWindow::BuildStatusBar() {
    // The position and count labels, the search box, the scroll bar and the four buttons must
    // exist before this runs, because FixedText sets properties on them at once.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    editStateLabel = new QLabel(bar);
    editStateLabel->setObjectName(QStringLiteral("editStateLabel"));
    readOnlyLabel = new QLabel(bar);
    readOnlyLabel->setObjectName(QStringLiteral("readOnlyLabel"));
    readOnlyLabel->hide();
    // Permanent widgets sit at the right of the bar and are not covered by temporary messages. The
    // order of these two calls puts the read-only note to the left of the editing state.
    bar->addPermanentWidget(readOnlyLabel);
    bar->addPermanentWidget(editStateLabel);

    // QT_TR_NOOP only marks a literal for the translation tools and leaves it in English.
    // FixedText needs that English text as the key for each later lookup.
    const struct {
        QLabel* label;
        const char* says;
    } counters[] = {
        {positionLabel, QT_TR_NOOP("Number of the entry in the first row")},
        {entryCountLabel, QT_TR_NOOP("Number of entries")},
        {definedCountLabel, QT_TR_NOOP("Number of entries with a translation")},
    };
    for (const auto& c : counters) {
        FixedText(c.label, "toolTip", c.says);
        FixedText(c.label, "accessibleName", c.says);
    }
    FixedText(searchBox, "accessibleName", QT_TR_NOOP("Search"));
    FixedText(scrollBar, "accessibleName", QT_TR_NOOP("Entries"));
    const struct {
        QToolButton* button;
        const char* does;
    } buttons[] = {
        {searchSourceButton,
         QT_TR_NOOP("Finds the next entry whose source matches the search text (* any string, _ any character)")},
        {searchTargetButton, QT_TR_NOOP("Finds the next entry whose translation matches the search text")},
        {bookmarkPushButton, QT_TR_NOOP("Remembers the entry in the first row")},
        {bookmarkPopButton, QT_TR_NOOP("Goes back to the entry remembered last")},
    };
    for (const auto& b : buttons) FixedText(b.button, "accessibleDescription", b.does);
    ShowWindowState();
}

// Sets a translated property now and records the object, property and English key, so that
// RetranslateTexts can repeat the lookup after a language change. The tools can't see a literal
// behind the variable passed to tr(), so callers must wrap theirs in QT_TR_NOOP.
void MainWindow::FixedText(QObject* object, const char* property, const char* english) {
    fixedTexts_.push_back({object, property, english});
    object->setProperty(property, tr(english));
}

// The action starts with empty text, which FixedText fills in. The object name is not translated,
// so it stays the same in every language.
QAction* MainWindow::AddMenuItem(QMenu* menu, const char* name, const char* english) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    FixedText(a, "text", english);
    return a;
}

void MainWindow::NameFileDialogs() {
    openDialog.filter = tr("Dictionary files (*.wb);;All files (*)");
    saveDialog.title = tr("Save As");
    saveDialog.filter = tr("dictionary files (*.wb);;text dictionary files (*.wbt)");
    exportDialog.title = tr("Export");
    exportDialog.filter = tr("Binary dictionaries (*.wb);;Text dictionaries (*.wbt)");
}

// Qt sends LanguageChange when a translator is installed or removed. The base class still gets
// every event.
void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateTexts();
    QMainWindow::changeEvent(event);
}

// Replays the recorded texts first, then rebuilds those that FixedText doesn't hold. Entries whose
// object is null are skipped.
void MainWindow::RetranslateTexts() {
    for (const FixedTextPlace& place : fixedTexts_)
        if (place.object) place.object->setProperty(place.property.constData(), tr(place.english));
    NameFileDialogs();
    for (int r = 1; r <= static_cast<int>(sourceEdits.size()); ++r) NameRow(r);
    // The dictionary's own language names, once it has them, stand over
    // the headings' captions.
    if (!st.SettingsFile.empty()) ShowLanguageNames();
    ShowTitle();
}

// Rows count from 1 and the vectors from 0, so row 1 names sourceEdits[0] and targetEdits[0]. Both
// vectors must reach r.
void MainWindow::NameRow(int r) {
    sourceEdits[r - 1]->setAccessibleName(tr("source, row %1").arg(r));
    targetEdits[r - 1]->setAccessibleName(tr("translation, row %1").arg(r));
}

void MainWindow::ShowWindowState() {
    // Calls made before BuildStatusBar has created the labels do nothing.
    if (!editStateLabel) return;
    editStateLabel->setText(st.EditMode ? tr("Editing entries")
                                        : tr("Browsing: Ctrl+E edits entries"));
    readOnlyLabel->setText(tr("Read-only: %1").arg(readOnly_));
    readOnlyLabel->setToolTip(readOnlyLabel->text());
    // An empty readOnly_ means there is nothing to report, and hides the label.
    readOnlyLabel->setVisible(!readOnly_.isEmpty());
}

}  // namespace vadrel
