#include <QAction>
#include <QFile>
#include <QLineEdit>

#include "dialogs/TOKBottomDlg2.h"
#include "dictionary/Exchange.h"
#include "dictionary/FlagScope.h"
#include "dictionary/Merge.h"
#include "mainwindow/FileNames.h"
#include "mainwindow/TForm1.h"
#include "net/CurlFtpClient.h"

namespace vadrel {

namespace {

// The Open dialog's filter while it chooses a file to merge; the Open
// command sets its own again each time.
const QString kImportFilter =
    QStringLiteral("text dictionary files (*.wbt);;text files (*.txt);;all files (*)");

}  // namespace

// Merging and the update exchange: "import", "import definitions" and
// "Synchronize".
void TForm1::SetupMerging() {
    FtpFactory = [] { return std::make_unique<CurlFtpClient>(); };
    const std::pair<QAction*, void (TForm1::*)()> commands[] = {
        {import1, &TForm1::import1Click},
        {importdefi1, &TForm1::importdefi1Click},
        {Synchronize1, &TForm1::Synchronize1Click},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, [this, h = handler] { RunCommand([this, h] { (this->*h)(); }); });
}

void TForm1::import1Click() { ImportCommand(false); }

void TForm1::importdefi1Click() { ImportCommand(true); }

void TForm1::ImportCommand(bool definitionsOnly) {
    // The Open dialog is shared with the Open command, which should go on
    // offering the dictionary's own name.
    const QString kept = OpenDialog1.fileName;
    OpenDialog1.fileName.clear();
    OpenDialog1.filter = kImportFilter;
    const bool chosen = dialogs_.OpenFile(this, OpenDialog1);
    const QString path = OpenDialog1.fileName;
    OpenDialog1.fileName = kept;
    // A merge lets window messages run; it must not start while a
    // dictionary is being read or written, nor let one start under it.
    if (!chosen || st.Busy) return;
    {
        FlagScope busy(st.Busy);
        if (definitionsOnly)
            ImportDefinitionsFile(st, ToPath(path));
        else
            ImportFile(st, ToPath(path));
    }
    AfterMerge();
}

void TForm1::AfterMerge() {
    SetScrollMaximum();
    searchbox->clear();
    undo1->setEnabled(false);
}

void TForm1::Synchronize1Click() {
    if (st.Busy) return;
    bool updated = false;
    {
        TOKBottomDlg2 dlg(this, dialogs_, FtpFactory, LoadExchangeDefaults(st.SettingsFile));
        dlg.BaseName = "en_et";
        dlg.Version = st.Dicver;
        dialogs_.RunDialog(dlg);
        updated = dlg.Updated;
    }
    if (!updated) return;

    if (QuerySave()) {
        const int32_t before = st.Dicver;
        // Files merged before a failure stay merged: the window must show
        // them even when a later file ends the command.
        struct Finish {
            TForm1& f;
            int32_t before;
            ~Finish() {
                if (f.st.Dicver != before) f.AfterMerge();
            }
        } finish{*this, before};
        FlagScope busy(st.Busy);
        ApplyLocalUpdates(st);
    }
    // After the merge the dictionary must be saved or the changes declined.
    while (!QuerySave()) {
    }
}

}  // namespace vadrel
