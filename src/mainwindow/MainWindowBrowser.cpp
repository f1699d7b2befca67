// The main window's view: the rows, the counters, the scroll bar and wheel,
// the search box's text and the row marker.

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "dictionary/Entries.h"
#include "dictionary/FlagScope.h"
#include "widgets/Cp1252.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WordFinder.h"

namespace vadrel {

void MainWindow::ShowCounters() {
    positionLabel->setText(QString::number(st.TopIndex + 1));
    entryCountLabel->setText(QString::number(st.LastIndex + 1));
    definedCountLabel->setText(QString::number(st.DefinedCount));
    // Every change of the list ends here, so the modified mark follows it.
    ShowTitle();
}

namespace {

// setText also forgets the selection and the edit's undo; only where it
// would change none of that is it left out, so that an unchanged row is not
// laid out and painted again. A row shows the beginning of a text longer
// than itself: its cursor stands at the start (the row being typed in keeps
// it at the end, where setText puts it).
void ShowInRow(QLineEdit* edit, const QString& text) {
    if (edit->text() == text && edit->cursorPosition() == 0 && !edit->hasSelectedText() &&
        !edit->isModified() && !edit->isUndoAvailable() && !edit->isRedoAvailable() && !edit->hasFocus())
        return;
    edit->setText(text);
    if (!edit->hasFocus()) edit->setCursorPosition(0);
}

}  // namespace

void MainWindow::RefreshRows() {
    FlagScope refreshing(st.Refreshing);
    if (st.TopIndex <= st.LastIndex) scrollBar->setValue(st.TopIndex);
    for (int r = 1; r <= st.RowCount; ++r) {
        const int32_t i = st.TopIndex + r - 1;
        // A bookmark can put TopIndex below 0; those rows show empty rather
        // than reading entries that do not exist.
        const EntryRecord rec = (i >= 0 && i <= st.LastIndex) ? GetRecord(st, i) : EntryRecord{};
        ShowInRow(sourceEdits[r - 1], Cp1252ToQString(rec.Source));
        ShowInRow(targetEdits[r - 1], Cp1252ToQString(rec.Destination));
    }
    ShowCounters();
    PlaceRowMarker();
    if (finder) finder->RowsRefreshed();
    ShowFavouriteMarks();
}

void MainWindow::PlaceRowMarker() {
    const int r = st.SelectedRow;
    if (st.TopIndex < 0 || r < 1 || r > st.RowCount || r > static_cast<int>(sourceEdits.size())) {
        rowMarker->hide();
        return;
    }
    // Beside the row itself, wherever the layout has put it.
    const QLineEdit* row = sourceEdits[r - 1];
    rowMarker->setGeometry(6, row->y(), 10, row->height() - 1);
    rowMarker->show();
    rowMarker->raise();
}

void MainWindow::SetScrollMaximum() { scrollBar->setMaximum(st.LastTopIndex()); }

void MainWindow::onScroll() {
    if (st.TopIndex < 0) return;
    SettleEdit();
    st.TopIndex = scrollBar->sliderPosition();
    RefreshRows();
}

void MainWindow::onMouseWheel(int delta) {
    SettleEdit();
    st.TopIndex -= delta / 24;
    st.TopIndex = std::min(st.TopIndex, st.LastTopIndex());
    st.TopIndex = std::max(0, st.TopIndex);
    RefreshRows();
}

void MainWindow::onSearchTextChanged() {
    if (st.TopIndex < 0) return;
    SettleEdit();
    GoToWord(st, QStringToCp1252(searchBox->text()));
}

int MainWindow::RowOf(const QLineEdit* edit) const {
    for (int r = 0; r < st.RowCount; ++r)
        if (sourceEdits[r] == edit || targetEdits[r] == edit) return r + 1;
    return 0;
}

bool MainWindow::IsSourceEdit(const QLineEdit* edit) const {
    return std::find(sourceEdits.begin(), sourceEdits.end(), edit) != sourceEdits.end();
}

namespace {

void MarkRow(MainWindow& w, int r) {
    w.State().SelectedRow = r;
    w.PlaceRowMarker();
    if (w.finder) w.finder->RowChosen(r);
}

}  // namespace

void MainWindow::onRowEntered(QLineEdit* edit) {
    MarkRow(*this, RowOf(edit));
    // Typing goes on at the end of the text (a click then puts the cursor
    // where it was clicked).
    edit->end(false);
    edit->setReadOnly(!st.EditMode);
}

void MainWindow::onRowMousePressed(QLineEdit* edit, Qt::MouseButton button, const QPoint& pos) {
    clickedEdit = edit;
    edit->setReadOnly(!st.EditMode);
    if (button != Qt::RightButton) return;
    MarkRow(*this, RowOf(edit));
    // At the pointer, as a context menu opens.
    rowMenu->popup(edit->mapToGlobal(pos));
}

bool MainWindow::IsWindowShortcut(const QKeyEvent* key) const {
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const QAction* action : {newAction, openAction, saveAction, saveAsAction, editOnAction, undoAction,
                                  insertRecordAction, deleteRecordAction, historyBackAction,
                                  historyForwardAction, favouriteAction})
        if (action && action->isEnabled() && action->shortcuts().contains(pressed)) return true;
    for (const QAction* action : claimedShortcuts)
        if (action->isEnabled() && action->shortcuts().contains(pressed)) return true;
    return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const bool isRow = edit && RowOf(edit) != 0;
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        if (delta == 0 && wheel->angleDelta().x() != 0) return false;  // sideways only
        RunCommand([&] { onMouseWheel(delta); });
        wheel->accept();
        return true;
    }
    case QEvent::FocusIn: {
        // Only a real entry into a row: the focus coming back when a menu
        // closes or the window is activated again finds the row as it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool returning = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
                               reason == Qt::MenuBarFocusReason;
        if (isRow && !returning) RunCommand([&] { onRowEntered(edit); });
        return false;
    }
    case QEvent::FocusOut: {
        // The edit of a row ends when the keyboard leaves it for good (not
        // for a menu that gives it back).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool leaving = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
                             reason != Qt::MenuBarFocusReason;
        if (isRow && leaving && editedEntry_ >= 0) RunCommand([this] { SettleEdit(); });
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A copy from a row or the search box: the edit copies as it
        // would, while the clipboard's listener knows it is the program's own.
        if (edit && (isRow || watched == searchBox) && !ownCopy_ &&
            (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut))) {
            const QScopedValueRollback own(ownCopy_, true);
            QCoreApplication::sendEvent(edit, key);
            return true;
        }
        bool used = false;
        if (isRow) RunCommand([&] { used = rowKey(edit, key); });
        if (watched == searchBox) RunCommand([&] { used = searchBoxKey(key); });
        if (watched == scrollBar && key->key() == Qt::Key_Escape) {
            searchBox->setFocus(Qt::OtherFocusReason);
            used = true;
        }
        // A row keeps its own undo away: Ctrl+Z belongs to Edit > undo.
        if (isRow && key->matches(QKeySequence::Undo)) used = true;
        return used;
    }
    case QEvent::ShortcutOverride: {
        // The edits would take Ctrl+Z for their own undo; the dictionary's
        // undo has it while the change log holds entries.
        auto* key = static_cast<QKeyEvent*>(event);
        if (edit && key->matches(QKeySequence::Undo) && (isRow || undoAction->isEnabled())) return true;
        // Ctrl+Delete deletes the record, not the rest of a word.
        if (isRow && key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Delete)) return true;
        // The window's own shortcuts come before an edit's key bindings
        // (Ctrl+E is also "end of line" to a line edit): an enabled menu
        // item's shortcut works wherever the keyboard is.
        if (edit && IsWindowShortcut(key)) return true;
        return false;
    }
    case QEvent::Resize:
        if (watched == surface) LayOutSurface();
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (isRow) {
            // The rows take no focus by themselves (Qt would give it on any
            // button before this filter sees the press); a left click gives it.
            if (mouse->button() == Qt::LeftButton) edit->setFocus(Qt::MouseFocusReason);
            RunCommand([&] { onRowMousePressed(edit, mouse->button(), mouse->position().toPoint()); });
            return mouse->button() == Qt::RightButton;
        }
        // The window's own surface, outside every control: a right click
        // opens a dictionary.
        if (watched == surface && mouse->button() == Qt::RightButton &&
            surface->childAt(mouse->position().toPoint()) == nullptr) {
            RunCommand([this] { onOpen(); });
            return true;
        }
        return false;
    }
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

}  // namespace vadrel
