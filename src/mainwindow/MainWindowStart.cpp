// The main window's file commands: the start, Open, New, Save and Save As,
// and the question about unsaved changes.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "dictionary/ChangeLog.h"
#include "storage/Journal.h"
#include "storage/DictionaryFiles.h"
#include "storage/DictionaryLock.h"
#include "dictionary/Editing.h"
#include "exchange/Exchange.h"
#include "storage/FileIo.h"
#include "dictionary/FlagScope.h"
#include "storage/IoError.h"
#include "storage/Paths.h"
#include "widgets/Cp1252.h"
#include "widgets/FileNames.h"
#include "widgets/Fonts.h"
#include "mainwindow/MainWindow.h"
#include "widgets/WaitCursor.h"

namespace vadrel {

namespace {

bool Exists(const std::string& path) { return QFileInfo::exists(FromPath(path)); }

uint8_t KindByExtension(const std::string& name) {
    const std::string ext = LowerExt(name);
    if (ext == ".wb") return kBinaryFile;
    if (ext == ".wbt") return kTextFile;
    return kNoFile;
}

// A dictionary's name in the other format: words.wbt for words.wb and back.
// The two share the settings, journal and lock beside them.
std::string OtherFormat(const std::string& name) {
    return ChangeExt(name, KindByExtension(name) == kTextFile ? ".wb" : ".wbt");
}

// A free name to keep file under, beside it: FILE.bak, else FILE.bak2, ...
QString AsideName(const QString& file) {
    QString aside = file + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = file + QStringLiteral(".bak") + QString::number(n);
    return aside;
}

const char* const kOpenFilter = QT_TRANSLATE_NOOP(
    "vadrel::MainWindow", "Dictionaries (*.wb *.wbt);;Binary dictionaries (*.wb);;Text dictionaries (*.wbt);;All files (*)");

}  // namespace

void MainWindow::StartUp(const QString& file) {
    RunCommand([&] {
        JoinClipboardChain();
        st.SourceFont = FromQFont(sourceEdits[0]->font(), st.SourceFont);
        st.DestFont = FromQFont(targetEdits[0]->font(), st.DestFont);
        st.TopIndex = -1;
        st.LastIndex = -1;
        st.Modified = false;
        st.Busy = false;
        st.ExportEmpty = true;
        st.UpdatePolicy = 1;
        if (!file.isEmpty()) {
            StartOnFile(file);
            return;
        }

        // Masks match case-sensitively, as the file system does here, and
        // only visible ordinary files count.
        const QDir dir(startFolder_.isEmpty() ? QDir::currentPath() : startFolder_);
        const auto candidates = [&](const char* mask) {
            return dir.entryList({QString::fromLatin1(mask)}, QDir::Files | QDir::CaseSensitive);
        };
        QString found;
        st.FileKind = kNoFile;
        if (const QStringList wb = candidates("*.wb"); wb.size() == 1) {
            found = wb.front();
            st.FileKind = kBinaryFile;
        } else if (const QStringList wbt = candidates("*.wbt"); wbt.size() == 1) {
            found = wbt.front();
            st.FileKind = kTextFile;
        }
        if (st.FileKind == kNoFile) {
            if (ReopenLastDictionary()) return;
            if (openDialog.folder.isEmpty() && openDialog.fileName.isEmpty())
                openDialog.folder = firstOpenFolder_;
            // No bare file dialog: the window says what it needs and offers
            // Open (the default button), the sample and New.
            ShowWelcome();
            return;
        }
        const std::string name = ToPath(startFolder_.isEmpty() ? found : dir.filePath(found));
        undoAction->setEnabled(false);
        TakeDictionary(name);
        ReadDictionary(name, st.FileKind);
        ShowReadDictionary(name);
    });
}

// The name is made absolute so that the settings file and the journal are
// found beside the dictionary whatever the working folder becomes.
void MainWindow::StartOnFile(const QString& file) {
    const std::string name = ToPath(QFileInfo(UsersCopyOfSample(file)).absoluteFilePath());
    st.FileKind = kNoFile;
    const uint8_t kind = KindByExtension(name);
    if (kind == kNoFile) throw IoError(name, tr("not a dictionary file (.wb or .wbt)").toStdString());
    undoAction->setEnabled(false);
    try {
        TakeDictionary(name);
        ReadDictionary(name, kind);
    } catch (...) {
        // As when the start finds nothing: no dictionary, no rows, and no
        // name that Save or the journal would write to.
        ReleaseDictionary();
        if (st.entries.Count() > 0) st.entries.Clear();
        st.CurrentFile.clear();
        st.Modified = false;
        st.TopIndex = -1;
        st.LastIndex = -1;
        SetScrollMaximum();
        RefreshRows();
        throw;
    }
    ShowReadDictionary(name);
}

void MainWindow::ReadDictionary(const std::string& name, uint8_t kind) {
    WaitCursor hourglass;
    partialRead_ = false;
    editedEntry_ = -1;
    // The file as it is before the read: a change by another program from
    // here on (one that does not take the lock, such as mv) is asked about
    // before a save goes over it.
    readStamp_ = FileStamp(name);
    try {
        if (kind == kBinaryFile) ReadBinaryDictionary(st, name);
        if (kind == kTextFile) ReadTextDictionary(st, name);
        st.FileKind = kind;
    } catch (...) {
        // The list holds part of the file at best: show what was read, but
        // never write it over the file.
        st.FileKind = kNoFile;
        partialRead_ = true;
        st.CurrentFile = name;
        st.Modified = false;
        st.LastIndex = st.entries.Count() - 1;
        st.TopIndex = st.LastIndex >= 0 ? 0 : -1;
        SetScrollMaximum();
        RefreshRows();
        throw;
    }
    // Lines the text dictionary did not give: the list is that file in
    // part, so it is not saved over it.
    if (!st.ReadRefusals.empty()) {
        partialRead_ = true;
        QString lines;
        for (std::size_t k = 0; k < st.ReadRefusals.size() && k < 5; ++k)
            lines += QStringLiteral("\n") + QString::fromLocal8Bit(st.ReadRefusals[k]);
        if (st.ReadRefusals.size() > 5) lines += QStringLiteral("\n...");
        ShowMessage(tr("%1 was read only in part; it is not saved over its own file. Not read:%2")
                        .arg(QFileInfo(FromPath(name)).fileName(), lines));
        st.ReadRefusals.clear();
    }
}

void MainWindow::ReleaseDictionary() {
    lock_.reset();
    lockedName_.clear();
    readOnly_.clear();
}

void MainWindow::TakeDictionary(const std::string& name) {
    ReleaseDictionary();
    lockedName_ = name;
    auto lock = std::make_unique<DictionaryLock>(name, "vadrel");
    try {
        if (lock->TryLock())
            lock_ = std::move(lock);
        else
            readOnly_ = tr("another program is changing it (%1)").arg(QString::fromLocal8Bit(lock->Holder()));
    } catch (const IoError&) {
        readOnly_ = tr("its folder cannot be written");
    }
    CheckWritable(name);
}

void MainWindow::CheckWritable(const std::string& name) {
    const QFileInfo file(FromPath(name));
    if (readOnly_.isEmpty() && (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable()))
        readOnly_ = tr("you may not write it or its folder");
}

std::unique_ptr<DictionaryLock> MainWindow::LockForWriting(const std::string& target) {
    if (lock_ != nullptr && lock_->Held() && LockFileFor(target) == lock_->LockFile()) return nullptr;
    auto lock = std::make_unique<DictionaryLock>(target, "vadrel");
    if (!lock->TryLock()) throw IoError(target, LockedReason(*lock));
    return lock;
}

void MainWindow::KeepLockOf(const std::string& name, std::unique_ptr<DictionaryLock> lock) {
    // No lock given: the window's own lock covers name already.
    if (lock != nullptr) lock_ = std::move(lock);
    lockedName_ = name;
    readOnly_.clear();
    CheckWritable(name);
}

void MainWindow::TellIfReadOnly() {
    if (readOnly_.isEmpty()) return;
    ShowMessage(tr("%1 is opened read-only: %2. You can change it and save it under another name (File > Save As).")
                    .arg(QFileInfo(FromPath(st.CurrentFile)).fileName(), readOnly_));
}

void MainWindow::ShowReadDictionary(const std::string& name, bool isNew) {
    HideWelcome();
    // A dictionary that was read was locked before its read; a new one is
    // locked now, before anything is written beside it.
    if (lockedName_ != name) TakeDictionary(name);
    st.CurrentFile = name;
    if (isNew)
        RecordDiskStamp();
    else
        diskStamp_ = readStamp_;
    TellIfReadOnly();
    st.Modified = false;
    st.TopIndex = 0;
    st.LastIndex = st.entries.Count() - 1;
    SetScrollMaximum();
    st.SettingsFile = ChangeExt(name, ".ini");
    if (!isNew && Exists(st.SettingsFile)) {
        LoadSettings();
    } else {
        // A new dictionary has fetched no updates and has no bookmark; only
        // the languages, fonts and lookups are offered from the one before.
        st.Dicver = 0;
        st.BookmarkIndex = 0;
        st.Bookmarks.clear();
        PropertiesCommand(QFileInfo(FromPath(name)).fileName());
    }
    RestoreBookmark();
    // No row of this dictionary has been chosen yet.
    st.SelectedRow = 0;
    RefreshRows();
    DictionaryShown(name);
    // A dictionary opened, made or started from: the keyboard is in the
    // search box, ready for a word.
    searchBox->setFocus(Qt::OtherFocusReason);
}

void MainWindow::RestoreBookmark() {
    // Bookmarks read as rows now follow their entries through edits.
    for (Bookmark& mark : st.Bookmarks) AnchorBookmark(st, mark);
    // A settings file may hold a negative bookmark; it opens at the start.
    if (st.BookmarkIndex < st.LastIndex) st.TopIndex = std::max(0, st.BookmarkIndex);
}

QString MainWindow::UsersCopyOfSample(const QString& chosen) {
    // The installed sample is read-only for users: the first time it is
    // chosen it is copied, with its settings, into the user's data folder,
    // and the copy is what opens, so that it can be edited and saved.
    if (firstOpenFolder_.isEmpty()) return chosen;
    const QFileInfo file(chosen);
    if (file.absolutePath() != QDir(firstOpenFolder_).absolutePath()) return chosen;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data)) return chosen;
    const QDir to(data);
    const QString copy = to.filePath(file.fileName());
    // The copy saved in the other format since (its entries did not fit the
    // sample's) is the user's copy now.
    const QString otherFormat = FromPath(OtherFormat(ToPath(copy)));
    if (!QFileInfo::exists(copy) && QFileInfo(otherFormat).isFile()) return otherFormat;
    if (!QFileInfo::exists(copy)) {
        const QString settings = file.completeBaseName() + QStringLiteral(".ini");
        const QString settingsFrom = QDir(file.absolutePath()).filePath(settings);
        if (QFileInfo::exists(settingsFrom) && !QFileInfo::exists(to.filePath(settings)))
            QFile::copy(settingsFrom, to.filePath(settings));
        if (!QFile::copy(chosen, copy)) return chosen;
        QFile(copy).setPermissions(QFile(copy).permissions() | QFileDevice::WriteOwner);
        QFile(to.filePath(settings)).setPermissions(QFile(to.filePath(settings)).permissions() | QFileDevice::WriteOwner);
    }
    return copy;
}

void MainWindow::onOpen() {
    if (st.Busy) return;
    SettleEdit();
    // The open dictionary goes: its unsaved changes are saved or declined
    // first, and Cancel keeps it as it is.
    if (!QuerySave()) return;
    openDialog.title = tr("Open");
    openDialog.filter = tr(kOpenFilter);
    OpenInRecentFolder();
    if (!dialogs_.OpenFile(this, openDialog) || st.Busy) return;
    const std::string name = ToPath(UsersCopyOfSample(openDialog.fileName));
    {
        FlagScope busy(st.Busy);
        DropOpenDictionary();
        TakeDictionary(name);
        ReadDictionary(name, KindByExtension(name));
    }
    ShowOtherDictionary(name, false);
}

void MainWindow::DropOpenDictionary() {
    // What was not saved was declined: it goes to no journal.
    DiscardChanges(st);
    pendingMerged_ = -1;
    undoAction->setEnabled(false);
    if (st.entries.Count() > 0) st.entries.Clear();
}

void MainWindow::ShowOtherDictionary(const std::string& name, bool isNew) {
    // A word typed for the dictionary before means nothing in this one; the
    // view starts at the bookmark, so emptying the box moves nothing.
    {
        const QSignalBlocker quiet(searchBox);
        searchBox->clear();
    }
    ShowReadDictionary(name, isNew);
    if (isNew) {
        // Settings beside it are the new dictionary's, whether or not the
        // dialog was confirmed: no update count or bookmark of a file it
        // replaced stays behind.
        SaveSettings();
        ShowTitle();
    }
    // Another dictionary starts as the program does: not editing, with the
    // keyboard in the search box.
    if (st.EditMode) SetEditMode(false);
    searchBox->setFocus(Qt::OtherFocusReason);
}

void MainWindow::onNew() {
    if (st.Busy) return;
    SettleEdit();
    if (!QuerySave()) return;
    newDialog.title = tr("New Dictionary");
    newDialog.filter = tr("Binary dictionaries (*.wb);;Text dictionaries (*.wbt)");
    if (newDialog.fileName.isEmpty()) newDialog.fileName = tr("new.wb");
    if (!dialogs_.SaveFile(this, newDialog) || st.Busy) return;
    std::string target;
    const uint8_t kind = ChosenKind(ToPath(QFileInfo(newDialog.fileName).absoluteFilePath()), newDialog.filterIndex,
                                    target);
    if (IsOpenFile(target)) {
        ShowMessage(tr("%1 is the open dictionary; a new one needs another name.")
                        .arg(QFileInfo(FromPath(target)).fileName()));
        return;
    }
    if (!SharesNothingWithOtherFormat(target)) return;
    if (!MayReplace(target)) return;
    // Nobody else may be writing a file of that name when it is replaced.
    std::unique_ptr<DictionaryLock> newLock = LockForWriting(target);
    // The empty file is written before the open dictionary goes, so that a
    // file that cannot be written leaves the window as it was.
    MainState empty;
    if (!(kind == kBinaryFile ? WriteBinaryDictionary(empty, target) : WriteTextDictionary(empty, target))) return;
    {
        FlagScope busy(st.Busy);
        DropOpenDictionary();
        partialRead_ = false;
        editedEntry_ = -1;
        st.TextHeader.clear();
        st.DefinedCount = 0;
        st.TrailingBytes = 0;
    }
    st.FileKind = kind;
    KeepLockOf(target, std::move(newLock));
    ShowOtherDictionary(target, true);
}

uint8_t MainWindow::ChosenKind(const std::string& chosen, int filterIndex, std::string& target) {
    // A name typed with its extension says the format; else the filter does
    // (the binary one first, the text one second).
    const uint8_t named = KindByExtension(chosen);
    if (named != kNoFile) {
        target = chosen;
        return named;
    }
    const uint8_t kind = filterIndex == 2 ? kTextFile : kBinaryFile;
    target = ChangeExt(chosen, kind == kBinaryFile ? ".wb" : ".wbt");
    return kind;
}

bool MainWindow::IsOpenFile(const std::string& target) const {
    if (st.CurrentFile.empty()) return false;
    const QFileInfo file(FromPath(target)), open(FromPath(st.CurrentFile));
    const QString ca = file.canonicalFilePath(), cb = open.canonicalFilePath();
    return !ca.isEmpty() ? ca == cb : file.absoluteFilePath() == open.absoluteFilePath();
}

bool MainWindow::SaveTo(const std::string& target, uint8_t kind) {
    if (st.Busy) return false;
    // Should the program die between the save and the commit after it, the
    // next exchange finds this note and commits.
    if (pendingMerged_ > st.Dicver) {
        try {
            NoteMergeBeingSaved(st, pendingMerged_);
        } catch (const std::exception&) {
        }
    }
    // The journal takes the changes first: a save that the journal missed
    // would keep them from the maintainers for good. One that cannot be
    // written keeps its changes for the next save and is reported after
    // the dictionary has been saved.
    QString journalError;
    JournalFlush flushed;
    try {
        flushed = FlushJournal(st, target);
    } catch (const IoError& e) {
        journalError = FromPath(e.File()) + QStringLiteral(": ") + QString::fromLocal8Bit(e.Reason());
    }
    // A save that fails takes its batch back out of the journal: the
    // changes are not saved, and the user may still decline them.
    const auto takeBack = [&] {
        try {
            TakeBackJournal(st, flushed);
        } catch (const IoError&) {
        }
    };
    bool written = false;
    try {
        // Saving keeps every entry; "export empty records" is for Export.
        struct KeepEmpty {
            bool& flag;
            bool was;
            ~KeepEmpty() { flag = was; }
        } keep{st.ExportEmpty, st.ExportEmpty};
        st.ExportEmpty = true;
        WaitCursor hourglass;
        written = kind == kBinaryFile ? WriteBinaryDictionary(st, target) : WriteTextDictionary(st, target);
    } catch (...) {
        takeBack();
        throw;
    }
    if (!written) {
        takeBack();
        return false;
    }
    if (IsOpenFile(target)) RecordDiskStamp();
    st.Modified = false;
    if (pendingMerged_ >= 0) {
        CommitMergedUpdates(st, pendingMerged_);
        pendingMerged_ = -1;
    }
    ShowTitle();
    if (!journalError.isEmpty())
        ReportError(tr("The dictionary was saved, but its journal could not be written (%1). The changes will go to "
                       "the journal at the next save.")
                        .arg(journalError));
    return true;
}

bool MainWindow::SaveAsCommand(const QString& why) {
    if (!why.isEmpty()) ShowMessage(why);
    const bool text = st.FileKind == kTextFile || (st.FileKind == kNoFile && LowerExt(st.CurrentFile) == ".wbt");
    const QString current = st.CurrentFile.empty() ? QString() : QFileInfo(FromPath(st.CurrentFile)).absoluteFilePath();
    saveDialog.folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    saveDialog.fileName = current.isEmpty() ? QStringLiteral("temp.wb") : current;
    saveDialog.filterIndex = text ? 2 : 1;
    if (!dialogs_.SaveFile(this, saveDialog)) return false;
    std::string target;
    uint8_t kind = ChosenKind(ToPath(saveDialog.fileName), saveDialog.filterIndex, target);
    if (!AcceptBinaryCuts(target, kind, true, true)) return false;
    return SaveAsFile(target, kind);
}

bool MainWindow::SaveAsFile(const std::string& target, uint8_t kind) {
    if (partialRead_ && IsOpenFile(target)) {
        ShowMessage(tr("%1 was read only in part; saving over it would lose the rest. Choose another name.")
                        .arg(FromPath(target)));
        return false;
    }
    if (!readOnly_.isEmpty() && IsOpenFile(target)) {
        ShowMessage(tr("%1 is read-only: %2. Choose another name.").arg(FromPath(target), readOnly_));
        return false;
    }
    const bool sameFile = IsOpenFile(target);
    // The open dictionary saved in its other format beside itself: the new
    // file takes over its name's settings and journal, and the old file is
    // set aside once the new one is written, so that what opens next is
    // what was saved. Any other file of the other format there is another
    // dictionary, whose settings and journal are not to be shared.
    const bool formatChange = !sameFile && IsOpenFile(OtherFormat(target));
    if (!sameFile && !formatChange && !SharesNothingWithOtherFormat(target)) return false;
    if (!MayReplace(target)) return false;
    // Another file is written under its own lock, which the window keeps
    // once it is the open dictionary.
    std::unique_ptr<DictionaryLock> targetLock = sameFile ? nullptr : LockForWriting(target);
    if (sameFile) {
        const Answer changed = AskIfChangedOnDisk();
        if (changed == Answer::Cancel) return false;
        if (changed == Answer::No) return SaveAsCommand({});
    }
    if (!SaveTo(target, kind)) return false;
    st.FileKind = kind;
    st.CurrentFile = target;
    RecordDiskStamp();
    if (!sameFile) {
        // The copy is the open dictionary now, with its own settings beside
        // it, so that it opens next time with its languages, fonts and
        // bookmark.
        st.SettingsFile = ChangeExt(target, ".ini");
        partialRead_ = false;
        // The copy is this window's to change, as a dictionary it opened.
        KeepLockOf(target, std::move(targetLock));
        SaveSettings();
        if (formatChange) SetOldFormatAside(OtherFormat(target));
        // The copy is open now: the keyboard is in the search box.
        searchBox->setFocus(Qt::OtherFocusReason);
    }
    ShowTitle();
    return true;
}

bool MainWindow::SharesNothingWithOtherFormat(const std::string& target) {
    const std::string other = OtherFormat(target);
    if (!Exists(other)) return true;
    ShowMessage(tr("%1 lies beside %2, and the two would share the settings %3 and the journal %4. Choose another name.")
                    .arg(QFileInfo(FromPath(other)).fileName(), QFileInfo(FromPath(target)).fileName(),
                         QFileInfo(FromPath(ChangeExt(target, ".ini"))).fileName(),
                         QFileInfo(FromPath(ChangeExt(target, ".usr"))).fileName()));
    return false;
}

void MainWindow::SetOldFormatAside(const std::string& old) {
    const QString file = FromPath(old);
    if (!QFileInfo(file).isFile()) return;
    const QString aside = AsideName(file);
    if (!QFile::rename(file, aside)) {
        ReportError(tr("%1 could not be renamed to %2; it may open instead of %3 next time.")
                        .arg(QFileInfo(file).fileName(), QFileInfo(aside).fileName(),
                             QFileInfo(FromPath(st.CurrentFile)).fileName()));
    }
}

bool MainWindow::SaveCommand() {
    if (!readOnly_.isEmpty() && st.FileKind != kNoFile)
        return SaveAsCommand(tr("%1 is read-only: %2. Choose another name.")
                                 .arg(QFileInfo(FromPath(st.CurrentFile)).fileName(), readOnly_));
    if (partialRead_ && st.entries.Count() > 0)
        return SaveAsCommand(tr("%1 was read only in part, so it is not saved over its own file. Choose another name.")
                                 .arg(QFileInfo(FromPath(st.CurrentFile)).fileName()));
    if (st.FileKind == kBinaryFile) return SaveIntoOpenFile(kBinaryFile);
    if (st.FileKind == kTextFile) return SaveAsCommand({});
    return false;  // no dictionary open: Save does nothing
}

void MainWindow::RecordDiskStamp() { diskStamp_ = st.CurrentFile.empty() ? std::string() : FileStamp(st.CurrentFile); }

Answer MainWindow::AskIfChangedOnDisk() {
    // A file that is gone (or is no file now) loses nothing by the save.
    if (diskStamp_.empty() || !QFileInfo(FromPath(st.CurrentFile)).isFile() || FileStamp(st.CurrentFile) == diskStamp_)
        return Answer::Yes;
    return dialogs_.AskYesNoCancel(
        this, tr("Please confirm"),
        tr("%1 was changed by another program after it was read here. Saving over it loses that change.\n\n"
           "Yes: save over it. No: save under another name. Cancel: do not save.")
            .arg(QFileInfo(FromPath(st.CurrentFile)).fileName()),
        // Enter keeps both: this window's work under another name, and the
        // other program's change in the file.
        Answer::No);
}

bool MainWindow::SaveIntoOpenFile(uint8_t kind) {
    // Entries a .wb would cut may go to a text dictionary instead.
    std::string target = st.CurrentFile;
    uint8_t chosen = kind;
    if (!AcceptBinaryCuts(target, chosen, true, true)) return false;
    if (chosen != kind) return SaveAsFile(target, chosen);
    const Answer changed = AskIfChangedOnDisk();
    if (changed == Answer::Cancel) return false;
    if (changed == Answer::No) return SaveAsCommand({});
    return SaveTo(st.CurrentFile, kind);
}

void MainWindow::onSave() {
    SettleEdit();
    SaveCommand();
}

void MainWindow::onSaveAs() {
    SettleEdit();
    if (st.CurrentFile.empty() && st.entries.Count() == 0) return;
    SaveAsCommand({});
}

void MainWindow::onExport() {
    SettleEdit();
    if (st.entries.Count() == 0) {
        ShowMessage(tr("No open dictionary"));
        return;
    }
    // The open dictionary's name, with the extension of the filter last
    // chosen (the text format at first).
    const std::string offered = st.CurrentFile.empty() ? std::string("export") : st.CurrentFile;
    exportDialog.fileName = QFileInfo(FromPath(ChangeExt(offered, exportDialog.filterIndex == 1 ? ".wb" : ".wbt")))
                                .absoluteFilePath();
    bool binary = false;
    std::string target;
    // "No" to replacing a file asks for another name.
    for (bool chosenTarget = false; !chosenTarget;) {
        if (!dialogs_.SaveFile(this, exportDialog)) return;
        const std::string chosen = ToPath(exportDialog.fileName);
        binary = exportDialog.filterIndex == 1 || LowerExt(chosen) == ".wb";
        target = ChangeExt(chosen, binary ? ".wb" : ".wbt");
        uint8_t kind = binary ? kBinaryFile : kTextFile;
        if (!AcceptBinaryCuts(target, kind, st.ExportEmpty)) return;
        binary = kind == kBinaryFile;
        if (partialRead_ && IsOpenFile(target)) {
            ShowMessage(tr("%1 was read only in part; exporting over it would lose the rest. Choose another name.")
                            .arg(FromPath(target)));
            return;
        }
        chosenTarget = MayReplace(target);
    }
    // Not over a dictionary another program is changing.
    const std::unique_ptr<DictionaryLock> exportLock =
        QFileInfo::exists(FromPath(target)) ? LockForWriting(target) : nullptr;
    // A copy leaves the open dictionary's own file as it was: its changes
    // are still unsaved.
    const bool modified = st.Modified;
    bool written = false;
    {
        WaitCursor hourglass;
        written = binary ? WriteBinaryDictionary(st, target) : WriteTextDictionary(st, target);
    }
    // Written by this window: no change by another program.
    if (written && IsOpenFile(target)) RecordDiskStamp();
    st.Modified = modified;
    ShowTitle();
}

void MainWindow::onExit() { close(); }

bool MainWindow::QuerySave(bool intoItsOwnFile) {
    if (!st.Modified) return true;
    const Answer answer =
        dialogs_.AskYesNoCancel(this, tr("Please confirm"),
                                tr("The dictionary has changed. Do you want to save the changes?"));
    if (answer == Answer::No) return true;
    if (answer == Answer::Cancel) return false;
    const bool ownFile =
        (st.FileKind == kBinaryFile || st.FileKind == kTextFile) && readOnly_.isEmpty() && !partialRead_;
    if (intoItsOwnFile && ownFile) return SaveIntoOpenFile(st.FileKind);
    // Saved as Save saves it (a list without a file gets a name); a save
    // that did not happen keeps the window as it is.
    if (st.FileKind == kNoFile && !partialRead_) return SaveAsCommand({});
    return SaveCommand();
}

bool MainWindow::AcceptBinaryCuts(std::string& target, uint8_t& kind, bool withEmpty, bool saving) {
    if (kind != kBinaryFile) return true;
    const std::vector<TextLoss> cuts = BinaryLosses(st, withEmpty);
    if (cuts.empty()) return true;
    std::size_t sources = 0;
    for (const TextLoss& cut : cuts) sources += cut.kind == TextLoss::kSourceCut ? 1 : 0;
    const std::string text = ChangeExt(target, ".wbt");
    const QString binaryName = QFileInfo(FromPath(target)).fileName(), textName = QFileInfo(FromPath(text)).fileName();
    // The count goes in first, so both sentences leave the file and the two
    // counts as their next three places.
    QString message =
        (cuts.size() == 1 ? tr("1 entry is longer than %1 holds (31 characters of a word, 53 of a translation) "
                               "and would be cut there: %2 in the word, %3 in the translation.")
                          : tr("%1 entries are longer than %2 holds (31 characters of a word, 53 of a translation) "
                               "and would be cut there: %3 in the word, %4 in the translation.")
                                .arg(cuts.size()))
            .arg(binaryName, QString::number(sources), QString::number(cuts.size() - sources));
    constexpr std::size_t kShown = 3;
    for (std::size_t k = 0; k < cuts.size() && k < kShown; ++k) {
        const std::string& bytes = cuts[k].entry;
        const std::size_t tab = std::min(bytes.find('\t'), bytes.size());
        const QString why = cuts[k].kind == TextLoss::kSourceCut
                                ? tr("has a source of %1 characters, cut to 31").arg(tab)
                                : tr("has a destination of %1 characters, cut to 53").arg(bytes.size() - tab - 1);
        QString entry = Cp1252ToQString(bytes);
        entry.replace(QLatin1Char('\t'), QStringLiteral(" -- "));
        message += QStringLiteral("\n\"") + entry + QStringLiteral("\" ") + why;
    }
    if (cuts.size() > kShown) message += QStringLiteral("\n...");
    message += tr("\n\nSave as the text dictionary %1 instead, which keeps them whole?\n"
                  "Yes: save as %1\nNo: save %2 with the entries cut\nCancel: save nothing")
                   .arg(textName, binaryName);
    if (saving && IsOpenFile(target))
        message += tr("\n\nThe text dictionary then takes the place of %1, which is kept as %2.")
                       .arg(binaryName, QFileInfo(AsideName(FromPath(target))).fileName());
    switch (dialogs_.AskYesNoCancel(this, tr("Please confirm"), message)) {
        case Answer::Cancel: return false;
        case Answer::No: return true;
        case Answer::Yes: break;
    }
    target = text;
    kind = kTextFile;
    return true;
}

bool MainWindow::MayReplace(const std::string& target) {
    const QFileInfo file(FromPath(target));
    // A folder is no file to replace; the writer says why it cannot write.
    if (!file.exists() || file.isDir()) return true;
    if (IsOpenFile(target)) return true;
    return dialogs_.AskYesNo(this, tr("Please confirm"),
                             tr("%1 already exists. Replace it?").arg(file.fileName()), false);
}

void MainWindow::ShowTitle() {
    const QString name = st.CurrentFile.empty() ? QString() : QFileInfo(FromPath(st.CurrentFile)).fileName();
    const QString shown = readOnly_.isEmpty() ? name : tr("%1 (read-only)").arg(name);
    const QString title = name.isEmpty() ? QStringLiteral("Vadrel[*]") : shown + QStringLiteral("[*] - Vadrel");
    if (windowTitle() != title) setWindowTitle(title);
    if (isWindowModified() != st.Modified) setWindowModified(st.Modified);
    ShowWindowState();
}

void MainWindow::StopRequested() {
    StopPass();
    closeWhenIdle_ = true;
    CloseWhenIdle();
}

void MainWindow::CloseWhenIdle() {
    if (!closeWhenIdle_) return;
    // Every modal dialog is answered as Cancel: its Cancel or escape
    // button where it has one, so a question gets its safe answer.
    bool waiting = false;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        waiting = true;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->escapeButton())
            box->escapeButton()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        waiting = true;
    }
    // The command that showed the dialog finishes first, in its own time: a
    // dictionary being read or a pass must not be closed under it, and only
    // the window's own event loop (not one nested in a command, nor the
    // start before the loop runs) may close it.
    waiting = waiting || passRunning_ || st.Busy || QThread::currentThread()->loopLevel() != 1;
    if (waiting) {
        QTimer::singleShot(20, this, &MainWindow::CloseWhenIdle);
        return;
    }
    closeWhenIdle_ = false;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A search pass ends first; the window closes when it has.
    if (passRunning_) {
        StopPass();
        closeAfterPass_ = true;
        event->ignore();
        return;
    }
    RunCommand([this] { SettleEdit(); });
    bool mayClose = false;
    RunCommand([&] { mayClose = QuerySave(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    RunCommand([this] { LeaveClipboardChain(); });
    // A bookmark set since the settings were written is kept for the next
    // start, as the other settings are.
    RunCommand([this] {
        const int32_t newest = st.Bookmarks.empty() ? 0 : BookmarkRow(st, st.Bookmarks.back());
        if (!st.SettingsFile.empty() && st.FileKind != kNoFile && newest != st.BookmarkIndex) SaveSettings();
    });
    // Saved changes went to the journal with the save; what is left was
    // declined.
    DiscardChanges(st);
    lock_.reset();
    SavePlacement();
    event->accept();
}

}  // namespace vadrel
