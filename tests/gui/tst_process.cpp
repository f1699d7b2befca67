// GUI test of the program run as a process of its own.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "GuiTestUtil.h"
#include "XServer.h"

using namespace vadrel::test;

// The program itself, started as its own process on a private X server:
// it shows its window and ends cleanly when the system asks it to stop.
class ProcessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> server_;
    QString display_;
    QTemporaryDir userConfig_;  // the program's own settings (window place, language)

    // In a started child: it ends with the test, and keeps none of the
    // test's inherited descriptors (a build lock held by a lost child would
    // stop every later build).
    static void DieWithTheTest() {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    }

    QString treeTrouble_;  // why the last look at the window tree failed

    QString WindowTree() {
        QProcess p;
        p.start(QStringLiteral("xwininfo"), {"-root", "-tree", "-display", display_});
        if (!p.waitForFinished(10000)) {
            treeTrouble_ = QStringLiteral("xwininfo did not answer within 10 s");
            return {};
        }
        if (p.exitCode() != 0) treeTrouble_ = QString::fromLocal8Bit(p.readAllStandardError());
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    // Waits until a window of this title is shown; where none comes, says
    // what became of the program and of the X server.
    bool Shows(QProcess& app, const QString& title, int ms = 30000) {
        const QString quoted = '"' + title + '"';
        QDeadlineTimer deadline(ms);
        QString tree;
        do {
            treeTrouble_.clear();
            tree = WindowTree();
            if (tree.contains(quoted)) return true;
        } while (!app.waitForFinished(200) && !deadline.hasExpired());
        qWarning("no window %s; the program %s (exit code %d), said: %s; the X server: %s; windows: %s",
                 qPrintable(quoted), app.state() == QProcess::NotRunning ? "had ended" : "was still running",
                 app.exitCode(), app.readAllStandardError().constData(),
                 treeTrouble_.isEmpty() ? "answered" : qPrintable(treeTrouble_), qPrintable(tree.left(2000)));
        return false;
    }

    // Starts the program in folder, as Environment() says.
    bool StartIn(QProcess& app, const QString& folder) const {
        app.setProcessEnvironment(Environment());
        app.setChildProcessModifier(DieWithTheTest);
        app.setWorkingDirectory(folder);
        app.start(QStringLiteral(VADREL_BINARY_PATH), {});
        return app.waitForStarted(10000);
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
            QSKIP("Xvfb and xwininfo are needed");
        // Xvfb chooses a display no one uses and says which once it takes
        // connections.
        server_ = std::make_unique<XServer>();
        display_ = QString::fromStdString(server_->Display());
        QVERIFY2(!display_.isEmpty(), "no X server could be started");
    }

    void cleanupTestCase() { server_.reset(); }

    // The program on the private server, in English, with settings of its
    // own rather than the user's.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        env.remove("QT_QPA_PLATFORM");
        env.insert("XDG_CONFIG_HOME", userConfig_.path());
        env.insert("LC_ALL", "C.UTF-8");
        env.remove("LANGUAGE");
        return env;
    }

    // A dictionary without settings: the start asks for them in the
    // properties dialog before the window's event loop runs.
    void stopWhileTheStartsDialogIsShown_data() {
        QTest::addColumn<bool>("twice");
        QTest::newRow("SIGTERM cancels it and ends") << false;
        QTest::newRow("a second request ends at once") << true;
    }
    void stopWhileTheStartsDialogIsShown() {
        QFETCH(bool, twice);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string dictionary = BinaryDictionary(MakeEntries(5));
        WriteBytes(dir.filePath("d.wb"), dictionary);
        QProcess app;
        QVERIFY(StartIn(app, dir.path()));
        QVERIFY(Shows(app, QStringLiteral("Dictionary properties editor")));
        const auto pid = static_cast<pid_t>(app.processId());
        if (twice) {
            // Two kinds of request, both waiting when the program goes on
            // (one kind twice would arrive as one).
            ::kill(pid, SIGSTOP);
            ::kill(pid, SIGTERM);
            ::kill(pid, SIGINT);
            ::kill(pid, SIGCONT);
        } else {
            ::kill(pid, SIGTERM);
        }
        QVERIFY2(app.waitForFinished(30000), "the program went on running");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        if (twice)
            QVERIFY2(app.exitCode() == 128 + SIGTERM || app.exitCode() == 128 + SIGINT,
                     qPrintable(QString::number(app.exitCode())));
        else
            QCOMPARE(app.exitCode(), 0);
        // Cancelled: no settings written, the dictionary untouched, no
        // journal (the lock file stays by design).
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"d.lock", "d.wb"}));
        QCOMPARE(ReadBytes(dir.filePath("d.wb")), dictionary);
    }

    // A folder without a dictionary: the start shows the welcome, and a
    // request to stop ends the program as the close box would.
    void stopAtTheWelcome() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess app;
        QVERIFY(StartIn(app, dir.path()));
        QVERIFY(Shows(app, QStringLiteral("Vadrel")));
        app.terminate();
        QVERIFY2(app.waitForFinished(30000), "the program went on running");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void showsTheWindowAndStopsCleanly() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string dictionary = BinaryDictionary(MakeEntries(25));
        WriteBytes(dir.filePath("d.wb"), dictionary);
        WriteBytes(dir.filePath("d.ini"), Settings(4));
        const std::string settings = ReadBytes(dir.filePath("d.ini"));

        QProcess app;
        QVERIFY(StartIn(app, dir.path()));
        QVERIFY(Shows(app, QStringLiteral("d.wb - Vadrel")));

        app.terminate();
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(!WindowTree().contains(QLatin1String("\"d.wb - Vadrel\"")));
        // Nothing was changed, so nothing was written.
        QCOMPARE(ReadBytes(dir.filePath("d.wb")), dictionary);
        QCOMPARE(ReadBytes(dir.filePath("d.ini")), settings);
        QVERIFY(!QFile::exists(dir.filePath("d.usr")));
    }
};

QTEST_GUILESS_MAIN(ProcessTest)
#include "tst_process.moc"
