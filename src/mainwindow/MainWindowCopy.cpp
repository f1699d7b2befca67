// The main window's copying of a translation or an entry to the system
// clipboard, and its lookups of the mouse selection.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScopedValueRollback>

#include "dictionary/Editing.h"
#include "dictionary/Entries.h"
#include "mainwindow/MainWindow.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

// Dictionary bytes (Windows-1252) as the clipboard's Unicode text.
QString ClipboardText(std::string_view bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

QAction* MakeRowItem(QMenu* menu, const char* name) {
    auto* a = new QAction(menu);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

}  // namespace

// "Copy Translation" (Edit menu and the rows' pop-up menu), "Copy Entry"
// (pop-up menu) and "Look Up Mouse Selection" (File menu). Copying changes
// nothing, so all of it works while browsing as while editing.
void MainWindow::SetupCopying() {
    copyTranslationAction = AddMenuItem(editMenu, "copyTranslationAction", QT_TR_NOOP("&Copy Translation"));
    copyTranslationAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    claimedShortcuts.push_back(copyTranslationAction);
    // At the head of the Edit menu, where a copy command is looked for.
    editMenu->removeAction(copyTranslationAction);
    editMenu->insertAction(editMenu->actions().value(1), copyTranslationAction);

    rowCopyTranslationAction = MakeRowItem(rowMenu, "rowCopyTranslationAction");
    FixedText(rowCopyTranslationAction, "text", QT_TR_NOOP("Copy &Translation"));
    rowCopyEntryAction = MakeRowItem(rowMenu, "rowCopyEntryAction");
    FixedText(rowCopyEntryAction, "text", QT_TR_NOOP("Copy E&ntry"));
    // Right after "Copy Record".
    rowMenu->insertActions(rowPasteAction, {rowCopyTranslationAction, rowCopyEntryAction});

    lookUpSelectionAction = AddMenuItem(fileMenu, "lookUpSelectionAction", QT_TR_NOOP("Look Up &Mouse Selection"));
    lookUpSelectionAction->setCheckable(true);
    FixedText(lookUpSelectionAction, "toolTip",
              QT_TR_NOOP("Text selected with the mouse in any program goes to the search box"));
    fileMenu->removeAction(lookUpSelectionAction);
    fileMenu->insertAction(exitAction, lookUpSelectionAction);
    fileMenu->setToolTipsVisible(true);

    connect(copyTranslationAction, &QAction::triggered, this, [this] { RunCommand([this] { onCopyTranslation(); }); });
    connect(rowCopyTranslationAction, &QAction::triggered, this,
            [this] { RunCommand([this] { onCopyTranslation(); }); });
    connect(rowCopyEntryAction, &QAction::triggered, this, [this] { RunCommand([this] { onCopyEntry(); }); });
    connect(lookUpSelectionAction, &QAction::triggered, this, [this] { RunCommand([this] { SaveSettings(); }); });
    // Only X11 (and some Wayland desktops) have a mouse selection; elsewhere
    // the signal never comes.
    selectionWatch_ = connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this,
                              [this] { RunCommand([this] { SelectionChanged(); }); });
}

void MainWindow::CopyToClipboard(const QString& text) {
    // The listeners know the program's own copy and do not look it up.
    const QScopedValueRollback own(ownCopy_, true);
    QApplication::clipboard()->setText(text);
}

void MainWindow::onCopyTranslation() {
    const int32_t i = SelectedEntry(st);
    if (i < 0 || i > st.LastIndex) {
        Beep();
        return;
    }
    std::string_view source, destination;
    const std::string entry = st.entries.Get(i);
    SplitEntry(entry, source, destination);
    // An entry without a translation has nothing to copy.
    if (destination.empty() || destination == kUndefinedMarker) {
        Beep();
        return;
    }
    CopyToClipboard(ClipboardText(destination));
}

void MainWindow::onCopyEntry() {
    const int32_t i = SelectedEntry(st);
    if (i < 0 || i > st.LastIndex) {
        Beep();
        return;
    }
    // As a text dictionary holds it: source, TAB, translation.
    CopyToClipboard(ClipboardText(st.entries.Get(i)));
}

void MainWindow::SelectionChanged() {
    if (!lookUpSelectionAction->isChecked()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Text selected in the program's own rows or search box is no word to
    // look up.
    if (ownCopy_ || clipboard->ownsSelection()) return;
    // The view must not move under a search pass or a row being edited.
    if (passRunning_ || RowBeingEdited()) return;
    ShowClipboardText(CopiedSearchText(clipboard->mimeData(QClipboard::Selection)));
}

}  // namespace vadrel
