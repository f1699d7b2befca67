// The history of looked-up words: which words join it (a pause after
// typing, Enter, a chosen suggestion or a clipboard lookup, all of which
// leave the word in the search box), Back and Forward (Alt+Left,
// Alt+Right), the History menu, and its file per dictionary.

#include <QAction>
#include <algorithm>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTimer>

#include "mainwindow/MainWindow.h"
#include "widgets/FileNames.h"

namespace vadrel {

namespace {

// Enter in the search box settles its word at once. It watches before the
// window and the word finder, which take the key, and takes nothing itself.
class EnterWatcher : public QObject {
public:
    EnterWatcher(MainWindow& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            window_.RunCommand([this] { window_.SettleSearchWord(); });
        return false;
    }

private:
    MainWindow& window_;
};

}  // namespace

void MainWindow::SetupHistory() {
    historyMenu = new QMenu(this);
    historyMenu->setObjectName(QStringLiteral("historyMenu"));
    FixedText(historyMenu, "title", QT_TR_NOOP("&History"));
    menuBar()->insertMenu(aboutAction, historyMenu);
    historyBackAction = AddMenuItem(historyMenu, "historyBackAction", QT_TR_NOOP("&Back"));
    historyBackAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    historyForwardAction = AddMenuItem(historyMenu, "historyForwardAction", QT_TR_NOOP("&Forward"));
    historyForwardAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    // The words stand between two separators, the second shown with them.
    historyMenu->addSeparator()->setObjectName(QStringLiteral("historyWordsStart"));
    historyMenu->addSeparator()->setObjectName(QStringLiteral("historyWordsEnd"));
    clearHistoryAction = AddMenuItem(historyMenu, "clearHistoryAction", QT_TR_NOOP("&Clear History"));
    exportHistoryAction = new QAction(this);
    exportHistoryAction->setObjectName(QStringLiteral("exportHistoryAction"));
    FixedText(exportHistoryAction, "text", QT_TR_NOOP("Export &History..."));
    fileMenu->insertAction(importAction, exportHistoryAction);
    // The items live in the window, so their keys work with the menu shut.
    for (QAction* a : {historyBackAction, historyForwardAction}) addAction(a);

    const std::pair<QAction*, void (MainWindow::*)()> commands[] = {
        {historyBackAction, &MainWindow::onHistoryBack},
        {historyForwardAction, &MainWindow::onHistoryForward},
        {clearHistoryAction, &MainWindow::onClearHistory},
        {exportHistoryAction, &MainWindow::onExportHistory},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, [this, h = handler] { RunCommand([this, h] { (this->*h)(); }); });
    connect(historyMenu, &QMenu::aboutToShow, this, [this] { ShowHistoryMenu(); });

    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    connect(settleTimer_, &QTimer::timeout, this, [this] { RunCommand([this] { SettleSearchWord(); }); });
    connect(searchBox, &QLineEdit::textChanged, this, [this] {
        if (!showingHistoryWord_) settleTimer_->start(historyPauseMs);
    });
    searchBox->installEventFilter(new EnterWatcher(*this));
    ShowHistoryMenu();
}

void MainWindow::SettleSearchWord() {
    settleTimer_->stop();
    if (listsDictionary_.empty() || st.CurrentFile.empty()) return;
    const std::string word = searchBox->text().trimmed().toStdString();
    if (!history_.Add(word)) return;
    SaveHistory();
    ShowHistoryMenu();
}

void MainWindow::ShowHistoryWord() {
    {
        // The word shown is the history's own: it does not join it again.
        const QScopedValueRollback quiet(showingHistoryWord_, true);
        searchBox->setText(QString::fromStdString(history_.Current()));
    }
    settleTimer_->stop();
    SaveHistory();
    ShowHistoryMenu();
}

void MainWindow::onHistoryBack() {
    // A word typed and not yet settled counts as looked up before going back.
    if (settleTimer_->isActive()) SettleSearchWord();
    if (history_.Back()) ShowHistoryWord();
    else Beep();
}

void MainWindow::onHistoryForward() {
    if (settleTimer_->isActive()) SettleSearchWord();
    if (history_.Forward()) ShowHistoryWord();
    else Beep();
}

void MainWindow::onClearHistory() {
    history_.Clear();
    SaveHistory();
    ShowHistoryMenu();
}

void MainWindow::ShowHistoryMenu() {
    // The fixed items stay; the words are made afresh, newest first. An
    // item goes later: it may be the one whose choice is running.
    QAction* wordsEnd = nullptr;
    for (QAction* a : historyMenu->actions()) {
        if (a->objectName() == QLatin1String("historyWordsEnd")) wordsEnd = a;
        if (!a->objectName().startsWith(QLatin1String("historyWord_"))) continue;
        historyMenu->removeAction(a);
        a->deleteLater();
    }
    historyBackAction->setEnabled(history_.CanGoBack());
    historyForwardAction->setEnabled(history_.CanGoForward());
    clearHistoryAction->setEnabled(!history_.Empty());
    exportHistoryAction->setEnabled(!history_.Empty() && st.entries.Count() > 0);
    const std::vector<std::string>& words = history_.Words();
    for (std::size_t k = words.size(); k-- > 0;) {
        auto* item = new QAction(QString::fromStdString(words[k]).replace(QLatin1Char('&'), QStringLiteral("&&")),
                                 historyMenu);
        item->setObjectName(QStringLiteral("historyWord_%1").arg(words.size() - k));
        item->setCheckable(true);
        item->setChecked(k == history_.Place());
        connect(item, &QAction::triggered, this, [this, k] {
            RunCommand([this, k] {
                if (history_.GoTo(k)) ShowHistoryWord();
            });
        });
        historyMenu->insertAction(wordsEnd, item);
    }
    wordsEnd->setVisible(!words.empty());
}

void MainWindow::SaveHistory() {
    if (listsDictionary_.empty()) return;
    try {
        WriteWordList(DictionaryListFile("history", listsDictionary_), listsDictionary_,
                      {history_.Words(), history_.Place()});
    } catch (const std::exception& e) {
        qWarning("vadrel: %s", e.what());
    }
}

void MainWindow::onExportHistory() {
    // Newest first, each word once, those the dictionary holds.
    std::vector<std::pair<std::string, std::string>> cards;
    std::vector<std::string> seen;
    const std::vector<std::string>& words = history_.Words();
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        if (std::find(seen.begin(), seen.end(), *it) != seen.end()) continue;
        seen.push_back(*it);
        if (const auto entry = EntryFor(*it)) cards.emplace_back(entry->Source, entry->Destination);
    }
    ExportCards(cards, tr("Export History"));
}

}  // namespace vadrel
