// The main window's import commands and the update exchange.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <exception>

#include "dialogs/UpdateDialog.h"
#include "storage/DictionaryFiles.h"
#include "exchange/Exchange.h"
#include "dictionary/FlagScope.h"
#include "merge/Merge.h"
#include "widgets/FileNames.h"
#include "mainwindow/MainWindow.h"
#include "net/CurlFtpClient.h"
#include "widgets/WaitCursor.h"

namespace vadrel {

namespace {

// The Open dialog's filter while it chooses a file to merge; the Open
// command sets its own filter and title again each time.
const char* const kImportFilter =
    QT_TRANSLATE_NOOP("vadrel::MainWindow", "text dictionary files (*.wbt);;text files (*.txt);;all files (*)");

}  // namespace

// Merging and the update exchange: "import", "import definitions" and
// "Synchronize".
void MainWindow::SetupMerging() {
    FtpFactory = [this] {
        CurlFtpClient::Timeouts limits;
        const ExchangeDefaults defaults = LoadExchangeDefaults(st.SettingsFile);
        limits.maxFileBytes = defaults.maxUpdateBytes;
        limits.maxTransferSeconds = defaults.maxUpdateSeconds;
        return std::make_unique<CurlFtpClient>(limits);
    };
    const std::pair<QAction*, void (MainWindow::*)()> commands[] = {
        {importAction, &MainWindow::onImport},
        {importDefinitionsAction, &MainWindow::onImportDefinitions},
        {synchronizeAction, &MainWindow::onSynchronize},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, [this, h = handler] { RunCommand([this, h] { (this->*h)(); }); });
}

void MainWindow::onImport() { ImportCommand(false); }

void MainWindow::onImportDefinitions() { ImportCommand(true); }

void MainWindow::ImportCommand(bool definitionsOnly) {
    // The Open dialog is shared with the Open command, which should go on
    // offering the dictionary's own name.
    const QString kept = openDialog.fileName;
    openDialog.fileName.clear();
    openDialog.title = definitionsOnly ? tr("Import definitions") : tr("Import entries");
    openDialog.filter = tr(kImportFilter);
    const bool chosen = dialogs_.OpenFile(this, openDialog);
    const QString path = openDialog.fileName;
    openDialog.fileName = kept;
    // A merge lets window messages run; it must not start while a
    // dictionary is being read or written, nor let one start under it.
    if (!chosen || st.Busy) return;
    SettleEdit();
    {
        FlagScope busy(st.Busy);
        ImportChosenFile(st, ToPath(path), definitionsOnly);
    }
    AfterMerge();
}

void MainWindow::AfterMerge() {
    SetScrollMaximum();
    searchBox->clear();
    undoAction->setEnabled(false);
    ShowMergeRefusals();
}

void MainWindow::ShowMergeRefusals() {
    const std::string text = MergeRefusalsText(st.MergeRefusals);
    st.MergeRefusals.clear();
    // File names in the system's encoding, the reasons in ASCII.
    if (!text.empty()) ShowMessage(QString::fromLocal8Bit(text));
}

void MainWindow::onSynchronize() {
    if (st.Busy) return;
    SettleEdit();
    // The exchange writes the dictionary's settings and update files beside
    // it: never while another program holds them.
    if (!readOnly_.isEmpty() && !st.CurrentFile.empty()) {
        ShowMessage(tr("%1 is read-only: %2. Synchronize would write its settings and updates, so it is not run.")
                        .arg(QFileInfo(FromPath(st.CurrentFile)).fileName(), readOnly_));
        return;
    }
    // A tool run killed between saving this dictionary and raising Dicver.
    FinishNotedMerge(st);
    bool updated = false;
    {
        const ExchangeDefaults defaults = LoadExchangeDefaults(st.SettingsFile);
        UpdateDialog dlg(this, dialogs_, FtpFactory, defaults);
        // The exchange refuses a base name that may not become a file name.
        dlg.BaseName = defaults.baseName;
        // Updates merged before but not saved yet count as fetched.
        dlg.Version = std::max(st.Dicver, pendingMerged_);
        dlg.Dictionary = st.CurrentFile;
        dialogs_.RunDialog(dlg);
        updated = dlg.Updated;
    }
    if (!updated) return;

    const int32_t before = std::max(st.Dicver, pendingMerged_);
    int32_t merged = before;
    std::exception_ptr failed;
    if (QuerySave()) {
        // Files merged before a failure stay merged: the window must show
        // them even when a later file ends the command.
        struct Finish {
            MainWindow& f;
            const int32_t& merged;
            int32_t before;
            ~Finish() {
                if (merged != before) f.AfterMerge();
            }
        } finish{*this, merged, before};
        FlagScope busy(st.Busy);
        try {
            ApplyLocalUpdates(st, merged);
        } catch (...) {
            // The files merged before the one that failed are in the list:
            // they are saved (and committed) or declined as below, and the
            // failure is reported after that.
            failed = std::current_exception();
        }
    }
    // A stop request answers every question as Cancel: the loops end there,
    // and the close that follows asks about the changes once more.
    if (merged == before) {
        while (!closeWhenIdle_ && !QuerySave()) {
        }
        if (failed) std::rethrow_exception(failed);
        return;
    }
    // Dicver counts the merged files, and they go, only once a saved
    // dictionary holds them: whichever save first writes the merged list
    // commits them (SaveTo). Declined for good, they are merged again next
    // time.
    pendingMerged_ = merged;
    // After the merge the dictionary is saved now, into its own file, or
    // the changes kept unsaved.
    while (!closeWhenIdle_ && !QuerySave(true)) {
    }
    // Not saved: the note that a save was under way goes.
    if (pendingMerged_ >= 0) FinishNotedMerge(st);
    if (failed) std::rethrow_exception(failed);
}

}  // namespace vadrel
