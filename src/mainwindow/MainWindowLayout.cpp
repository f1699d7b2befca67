// The main window's layout: the controls' places for the window's size, the
// number of rows, and the window's place between runs.

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "dictionary/Entries.h"
#include "dictionary/FlagScope.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WordFinder.h"
#include "widgets/Cp1252.h"

namespace vadrel {

// The client area at its default size, 618 x 345, holds, from the top: the
// language names (32 pixels), ten rows 25 pixels high and 24 apart, and
// the counters, the search box and the buttons (72 pixels). Every place
// below is that layout's, moved by what the window's size and the fonts
// add to it.

namespace {

constexpr int kRowsTop = 32;
constexpr int kDefaultWidth = 618;
constexpr int kDefaultRowHeight = 25;
constexpr int kDefaultSearchHeight = 27;
constexpr int kDefaultRows = 10;
constexpr int kFewestRows = 3;  // on a screen too small for ten
// From the search box's foot to the client area's.
constexpr int kBelowSearchBox = 14;
// From the last row's foot to the search box.
constexpr int kAboveSearchBox = 31;
// The bookmark buttons stand at the right; "Exact words" ends at 401.
constexpr int kNarrowest = 490;
// The source and translation columns side by side at the default width
// (249 and 329 pixels, overlapping by one).
constexpr int kSourceWidth = 249;
constexpr int kColumnsWidth = 577;

// What an edit needs to show its font's whole height: the line and the
// frame above and below it.
int NeededHeight(const QLineEdit* edit) {
    return edit->fontMetrics().height() + 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
}

}  // namespace

int MainWindow::RowHeight() const {
    int h = kDefaultRowHeight;
    if (!sourceEdits.empty()) h = std::max({h, NeededHeight(sourceEdits[0]), NeededHeight(targetEdits[0])});
    return h;
}

int MainWindow::SearchBoxHeight() const { return std::max(kDefaultSearchHeight, NeededHeight(searchBox)); }

int MainWindow::MinimumRows() const {
    // Ten rows where the screen has room for them and the rest of the
    // window, fewer on a small (or much enlarged) screen, so that every
    // control stays on it.
    const QScreen* screen = this->screen();
    if (!screen) return kDefaultRows;
    const int bottom = kAboveSearchBox + SearchBoxHeight() + kBelowSearchBox;
    const int menus = layout() ? layout()->totalSizeHint().height() - surface->minimumHeight() : 0;
    const int room =
        screen->availableGeometry().height() - FrameAllowance().height() - std::max(menus, 0) - kRowsTop - bottom - 1;
    return std::clamp(room / (RowHeight() - 1), kFewestRows, kDefaultRows);
}

QSize MainWindow::MinimumSurfaceSize() const {
    const int bottom = kAboveSearchBox + SearchBoxHeight() + kBelowSearchBox;
    return {kNarrowest, kRowsTop + MinimumRows() * (RowHeight() - 1) + 1 + bottom};
}

QSize MainWindow::FrameAllowance() const {
    // The window manager's frame: known once the window is shown, until
    // then what a title bar and borders usually take.
    if (isVisible()) return frameGeometry().size() - geometry().size();
    return {8, 32};
}

void MainWindow::OpenAtDefaultSize() {
    const int pitch = RowHeight() - 1;
    const int bottom = kAboveSearchBox + SearchBoxHeight() + kBelowSearchBox;
    const QSize minimum = MinimumSurfaceSize();
    surface->setMinimumSize(minimum);
    layout()->activate();
    // The menu bar and the status bar as they will be laid out.
    const QSize chrome = layout()->totalSizeHint() - minimum;
    QSize size(kDefaultWidth, kRowsTop + kDefaultRows * pitch + 1 + bottom);
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        size = size.boundedTo(room.size() - chrome - FrameAllowance()).expandedTo(minimum);
        resize(size + chrome);
        // Inside the screen, whatever the size.
        const QRect placed(pos(), size + chrome + FrameAllowance());
        if (!room.contains(placed)) move(room.topLeft());
    } else {
        resize(size + chrome);
    }
    // A window not shown yet lays out its client area only when it is; the
    // rows are counted now.
    layout()->invalidate();
    layout()->activate();
    LayOutSurface();
}

void MainWindow::LayOutSurface() {
    const int width = surface->width();
    const int rowHeight = RowHeight();
    const int pitch = rowHeight - 1;
    const int searchHeight = SearchBoxHeight();
    const int bottom = kAboveSearchBox + searchHeight + kBelowSearchBox;
    // As many rows as the client area holds; its minimum size holds ten
    // where the screen has room for them.
    const int rowCount = std::max((surface->height() - kRowsTop - bottom - 1) / pitch, kFewestRows);

    // The columns: the translation takes what is wider than the default,
    // both give up their share of what is narrower.
    const int columns = width - kDefaultWidth + kColumnsWidth;
    const int sourceWidth = columns >= kColumnsWidth ? kSourceWidth : columns * kSourceWidth / kColumnsWidth;
    const int targetLeft = 16 + sourceWidth - 1;
    const int targetWidth = columns - sourceWidth + 1;

    while (static_cast<int>(sourceEdits.size()) < rowCount) AddRow();
    const int shownBefore = st.RowCount;
    for (int r = 1; r <= static_cast<int>(sourceEdits.size()); ++r) {
        QLineEdit* s = sourceEdits[r - 1];
        QLineEdit* d = targetEdits[r - 1];
        const int top = kRowsTop + pitch * (r - 1);
        s->setGeometry(16, top, sourceWidth, rowHeight);
        d->setGeometry(targetLeft, top, targetWidth, rowHeight);
        const bool shown = r <= rowCount;
        // A row about to go away gives the keyboard back to the search box.
        if (!shown && (s->hasFocus() || d->hasFocus())) searchBox->setFocus(Qt::OtherFocusReason);
        s->setVisible(shown);
        d->setVisible(shown);
        ShowWholeTextTip(s);
        ShowWholeTextTip(d);
    }
    st.RowCount = rowCount;
    if (rowCount > shownBefore && st.TopIndex >= 0) {
        // The rows that came in show their entries; the others stay as they
        // are (a row being edited keeps its cursor).
        FlagScope refreshing(st.Refreshing);
        for (int r = shownBefore + 1; r <= rowCount; ++r) {
            const int32_t i = st.TopIndex + r - 1;
            const EntryRecord rec = (i >= 0 && i <= st.LastIndex) ? GetRecord(st, i) : EntryRecord{};
            sourceEdits[r - 1]->setText(Cp1252ToQString(rec.Source));
            targetEdits[r - 1]->setText(Cp1252ToQString(rec.Destination));
        }
    }
    // A marked row that went away marks nothing; one that stays keeps its
    // marker beside it at its new place.
    if (st.SelectedRow > rowCount) st.SelectedRow = 0;
    PlaceRowMarker();

    sourceHeading->setGeometry(32, 0, sourceWidth - 32, 29);
    targetHeading->setGeometry(targetLeft + 16, 0, targetWidth - 40, 29);

    const int rowsFoot = kRowsTop + rowCount * pitch + 1;
    scrollBar->setGeometry(width - 20, kRowsTop + 2, 16, rowsFoot - kRowsTop - 2);
    scrollBar->setPageStep(rowCount);
    SetScrollMaximum();
    if (st.TopIndex >= 0 && st.TopIndex <= st.LastIndex) scrollBar->setValue(st.TopIndex);

    const int searchTop = rowsFoot + kAboveSearchBox;
    positionLabel->setGeometry(width - 74, rowsFoot + 6, 65, 17);
    searchCaption->setGeometry(16, rowsFoot + 15, 45, 13);
    entryCountLabel->setGeometry(169, rowsFoot + 15, 88, 13);
    definedCountLabel->setGeometry(272, rowsFoot + 15, 88, 13);
    searchBox->setGeometry(16, searchTop, 217, searchHeight);
    searchSourceButton->move(240, searchTop);
    searchTargetButton->move(272, searchTop);
    exactWordsCheckBox->move(304, searchTop + 8);
    bookmarkPushButton->move(width - 82, searchTop);
    bookmarkPopButton->move(width - 50, searchTop);
    if (finder) finder->PlaceBar();
}

void MainWindow::ShowWholeTextTip(QLineEdit* edit) {
    // The room a line edit leaves its text: its contents less the two
    // pixels of margin on either side.
    const int room = edit->contentsRect().width() - 4;
    const QString text = edit->text();
    // A field stored longer than a row holds shows the whole of it, as the
    // dictionary keeps it (not while it is being typed in: that is cut).
    QString whole = text;
    const int32_t i = st.TopIndex + RowOf(edit) - 1;
    if (RowOf(edit) != 0 && st.TopIndex >= 0 && i >= 0 && i <= st.LastIndex && !edit->isModified()) {
        std::string_view source, destination;
        const std::string entry = st.entries.Get(i);
        SplitEntry(entry, source, destination);
        const QString stored = Cp1252ToQString(std::string(IsSourceEdit(edit) ? source : destination));
        if (stored.startsWith(text)) whole = stored;
    }
    edit->setToolTip(whole != text || edit->fontMetrics().horizontalAdvance(text) > room ? whole : QString());
}

void MainWindow::RowFontsChanged() {
    surface->setMinimumSize(MinimumSurfaceSize());
    LayOutSurface();
}

void MainWindow::KeepPlacement(std::unique_ptr<QSettings> placement) {
    placement_ = std::move(placement);
    const QByteArray saved = placement_->value(QStringLiteral("MainWindow/geometry")).toByteArray();
    if (saved.isEmpty() || !restoreGeometry(saved)) return;
    // A place saved on a larger screen (or at another scale) comes back
    // inside this one.
    if (const QScreen* screen = this->screen(); screen && !isMaximized()) {
        const QRect room = screen->availableGeometry();
        resize(size().boundedTo(room.size()).expandedTo(minimumSize()));
        if (!room.contains(frameGeometry())) move(room.topLeft());
    }
}

void MainWindow::SavePlacement() {
    if (!placement_) return;
    placement_->setValue(QStringLiteral("MainWindow/geometry"), saveGeometry());
    placement_->sync();
}

}  // namespace vadrel
