// The main window's in-place editing, undo and the rows' pop-up commands.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScopedValueRollback>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QValidator>

#include "dictionary/ChangeLog.h"
#include "dictionary/Editing.h"
#include "dictionary/Entries.h"
#include "dictionary/FlagScope.h"
#include "widgets/Cp1252.h"
#include "mainwindow/MainWindow.h"

namespace vadrel {

namespace {

// Every character that goes into the dictionary must have a byte in its
// code page; a keystroke or paste that brings in one without is turned
// away whole, so an edit never shows text that would be saved differently.
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return Cp1252Encodable(input) ? Acceptable : Invalid;
    }
};

QAction* MakeItem(QMenu* menu, const char* name) {
    auto* a = new QAction(menu);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

}  // namespace

// In-place editing, undo and the rows' pop-up commands: the change handlers
// of the row edits, the Edit menu items "on", "off", "undo", "insert record",
// "delete record", and the pop-up items before "Google".
//
// While a file operation runs (Busy) it lets window messages through, and
// the list is then half read or half written: every edit is refused with a
// beep until it ends; the rows are refilled when it does.

// A row's edits keep to the code page and store what is typed into them;
// every row gets this when it is made, however many the window shows.
void MainWindow::ConnectRowEditing(QLineEdit* source, QLineEdit* target) {
    for (QLineEdit* e : {source, target}) {
        e->setValidator(new Cp1252Validator(e));
        connect(e, &QLineEdit::inputRejected, this, [this] { Beep(); });
    }
    for (QLineEdit* e : {source, target})
        connect(e, &QLineEdit::textChanged, this, [this, e] { ShowWholeTextTip(e); });
    connect(source, &QLineEdit::textChanged, this,
            [this, source] { RunCommand([this, source] { onSourceEdited(source); }); });
    connect(target, &QLineEdit::textChanged, this,
            [this, target] { RunCommand([this, target] { onTargetEdited(target); }); });
}

void MainWindow::SetupEditing() {
    auto* validator = new Cp1252Validator(this);
    const auto guard = [this, validator](QLineEdit* e) {
        e->setValidator(validator);
        connect(e, &QLineEdit::inputRejected, this, [this] { Beep(); });
    };
    guard(searchBox);

    rowCopyAction = MakeItem(rowMenu, "rowCopyAction");
    FixedText(rowCopyAction, "text", QT_TR_NOOP("&Copy Record"));
    rowPasteAction = MakeItem(rowMenu, "rowPasteAction");
    FixedText(rowPasteAction, "text", QT_TR_NOOP("&Paste Record"));
    rowDeleteAction = MakeItem(rowMenu, "rowDeleteAction");
    FixedText(rowDeleteAction, "text", QT_TR_NOOP("&Delete Record"));
    rowInsertAction = MakeItem(rowMenu, "rowInsertAction");
    FixedText(rowInsertAction, "text", QT_TR_NOOP("&Insert New"));
    // The editing items come first, before the break that leads to "Google".
    rowMenu->insertActions(rowMenu->actions().first(), {rowCopyAction, rowPasteAction, rowDeleteAction, rowInsertAction});
    connect(rowMenu, &QMenu::aboutToShow, this, [this] { onRowMenuShown(); });

    const std::pair<QAction*, void (MainWindow::*)()> commands[] = {
        {editOffAction, &MainWindow::onEditOff},
        {undoAction, &MainWindow::onUndo},            {insertRecordAction, &MainWindow::onInsertRecord},
        {deleteRecordAction, &MainWindow::onDeleteRecord}, {rowCopyAction, &MainWindow::onRowCopy},
        {rowPasteAction, &MainWindow::onRowPaste},    {rowDeleteAction, &MainWindow::onRowDelete},
        {rowInsertAction, &MainWindow::onRowInsert},
    };
    for (const auto& [action, handler] : commands) {
        connect(action, &QAction::triggered, this, [this, h = handler] { RunCommand([this, h] { (this->*h)(); }); });
    }
    // "Edit Entries" has flipped its tick: editing follows it.
    connect(editOnAction, &QAction::triggered, this,
            [this](bool on) { RunCommand([this, on] { on ? onEditOn() : onEditOff(); }); });
}

void MainWindow::Beep() {
    if (BeepHook)
        BeepHook();
    else
        QApplication::beep();
}

void MainWindow::EnableUndo() { undoAction->setEnabled(!st.UndoLog.empty()); }

void MainWindow::onEditOn() {
    SetEditMode(true);
    SaveSettings();
}

void MainWindow::onEditOff() {
    SetEditMode(false);
    // The row being typed in stops taking keys now, not at the next click.
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget()); focused && RowOf(focused) != 0)
        focused->setReadOnly(true);
    SaveSettings();
}

std::optional<EntryRecord> MainWindow::StoreRowText(QLineEdit* edit, bool destination) {
    if (st.Refreshing || !st.EditMode) return std::nullopt;
    if (st.Busy) {
        Beep();
        return std::nullopt;
    }
    const int row = RowOf(edit);
    const int32_t i = st.TopIndex + row - 1;
    const std::size_t width = destination ? EntryRecord::kDestinationWidth : EntryRecord::kSourceWidth;
    const std::string text = QStringToCp1252(edit->text());
    // The row's edit stops at the width; the beep says the limit is reached.
    if (text.size() >= width) Beep();
    const std::string typed = text.substr(0, width);
    if (st.TopIndex == 0 && st.LastIndex < 0 && row == 1 && !typed.empty()) {
        // An empty dictionary takes its first entry from its first row: the
        // field typed in, the other one empty.
        EntryRecord record;
        (destination ? record.Destination : record.Source) = typed;
        InsertEntry(st, record.Source + '\t' + record.Destination);
        SetScrollMaximum();
        ShowCounters();
        EnableUndo();
        return record;
    }
    if (st.TopIndex < 0 || i < 0 || i > st.LastIndex) return std::nullopt;
    // Only the field typed in changes; the other keeps all of its text,
    // even where it is longer than the row shows.
    std::string_view storedSource, storedDestination;
    const std::string stored = st.entries.Get(i);
    SplitEntry(stored, storedSource, storedDestination);
    EntryRecord record{std::string(storedSource), std::string(storedDestination)};
    (destination ? record.Destination : record.Source) = typed;
    // Another entry's edit ends where this one begins.
    if (editedEntry_ >= 0 && editedEntry_ != i) SettleEdit();
    SetRecord(st, i, record);
    // A changed source may put the entry out of order; it moves to its
    // place when the edit ends, not under the user's fingers.
    if (!destination) editedEntry_ = i;
    st.Modified = true;
    ShowCounters();
    EnableUndo();
    return record;
}

void MainWindow::onSourceEdited(QLineEdit* edit) { StoreRowText(edit, false); }

void MainWindow::onTargetEdited(QLineEdit* edit) { StoreRowText(edit, true); }

void MainWindow::SettleEdit() {
    if (editedEntry_ < 0 || settling_ || st.Busy) return;
    FlagScope settling(settling_);
    const int32_t from = editedEntry_;
    editedEntry_ = -1;
    if (from > st.LastIndex) return;
    const int32_t to = SettleEntry(st, from);
    if (to == from) return;
    // The view follows the entry: it stays in its row where the list allows.
    const int row = from - st.TopIndex + 1;
    const bool shown = row >= 1 && row <= st.RowCount;
    st.TopIndex = std::max(0, std::min(to - (shown ? row - 1 : 0), st.LastTopIndex()));
    RefreshRows();
    // The keyboard goes with it, in the column it is in, when it is in a
    // row: the rows show other entries now, and the row it was going to
    // (the next one, for Down or Enter) holds an unrelated one.
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (focused && RowOf(focused) != 0) FocusRow(to - st.TopIndex + 1, !IsSourceEdit(focused));
}

void MainWindow::onDeleteRecord() {
    if (st.Busy) {
        Beep();
        return;
    }
    SettleEdit();
    const int32_t i = SelectedEntry(st);
    if (i < 0) return;
    if (!dialogs_.AskYesNo(this, tr("Please confirm"), Cp1252ToQString(DeleteQuestion(st, i)), false))
        return;
    DeleteEntry(st, i);
    SetScrollMaximum();
    EnableUndo();
    // Away from the rows, so that the next one entered learns its own
    // defined state.
    scrollBar->setFocus();
}

void MainWindow::onInsertRecord() {
    if (st.Busy) {
        Beep();
        return;
    }
    SettleEdit();
    // An empty dictionary takes its first entry wherever the keyboard is.
    const int32_t i = st.TopIndex >= 0 && st.LastIndex < 0 ? -1 : SelectedEntry(st);
    if (i < 0 && st.LastIndex >= 0) return;
    if (st.TopIndex < 0) return;
    const int32_t at = InsertAfter(st, i);
    if (at < 0) return;
    SetScrollMaximum();
    EnableUndo();
    // The new entry stands at its place in the order; the view shows it
    // and, while editing, the keyboard is in its source.
    if (at < st.TopIndex || at > st.TopIndex + st.RowCount - 1) {
        st.TopIndex = std::max(0, std::min(at, st.LastTopIndex()));
        RefreshRows();
    }
    if (st.EditMode) FocusRow(at - st.TopIndex + 1, false);
}

void MainWindow::onUndo() {
    if (st.Busy) {
        Beep();
        return;
    }
    SettleEdit();
    Undo(st);
    SetScrollMaximum();
    EnableUndo();
    ShowTitle();
}

void MainWindow::onRowMenuShown() {
    rowPasteAction->setEnabled(!st.CopiedRecord.empty());
    rowCopyAction->setEnabled(true);  // copying changes nothing: browsing too
    rowInsertAction->setEnabled(st.EditMode);
    rowDeleteAction->setEnabled(st.EditMode);
}

void MainWindow::onRowCopy() {
    if (!clickedEdit) return;
    // The field as the dictionary keeps it, for Paste Record and for the
    // system's clipboard (the program's own copy, which its listener knows).
    QString text = clickedEdit->text();
    const int32_t i = st.TopIndex + RowOf(clickedEdit) - 1;
    if (RowOf(clickedEdit) != 0 && st.TopIndex >= 0 && i >= 0 && i <= st.LastIndex && !clickedEdit->isModified()) {
        std::string_view source, destination;
        const std::string entry = st.entries.Get(i);
        SplitEntry(entry, source, destination);
        text = Cp1252ToQString(std::string(IsSourceEdit(clickedEdit) ? source : destination));
    }
    st.CopiedRecord = QStringToCp1252(text);
    const QScopedValueRollback own(ownCopy_, true);
    QApplication::clipboard()->setText(text);
}

void MainWindow::onRowPaste() {
    if (!st.EditMode || st.Busy) {
        Beep();
        return;
    }
    if (!clickedEdit) return;
    // A paste is stored and counted exactly as typing the same text: by the
    // edit's change handler.
    clickedEdit->setText(Cp1252ToQString(st.CopiedRecord));
}

void MainWindow::onRowDelete() {
    if (!st.EditMode) {
        Beep();
        return;
    }
    onDeleteRecord();
}

void MainWindow::onRowInsert() {
    if (!st.EditMode) {
        Beep();
        return;
    }
    onInsertRecord();
}

}  // namespace vadrel
