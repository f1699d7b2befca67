// GUI test of the update dialog and exchange against a fake FTP server.

#include <QFont>
#include <QPushButton>
#include <QRegularExpression>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <map>

#include "GuiTestUtil.h"
#include "widgets/Language.h"
#include "dialogs/UpdateDialog.h"
#include "exchange/Exchange.h"
#include "storage/FileIo.h"
#include "storage/IniFile.h"

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

namespace {

// What the fake FTP server holds and what was done to it.
struct FakeServer {
    bool refuse = false;
    // A download that sends nothing until it is cancelled; should the
    // cancel never come, it breaks off after a minute or so (kTrickleTicks
    // of 5 ms, longer on a busy machine), and the window reports that.
    bool trickle = false;
    bool breakDownloads = false;
    std::map<std::string, std::string> updates;  // the update directory
    std::map<std::string, std::string> incoming;
    QStringList calls;
    int clients = 0;
};

constexpr int64_t kTrickleTicks = 12000;

// The six operations on FakeServer; no network.
class FakeFtp : public FtpClient {
public:
    explicit FakeFtp(FakeServer& s) : s_(s) { ++s_.clients; }

    void Connect(const std::string& host, const std::string& user, const std::string& password) override {
        s_.calls << QString::fromStdString("connect " + host + " " + user + " " + password);
        if (s_.refuse) throw FtpError("refused");
    }
    void ChangeDir(const std::string& path) override {
        s_.calls << QString::fromStdString("cd " + path);
        cwd_ = path;
    }
    int Exists(const std::string& remoteName) override {
        s_.calls << QStringLiteral("exists");
        return s_.incoming.count(remoteName) ? 1 : 0;
    }
    void SetTick(FtpTick tick) override { tick_ = std::move(tick); }
    void Upload(const std::string& localFile, const std::string& remoteName) override {
        s_.calls << QStringLiteral("upload");
        if (cwd_ != "/incoming") throw FtpError("no such directory");
        s_.incoming[remoteName] = ReadBytes(QString::fromStdString(localFile));
    }
    std::vector<std::string> ListNames() override {
        s_.calls << QStringLiteral("list");
        std::vector<std::string> names;
        for (const auto& [name, bytes] : s_.updates) names.push_back(name);
        return names;
    }
    void Download(const std::string& remoteName, const std::string& localFile) override {
        s_.calls << QString::fromStdString("get " + remoteName);
        const QString local = QString::fromStdString(localFile);
        if (QFileInfo::exists(local)) throw FtpError("local file exists");
        if (s_.breakDownloads) throw FtpError("connection lost");
        if (s_.trickle) {
            for (int64_t done = 0; done < kTrickleTicks; ++done) {
                if (tick_ && !tick_(done, 0)) throw FtpCancelled();
                QThread::msleep(5);
            }
            throw FtpError("the trickle was never cancelled");
        }
        // The listing may name it in other capitals.
        for (const auto& [name, bytes] : s_.updates) {
            if (QString::fromStdString(name).compare(QString::fromStdString(remoteName), Qt::CaseInsensitive) == 0) {
                WriteBytes(local, bytes);
                return;
            }
        }
        throw FtpError("no such file");
    }
    void Quit() override { s_.calls << QStringLiteral("quit"); }

private:
    FakeServer& s_;
    std::string cwd_;
    FtpTick tick_;
};

QString NoConnection() { return QStringLiteral("Uuendus \u00E4pardus - ei saa \u00FChendust serveriga."); }
QString UpToDate() { return QStringLiteral("Uuendusi pole. Teie s\u00F5nastik on nii v\u00E4rske kui olla saab!"); }
QString Broken() { return QStringLiteral("\u00DChendus katkes"); }

QString Statistics(int read, int fresh, int covered, int changed) {
    return QStringLiteral("Statistika: \r\nloetud : %1\r\np\u00E4ris uusi : %2\r\nkattus : %3\r\nmuutus : %4")
        .arg(read)
        .arg(fresh)
        .arg(covered)
        .arg(changed);
}

}  // namespace

// "Synchronize": the update dialog, the exchange through a fake client, and
// the save questions around merging what was fetched.
class SynchronizeTest : public QObject {
    Q_OBJECT

    Fixture fx;
    FakeServer server;

    // en_et.wb of 15 entries at Dicver 4 under policy 1, the fake server
    // with en_et.5 and en_et.6.
    MainWindow& StartExchange(const std::string& extraSettings = {}) {
        fx.ws->Write("en_et.wb", BinaryDictionary(MakeEntries(15)));
        fx.ws->Write("en_et.ini", Settings(0, "Dicver=4\r\nUpdatepolicy=1\r\n" + extraSettings));
        server = FakeServer{};
        server.updates = {{"en_et.5", "aaa\tfive\r\nnew5\tx\r\n"}, {"en_et.6", "aaa\tsix\r\n"}};
        MainWindow& f = fx.Start();
        f.FtpFactory = [this] { return std::make_unique<FakeFtp>(server); };
        return f;
    }

    // Answers the update dialog: fills the address and presses OK.
    void QueueOk(const QString& email = QStringLiteral("mari@example.ee")) {
        fx.dialogs->QueueDialog([email](QDialog& d) {
            auto* emailEdit = d.findChild<QLineEdit*>(QStringLiteral("emailEdit"));
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("okButton"));
            if (!emailEdit || !ok) return int(QDialog::Rejected);
            emailEdit->setText(email);
            ok->click();
            return d.result();
        });
    }

    static bool Holds(const MainState& st, const std::string& entry) {
        for (int32_t i = 0; i < st.entries.Count(); ++i)
            if (st.entries.Get(i) == entry) return true;
        return false;
    }

    QString IniDicver() const {
        const QRegularExpression re(QStringLiteral("Dicver=(-?\\d+)"));
        return re.match(QString::fromStdString(fx.ws->Read("en_et.ini"))).captured(1);
    }

    QStringList Messages() const {
        QStringList texts;
        for (const auto& q : fx.dialogs->asked)
            if (q.kind == Kind::Information) texts << q.text;
        return texts;
    }

private slots:
    // The merge's and the exchange's messages are checked in the Estonian
    // interface, where they are the program's own texts word for word.
    void initTestCase() { InstallTranslations(QStringLiteral("et")); }
    void cleanupTestCase() { InstallTranslations(QStringLiteral("en")); }
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void dialogAndCancel() {
        MainWindow& f = StartExchange();
        f.State().Modified = true;
        fx.ws->Write("en_et.usr", "C\t0\taaa\tx\r\n\r\n");
        bool looked = false;
        fx.dialogs->QueueDialog([&](QDialog& d) {
            auto* dlg = qobject_cast<UpdateDialog*>(&d);
            if (!dlg) return int(QDialog::Accepted);
            looked = true;
            [&] {
                QCOMPARE(dlg->windowTitle(), QStringLiteral("S\u00F5nastiku uuendus"));
                QCOMPARE(dlg->size(), QSize(233, 185));
                QCOMPARE(dlg->minimumSize(), dlg->maximumSize());
                QCOMPARE(dlg->BaseName, std::string("en_et"));
                QCOMPARE(dlg->Version, 4);
                const std::pair<const char*, QString> labels[] = {
                    {"serverLabel", QStringLiteral("Server: ")},
                    {"directoryLabel", QStringLiteral("Kataloog:")},
                    {"emailLabel", QStringLiteral("Parool (e-posti aadress)")},
                };
                for (const auto& [name, text] : labels) {
                    auto* l = dlg->findChild<QLabel*>(QString::fromLatin1(name));
                    QVERIFY2(l, name);
                    QCOMPARE(l->text(), text);
                    QVERIFY(l->font().bold());
                }
                QVERIFY(dlg->findChild<QLineEdit*>(QStringLiteral("emailEdit"))->text().isEmpty());
                QVERIFY(dlg->okButton->isDefault());
                QCOMPARE(dlg->okButton->text(), QStringLiteral("OK"));
                QCOMPARE(dlg->cancelButton->text(), QStringLiteral("Loobu"));
            }();
            dlg->emailEdit->setText(QStringLiteral("mari@example.ee"));
            dlg->cancelButton->click();
            return dlg->result();
        });
        f.synchronizeAction->trigger();
        QVERIFY(looked);
        // Nothing exchanged, nothing merged, no save question.
        QCOMPARE(server.clients, 0);
        QVERIFY(server.calls.isEmpty());
        QVERIFY(fx.ws->Exists("en_et.usr"));
        QVERIFY(!fx.ws->Exists("en_et.5"));
        QCOMPARE(fx.dialogs->asked.size(), std::size_t{1});
        QCOMPARE(f.State().Dicver, 4);
    }

    // The edits start from the settings file's [Update] keys or the
    // program's defaults, and what stands in them on OK drives the exchange.
    void editsDriveExchange_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("directory");
        QTest::newRow("program's defaults") << QString() << QString::fromStdString(ExchangeDefaults{}.server)
                                            << QString::fromStdString(ExchangeDefaults{}.directory);
        QTest::newRow("settings file")
            << QStringLiteral("[Update]\r\nServer=ftp.example.ee\r\nDirectory=/dict/upd\r\n")
            << QStringLiteral("ftp.example.ee") << QStringLiteral("/dict/upd");
    }
    void editsDriveExchange() {
        QFETCH(QString, settings);
        QFETCH(QString, server);
        QFETCH(QString, directory);
        MainWindow& f = StartExchange(settings.toStdString());
        this->server.updates.clear();
        const std::string journal = "C\t0\taaa\tx\r\n\r\n";
        fx.ws->Write("en_et.usr", journal);
        QString shownServer, shownDirectory;
        fx.dialogs->QueueDialog([&](QDialog& d) {
            auto* dlg = qobject_cast<UpdateDialog*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            shownServer = dlg->serverEdit->text();
            shownDirectory = dlg->directoryEdit->text();
            dlg->serverEdit->setText(QStringLiteral("host.test:2121"));
            dlg->directoryEdit->setText(QStringLiteral("/other"));
            dlg->emailEdit->setText(QStringLiteral("Mari.Maasikas-7@post.ee"));
            dlg->okButton->click();
            return dlg->result();
        });
        fx.dialogs->QueueMessage();
        f.synchronizeAction->trigger();

        QCOMPARE(shownServer, server);
        QCOMPARE(shownDirectory, directory);
        QCOMPARE(Messages(), QStringList{UpToDate()});
        const QStringList calls = {"connect host.test:2121 anonymous Mari.Maasikas-7@post.ee",
                                   "cd /incoming", "exists", "upload", "cd /other", "list", "quit"};
        QCOMPARE(this->server.calls, calls);
        QCOMPARE(this->server.incoming.size(), std::size_t{1});
        const auto& [remote, bytes] = *this->server.incoming.begin();
        QVERIFY2(QString::fromStdString(remote).contains(QRegularExpression("^en_et_Mari\\.Maasikas_7_post\\.ee-?\\d+$")),
                 remote.c_str());
        QCOMPARE(bytes, journal);
        QVERIFY(!fx.ws->Exists("en_et.usr"));
    }

    // The exchange's own messages, and no save question when nothing came.
    void exchangeMessages_data() {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("onlySix");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QStringList>("messages");
        // The reason under the message is what the client said.
        QTest::newRow("no connection") << true << false << false << QStringList{NoConnection() + "\nrefused"};
        QTest::newRow("next number missing") << false << true << false << QStringList{UpToDate()};
        QTest::newRow("download breaks")
            << false << false << true << QStringList{Broken() + "\nconnection lost"};
    }
    void exchangeMessages() {
        QFETCH(bool, refuse);
        QFETCH(bool, onlySix);
        QFETCH(bool, broken);
        QFETCH(QStringList, messages);
        MainWindow& f = StartExchange();
        f.State().Modified = true;
        server.refuse = refuse;
        if (onlySix) server.updates.erase("en_et.5");
        server.breakDownloads = broken;
        QueueOk();
        for (int i = 0; i < messages.size(); ++i) fx.dialogs->QueueMessage();
        f.synchronizeAction->trigger();
        QCOMPARE(Messages(), messages);
        QCOMPARE(fx.dialogs->Count(Kind::YesNoCancel), 0);
        QCOMPARE(server.calls.contains("quit"), !refuse);
        QCOMPARE(f.State().Dicver, 4);
        QCOMPARE(IniDicver(), QStringLiteral("4"));
        QVERIFY(!fx.ws->Exists("en_et.5"));
        QVERIFY(!fx.ws->Exists("en_et.6"));
    }

    // An update file that an interrupted exchange left whole is merged, and
    // the next number is fetched; a partial one is removed.
    void updateFileAlreadyHere() {
        MainWindow& f = StartExchange();
        MainState& st = f.State();
        fx.ws->Write("en_et.5", "aaa\tearlier\r\n");
        fx.ws->Write("en_et.6.partAb12Cd", "aaa\thalf");
        QueueOk();
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueAnswer(Answer::Yes);  // saved in place
        st.Modified = false;
        f.synchronizeAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        QCOMPARE(server.calls.filter("get ").size(), 1);
        QCOMPARE(Messages(), (QStringList{Statistics(1, 0, 0, 1), Statistics(1, 0, 0, 1)}));
        QVERIFY(Holds(st, "aaa\tsix"));
        QCOMPARE(IniDicver(), QStringLiteral("6"));
        QVERIFY(!fx.ws->Exists("en_et.5"));
        QVERIFY(!fx.ws->Exists("en_et.6"));
        QVERIFY(!fx.ws->Exists("en_et.6.partAb12Cd"));
    }

    // A text dictionary takes the merge itself, saved in text into the
    // open file: no en_et.wb beside it that alone would hold the updates.
    void mergeIsSavedIntoTheOpenTextDictionary() {
        fx.ws->Write("en_et.wbt", TextDictionary(MakeEntries(15)));
        fx.ws->Write("en_et.ini", Settings(0, "Dicver=4\r\nUpdatepolicy=1\r\n"));
        server = FakeServer{};
        server.updates = {{"en_et.5", "aaa\tfive\r\nnew5\tx\r\n"}, {"en_et.6", "aaa\tsix\r\n"}};
        MainWindow& f = fx.Start();
        f.FtpFactory = [this] { return std::make_unique<FakeFtp>(server); };
        QCOMPARE(f.State().CurrentFile.substr(f.State().CurrentFile.size() - 4), std::string(".wbt"));
        QueueOk();
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueAnswer(Answer::Yes);
        f.synchronizeAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        QVERIFY(!fx.ws->Exists("en_et.wb"));
        const std::string text = fx.ws->Read("en_et.wbt");
        QVERIFY(text.find("aaa\tsix\r\n") != std::string::npos);
        QVERIFY(text.find("new5\tx\r\n") != std::string::npos);
        QCOMPARE(IniDicver(), QStringLiteral("6"));
        QVERIFY(!fx.ws->Exists("en_et.5"));
        QVERIFY(!fx.ws->Exists("en_et.6"));
    }

    // What the merge of an update leaves unread (here after a byte 26; a
    // control byte inside a field refuses the whole file before merging) is
    // named after the merge, with the update file and line.
    void refusedUpdateLinesAreNamed() {
        MainWindow& f = StartExchange();
        server.updates["en_et.5"] = "aaa\tfive\r\nnew5\tx\r\n\x1A" "bad\tx\r\n";
        QueueOk();
        for (int k = 0; k < 3; ++k) fx.dialogs->QueueMessage();
        fx.dialogs->QueueAnswer(Answer::Yes);
        f.synchronizeAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        const QStringList messages = Messages();
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0], Statistics(2, 1, 0, 1));
        const QStringList refused = messages[2].split(QStringLiteral("\r\n"));
        QCOMPARE(refused.size(), 2);
        // The core's reasons in the interface's language too.
        QCOMPARE(refused[0], QStringLiteral("1 rida j\u00E4i liitmata:"));
        QVERIFY2(refused[1].contains(QStringLiteral("en_et.5:3: bait 26")), qPrintable(refused[1]));
        QVERIFY(Holds(f.State(), "new5\tx"));
        QCOMPARE(IniDicver(), QStringLiteral("6"));
    }

    // A download that comes steadily but too slowly for the settings file's
    // MaxUpdateSeconds is given up at that deadline, from a real FTP server
    // that tells no size: the broken download is reported, nothing is
    // merged or left behind, Dicver stays.
    void slowDownloadEndsAtTheDeadline() {
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")}) != 0)
            QSKIP("pyftpdlib is missing from /usr/bin/python3 (Debian package python3-pyftpdlib)");
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("pub/updates")));
        // Twenty seconds at 400 bytes a second.
        WriteBytes(root.filePath(QStringLiteral("pub/updates/en_et.5")), std::string(8000, 'x') + "\tslow\r\n");
        QProcess ftp;
        ftp.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(VADREL_SOURCE_DIR "/tests/ftp_server.py"), root.path(), QStringLiteral("--trickle"),
                   QStringLiteral("400"), QStringLiteral("--no-size")});
        QVERIFY(ftp.waitForReadyRead(20000));
        const QString port = QString::fromLatin1(ftp.readLine()).trimmed();
        QVERIFY(port.toInt() > 0);
        struct Stop {
            QProcess& p;
            ~Stop() {
                p.terminate();
                p.waitForFinished(5000);
            }
        } stop{ftp};

        fx.ws->Write("en_et.wb", BinaryDictionary(MakeEntries(15)));
        fx.ws->Write("en_et.ini", Settings(0, "Dicver=4\r\n") + "[Update]\r\nMaxUpdateSeconds=2\r\n");
        MainWindow& f = fx.Start();
        fx.dialogs->QueueDialog([&](QDialog& d) {
            auto* dlg = qobject_cast<UpdateDialog*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->serverEdit->setText(QStringLiteral("127.0.0.1:") + port);
            dlg->directoryEdit->setText(QStringLiteral("/pub/updates"));
            dlg->emailEdit->setText(QStringLiteral("mari@example.ee"));
            dlg->okButton->click();
            return dlg->result();
        });
        fx.dialogs->QueueMessage();
        f.synchronizeAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        const QStringList messages = Messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(Broken() + QStringLiteral("\n")), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(QStringLiteral("aeg sai l\u00E4bi")), qPrintable(messages[0]));
        QCOMPARE(f.State().entries.Count(), 15);
        QCOMPARE(f.State().Dicver, 4);
        QCOMPARE(IniDicver(), QStringLiteral("4"));
        QCOMPARE(QDir(fx.ws->Path({})).entryList({QStringLiteral("en_et.5*")}, QDir::Files), QStringList());
    }

    // What would reach the server as a command, or files that nothing would
    // merge, are refused before connecting.
    void refusedBeforeConnecting_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("update");  // the settings file's [Update] keys
        QTest::newRow("line break in the address")
            << QStringLiteral("a@b.c\r\nMKD /incoming/x") << QStringLiteral("en_et.wb")
            << NoConnection() + "\ne-posti aadress sisaldab juhtm\u00E4rki (bait 0x0D kohal 6)"
            << QString();
        QTest::newRow("dictionary of another name")
            << QStringLiteral("a@b.c") << QStringLiteral("words.wb")
            << QStringLiteral("Uuendus \u00E4pardus - uuendusi ei saa sellesse s\u00F5nastikku liita.\n"
                              "uuendusfailid en_et.N liidetakse ainult s\u00F5nastikku nimega en_et.wb "
                              "v\u00F5i en_et.wbt, mitte words.wb")
            << QString();
        QTest::newRow("base name that is no file name")
            << QStringLiteral("a@b.c") << QStringLiteral("en et.wb")
            << NoConnection() + "\nbaasnimes on bait 0x20 kohal 3; baasnimes v\u00F5ivad olla ainult t\u00E4hed, "
                                "numbrid, \"_\", \"-\" ja \".\""
            << QStringLiteral("BaseName=en et\r\n");
        QTest::newRow("base name that reaches out of the folder")
            << QStringLiteral("a@b.c") << QStringLiteral("x.wb")
            << NoConnection() + "\nbaasnimi \"../x\" algab m\u00E4rgiga \".\"" << QStringLiteral("BaseName=../x\r\n");
    }
    void refusedBeforeConnecting() {
        QFETCH(QString, email);
        QFETCH(QString, dictionary);
        QFETCH(QString, message);
        QFETCH(QString, update);
        fx.ws->Write(dictionary, BinaryDictionary(MakeEntries(15)));
        fx.ws->Write(QFileInfo(dictionary).completeBaseName() + ".ini",
                     Settings(0, "Dicver=4\r\n[Update]\r\n" + update.toStdString()));
        server = FakeServer{};
        server.updates = {{"en_et.5", "aaa\tfive\r\n"}};
        MainWindow& f = fx.Start();
        f.FtpFactory = [this] { return std::make_unique<FakeFtp>(server); };
        fx.ws->Write("en_et.usr", "C\t0\taaa\tx\r\n\r\n");
        QueueOk(email);
        fx.dialogs->QueueMessage();
        f.synchronizeAction->trigger();
        QCOMPARE(Messages(), QStringList{message});
        QVERIFY(server.calls.isEmpty());
        QVERIFY(fx.ws->Exists("en_et.usr"));
        QVERIFY(!fx.ws->Exists("en_et.5"));
    }

    // A fetched file that is no update (binary bytes, or no line with a
    // word and its translation) is refused whole before anything is merged:
    // the message names it, Dicver stays, the file stays for the next run.
    void updateFileThatIsNoTextIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("NUL") << QByteArray("aaa\tfive\r\nbbb\0x\tz\r\n", 19)
                             << QStringLiteral("sisaldab baiti 0x00 nihkel 13");
        QTest::newRow("escape") << QByteArray("aaa\tfi\x1Bve\r\n") << QStringLiteral("sisaldab baiti 0x1B nihkel 6");
        QTest::newRow("no entry line") << QByteArray("# header\r\nwords without a tab\r\n")
                                       << QStringLiteral("ei sisalda \u00FChtki rida s\u00F5na, TABi ja t\u00F5lkega");
    }
    void updateFileThatIsNoTextIsRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        MainWindow& f = StartExchange();
        server.updates = {{"en_et.5", bytes.toStdString()}};
        const std::string before = fx.ws->Read("en_et.wb");
        QueueOk();
        fx.dialogs->QueueMessage();  // the refusal
        f.synchronizeAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        const QStringList shown = Messages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("en_et.5")) && shown[0].contains(why), qPrintable(shown[0]));
        QVERIFY(!Holds(f.State(), "aaa\tfive"));
        QVERIFY(!f.State().Modified);
        QCOMPARE(f.State().Dicver, 4);
        QCOMPARE(IniDicver(), QStringLiteral("4"));
        QVERIFY(fx.ws->Exists("en_et.5"));
        QCOMPARE(fx.ws->Read("en_et.wb"), before);
    }

    // The base name comes from the settings file: another pair of languages
    // sends its own journal and fetches its own updates, and leaves the
    // en_et files alone.
    void baseNameFromSettings() {
        fx.ws->Write("et_en.wb", BinaryDictionary(MakeEntries(15)));
        fx.ws->Write("et_en.ini", Settings(0, "Dicver=4\r\nUpdatepolicy=1\r\n[Update]\r\nBaseName=et_en\r\n"));
        server = FakeServer{};
        server.updates = {{"et_en.5", "aaa\tviis\r\n"}, {"en_et.5", "aaa\tfive\r\n"}};
        MainWindow& f = fx.Start();
        f.FtpFactory = [this] { return std::make_unique<FakeFtp>(server); };
        fx.ws->Write("et_en.usr", "C\t0\taaa\tx\r\n\r\n");
        fx.ws->Write("en_et.usr", "C\t0\taaa\ty\r\n\r\n");
        QueueOk();
        fx.dialogs->QueueMessage();            // the statistics
        fx.dialogs->QueueAnswer(Answer::Yes);  // saved in place
        f.State().Modified = false;
        f.synchronizeAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        QCOMPARE(server.calls.filter("get ").join(','), QStringLiteral("get et_en.5"));
        QCOMPARE(server.incoming.size(), std::size_t{1});
        QVERIFY2(server.incoming.begin()->first.rfind("et_en_mari_example.ee", 0) == 0,
                 server.incoming.begin()->first.c_str());
        QVERIFY(Holds(f.State(), "aaa\tviis"));
        QVERIFY(!fx.ws->Exists("et_en.usr"));
        QVERIFY(fx.ws->Exists("en_et.usr"));
        QVERIFY(!fx.ws->Exists("et_en.5"));
        // Dicver rose; the base name stands as it stood.
        const std::string settingsAfter = fx.ws->Read("et_en.ini");
        QVERIFY2(settingsAfter.find("Dicver=5\r\n") != std::string::npos, settingsAfter.c_str());
        QVERIFY2(settingsAfter.find("[Update]\r\nBaseName=et_en\r\n") != std::string::npos, settingsAfter.c_str());
    }

    // Cancel in the progress dialog stops a download that would never end:
    // the trickle sees the cancel (had it run out instead, the window would
    // report a broken download), nothing partial, nothing merged, the sent
    // journal gone.
    void cancelStopsTheExchange() {
        MainWindow& f = StartExchange();
        server.trickle = true;
        fx.ws->Write("en_et.usr", "C\t0\taaa\tx\r\n\r\n");
        QueueOk();
        bool cancelled = false;
        QString label;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* progress = f.findChild<QProgressDialog*>(QStringLiteral("progressDialog"));
            if (!progress || !progress->isVisible() || !progress->labelText().startsWith("Toon faili")) return;
            if (cancelled) return;
            label = progress->labelText();
            cancelled = true;
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        });
        poll.start();
        f.synchronizeAction->trigger();
        poll.stop();
        QVERIFY(cancelled);
        QVERIFY2(label.startsWith("Toon faili en_et.5: "), qPrintable(label));
        QVERIFY(Messages().isEmpty());
        QCOMPARE(fx.dialogs->Count(Kind::YesNoCancel), 0);
        QVERIFY(!fx.ws->Exists("en_et.usr"));
        QCOMPARE(server.incoming.size(), std::size_t{1});
        QVERIFY(!fx.ws->Exists("en_et.5"));
        QCOMPARE(IniDicver(), QStringLiteral("4"));
        QVERIFY(!f.findChild<QProgressDialog*>());
    }

    // After a fetch: the save question before the merge, the merge in order,
    // and the question after it until the user saves or declines.
    // Script letters: c Cancel, n No, y Yes (the binary dictionary is saved
    // in place), m a statistics message; L after the command, File > Save.
    // The window's save of a merge takes the exchange's exact commit: the
    // note, then the save, which seals the note with the very content it
    // puts in place before it does, then the commit. A window killed between
    // the save and the commit thus leaves a note the next exchange can prove.
    void saveSealsTheNoteWithTheContentItPutsInPlace() {
        static std::vector<std::string> moments;
        static std::string sealedNote;
        static const Workspace* ws = nullptr;
        moments.clear();
        sealedNote.clear();
        ws = fx.ws.get();
        SetExchangeMomentHook([](const char* moment) {
            moments.emplace_back(moment);
            if (std::string(moment) == "sealed")
                sealedNote = IniFile(ws->Path(QStringLiteral("en_et.ini")).toStdString())
                                 .ReadString("Update", "Merging", "");
        });
        struct Unhook {
            ~Unhook() { SetExchangeMomentHook(nullptr); }
        } unhook;
        MainWindow& f = StartExchange();
        QueueOk();
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueAnswer(Answer::Yes);  // saved in place
        f.State().Modified = false;
        f.synchronizeAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        QVERIFY(moments.size() >= 3);
        const std::vector<std::string> saving(moments.end() - 3, moments.end());
        QCOMPARE(saving, (std::vector<std::string>{"noted", "sealed", "committed"}));
        QCOMPARE(sealedNote, "v2 4 6 " + FileFingerprint(ws->Path(QStringLiteral("en_et.wb")).toStdString()));
        QCOMPARE(IniDicver(), QStringLiteral("6"));
        QVERIFY(!QString::fromStdString(fx.ws->Read("en_et.ini")).contains("Merging"));
    }

    void saveQuestionLoop_data() {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("merged");
        QTest::newRow("nothing unsaved: merged at once, asked until No") << false << "mmccn" << true;
        QTest::newRow("nothing unsaved: merged, then saved") << false << "mmcY" << true;
        QTest::newRow("Cancel skips the merge, asked until No") << true << "ccn" << false;
        QTest::newRow("Cancel skips the merge, asked until Yes") << true << "cy" << false;
        // Declined after the merge, the merged files still go with the first
        // save that writes them.
        QTest::newRow("declined, saved later: committed then") << false << "mmnL" << true;
        QTest::newRow("No merges, then asked again") << true << "nmmcn" << true;
        QTest::newRow("Yes saves, merges, saves again") << true << "ymmY" << true;
        // A stop request (SIGTERM) while the question is shown answers it as
        // Cancel; the loop must end there, not ask for ever.
        QTest::newRow("a stop request ends the loop before the merge") << true << "X" << false;
        QTest::newRow("a stop request ends the loop after the merge") << false << "mmX" << true;
    }
    void saveQuestionLoop() {
        QFETCH(bool, unsaved);
        QFETCH(QString, script);
        QFETCH(bool, merged);
        MainWindow& f = StartExchange();
        MainState& st = f.State();
        st.Modified = unsaved;
        QueueOk();
        for (QChar c : script) {
            switch (c.toLatin1()) {
                case 'c': fx.dialogs->QueueAnswer(Answer::Cancel); break;
                case 'n': fx.dialogs->QueueAnswer(Answer::No); break;
                case 'Y':
                case 'y': fx.dialogs->QueueAnswer(Answer::Yes); break;
                case 'm': fx.dialogs->QueueMessage(); break;
                case 'X': fx.dialogs->QueueAnswer(Answer::Cancel, [&f] { f.StopRequested(); }); break;
            }
        }
        f.synchronizeAction->trigger();
        if (script.endsWith('L')) {
            QVERIFY(st.Modified);
            QCOMPARE(st.Dicver, 4);
            f.saveAction->trigger();
        }
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        QCOMPARE(server.calls.filter("get ").size(), 2);

        // Dicver rises and the update files go only when the dictionary
        // holding the merge was saved; declined, they wait for the next time.
        const bool committed = merged && (script.endsWith('y') || script.endsWith('Y') || script.endsWith('L'));
        QVERIFY(!QString::fromStdString(fx.ws->Read("en_et.ini")).contains("Merging"));
        QCOMPARE(st.Dicver, committed ? 6 : 4);
        QCOMPARE(IniDicver(), committed ? QStringLiteral("6") : QStringLiteral("4"));
        QCOMPARE(fx.ws->Exists("en_et.5"), !committed);
        QCOMPARE(fx.ws->Exists("en_et.6"), !committed);
        if (merged) {
            QCOMPARE(Messages(), (QStringList{Statistics(2, 1, 0, 1), Statistics(1, 0, 0, 1)}));
            QVERIFY(Holds(st, "aaa\tsix"));
            QVERIFY(Holds(st, "new5\tx"));
            QCOMPARE(st.LastIndex, 15);
            QCOMPARE(f.scrollBar->maximum(), 6);
            QVERIFY(!f.undoAction->isEnabled());
        } else {
            QVERIFY(Messages().isEmpty());
            QVERIFY(Holds(st, "aaa\tdaaa"));
        }
        QVERIFY(!st.Busy);
        // The last save, if any, wrote what the list held then.
        if (script.endsWith('y') || script.endsWith('Y') || script.endsWith('L')) {
            QVERIFY(!st.Modified);
            QCOMPARE(fx.ws->Read("en_et.wb").find("six") != std::string::npos, merged);
        }
    }
};

QTEST_MAIN(SynchronizeTest)
#include "tst_synchronize.moc"
