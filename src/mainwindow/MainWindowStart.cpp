#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include "dictionary/ChangeLog.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/FlagScope.h"
#include "dictionary/IoError.h"
#include "dictionary/Paths.h"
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

const QString kOpenFilter = QStringLiteral(
    "Dictionaries (*.wb *.wbt);;Binary dictionaries (*.wb);;Text dictionaries (*.wbt);;All files (*)");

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
            if (openDialog.folder.isEmpty() && openDialog.fileName.isEmpty())
                openDialog.folder = firstOpenFolder_;
            onOpen();
            return;
        }
        const std::string name = ToPath(startFolder_.isEmpty() ? found : dir.filePath(found));
        undoAction->setEnabled(false);
        ReadDictionary(name, st.FileKind);
        ShowReadDictionary(name);
    });
}

// The name is made absolute so that the settings file and the journal are
// found beside the dictionary whatever the working folder becomes.
void MainWindow::StartOnFile(const QString& file) {
    const std::string name = ToPath(QFileInfo(file).absoluteFilePath());
    st.FileKind = kNoFile;
    const uint8_t kind = KindByExtension(name);
    if (kind == kNoFile) throw IoError(name, "not a dictionary file (.wb or .wbt)");
    undoAction->setEnabled(false);
    try {
        ReadDictionary(name, kind);
    } catch (...) {
        // As when the start finds nothing: no dictionary, no rows, and no
        // name that Save or the journal would write to.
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
    try {
        if (kind == kBinaryFile) ReadBinaryDictionary(st, name);
        if (kind == kTextFile) ReadTextDictionary(st, name);
        st.FileKind = kind;
    } catch (...) {
        // The list holds part of the file at best: show what was read, but
        // leave nothing that Save would write over the file in place.
        st.FileKind = kNoFile;
        st.CurrentFile = name;
        st.Modified = false;
        st.LastIndex = st.entries.Count() - 1;
        st.TopIndex = st.LastIndex >= 0 ? 0 : -1;
        SetScrollMaximum();
        RefreshRows();
        throw;
    }
}

void MainWindow::ShowReadDictionary(const std::string& name) {
    st.CurrentFile = name;
    st.Modified = false;
    st.TopIndex = 0;
    st.LastIndex = st.entries.Count() - 1;
    SetScrollMaximum();
    st.SettingsFile = ChangeExt(name, ".ini");
    if (Exists(st.SettingsFile))
        LoadSettings();
    else
        PropertiesCommand(QFileInfo(FromPath(name)).fileName());
    RestoreBookmark();
    RefreshRows();
}

void MainWindow::RestoreBookmark() {
    // A settings file may hold a negative bookmark; it opens at the start.
    if (st.BookmarkIndex < st.LastIndex) st.TopIndex = std::max(0, st.BookmarkIndex);
}

void MainWindow::onOpen() {
    openDialog.title = QStringLiteral("Open");
    openDialog.filter = kOpenFilter;
    if (!dialogs_.OpenFile(this, openDialog) || st.Busy) return;
    const std::string name = ToPath(openDialog.fileName);
    {
        FlagScope busy(st.Busy);
        // The journal goes first: if it cannot be written, the dictionary
        // that is open stays whole in memory.
        FlushJournal(st);
        st.UndoLog.clear();
        undoAction->setEnabled(false);
        if (st.entries.Count() > 0) st.entries.Clear();
        ReadDictionary(name, KindByExtension(name));
    }
    // A word typed for the dictionary before means nothing in this one; the
    // view starts at the bookmark, so emptying the box moves nothing.
    {
        const QSignalBlocker quiet(searchBox);
        searchBox->clear();
    }
    ShowReadDictionary(name);
}

void MainWindow::onSave() {
    if (st.FileKind == kBinaryFile) {
        {
            WaitCursor hourglass;
            WriteBinaryDictionary(st, st.CurrentFile);
        }
        ShowTitle();
        return;
    }
    if (st.FileKind != kTextFile) return;
    const QString folder = QFileInfo(FromPath(st.CurrentFile)).absolutePath();
    saveDialog.folder = folder;
    // A name remembered from another folder would take the dialog there;
    // it is offered in the dictionary's folder instead.
    const QString remembered = QFileInfo(saveDialog.fileName).fileName();
    saveDialog.fileName = remembered.isEmpty() ? QString() : QDir(folder).filePath(remembered);
    saveDialog.filterIndex = 1;
    if (!dialogs_.SaveFile(this, saveDialog)) return;
    const std::string chosen = ToPath(saveDialog.fileName);
    const bool binary = saveDialog.filterIndex == 1;
    const std::string target = ChangeExt(chosen, binary ? ".wb" : ".wbt");
    if (!MayReplace(target)) return;
    {
        WaitCursor hourglass;
        if (!(binary ? WriteBinaryDictionary(st, target) : WriteTextDictionary(st, target))) return;
    }
    st.CurrentFile = target;
    if (binary) st.FileKind = kBinaryFile;
    st.Modified = false;
    ShowTitle();
}

void MainWindow::onExport() {
    if (st.entries.Count() == 0) {
        ShowMessage(QStringLiteral("No open dictionary"));
        return;
    }
    // The open dictionary's name, with the extension of the filter last
    // chosen (the text format at first).
    const std::string offered = st.CurrentFile.empty() ? std::string("export") : st.CurrentFile;
    exportDialog.fileName = QFileInfo(FromPath(ChangeExt(offered, exportDialog.filterIndex == 1 ? ".wb" : ".wbt")))
                                .absoluteFilePath();
    if (!dialogs_.SaveFile(this, exportDialog)) return;
    const std::string chosen = ToPath(exportDialog.fileName);
    const bool binary = exportDialog.filterIndex == 1 || LowerExt(chosen) == ".wb";
    const std::string target = ChangeExt(chosen, binary ? ".wb" : ".wbt");
    if (!MayReplace(target)) return;
    bool written = false;
    {
        WaitCursor hourglass;
        written = binary ? WriteBinaryDictionary(st, target) : WriteTextDictionary(st, target);
    }
    if (written) st.Modified = false;
    ShowTitle();
}

void MainWindow::onExit() { close(); }

bool MainWindow::QuerySave() {
    if (!st.Modified) return true;
    const Answer answer =
        dialogs_.AskYesNoCancel(this, QStringLiteral("Please confirm"),
                                QStringLiteral("The dictionary has changed. Do you want to save the changes?"));
    if (answer == Answer::No) return true;
    if (answer == Answer::Cancel) return false;
    saveDialog.fileName = st.CurrentFile.empty()
                               ? QStringLiteral("temp.wb")
                               : QFileInfo(FromPath(ChangeExt(st.CurrentFile, ".wb"))).absoluteFilePath();
    if (!dialogs_.SaveFile(this, saveDialog)) return false;
    const std::string chosen = ToPath(saveDialog.fileName);
    if (!MayReplace(chosen)) return false;
    {
        WaitCursor hourglass;
        // Turned away because another file operation runs: nothing was
        // saved, so the caller must not go on.
        if (!WriteBinaryDictionary(st, chosen)) return false;
    }
    st.SettingsFile = ChangeExt(chosen, ".ini");
    SaveSettings();
    ShowTitle();
    return true;
}

bool MainWindow::MayReplace(const std::string& target) {
    const QFileInfo file(FromPath(target));
    // A folder is no file to replace; the writer says why it cannot write.
    if (!file.exists() || file.isDir()) return true;
    if (!st.CurrentFile.empty()) {
        const QFileInfo open(FromPath(st.CurrentFile));
        const auto same = [](const QFileInfo& a, const QFileInfo& b) {
            const QString ca = a.canonicalFilePath(), cb = b.canonicalFilePath();
            return !ca.isEmpty() ? ca == cb : a.absoluteFilePath() == b.absoluteFilePath();
        };
        if (same(file, open)) return true;
    }
    return dialogs_.AskYesNo(this, QStringLiteral("Please confirm"),
                             file.fileName() + QStringLiteral(" already exists. Replace it?"), false);
}

void MainWindow::ShowTitle() {
    const QString name = st.CurrentFile.empty() ? QString() : QFileInfo(FromPath(st.CurrentFile)).fileName();
    const QString title = name.isEmpty() ? QStringLiteral("Vadrel[*]") : name + QStringLiteral("[*] - Vadrel");
    if (windowTitle() != title) setWindowTitle(title);
    if (isWindowModified() != st.Modified) setWindowModified(st.Modified);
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
    bool mayClose = false;
    RunCommand([&] { mayClose = QuerySave(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    RunCommand([this] { LeaveClipboardChain(); });
    // A journal that cannot be written is reported, but does not keep the
    // window from closing: the user could otherwise never leave.
    RunCommand([this] { FlushJournal(st); });
    st.UndoLog.clear();
    event->accept();
}

}  // namespace vadrel
