// The main window's keys in the search box and the rows.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "mainwindow/MainWindow.h"

namespace vadrel {

// The keyboard. The search box is where the keys live: it keeps its text
// while the arrow and page keys move the view under it, as the scroll bar
// would. From a row, Escape always leads back there; with editing on the
// arrows and Enter walk the rows, with editing off the typing goes to the
// search box, since a read-only row has nothing to take it.

namespace {

Qt::KeyboardModifiers Modifiers(const QKeyEvent* key) { return key->modifiers() & ~Qt::KeypadModifier; }

bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// A key that writes into a text: a printable character, or one of the two
// that delete, without Ctrl or Alt.
bool IsTyping(const QKeyEvent* key) {
    if (Modifiers(key) & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

void MainWindow::MoveView(int32_t top) {
    if (st.TopIndex < 0) return;
    st.TopIndex = std::clamp(top, 0, st.LastTopIndex());
    RefreshRows();
}

void MainWindow::FocusRow(int r, bool destination) {
    (destination ? targetEdits : sourceEdits)[r - 1]->setFocus(Qt::OtherFocusReason);
}

// The keys that move the view; shared by the search box and read-only rows.
static bool ViewKey(MainWindow& f, const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = Modifiers(key);
    const int32_t top = f.State().TopIndex;
    int32_t to = 0;
    if (mods == Qt::NoModifier) {
        switch (key->key()) {
            case Qt::Key_Down:
                to = top + 1;
                break;
            case Qt::Key_Up:
                to = top - 1;
                break;
            case Qt::Key_PageDown:
                to = top + f.State().RowCount;
                break;
            case Qt::Key_PageUp:
                to = top - f.State().RowCount;
                break;
            default:
                return false;
        }
    } else if (mods == Qt::ControlModifier && key->key() == Qt::Key_Home) {
        to = 0;
    } else if (mods == Qt::ControlModifier && key->key() == Qt::Key_End) {
        to = f.State().LastIndex;
    } else {
        return false;
    }
    f.MoveView(to);
    return true;
}

bool MainWindow::searchBoxKey(QKeyEvent* key) {
    if (ViewKey(*this, key)) return true;
    if (Modifiers(key) != Qt::NoModifier) return false;
    if (key->key() == Qt::Key_Escape) {
        searchBox->clear();
        return true;
    }
    if (IsEnter(key)) {
        FocusRow(1, st.EditMode);
        return true;
    }
    return false;
}

bool MainWindow::rowKey(QLineEdit* edit, QKeyEvent* key) {
    const int r = RowOf(edit);
    if (key->key() == Qt::Key_Escape && Modifiers(key) == Qt::NoModifier) {
        searchBox->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!st.EditMode) {
        if (ViewKey(*this, key)) return true;
        if (!IsTyping(key)) return false;
        searchBox->setFocus(Qt::OtherFocusReason);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       static_cast<ushort>(key->count()));
        QApplication::sendEvent(searchBox, &copy);
        return true;
    }
    // Tab walks source, translation, the next row's source (Shift+Tab
    // back); past the last row the view moves on.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (Modifiers(key) & ~Qt::ShiftModifier) == Qt::NoModifier) {
        const bool back = key->key() == Qt::Key_Backtab || (Modifiers(key) & Qt::ShiftModifier);
        const bool destination = !IsSourceEdit(edit);
        if (destination == back) {
            FocusRow(r, !destination);
            return true;
        }
        const int step = back ? -1 : 1;
        if (r + step >= 1 && r + step <= st.RowCount) {
            FocusRow(r + step, back);
            return true;
        }
        const int32_t to = std::clamp(st.TopIndex + step, 0, st.LastTopIndex());
        if (st.TopIndex < 0 || to == st.TopIndex) return true;
        MoveView(to);
        FocusRow(r, back);
        return true;
    }
    if (Modifiers(key) != Qt::NoModifier) return false;
    int step = 0;
    if (key->key() == Qt::Key_Up) step = -1;
    if (key->key() == Qt::Key_Down || IsEnter(key)) step = 1;
    if (step == 0) return false;
    const bool destination = !IsSourceEdit(edit);
    if (r + step >= 1 && r + step <= st.RowCount) {
        FocusRow(r + step, destination);
        return true;
    }
    // At the first or last row the view moves under the edit instead; the
    // edit then holds another entry, which it enters afresh.
    const int32_t to = std::clamp(st.TopIndex + step, 0, st.LastTopIndex());
    if (st.TopIndex < 0 || to == st.TopIndex) return true;
    MoveView(to);
    onRowEntered(edit);
    return true;
}

}  // namespace vadrel
