#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;

namespace {

// A private X server for the length of the test program, so that another
// program (xclip) can own the clipboard while the window listens.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The server ends with the test and keeps none of its inherited
            // descriptors (a build lock held by a lost server would stop
            // every later build); it reports on descriptor 3.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            if (fds[1] != 3) {
                dup2(fds[1], 3);
                close(fds[1]);
            }
            close_range(4, ~0U, 0);
            const char* argv[] = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "800x600x24",
                                  nullptr};
            execvp("Xvfb", const_cast<char**>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            pid_ = 0;
            close(fds[0]);
            return;
        }
        // The server writes its display number once it takes connections,
        // or closes the pipe when it gives up.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

}  // namespace

// Text copied in another program reaches the search box while the window
// listens to the clipboard, and does not while it does not.
class ClipboardTest : public QObject {
    Q_OBJECT

    const bool haveServer_;
    Fixture fx;
    std::vector<std::unique_ptr<QProcess>> owners_;
    QStringList seen_;  // clipboard text at each change notice, after the window's turn

    // xclip keeps the clipboard until another program takes it over.
    void CopyInOtherProgram(const QByteArray& text) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("xclip"), {"-selection", "clipboard", "-quiet"});
        QVERIFY(p->waitForStarted(10000));
        p->write(text);
        p->closeWriteChannel();
        owners_.push_back(std::move(p));
    }

public:
    explicit ClipboardTest(bool haveServer) : haveServer_(haveServer) {}

private slots:
    void initTestCase() {
        if (!haveServer_ || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QSKIP("Xvfb and xclip are needed");
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                [this] { seen_ << QGuiApplication::clipboard()->text(); });
    }
    void init() { fx.Init(); }
    void cleanup() {
        fx.Cleanup();
        for (auto& p : owners_) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        owners_.clear();
    }

    void searchBoxFollowsOtherPrograms() {
        MainWindow& f = fx.StartWith(300, false, Settings(0, "Clipboard=1\r\n"));
        CopyInOtherProgram("abc");
        QTRY_COMPARE_WITH_TIMEOUT(f.searchBox->text(), QStringLiteral("abc"), 20000);
        QCOMPARE(f.State().TopIndex, 12);

        const QString long119(119, QLatin1Char('b'));
        CopyInOtherProgram(QByteArray(200, 'b'));
        QTRY_COMPARE_WITH_TIMEOUT(f.searchBox->text(), long119, 20000);

        const int top = f.State().TopIndex;
        f.listenToClipboardAction->trigger();  // listening off
        QVERIFY(!f.listenToClipboardAction->isChecked());
        CopyInOtherProgram("ggg");
        // Once the notice has passed the window, the search box is unchanged.
        QTRY_VERIFY_WITH_TIMEOUT(seen_.contains(QStringLiteral("ggg")), 20000);
        QCOMPARE(f.searchBox->text(), long119);
        QCOMPARE(f.State().TopIndex, top);

        f.listenToClipboardAction->trigger();  // and on again
        CopyInOtherProgram("ccc");
        QTRY_COMPARE_WITH_TIMEOUT(f.searchBox->text(), QStringLiteral("ccc"), 20000);

        // As `echo teacher | xclip` leaves it: the line break does not count.
        CopyInOtherProgram("teacher\n");
        QTRY_COMPARE_WITH_TIMEOUT(f.searchBox->text(), QStringLiteral("teacher"), 20000);
    }
};

int main(int argc, char** argv) {
    XServer server;
    const bool up = !server.Display().empty();
    if (up) {
        setenv("DISPLAY", server.Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    int rc = 0;
    {
        QApplication app(argc, argv);
        ClipboardTest test(up);
        rc = QTest::qExec(&test, argc, argv);
    }
    return rc;
}

#include "tst_clipboard.moc"
