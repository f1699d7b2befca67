// The window among other writers, with the real vadrel-tool and the real FTP
// server: the window holds its dictionary's lock from before the read until
// it closes or opens another file, writes no other program's file, a
// read-only window writes nothing beside the dictionary it shows, and a
// Synchronize whose save fails commits nothing.
#include <QProcess>
#include <QTest>
#include <sys/resource.h>

#include <csignal>

#include "FtpServer.h"
#include "GuiTestUtil.h"
#include "storage/DictionaryLock.h"

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

namespace {

// vadrel-tool run in folder with args, refused at once by a held lock; its
// exit status (-1 when it did not end normally).
int RunTool(const QString& folder, const QStringList& args) {
    QProcess tool;
    tool.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADREL_LOCK_WAIT"), QStringLiteral("0"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(VADREL_TOOL_PATH), args);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit) return -1;
    return tool.exitCode();
}

// The file size limit for the length of a scope: writes past it fail with
// EFBIG (as on a full disk) instead of the signal ending the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace

class WritersTest : public QObject {
    Q_OBJECT

    Fixture fx;

    QString Folder() const { return fx.ws->Path(QStringLiteral(".")); }

    QStringList Messages() const {
        QStringList texts;
        for (const auto& q : fx.dialogs->asked)
            if (q.kind == Kind::Information) texts << q.text;
        return texts;
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    // For as long as the window has a dictionary open, another writer is
    // refused and the file stays as it is; once the window opens another
    // file, or closes, the first is free.
    void anotherWriterIsRefusedWhileTheWindowHasTheDictionary() {
        MainWindow& f = fx.StartWith(20);
        fx.ws->Write(QStringLiteral("e.wb"), BinaryDictionary(MakeEntries(5)));
        fx.ws->Write(QStringLiteral("e.ini"), Settings());
        fx.ws->Write(QStringLiteral("upd.txt"), "zzz\tnew\r\n");
        const std::string before = fx.ws->Read(QStringLiteral("d.wb"));
        QCOMPARE(RunTool(Folder(), {"merge", "d.wb", "upd.txt"}), 1);
        QCOMPARE(fx.ws->Read(QStringLiteral("d.wb")), before);

        fx.dialogs->QueueOpen(fx.ws->Path(QStringLiteral("e.wb")));
        f.openAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        QCOMPARE(RunTool(Folder(), {"merge", "d.wb", "upd.txt"}), 0);
        QVERIFY(fx.ws->Read(QStringLiteral("d.wb")) != before);
        QCOMPARE(RunTool(Folder(), {"merge", "e.wb", "upd.txt"}), 1);

        DestroyAndCheck(fx.form);
        QCOMPARE(RunTool(Folder(), {"merge", "e.wb", "upd.txt"}), 0);
    }

    // The lock is taken before the file is read: a writer that comes while
    // the window is still reading is refused, so that what the window read
    // is what it will save over.
    void theLockIsHeldWhileTheFileIsRead() {
        // A text dictionary long enough that its reader lets events run.
        fx.ws->Write(QStringLiteral("d.wbt"), TextDictionary(MakeEntries(1000)));
        fx.ws->Write(QStringLiteral("d.ini"), Settings());
        fx.ws->Write(QStringLiteral("upd.txt"), "zzz\tnew\r\n");
        const std::string before = fx.ws->Read(QStringLiteral("d.wbt"));
        int during = -2;
        QTimer::singleShot(0, this, [&] { during = RunTool(Folder(), {"merge", "d.wbt", "upd.txt"}); });
        fx.Start();
        QTRY_VERIFY(during != -2);
        QCOMPARE(during, 1);
        QCOMPARE(fx.ws->Read(QStringLiteral("d.wbt")), before);
    }

    // A window that another program keeps read-only neither synchronizes
    // nor writes the settings, journal or update files of that dictionary.
    void readOnlyWindowRefusesSynchronize() {
        fx.ws->Write(QStringLiteral("d.wb"), BinaryDictionary(MakeEntries(20)));
        const std::string settings = Settings(0, "Dicver=4\r\nUpdatepolicy=1\r\n[Update]\r\nServer=127.0.0.1:1\r\n");
        fx.ws->Write(QStringLiteral("d.ini"), settings);
        DictionaryLock other(fx.ws->Path(QStringLiteral("d.wb")).toStdString(), "vadrel-tool sync");
        QVERIFY(other.TryLock());
        fx.dialogs->QueueMessage();  // opened read-only
        MainWindow& f = fx.Start();
        fx.dialogs->QueueMessage();  // Synchronize refused
        f.synchronizeAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        const QStringList shown = Messages();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].contains(QStringLiteral("read-only")) && shown[1].contains(QStringLiteral("Synchronize")),
                 qPrintable(shown[1]));
        QCOMPARE(fx.ws->Read(QStringLiteral("d.ini")), settings);
        QCOMPARE(QDir(Folder()).entryList(QDir::Files), (QStringList{"d.ini", "d.lock", "d.wb"}));
    }

    // Save As onto a dictionary another program is changing is refused,
    // naming it, and writes nothing.
    void saveAsOntoAHeldDictionaryIsRefused() {
        MainWindow& f = fx.StartWith(20);
        fx.ws->Write(QStringLiteral("other.wb"), BinaryDictionary(MakeEntries(3)));
        const std::string before = fx.ws->Read(QStringLiteral("other.wb"));
        DictionaryLock other(fx.ws->Path(QStringLiteral("other.wb")).toStdString(), "vadrel-tool merge");
        QVERIFY(other.TryLock());
        fx.dialogs->QueueSave(fx.ws->Path(QStringLiteral("other.wb")), 1);
        fx.dialogs->QueueYesNo(true);  // replace it
        fx.dialogs->QueueMessage();    // refused
        f.saveAsAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        QVERIFY2(Messages().join('\n').contains(QStringLiteral("vadrel-tool merge")), qPrintable(Messages().join('\n')));
        QCOMPARE(fx.ws->Read(QStringLiteral("other.wb")), before);
        QCOMPARE(QFileInfo(QString::fromStdString(f.State().CurrentFile)).fileName(), QStringLiteral("d.wb"));
    }

    // Synchronize merges updates from the real server, then the save fails
    // (the file size limit): Dicver stays in memory and in the settings,
    // and the update files stay for the next try.
    void synchronizeWhoseSaveFailsCommitsNothing() {
        if (!HavePyftpdlib()) QSKIP("pyftpdlib is missing (Debian package python3-pyftpdlib)");
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("incoming")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("pub/updates")));
        WriteBytes(root.filePath(QStringLiteral("pub/updates/en_et.5")), "aaa\tfive\r\nnew5\tx\r\n");
        WriteBytes(root.filePath(QStringLiteral("pub/updates/en_et.6")), "aaa\tsix\r\n");
        FtpServerProcess server(root.path().toStdString());
        const std::string settings =
            Settings(0, "Dicver=4\r\nUpdatepolicy=1\r\n[Update]\r\nServer=" + server.Host() +
                            "\r\nDirectory=/pub/updates\r\n");
        fx.ws->Write(QStringLiteral("en_et.wb"), BinaryDictionary(MakeEntries(40)));
        fx.ws->Write(QStringLiteral("en_et.ini"), settings);
        const std::string before = fx.ws->Read(QStringLiteral("en_et.wb"));
        MainWindow& f = fx.Start();
        fx.dialogs->QueueDialog([](QDialog& d) {
            auto* emailEdit = d.findChild<QLineEdit*>(QStringLiteral("emailEdit"));
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("okButton"));
            if (!emailEdit || !ok) return int(QDialog::Rejected);
            emailEdit->setText(QStringLiteral("mari@example.ee"));
            ok->click();
            return d.result();
        });
        // The statistics of the two updates, the save question (Yes: into
        // its own file), and the failed save's message.
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueAnswer(Answer::Yes);
        fx.dialogs->QueueMessage();
        {
            // Room for the settings and the updates, not for the dictionary.
            const FileSizeLimit limit(static_cast<rlim_t>(before.size()) / 2);
            f.synchronizeAction->trigger();
        }
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        QCOMPARE(fx.ws->Read(QStringLiteral("en_et.wb")), before);
        QCOMPARE(f.State().Dicver, 4);
        const QRegularExpression dicver(QStringLiteral("Dicver=(-?\\d+)"));
        QCOMPARE(dicver.match(QString::fromStdString(fx.ws->Read(QStringLiteral("en_et.ini")))).captured(1),
                 QStringLiteral("4"));
        QVERIFY(fx.ws->Exists(QStringLiteral("en_et.5")));
        QVERIFY(fx.ws->Exists(QStringLiteral("en_et.6")));
        QVERIFY2(Messages().last().contains(QStringLiteral("en_et.wb")), qPrintable(Messages().last()));
        QVERIFY(f.State().Modified);
    }
};

QTEST_MAIN(WritersTest)
#include "tst_writers.moc"
