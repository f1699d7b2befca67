// The dictionaries opened last: File > Open Recent, the welcome's list,
// reopening the last one at a start without a file name, and the folder
// Open starts in. The list is the program's own (storage/UserFiles.h).

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "dictionary/FlagScope.h"
#include "mainwindow/MainWindow.h"
#include "storage/Paths.h"
#include "mainwindow/WelcomePanel.h"
#include "widgets/FileNames.h"

namespace vadrel {

namespace {

// The absolute name the lists know a dictionary by.
std::string AbsoluteName(const std::string& name) { return ToPath(QFileInfo(FromPath(name)).absoluteFilePath()); }

void WriteRecent(const RecentDictionaries& recent) {
    const std::string file = RecentDictionariesFile();
    if (file.empty()) return;
    try {
        WriteRecentDictionaries(file, recent);
    } catch (const std::exception& e) {
        // The list is a convenience: a configuration folder that cannot be
        // written costs it, never the dictionary's work.
        qWarning("vadrel: %s", e.what());
    }
}

}  // namespace

void MainWindow::SetupRecent() {
    recent_ = ReadRecentDictionaries(RecentDictionariesFile());
    openRecentMenu = new QMenu(this);
    openRecentMenu->setObjectName(QStringLiteral("openRecentMenu"));
    FixedText(openRecentMenu, "title", QT_TR_NOOP("Open &Recent"));
    fileMenu->insertMenu(saveAction, openRecentMenu);
    connect(openRecentMenu, &QMenu::aboutToShow, this, [this] { ShowRecentMenu(); });
    ShowRecentMenu();
}

void MainWindow::ShowRecentMenu() {
    // Another window may have opened a dictionary since.
    recent_ = ReadRecentDictionaries(RecentDictionariesFile());
    openRecentMenu->clear();
    int n = 0;
    for (const std::string& path : recent_.Paths()) {
        const QFileInfo file(FromPath(path));
        ++n;
        //: An item of File > Open Recent: its number, the dictionary's file name and its folder.
        QAction* item = openRecentMenu->addAction(
            tr("&%1 %2 (%3)").arg(n % 10).arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
        item->setObjectName(QStringLiteral("recentAction_%1").arg(n));
        item->setData(file.absoluteFilePath());
        connect(item, &QAction::triggered, this, [this, p = file.absoluteFilePath()] {
            RunCommand([this, &p] { OpenRecent(p); });
        });
    }
    if (n == 0) openRecentMenu->addAction(tr("No recent dictionaries"))->setEnabled(false);
    openRecentMenu->setEnabled(true);
}

void MainWindow::OpenRecent(const QString& path) {
    if (st.Busy) return;
    SettleEdit();
    const std::string name = ToPath(path);
    if (!QFileInfo(path).isFile()) {
        recent_ = ReadRecentDictionaries(RecentDictionariesFile());
        recent_.Remove(name);
        WriteRecent(recent_);
        ShowRecentMenu();
        if (welcomePanel && !welcomePanel->isHidden()) ShowWelcome();
        ShowMessage(tr("%1 is no longer there; it was taken off the list of recent dictionaries.")
                        .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (AbsoluteName(st.CurrentFile) == name && !st.CurrentFile.empty()) return;
    if (!QuerySave()) return;
    // As Open reads the file it was given.
    {
        FlagScope busy(st.Busy);
        DropOpenDictionary();
        TakeDictionary(name);
        ReadDictionary(name, LowerExt(name) == ".wb" ? kBinaryFile : kTextFile);
    }
    ShowOtherDictionary(name, false);
}

void MainWindow::DictionaryShown(const std::string& name) {
    const std::string absolute = AbsoluteName(name);
    recent_ = ReadRecentDictionaries(RecentDictionariesFile());
    recent_.Add(absolute);
    WriteRecent(recent_);
    if (openRecentMenu) ShowRecentMenu();
    if (absolute != listsDictionary_) {
        listsDictionary_ = absolute;
        const WordList history = ReadWordList(DictionaryListFile("history", absolute), absolute);
        history_.Restore(history.words, history.place);
        favourites_ = ReadWordList(DictionaryListFile("favourites", absolute), absolute).words;
    }
    ShowHistoryMenu();
    ShowFavouritesMenu();
    ShowFavouriteMarks();
}

bool MainWindow::ReopenLastDictionary() {
    recent_ = ReadRecentDictionaries(RecentDictionariesFile());
    const QString last = FromPath(recent_.Newest());
    if (last.isEmpty() || !QFileInfo(last).isFile()) return false;
    try {
        StartOnFile(last);
    } catch (...) {
        ShowWelcome();
        throw;
    }
    return true;
}

void MainWindow::OpenInRecentFolder() {
    if (!openDialog.fileName.isEmpty()) return;
    if (!st.CurrentFile.empty()) {
        openDialog.folder = QFileInfo(FromPath(st.CurrentFile)).absolutePath();
        return;
    }
    for (const std::string& path : recent_.Paths()) {
        const QString folder = QFileInfo(FromPath(path)).absolutePath();
        if (QFileInfo(folder).isDir()) {
            openDialog.folder = folder;
            return;
        }
    }
}

}  // namespace vadrel
