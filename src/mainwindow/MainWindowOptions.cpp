// The main window's bookmarks, stay on top and clipboard listening.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "dictionary/Editing.h"
#include "text/LookupWord.h"
#include "widgets/Cp1252.h"
#include "mainwindow/MainWindow.h"

namespace vadrel {

namespace {

// The clipboard's text is taken as far as the search box ever used it.
constexpr std::size_t kClipboardTextLength = 119;

}  // namespace

// Bookmarks, stay on top and clipboard listening: "Set bookmark here", "Go
// back to last bookmark", "Stay on top" and "Listen to clipboard".
void MainWindow::SetupOptions() {
    connect(stayOnTopAction, &QAction::triggered, this, [this] { RunCommand([this] { onStayOnTop(); }); });
    connect(listenToClipboardAction, &QAction::triggered, this,
            [this] { RunCommand([this] { onListenToClipboard(); }); });
    connect(bookmarkPushButton, &QToolButton::clicked, this, [this] { RunCommand([this] { onSetBookmark(); }); });
    connect(bookmarkPopButton, &QToolButton::clicked, this, [this] { RunCommand([this] { onBackToBookmark(); }); });
    // The keyboard leaving the rows for another part of the window ends an
    // edit; the window losing it to another program does not.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (clipboardAfterEdit_ && now != nullptr && now->window() == this)
            RunCommand([this] { RowEditEnded(); });
    });
}

// The platform tells every interested program of each change of the
// clipboard by itself, so the window only listens; it never stands between
// the clipboard and other programs that watch it.
void MainWindow::JoinClipboardChain() {
    if (clipboardWatch_) return;
    clipboardWatch_ = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                              [this] { RunCommand([this] { ClipboardChanged(); }); });
}

void MainWindow::LeaveClipboardChain() {
    if (clipboardWatch_) disconnect(clipboardWatch_);
    clipboardWatch_ = {};
}

void MainWindow::ClipboardChanged() {
    if (!listenToClipboardAction->isChecked()) return;
    // What the program copies itself (from a row or the search box) is no
    // word to look up; it also replaces a copy still waiting for an edit.
    if (ownCopy_ || QGuiApplication::clipboard()->ownsClipboard()) {
        clipboardAfterEdit_.reset();
        return;
    }
    // The view must not move under a search pass; the text comes when it ends.
    if (passRunning_) {
        clipboardAfterPass_ = true;
        return;
    }
    const QString text = ClipboardSearchText();
    // Nor under the row being edited, where the next key would go into
    // another entry: the newest copy waits until the edit ends.
    if (RowBeingEdited()) {
        clipboardAfterEdit_ = text;
        return;
    }
    clipboardAfterEdit_.reset();
    ShowClipboardText(text);
}

QString MainWindow::ClipboardSearchText() {
    return CopiedSearchText(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

QString MainWindow::CopiedSearchText(const QMimeData* data) {
    if (!data || !data->hasText()) return {};
    // A copied word often brings a line break or blanks along, and a copied
    // paragraph many lines: the first line, trimmed, is the word meant.
    QString text = data->text().trimmed();
    const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0) text = text.left(lineEnd).trimmed();
    // A text the code page cannot hold is turned away, as typing it is.
    if (!Cp1252Encodable(text)) return {};
    // Nor the punctuation round a word copied out of a sentence ("went,").
    text = Cp1252ToQString(TrimLookupWord(QStringToCp1252(text)));
    text.truncate(kClipboardTextLength);
    return text;
}

void MainWindow::ShowClipboardText(const QString& text) {
    if (text.isEmpty()) return;
    // The same word copied again still moves the view to it.
    if (searchBox->text() == text)
        onSearchTextChanged();
    else
        searchBox->setText(text);
}

bool MainWindow::RowBeingEdited() {
    // The window's own focus widget: it keeps the row while the user copies
    // in another program.
    return st.EditMode && RowOf(qobject_cast<QLineEdit*>(focusWidget())) != 0;
}

void MainWindow::RowEditEnded() {
    if (!clipboardAfterEdit_ || RowBeingEdited()) return;
    const QString text = *std::exchange(clipboardAfterEdit_, std::nullopt);
    if (listenToClipboardAction->isChecked()) ShowClipboardText(text);
}

void MainWindow::ApplyStayOnTop() {
    const bool on = stayOnTopAction->isChecked();
    if (on == windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    // Changing a flag hides a shown window; it comes back where it was.
    const bool wasVisible = isVisible();
    const QPoint place = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        move(place);
        show();
    }
}

void MainWindow::onStayOnTop() {
    ApplyStayOnTop();
    SaveSettings();
}

void MainWindow::onListenToClipboard() { SaveSettings(); }

void MainWindow::onSetBookmark() { st.Bookmarks.push_back(MarkTopRow(st)); }

void MainWindow::onBackToBookmark() {
    if (st.Bookmarks.empty()) return;
    const Bookmark mark = st.Bookmarks.back();
    st.Bookmarks.pop_back();
    // A bookmark set before any dictionary was open is -1: the rows never
    // read before the first entry, so it means the top of the list.
    st.TopIndex = std::max(BookmarkRow(st, mark), 0);
    RefreshRows();
}

}  // namespace vadrel
