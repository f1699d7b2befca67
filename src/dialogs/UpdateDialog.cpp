#include "dialogs/UpdateDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "widgets/Cp1252.h"
#include "widgets/Dialogs.h"
#include "widgets/WaitCursor.h"

namespace vadrel {

namespace {

// Shown when no client could even be made: to the user that is the same as
// a server that cannot be reached.
constexpr const char* kNoConnection = "Uuendus \xE4pardus - ei saa \xFChendust serveriga.";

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

UpdateDialog::UpdateDialog(QWidget* parent, Dialogs& dialogs, FtpFactory makeClient,
                             const ExchangeDefaults& defaults)
    : QDialog(parent), dialogs_(dialogs), makeClient_(std::move(makeClient)) {
    setObjectName(QStringLiteral("OKBottomDlg2"));
    setWindowTitle(QStringLiteral("S\u00F5nastiku uuendus"));
    setFixedSize(233, 185);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 217, 137);

    Label1 = BoldLabel(this, "Label1", QStringLiteral("Server: "), 16, 16);
    server = Edit(this, "server", defaults.server, 16, 32);
    Label2 = BoldLabel(this, "Label2", QStringLiteral("Kataloog:"), 16, 56);
    kataloog = Edit(this, "kataloog", defaults.directory, 16, 72);
    Label3 = BoldLabel(this, "Label3", QStringLiteral("Parool (e-posti aadress)"), 16, 96);
    parool = Edit(this, "parool", {}, 16, 112);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(39, 152, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(119, 152, 75, 25);

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    // Escape and the title bar's close button reject too.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateDialog::Say(const std::string& text) {
    dialogs_.Information(this, QCoreApplication::applicationName(), Cp1252ToQString(text));
}

void UpdateDialog::OKBtnClick() {
    Updated = false;
    ExchangeRequest req;
    req.server = QStringToCp1252(server->text());
    req.directory = QStringToCp1252(kataloog->text());
    req.email = QStringToCp1252(parool->text());
    req.baseName = BaseName;
    req.version = Version;
    // The program keeps its journal and the fetched update files in the
    // folder it runs in.
    req.workDir = ".";

    // The hourglass shows while the network blocks the window, but not over
    // the exchange's own messages.
    auto hourglass = std::make_unique<WaitCursor>();
    const auto say = [&](const std::string& text) {
        hourglass.reset();
        Say(text);
        hourglass = std::make_unique<WaitCursor>();
    };
    try {
        std::unique_ptr<FtpClient> ftp = makeClient_ ? makeClient_() : nullptr;
        if (!ftp) {
            say(kNoConnection);
            return;
        }
        const ExchangeResult r = RunExchange(*ftp, req, say);
        Updated = r.updated;
        Version = r.version;
    } catch (const std::exception&) {
        // Only the client's own set-up can get here (the exchange catches
        // every failure of the server); nothing was fetched.
        hourglass.reset();
        Say(kNoConnection);
    }
}

}  // namespace vadrel
