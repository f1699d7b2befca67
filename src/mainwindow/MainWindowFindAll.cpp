// The main window's list of every hit ("Find All"), the next and previous
// hit of the last search (F3, Shift+F3) and the key that puts the keyboard
// in the search box (Ctrl+F).

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QAction>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "dictionary/Entries.h"
#include "dictionary/FindAll.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WordFinder.h"
#include "text/TextEncoding.h"
#include "widgets/Cp1252.h"

namespace vadrel {

// The hits as the list shows them: "source — translation" for each entry as
// it was found, made only for the lines on the screen, so that a list of a
// million hits costs no more than one of ten.
class FindAllModel : public QAbstractListModel {
public:
    FindAllModel(const std::vector<FindAllHit>& hits, const std::vector<std::string>& entries, QObject* parent)
        : QAbstractListModel(parent), hits_(hits), entries_(entries) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(entries_.size())) return {};
        const auto k = static_cast<std::size_t>(index.row());
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            std::string_view source, destination;
            SplitEntry(entries_[k], source, destination);
            return QString::fromStdString(Cp1252ToUtf8(source)) + QStringLiteral(" \u2014 ") +
                   QString::fromStdString(Cp1252ToUtf8(destination));
        }
        if (role == Qt::ToolTipRole) {
            const FindAllHit& hit = hits_[k];
            if (hit.InSource && hit.InDestination) return MainWindow::tr("found in the source and the translation");
            return hit.InSource ? MainWindow::tr("found in the source") : MainWindow::tr("found in the translation");
        }
        return {};
    }
    // Before and after the window's lists change.
    void Begin() { beginResetModel(); }
    void End() { endResetModel(); }

private:
    const std::vector<FindAllHit>& hits_;
    const std::vector<std::string>& entries_;
};

namespace {

// Escape in the list of hits takes the keyboard back to the search box, as
// it does from the rows.
class BackToSearchBox : public QObject {
public:
    BackToSearchBox(QLineEdit* searchBox, QObject* parent) : QObject(parent), searchBox_(searchBox) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        searchBox_->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QLineEdit* searchBox_;
};

// Qt names the pane's own float and close buttons for a screen reader when
// it makes them, and not again when the language changes: they are named
// anew then, with Qt's own texts (translated in Qt's catalogue, not ours).
class DockButtonNames : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::LanguageChange) return false;
        struct Named {
            const char* button;
            const char* name;
            const char* description;
        };
        static constexpr Named kButtons[] = {
            {"qt_dockwidget_floatbutton", "Float", "Undocks and re-attaches the dock widget"},
            {"qt_dockwidget_closebutton", "Close", "Closes the dock widget"},
        };
        for (const Named& named : kButtons) {
            auto* button = watched->findChild<QWidget*>(QString::fromLatin1(named.button), Qt::FindDirectChildrenOnly);
            if (button == nullptr) continue;
            button->setAccessibleName(QCoreApplication::translate("QDockWidget", named.name));
            button->setAccessibleDescription(QCoreApplication::translate("QDockWidget", named.description));
        }
        return false;
    }
};

}  // namespace

void MainWindow::SetupFindAll() {
    searchMenu = new QMenu(this);
    searchMenu->setObjectName(QStringLiteral("searchMenu"));
    FixedText(searchMenu, "title", QT_TR_NOOP("&Search"));
    menuBar()->insertMenu(aboutAction, searchMenu);
    findAllAction = AddMenuItem(searchMenu, "findAllAction", QT_TR_NOOP("Find &All"));
    findAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    findNextAction = AddMenuItem(searchMenu, "findNextAction", QT_TR_NOOP("Find &Next"));
    findNextAction->setShortcut(QKeySequence(Qt::Key_F3));
    findPreviousAction = AddMenuItem(searchMenu, "findPreviousAction", QT_TR_NOOP("Find &Previous"));
    findPreviousAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    focusSearchAction = AddMenuItem(searchMenu, "focusSearchAction", QT_TR_NOOP("&Go to Search Box"));
    focusSearchAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    for (QAction* a : {findAllAction, findNextAction, findPreviousAction, focusSearchAction})
        claimedShortcuts.push_back(a);

    findAllDock = new QDockWidget(this);
    findAllDock->setObjectName(QStringLiteral("findAllDock"));
    FixedText(findAllDock, "windowTitle", QT_TR_NOOP("All Hits"));
    findAllDock->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    findAllDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* panel = new QWidget(findAllDock);
    auto* layout = new QVBoxLayout(panel);
    findAllCountLabel = new QLabel(panel);
    findAllCountLabel->setObjectName(QStringLiteral("findAllCountLabel"));
    findAllProgress = new QProgressBar(panel);
    findAllProgress->setObjectName(QStringLiteral("findAllProgress"));
    findAllProgress->setRange(0, 100);
    findAllProgress->hide();
    findAllList = new QListView(panel);
    findAllList->setObjectName(QStringLiteral("findAllList"));
    findAllList->setUniformItemSizes(true);
    findAllList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FixedText(findAllList, "accessibleName", QT_TR_NOOP("All hits"));
    findAllList->installEventFilter(new BackToSearchBox(searchBox, findAllList));
    findAllModel_ = new FindAllModel(findAllHits_, findAllEntries_, findAllList);
    findAllList->setModel(findAllModel_);
    layout->addWidget(findAllCountLabel);
    layout->addWidget(findAllProgress);
    layout->addWidget(findAllList);
    findAllDock->setWidget(panel);
    addDockWidget(Qt::BottomDockWidgetArea, findAllDock);
    findAllDock->installEventFilter(new DockButtonNames(findAllDock));
    findAllDock->hide();

    connect(findAllAction, &QAction::triggered, this, [this] { RunCommand([this] { onFindAll(); }); });
    connect(findNextAction, &QAction::triggered, this, [this] { RunCommand([this] { onFindNext(); }); });
    connect(findPreviousAction, &QAction::triggered, this, [this] { RunCommand([this] { onFindPrevious(); }); });
    connect(focusSearchAction, &QAction::triggered, this, [this] { RunCommand([this] { onFocusSearchBox(); }); });
    // A click or Enter on a line goes to its entry.
    for (auto signal : {&QListView::activated, &QListView::clicked})
        connect(findAllList, signal, this,
                [this](const QModelIndex& index) { RunCommand([this, index] { onFindAllHitChosen(index.row()); }); });
}

void MainWindow::onFindAll() {
    if (st.TopIndex < 0) return;
    const std::string text = QStringToCp1252(searchBox->text());
    findAllDock->show();
    findAllCountLabel->setText(tr("Searching... (Esc stops)"));
    findAllProgress->setValue(0);
    findAllProgress->show();
    bool ran = false;
    FindAllResult result;
    RunPass([&] {
        ran = true;
        result = FindAll(st, text, [this](int64_t tried, int64_t total) {
            findAllProgress->setValue(static_cast<int>(tried * 100 / std::max<int64_t>(total, 1)));
            return !st.KeepSearching || st.KeepSearching();
        });
    });
    findAllProgress->hide();
    // A dictionary being read or written: the pass did not run, the old
    // list stays.
    if (!ran) {
        findAllCountLabel->setText(tr("The dictionary is busy; try again when it is read or saved."));
        return;
    }
    findAllModel_->Begin();
    findAllHits_ = std::move(result.Hits);
    findAllEntries_.clear();
    findAllEntries_.reserve(findAllHits_.size());
    for (const FindAllHit& hit : findAllHits_) findAllEntries_.push_back(st.entries.Get(hit.Index));
    findAllModel_->End();
    const int count = static_cast<int>(findAllHits_.size());
    findAllCountLabel->setText(result.Stopped ? tr("Stopped: %n hit(s) so far", nullptr, count)
                                              : tr("%n hit(s)", nullptr, count));
    lastSearch_ = LastSearch::All;
    findAllFile_ = st.CurrentFile;
    if (count == 0) return;
    findAllList->setCurrentIndex(findAllModel_->index(0));
    findAllList->setFocus(Qt::OtherFocusReason);
}

void MainWindow::onFindAllHitChosen(int k) {
    if (k < 0 || k >= static_cast<int>(findAllHits_.size())) return;
    const auto at = static_cast<std::size_t>(k);
    int32_t i = findAllHits_[at].Index;
    // Edits since the list was made may have moved the entry.
    if (i > st.LastIndex || st.entries.View(i) != findAllEntries_[at]) {
        i = -1;
        for (int32_t j = 0; j <= st.LastIndex && i < 0; ++j)
            if (st.entries.View(j) == findAllEntries_[at]) i = j;
        if (i < 0) {
            findAllCountLabel->setText(tr("That entry is no longer in the dictionary."));
            Beep();
            return;
        }
        findAllHits_[at].Index = i;
    }
    GoToEntry(i);
}

void MainWindow::GoToEntry(int32_t i) {
    if (st.TopIndex < 0 || i < 0 || i > st.LastIndex) return;
    SettleEdit();
    MoveView(i);
    finder->MarkEntry(i);
}

void MainWindow::RepeatSearch(SearchDirection direction) {
    // The list belongs to the dictionary it was made for; in another one F3
    // searches the translations afresh.
    if (lastSearch_ == LastSearch::All && st.CurrentFile != findAllFile_) lastSearch_ = LastSearch::Target;
    switch (lastSearch_) {
        case LastSearch::Source:
            onSearchSource(direction);
            return;
        case LastSearch::None:  // as the translation's button, which takes a plain word
        case LastSearch::Target:
            onSearchTarget(direction);
            return;
        case LastSearch::All: {
            // From the entry marked, else from the first row.
            const int32_t from = finder->Marked() >= 0 ? finder->Marked() : st.TopIndex;
            const int32_t next = NextHit(findAllHits_, from, direction);
            if (next < 0) {
                Beep();
                return;
            }
            const auto it = std::find_if(findAllHits_.begin(), findAllHits_.end(),
                                         [next](const FindAllHit& h) { return h.Index == next; });
            const int k = static_cast<int>(it - findAllHits_.begin());
            findAllList->setCurrentIndex(findAllModel_->index(k));
            onFindAllHitChosen(k);
            return;
        }
    }
}

void MainWindow::onFindNext() { RepeatSearch(SearchDirection::Forward); }

void MainWindow::onFindPrevious() { RepeatSearch(SearchDirection::Backward); }

void MainWindow::onFocusSearchBox() {
    searchBox->setFocus(Qt::ShortcutFocusReason);
    searchBox->selectAll();
}

}  // namespace vadrel
