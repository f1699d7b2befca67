// The search box's matching, suggestions and suggestion line.

#include "mainwindow/WordFinder.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "dictionary/Entries.h"
#include "dictionary/Suggest.h"
#include "mainwindow/MainWindow.h"
#include "widgets/Cp1252.h"

namespace vadrel {

// Keeps one entry, marked_, as what the search box stands for, and colours the row that shows it.
// Typing leads to TextChanged, which marks the match and, when that does not begin with the text,
// queues Suggest to fill the line under the rows. A click on a suggestion or its Alt key ends in
// Choose, which sets the search text and so starts the same path again. Typing, a finished search
// pass and MarkEntry raise generation_, which voids a Suggest still queued.
SuggestionBar::SuggestionBar(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("suggestionBar"));
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(this, &QLabel::linkActivated, this, [this](const QString& link) { emit chosen(link.toInt()); });
}

void SuggestionBar::Show(const QString& message, const QStringList& words) {
    words_ = words;
    // The label renders rich text, so the message and the words are escaped: a "<" in an entry
    // must not become markup.
    QString html = message.toHtmlEscaped();
    for (int k = 0; k < words.size(); ++k) {
        // The number is the Alt key that chooses the word.
        html += QStringLiteral("&nbsp;&nbsp;%1&nbsp;<a href=\"%1\" style=\"color:#ffff80\">%2</a>")
                    .arg(k + 1)
                    .arg(words[k].toHtmlEscaped());
    }
    setText(html);
    setVisible(!message.isEmpty() || !words.isEmpty());
}

WordFinder::WordFinder(MainWindow& window) : QObject(&window), w_(window), bar_(new SuggestionBar(window.surface)) {
    setObjectName(QStringLiteral("wordFinder"));
    bar_->setFont(w_.searchCaption->font());
    bar_->setPalette(w_.searchCaption->palette());
    bar_->hide();
    PlaceBar();
    // Links count from 1, as the Alt keys do, and Choose from 0: link 3 becomes Choose(2).
    connect(bar_, &SuggestionBar::chosen, this, [this](int link) { Choose(link - 1); });
    // After the window's own handler has moved the rows to the text.
    connect(w_.searchBox, &QLineEdit::textChanged, this, [this] { w_.RunCommand([this] { TextChanged(); }); });
    // The signal does not say what was refused, so the text that eventFilter kept from the last
    // key is searched for the first character the code page lacks.
    connect(w_.searchBox, &QLineEdit::inputRejected, this, [this] {
        for (const QChar c : lastTyped_) {
            if (!Cp1252Encodable(c)) {
                bar_->Show(tr("%1 is not in the dictionary's character set").arg(c));
                return;
            }
        }
    });
    for (int k = 0; k < 8; ++k) {
        auto* choose = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + k)), &w_);
        choose->setObjectName(QStringLiteral("chooseSuggestion%1").arg(k + 1));
        connect(choose, &QShortcut::activated, this, [this, k] { w_.RunCommand([this, k] { Choose(k); }); });
    }
    w_.searchBox->installEventFilter(this);
}

// Needs at least one row, already laid out. The line fills the gap between the last row and the
// search caption, but is never lower than one line of its font, and its width stops at 0 where the
// position label leaves no room.
void WordFinder::PlaceBar() {
    const QRect lastRow = w_.sourceEdits[w_.State().RowCount - 1]->geometry();
    const int left = w_.sourceEdits[0]->x();
    const int top = lastRow.bottom() + 1;
    const int right = w_.positionLabel->x() - 4;
    const int height = std::max(w_.searchCaption->y() - top, bar_->fontMetrics().height());
    bar_->setGeometry(left, top, std::max(right - left, 0), height);
}

void WordFinder::TextChanged() {
    ++generation_;
    suggested_.clear();
    noEntry_.clear();
    const MainState& st = w_.State();
    const QString text = w_.searchBox->text();
    if (st.TopIndex < 0 || text.isEmpty()) {
        marked_ = -1;
        RowsRefreshed();
        bar_->Clear();
        return;
    }
    const std::string key = QStringToCp1252(text);
    const int32_t match = MatchingIndex(st, key);
    // A match past LastIndex means no entry: with LastIndex 9, a match of 10 leaves nothing
    // marked.
    marked_ = match <= st.LastIndex ? match : -1;
    RowsRefreshed();
    // A match that does not begin with the text stays marked as the nearest entry, while the
    // message and the suggestions follow.
    if (marked_ >= 0 && BeginsWithAsCollated(st.entries, st.entries.View(marked_), key)) {
        bar_->Clear();
        return;
    }
    noEntry_ = tr("no entry for '%1'").arg(text);
    bar_->Show(noEntry_);
    // Once the rows are painted; a newer keystroke makes this one's moot.
    QTimer::singleShot(0, this, [this, g = generation_] { w_.RunCommand([this, g] { Suggest(g); }); });
}

void WordFinder::Suggest(unsigned generation) {
    if (generation != generation_) return;
    const MainState& st = w_.State();
    // The dictionary may have changed between the keystroke and this call, so the state is looked
    // at again.
    if (st.TopIndex < 0) return;
    suggested_ = vadrel::Suggest(st, QStringToCp1252(w_.searchBox->text()));
    QStringList words;
    for (const int32_t i : suggested_) words << Cp1252ToQString(GetRecord(st, i).Source);
    bar_->Show(noEntry_, words);
}

void WordFinder::Choose(int k) {
    if (k < 0 || k >= static_cast<int>(suggested_.size())) return;
    const MainState& st = w_.State();
    const int32_t i = suggested_[static_cast<std::size_t>(k)];
    // Suggestions are indexes, and the list may have become shorter since they were found.
    if (i > st.LastIndex) return;
    // The search box takes the word, which moves the rows to it and marks it.
    w_.searchBox->setText(Cp1252ToQString(GetRecord(st, i).Source));
    w_.searchBox->setFocus(Qt::OtherFocusReason);
}

int WordFinder::MarkedRow() const {
    const MainState& st = w_.State();
    if (marked_ < 0 || marked_ > st.LastIndex || st.TopIndex < 0) return 0;
    // With TopIndex 20 and 10 rows, entry 22 stands in row 3; entry 30 would be row 11, so it
    // gives 0.
    const int row = marked_ - st.TopIndex + 1;
    return row >= 1 && row <= st.RowCount ? row : 0;
}

void WordFinder::RowsRefreshed() {
    if (marked_ > w_.State().LastIndex) marked_ = -1;
    Highlight(MarkedRow());
}

void WordFinder::RowChosen(int row) {
    if (row == MarkedRow()) return;
    marked_ = -1;
    Highlight(0);
}

void WordFinder::Highlight(int row) {
    // The highlighted row is the one the row commands act on, marked so.
    if (row != 0 && w_.State().SelectedRow != row) {
        w_.State().SelectedRow = row;
        w_.PlaceRowMarker();
    }
    if (row == highlighted_) return;
    QLineEdit* edits[2];
    // plain_ has room for one row's palettes only, so the old row gets its own back before the new
    // row's are saved.
    if (highlighted_ != 0) {
        edits[0] = w_.sourceEdits[highlighted_ - 1];
        edits[1] = w_.targetEdits[highlighted_ - 1];
        for (int c = 0; c < 2; ++c) {
            edits[c]->setPalette(plain_[c]);
            edits[c]->setProperty("marked", false);
        }
    }
    highlighted_ = row;
    if (row == 0) return;
    edits[0] = w_.sourceEdits[row - 1];
    edits[1] = w_.targetEdits[row - 1];
    for (int c = 0; c < 2; ++c) {
        plain_[c] = edits[c]->palette();
        // The system's colours for selected text: made to be read together,
        // whatever the font and its size.
        QPalette p = plain_[c];
        // The active group's colours are set for all groups, so the mark looks the same while the
        // window is inactive.
        p.setColor(QPalette::Base, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Text, p.color(QPalette::Active, QPalette::HighlightedText));
        edits[c]->setPalette(p);
        edits[c]->setProperty("marked", true);
    }
}

bool WordFinder::MoveMark(int step) {
    MainState& st = w_.State();
    // A mark that the view has left behind leaves the arrows to the view.
    if (MarkedRow() == 0) return false;
    // At either end the mark stays put and the key still counts as used. The inner max keeps the
    // upper bound from falling below 0 when LastIndex is -1.
    marked_ = std::clamp(marked_ + step, 0, std::max(st.LastIndex, 0));
    // The view moves only as far as it must: with TopIndex 20 and 10 rows, a mark on entry 30
    // moves the view to 21, which puts it in the last row.
    if (marked_ < st.TopIndex)
        w_.MoveView(marked_);
    else if (marked_ > st.TopIndex + st.RowCount - 1)
        w_.MoveView(marked_ - st.RowCount + 1);
    RowsRefreshed();
    return true;
}

void WordFinder::SearchEnded(bool ran, bool hit, bool stopped, int32_t from, bool backward) {
    if (!ran || stopped) return;
    // Without this a Suggest still queued would overwrite the message about the pass.
    ++generation_;
    suggested_.clear();
    // The hit stands in row 1 now, marked instead of the typed text's entry.
    const int32_t top = w_.State().TopIndex;
    marked_ = hit ? top : -1;
    RowsRefreshed();
    // A forward pass from entry 40 that hits 12 has gone round the end; a hit on 40 itself has
    // gone all the way round and counts too. Backward the comparison is reversed.
    if (!hit)
        bar_->Show(tr("not found"));
    else if (!backward && top <= from)
        bar_->Show(tr("passed the last entry and went on from the first"));
    else if (backward && top >= from)
        bar_->Show(tr("passed the first entry and went on from the last"));
    else
        bar_->Clear();
}

void WordFinder::MarkEntry(int32_t i) {
    ++generation_;
    suggested_.clear();
    marked_ = i;
    RowsRefreshed();
    bar_->Clear();
}

bool WordFinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != w_.searchBox || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A paste key carries no pasted text, so the clipboard is read instead. This happens before
    // the line edit sees the key, so inputRejected finds it ready.
    lastTyped_ = key->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : key->text();
    // The keypad modifier is ignored so that the keypad's Enter and arrows work; with any other
    // modifier the key is left to the search box.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || marked_ < 0) return false;
    // The lambdas below set this by reference and it is returned at once, so RunCommand has to run
    // them before it returns. False passes the key on.
    bool used = false;
    switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            w_.RunCommand([&] { used = MoveMark(key->key() == Qt::Key_Down ? 1 : -1); });
            return used;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            w_.RunCommand([&] {
                const int row = MarkedRow();
                if (row == 0) return;  // row 1, as without a mark
                w_.FocusRow(row, w_.State().EditMode);
                used = true;
            });
            return used;
        default:
            return false;
    }
}

}  // namespace vadrel
