// The main window's import commands and the update exchange.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <exception>
#include <functional>
#include <string_view>

#include "dialogs/UpdateDialog.h"
#include "storage/DictionaryFiles.h"
#include "exchange/Exchange.h"
#include "dictionary/FlagScope.h"
#include "merge/Merge.h"
#include "storage/FileIo.h"
#include "widgets/Cp1252.h"
#include "widgets/FileNames.h"
#include "widgets/SystemTexts.h"
#include "mainwindow/MainWindow.h"
#include "net/CurlFtpClient.h"
#include "widgets/WaitCursor.h"

namespace vadrel {

namespace {

// The Open dialog's filter while it chooses a file to merge; the Open
// command sets its own filter and title again each time.
const char* const kImportFilter =
    QT_TRANSLATE_NOOP("vadrel::MainWindow", "text dictionary files (*.wbt);;text files (*.txt);;all files (*)");

// The fields of an import file longer than the dictionary keeps (32
// characters of a word, 52 of a translation), which the merge cuts.
struct ImportCuts {
    long long sources = 0, translations = 0;
    std::vector<std::pair<long long, std::string>> first;  // line number, the line
};

ImportCuts CountImportCuts(const std::string& path) {
    ImportCuts cuts;
    std::string text;
    if (IsUtf8File(path)) {
        SkippedLines skipped;
        text = Utf8FileToCp1252(path, skipped);
    } else if (!ReadWholeFile(path, text)) {
        return cuts;
    }
    // Byte 26 ends a text file.
    if (const auto end = text.find('\x1a'); end != std::string::npos) text.resize(end);
    std::string_view rest(text);
    for (long long number = 1; !rest.empty(); ++number) {
        const std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        line = TrimControl(line);
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = std::min(line.find('\t'), line.size());
        const bool sourceCut = tab > kTextSourceWidth;
        const bool translationCut = tab < line.size() && line.size() - tab - 1 > kTextDestinationWidth;
        cuts.sources += sourceCut ? 1 : 0;
        cuts.translations += translationCut ? 1 : 0;
        if ((sourceCut || translationCut) && cuts.first.size() < 5) cuts.first.emplace_back(number, std::string(line));
    }
    return cuts;
}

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
    const ImportCuts cuts = CountImportCuts(ToPath(path));
    // The merge's statistics are shown once the cut fields are added to them.
    std::string statistics;
    {
        FlagScope busy(st.Busy);
        struct Restore {
            std::function<void(const std::string&)>& hook;
            std::function<void(const std::string&)> was;
            ~Restore() { hook = std::move(was); }
        } restore{st.ShowMessage, st.ShowMessage};
        st.ShowMessage = [&statistics](const std::string& text) {
            statistics += statistics.empty() ? text : "\r\n\r\n" + text;
        };
        ImportChosenFile(st, ToPath(path), definitionsOnly);
    }
    QString message = ShownSystemText(statistics);
    if (cuts.sources + cuts.translations > 0) {
        message += QStringLiteral("\n\n") +
                   tr("Longer than the dictionary keeps, and cut: %1 words (source cut, at %2 characters), "
                      "%3 translations (translation cut, at %4 characters):")
                       .arg(cuts.sources)
                       .arg(kTextSourceWidth)
                       .arg(cuts.translations)
                       .arg(kTextDestinationWidth);
        for (const auto& [number, line] : cuts.first) {
            QString shown = Cp1252ToQString(line.substr(0, 60));
            shown.replace(QLatin1Char('\t'), QStringLiteral(" -- "));
            message += QStringLiteral("\n") + tr("line %1: \"%2\"").arg(number).arg(shown);
        }
        if (cuts.sources + cuts.translations > static_cast<long long>(cuts.first.size()))
            message += QStringLiteral("\n...");
    }
    if (!message.isEmpty()) ShowMessage(message);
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
