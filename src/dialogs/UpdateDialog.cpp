// The update dialog and the exchange run from it.

#include "dialogs/UpdateDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <climits>
#include <exception>
#include <filesystem>

#include "messages/ExchangeTexts.h"
#include "widgets/Cp1252.h"
#include "widgets/SystemTexts.h"
#include "widgets/Dialogs.h"

namespace vadrel {

namespace {

QLabel* BoldLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLineEdit* Edit(QWidget* parent, const char* name, const std::string& text, int x, int y) {
    auto* e = new QLineEdit(Cp1252ToQString(text), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, 201, 21);
    return e;
}

}  // namespace

UpdateDialog::UpdateDialog(QWidget* parent, Dialogs& dialogs, FtpFactory makeClient, const ExchangeDefaults& defaults)
    : QDialog(parent), dialogs_(dialogs), makeClient_(std::move(makeClient)) {
    setObjectName(QStringLiteral("UpdateDialog"));
    setWindowTitle(tr("Dictionary update"));
    setFixedSize(233, 185);

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(8, 8, 217, 137);

    serverLabel = BoldLabel(this, "serverLabel", tr("Server: "), 16, 16);
    serverEdit = Edit(this, "serverEdit", defaults.server, 16, 32);
    directoryLabel = BoldLabel(this, "directoryLabel", tr("Folder:"), 16, 56);
    directoryEdit = Edit(this, "directoryEdit", defaults.directory, 16, 72);
    emailLabel = BoldLabel(this, "emailLabel", tr("Password (e-mail address)"), 16, 96);
    emailEdit = Edit(this, "emailEdit", {}, 16, 112);

    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(39, 152, 75, 25);
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(119, 152, 75, 25);

    connect(okButton, &QPushButton::clicked, this, [this] {
        onOk();
        accept();
    });
    // Escape and the title bar's close button reject too.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateDialog::Say(const std::string& text) {
    dialogs_.Information(this, QCoreApplication::applicationName(), ShownSystemText(text));
}

bool UpdateDialog::Tick(int64_t done, int64_t total) {
    if (progressDialog == nullptr) return true;
    if (done > 0) {
        progressDialog->setLabelText(total > 0 ? tr("%1: %2 of %3 bytes").arg(stage_).arg(done).arg(total)
                                               : tr("%1: %2 bytes").arg(stage_).arg(done));
        if (total > 0 && total <= INT_MAX) {
            progressDialog->setMaximum(static_cast<int>(total));
            progressDialog->setValue(static_cast<int>(std::min<int64_t>(done, total)));
        }
    }
    // The exchange runs on this thread: the window lives on in these calls.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !progressDialog->wasCanceled();
}

void UpdateDialog::onOk() {
    Updated = false;
    ExchangeRequest req;
    req.server = QStringToCp1252(serverEdit->text());
    req.directory = QStringToCp1252(directoryEdit->text());
    req.email = QStringToCp1252(emailEdit->text());
    req.baseName = BaseName;
    req.version = Version;
    // The journal and the fetched update files live beside the dictionary,
    // where the merge looks for them.
    const std::string folder = std::filesystem::path(Dictionary).parent_path().string();
    req.workDir = folder.empty() ? "." : folder;
    // A base name that may not be a file name is named as such, before it
    // is compared with the dictionary's name.
    if (const std::string why = BaseNameProblem(BaseName); !why.empty()) {
        Say(std::string(kExchangeNoConnection) + "\n" + why);
        return;
    }
    if (const std::string why = UpdatesMissTheDictionary(Dictionary, BaseName, req.workDir); !why.empty()) {
        // The fetched files would not be merged into the open dictionary.
        Say(std::string(kExchangeNotMergeable) + "\n" + why);
        return;
    }

    QProgressDialog dlg(this);
    dlg.setObjectName(QStringLiteral("progressDialog"));
    dlg.setWindowTitle(windowTitle());
    dlg.setWindowModality(Qt::WindowModal);
    dlg.setMinimumDuration(0);
    dlg.setRange(0, 0);
    dlg.setAutoReset(false);
    dlg.setAutoClose(false);
    dlg.setCancelButtonText(tr("Cancel"));
    dlg.show();
    progressDialog = &dlg;
    struct Forget {
        QProgressDialog*& p;
        ~Forget() { p = nullptr; }
    } forget{progressDialog};

    ExchangeWatch watch;
    watch.stage = [&](const std::string& what) {
        stage_ = Cp1252ToQString(what);
        dlg.setRange(0, 0);
        dlg.setLabelText(stage_);
        QCoreApplication::processEvents();
    };
    watch.tick = [this](int64_t done, int64_t total) { return Tick(done, total); };
    try {
        std::unique_ptr<FtpClient> ftp = makeClient_ ? makeClient_() : nullptr;
        if (!ftp) {
            // No client could even be made: to the user that is the same as
            // a server that cannot be reached.
            Say(kExchangeNoConnection);
            return;
        }
        const ExchangeResult r = RunExchange(
            *ftp, req, [&](const std::string& text) { Say(text); }, watch);
        // Stopped by the user: what was fetched stays for the next exchange,
        // which merges it; nothing is merged now.
        Updated = r.updated && !r.cancelled;
        Version = r.version;
    } catch (const std::exception& e) {
        // Only the client's own set-up can get here (the exchange catches
        // every failure of the server); nothing was fetched.
        Say(std::string(kExchangeNoConnection) + "\n" + e.what());
    }
}

}  // namespace vadrel
