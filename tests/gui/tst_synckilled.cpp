// The window's Synchronize killed at each of its moments (after the upload,
// after each download, after each merge, after the note, after the save is
// in place, after the commit), followed by a sync of the same folder: every
// update is merged exactly once, Dicver ends where one whole run leaves it,
// nothing is left behind, and the journal reached the server. The window
// runs in a child process of this test that kills itself at the moment it
// is told, as a power cut there would.
#include <QProcess>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <set>

#include "FtpServer.h"
#include "GuiTestUtil.h"
#include "exchange/Exchange.h"
#include "storage/FileIo.h"

using namespace vadrel;
using namespace vadrel::test;

namespace {

const char* const kChildFlag = "--synchronize-killed-at";
const std::string kEmail = "jaan.tamm@mail2.ee";
const std::string kDictionary = "cat\tkass\r\n";
const std::string kJournal = "O\t3\tcat\tkass\r\nC\t3\tcat\tkiisu\r\n\r\n";

std::string SettingsFor(const std::string& host) {
    return "[Global]\r\nBookmark=0\r\nDicver=4\r\nUpdatepolicy=2\r\n[Update]\r\nServer=" + host +
           "\r\nDirectory=/pub/updates\r\n";
}

void Prepare(const QString& folder, const std::string& host) {
    WriteBytes(folder + QStringLiteral("/en_et.wbt"), kDictionary);
    WriteBytes(folder + QStringLiteral("/en_et.ini"), SettingsFor(host));
    WriteBytes(folder + QStringLiteral("/en_et.usr"), kJournal);
}

std::set<std::string> FilesIn(const QString& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.toStdString()))
        names.insert(e.path().filename().string());
    return names;
}

int DicverIn(const QString& folder) {
    const QRegularExpression dicver(QStringLiteral("Dicver=(-?\\d+)"));
    return dicver.match(QString::fromStdString(ReadBytes(folder + QStringLiteral("/en_et.ini")))).captured(1).toInt();
}

// vadrel-tool sync of the folder's dictionary; its exit status.
int ToolSync(const QString& folder, const std::string& host) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(VADREL_TOOL_PATH),
               {QStringLiteral("sync"), folder + QStringLiteral("/en_et.wbt"), QStringLiteral("--server"),
                QString::fromStdString(host), QStringLiteral("--dir"), QStringLiteral("/pub/updates"),
                QStringLiteral("--email"), QString::fromStdString(kEmail)});
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit) return -1;
    return tool.exitCode();
}

// The child: the window started on folder, Synchronize with the e-mail
// given and the save accepted, dying at the moment named.
const char* gKillAt = nullptr;
void KillAt(const char* moment) {
    if (gKillAt != nullptr && std::strcmp(gKillAt, moment) == 0) ::raise(SIGKILL);
}

int RunChild(int argc, char** argv) {
    gKillAt = argv[2];
    QApplication app(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    SetExchangeMomentHook(KillAt);
    SetFileMomentHook(KillAt);
    ScriptedDialogs dialogs;
    dialogs.QueueDialog([](QDialog& d) {
        auto* emailEdit = d.findChild<QLineEdit*>(QStringLiteral("emailEdit"));
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("okButton"));
        if (!emailEdit || !ok) return int(QDialog::Rejected);
        emailEdit->setText(QString::fromStdString(kEmail));
        ok->click();
        return d.result();
    });
    // The statistics of the two updates and the save question (Yes: into
    // its own file).
    dialogs.QueueMessage();
    dialogs.QueueMessage();
    dialogs.QueueAnswer(Answer::Yes);
    MainWindow window(dialogs);
    window.StartUp();
    window.synchronizeAction->trigger();
    // Not killed: the moment never came, which the test counts as a fault.
    return 0;
}

}  // namespace

class SyncKilledTest : public QObject {
    Q_OBJECT

private slots:
    void killedAtAnyMomentLosesNothing_data() {
        QTest::addColumn<QString>("moment");
        for (const char* moment : {"uploaded", "fetched en_et.5", "fetched en_et.6", "merged 5", "merged 6", "noted",
                                   "written en_et.wbt", "replaced en_et.wbt", "committed"})
            QTest::newRow(moment) << QString::fromLatin1(moment);
    }

    void killedAtAnyMomentLosesNothing() {
        QFETCH(QString, moment);
        if (!HavePyftpdlib()) QSKIP("pyftpdlib is missing (Debian package python3-pyftpdlib)");
        QTemporaryDir root;
        const QString incoming = root.filePath(QStringLiteral("incoming"));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("incoming")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("pub/updates")));
        WriteBytes(root.filePath(QStringLiteral("pub/updates/en_et.5")), "cat\tkiisu\r\n");
        WriteBytes(root.filePath(QStringLiteral("pub/updates/en_et.6")), "dog\tkoer\r\ncat\tmiisu\r\n");
        FtpServerProcess server(root.path().toStdString());

        // What one whole run leaves.
        QTemporaryDir reference;
        Prepare(reference.path(), server.Host());
        QCOMPARE(ToolSync(reference.path(), server.Host()), 0);
        const std::string merged = ReadBytes(reference.filePath(QStringLiteral("en_et.wbt")));
        QVERIFY2(merged.find("cat!!!\tmiisu") != std::string::npos, merged.c_str());
        QVERIFY(QDir(incoming).removeRecursively() && QDir(root.path()).mkpath(QStringLiteral("incoming")));

        QTemporaryDir work;
        Prepare(work.path(), server.Host());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), moment, work.path()});
        QVERIFY(child.waitForFinished(120000));
        QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("the window never reached the moment: ") +
                            QString::fromLocal8Bit(child.readAllStandardError())));

        QCOMPARE(ToolSync(work.path(), server.Host()), 0);
        QCOMPARE(ReadBytes(work.filePath(QStringLiteral("en_et.wbt"))), merged);
        QCOMPARE(DicverIn(work.path()), 6);
        QVERIFY(!QString::fromStdString(ReadBytes(work.filePath(QStringLiteral("en_et.ini"))))
                     .contains(QStringLiteral("Merging")));
        QCOMPARE(FilesIn(work.path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.lock"}));
        const auto sent = FilesIn(incoming);
        QCOMPARE(sent.size(), moment == QStringLiteral("uploaded") ? std::size_t{2} : std::size_t{1});
        for (const auto& name : sent)
            QCOMPARE(ReadBytes(incoming + QStringLiteral("/") + QString::fromStdString(name)), kJournal);
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(argc, argv);
    QApplication app(argc, argv);
    SyncKilledTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_synckilled.moc"
