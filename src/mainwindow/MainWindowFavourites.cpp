// Favourites: Ctrl+D marks or unmarks the marked row's entry, a star in the
// row shows it, the Favourites menu goes to them, and File > Export
// Favourites and Export History write them as flash cards. Favourites are
// kept by source word in the program's own files, so an entry whose
// translation is edited stays one; the dictionary's file is never touched.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "dictionary/Entries.h"
#include "mainwindow/MainWindow.h"
#include "storage/FlashCards.h"
#include "storage/IoError.h"
#include "text/TextEncoding.h"
#include "widgets/Cp1252.h"
#include "widgets/FileNames.h"

namespace vadrel {

namespace {

// A gold five-pointed star with a dark edge, which reads on the rows' white
// and on the marked row's highlight alike.
QIcon StarIcon() {
    // The star is drawn in code at 32 by 32 pixels on a transparent ground, so whatever background
    // the row has shows around it.
    constexpr int kSize = 32;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between the outer radius (0.48 * 32 = 15.36) and
    // the inner one (6.4). The first angle is -90 degrees, which points up because y grows
    // downwards.
    for (int k = 0; k < 10; ++k) {
        const double radius = (k % 2 == 0 ? 0.48 : 0.2) * kSize;
        const double angle = -M_PI / 2 + k * M_PI / 5;
        // The extra 1 lowers the centre to y = 17: the top point reaches 15.36 above it, but the
        // two bottom points only about 12.4 below.
        const QPointF point(kSize / 2.0 + radius * std::cos(angle), kSize / 2.0 + 1 + radius * std::sin(angle));
        if (k == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(90, 60, 0), 2));
    p.setBrush(QColor(255, 190, 0));
    p.drawPath(star);
    return QIcon(pixmap);
}

}  // namespace

// Needs aboutAction, fileMenu and exportHistoryAction to exist already, since the new menu and
// item are placed before them.
void MainWindow::SetupFavourites() {
    favouritesMenu = new QMenu(this);
    favouritesMenu->setObjectName(QStringLiteral("favouritesMenu"));
    FixedText(favouritesMenu, "title", QT_TR_NOOP("Fa&vourites"));
    menuBar()->insertMenu(aboutAction, favouritesMenu);
    favouriteAction = AddMenuItem(favouritesMenu, "favouriteAction", QT_TR_NOOP("&Mark or Unmark Favourite"));
    favouriteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // ShowFavouritesMenu finds this separator by its object name, so the two strings must stay the
    // same.
    favouritesMenu->addSeparator()->setObjectName(QStringLiteral("favouriteWordsStart"));
    addAction(favouriteAction);
    exportFavouritesAction = new QAction(this);
    exportFavouritesAction->setObjectName(QStringLiteral("exportFavouritesAction"));
    FixedText(exportFavouritesAction, "text", QT_TR_NOOP("Export &Favourites..."));
    fileMenu->insertAction(exportHistoryAction, exportFavouritesAction);
    connect(favouriteAction, &QAction::triggered, this, [this] { RunCommand([this] { onToggleFavourite(); }); });
    connect(exportFavouritesAction, &QAction::triggered, this,
            [this] { RunCommand([this] { onExportFavourites(); }); });
    connect(favouritesMenu, &QMenu::aboutToShow, this, [this] { ShowFavouritesMenu(); });
    // Sets the first enabled states and word items; it has to come last because it uses the
    // separator and both actions made above.
    ShowFavouritesMenu();
}

// Rows count from 1, so with TopIndex 40 the marked row 3 is entry 42. A row outside the view or
// past the last entry, or a window without a list name to save under, gets a beep and changes
// nothing.
void MainWindow::onToggleFavourite() {
    const int r = st.SelectedRow;
    const int32_t i = st.TopIndex + r - 1;
    if (listsDictionary_.empty() || st.TopIndex < 0 || r < 1 || r > st.RowCount || i > st.LastIndex) {
        Beep();
        return;
    }
    const std::string word = Cp1252ToUtf8(GetRecord(st, i).Source);
    if (word.empty()) {
        Beep();
        return;
    }
    // The list holds each word once, in the order of marking; a word unmarked and marked again
    // moves to the end.
    const auto it = std::find(favourites_.begin(), favourites_.end(), word);
    if (it != favourites_.end())
        favourites_.erase(it);
    else
        favourites_.push_back(word);
    SaveFavourites();
    ShowFavouriteMarks();
    ShowFavouritesMenu();
}

void MainWindow::ShowFavouriteMarks() {
    if (!favouriteAction) return;  // before the window is built
    // Built on the first call that gets this far, not at program start, because a QPixmap needs
    // the application object to exist.
    static const QIcon star = StarIcon();
    // Marks are made as rows appear, so favouriteMarks_[r] always belongs to sourceEdits[r], which
    // is also its parent.
    while (favouriteMarks_.size() < sourceEdits.size()) {
        auto* mark = new QAction(star, QString(), sourceEdits[favouriteMarks_.size()]);
        mark->setObjectName(QStringLiteral("favouriteMark"));
        FixedText(mark, "toolTip", QT_TR_NOOP("A favourite (Ctrl+D marks or unmarks it)"));
        favouriteMarks_.push_back(mark);
    }
    for (std::size_t r = 0; r < sourceEdits.size(); ++r) {
        const int32_t i = st.TopIndex + static_cast<int32_t>(r);
        bool favourite = false;
        // Here r counts from 0, so no 1 is taken off. A row beyond RowCount or the last entry
        // counts as no favourite and so loses a star left from what it showed before.
        if (!favourites_.empty() && st.TopIndex >= 0 && static_cast<int>(r) < st.RowCount && i <= st.LastIndex) {
            const std::string word = Cp1252ToUtf8(GetRecord(st, i).Source);
            favourite = std::find(favourites_.begin(), favourites_.end(), word) != favourites_.end();
        }
        QLineEdit* edit = sourceEdits[r];
        QAction* mark = favouriteMarks_[r];
        const bool shown = edit->actions().contains(mark);
        // In the edit's margin, beside its text, which stays the entry's own.
        if (favourite && !shown) edit->addAction(mark, QLineEdit::LeadingPosition);
        if (!favourite && shown) edit->removeAction(mark);
        edit->setProperty("favourite", favourite);
    }
}

// Rebuilds the word items from favourites_ and refreshes the enabled state of both commands, the
// export item in the File menu included.
void MainWindow::ShowFavouritesMenu() {
    QAction* wordsStart = nullptr;
    for (QAction* a : favouritesMenu->actions()) {
        if (a->objectName() == QLatin1String("favouriteWordsStart")) wordsStart = a;
        // The underscore matters: without it the prefix would also match "favouriteWordsStart" and
        // remove the separator.
        if (!a->objectName().startsWith(QLatin1String("favouriteWord_"))) continue;
        favouritesMenu->removeAction(a);
        // Deletion waits for the event loop, so an item whose own handler is still running is not
        // destroyed under it.
        a->deleteLater();
    }
    favouriteAction->setEnabled(!listsDictionary_.empty() && st.TopIndex >= 0);
    exportFavouritesAction->setEnabled(!favourites_.empty() && st.entries.Count() > 0);
    wordsStart->setVisible(!favourites_.empty());
    int n = 0;
    // Newest first: marking a, b, c gives favouriteWord_1 = c, favouriteWord_2 = b and
    // favouriteWord_3 = a.
    for (auto it = favourites_.rbegin(); it != favourites_.rend(); ++it) {
        // A single & would be taken as a shortcut letter's mark, so "R&D" is passed as "R&&D" and
        // shows as "R&D".
        auto* item = favouritesMenu->addAction(QString::fromStdString(*it).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("favouriteWord_%1").arg(++n));
        // The word is captured by value, as the list may change before the item is chosen.
        connect(item, &QAction::triggered, this, [this, word = QString::fromStdString(*it)] {
            RunCommand([this, &word] {
                searchBox->setText(word);
                SettleSearchWord();
                searchBox->setFocus(Qt::OtherFocusReason);
            });
        });
    }
}

void MainWindow::SaveFavourites() {
    if (listsDictionary_.empty()) return;
    // A failed write is only logged; the change stays in memory and the caller goes on to update
    // the stars and menu.
    try {
        WriteWordList(DictionaryListFile("favourites", listsDictionary_), listsDictionary_, {favourites_, 0});
    } catch (const std::exception& e) {
        qWarning("vadrel: %s", e.what());
    }
}

// Takes UTF-8 and looks the word up in the code page. With both "Polish" and "polish" present,
// "polish" returns the second; with only "Polish" it returns that one.
std::optional<EntryRecord> MainWindow::EntryFor(const std::string& word) const {
    if (st.TopIndex < 0 || word.empty()) return std::nullopt;
    const std::string key = QStringToCp1252(QString::fromStdString(word));
    // Entries that collate as key stand together from its position: the
    // one spelt as key, else one that differs in letter case only.
    const int32_t from = std::max(FindPosition(st, key), 0);
    std::optional<EntryRecord> caseless;
    const QString wanted = QString::fromStdString(word);
    // At most 64 entries are tried, so from position 100 the scan ends at 163 or at the last
    // entry.
    for (int32_t i = from; i <= st.LastIndex && i < from + 64; ++i) {
        EntryRecord rec = GetRecord(st, i);
        if (rec.Source == key) return rec;
        // Only the first caseless match is kept, and the scan goes on because an exact one may
        // still follow.
        if (!caseless && Cp1252ToQString(rec.Source).compare(wanted, Qt::CaseInsensitive) == 0) caseless = rec;
    }
    return caseless;
}

void MainWindow::onExportFavourites() {
    std::vector<std::pair<std::string, std::string>> cards;
    // Words without an entry are left out silently; the card takes the entry's own spelling and
    // its present translation.
    for (const std::string& word : favourites_)
        if (const auto entry = EntryFor(word)) cards.emplace_back(entry->Source, entry->Destination);
    ExportCards(cards, tr("Export Favourites"));
}

void MainWindow::ExportCards(const std::vector<std::pair<std::string, std::string>>& cards, const QString& title) {
    SettleEdit();
    if (cards.empty()) {
        ShowMessage(tr("None of these words has an entry in the open dictionary; nothing was exported."));
        return;
    }
    cardsDialog_.title = title;
    cardsDialog_.filter = tr("Flash cards, tab-separated (*.txt *.tsv);;Flash cards, CSV (*.csv);;All files (*)");
    // The dialog's data is a member, so a name chosen earlier is offered again; only an empty one
    // gets the default beside the open dictionary.
    if (cardsDialog_.fileName.isEmpty())
        cardsDialog_.fileName = QFileInfo(FromPath(st.CurrentFile)).absoluteDir().filePath(tr("cards.txt"));
    if (!dialogs_.SaveFile(this, cardsDialog_)) return;
    const std::string target = ToPath(cardsDialog_.fileName);
    // Tested before MayReplace, so the open dictionary is refused outright and never offered for
    // replacement.
    if (IsOpenFile(target)) {
        ShowMessage(tr("%1 is the open dictionary; the cards need another name.").arg(cardsDialog_.fileName));
        return;
    }
    if (!MayReplace(target)) return;
    WriteFlashCards(target, cards);
    // The count picks the plural form and fills %n; the path then fills %1.
    ShowMessage(tr("%n card(s) written to %1.", nullptr, static_cast<int>(cards.size()))
                    .arg(QDir::toNativeSeparators(cardsDialog_.fileName)));
}

}  // namespace vadrel
