// GUI test of listening to the clipboard.

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>

#include "GuiTestUtil.h"
#include "XServer.h"

using namespace vadrel;
using namespace vadrel::test;

// Text copied in another program reaches the search box while the window
// listens to the clipboard, and does not while it does not.
class ClipboardTest : public QObject {
    Q_OBJECT

    const bool haveServer_;
    Fixture fx;
    std::vector<std::unique_ptr<QProcess>> owners_;
    QStringList seen_;  // clipboard text at each change notice, after the window's turn

    // xclip keeps the clipboard until another program takes it over.
    void CopyInOtherProgram(const QByteArray& text, const char* selection = "clipboard") {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("xclip"), {"-selection", QString::fromLatin1(selection), "-quiet"});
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

    // A word copied out of a sentence is looked up without the blanks and
    // punctuation round it.
    void copiedWordsLoseTheirPunctuation() {
        MainWindow& f = fx.StartWith(300, false, Settings(0, "Clipboard=1\r\n"));
        const std::pair<const char*, const char*> cases[] = {
            {"  abc, ", "abc"},
            {"\xC2\xAB" "bcd\xC2\xBB", "bcd"},  // guillemets, in UTF-8
            {"-c-d-", "c-d"},
            {"(d'e).\n", "d'e"},
        };
        for (const auto& [copied, word] : cases) {
            CopyInOtherProgram(copied);
            QTRY_COMPARE_WITH_TIMEOUT(f.searchBox->text(), QString::fromLatin1(word), 20000);
        }
    }

    // The mouse selection is looked up only when asked, and the option is
    // kept in the dictionary's settings with the clipboard's.
    void mouseSelectionIsLookedUpWhenAsked() {
        MainWindow& f = fx.StartWith(300, false, Settings(0, "Clipboard=1\r\n"));
        QVERIFY(!f.lookUpSelectionAction->isChecked());  // off at first
        bool selectionNoticed = false;
        connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, &f, [&] { selectionNoticed = true; });
        CopyInOtherProgram("bbb", "primary");
        QTRY_VERIFY_WITH_TIMEOUT(selectionNoticed, 20000);
        QCoreApplication::processEvents();
        QVERIFY(f.searchBox->text().isEmpty());

        f.lookUpSelectionAction->trigger();
        QVERIFY(fx.ws->Read("d.ini").find("Selection=1") != std::string::npos);
        CopyInOtherProgram(" ccd;", "primary");
        QTRY_COMPARE_WITH_TIMEOUT(f.searchBox->text(), QStringLiteral("ccd"), 20000);

        // Selecting in the program's own search box looks nothing up.
        f.searchBox->setText(QStringLiteral("abc"));
        f.searchBox->setFocus();
        f.searchBox->home(false);
        QTest::keyClick(f.searchBox, Qt::Key_End, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->ownsSelection(), 20000);
        QCoreApplication::processEvents();
        QCOMPARE(f.searchBox->text(), QStringLiteral("abc"));

        // The program's own copy of a translation neither.
        f.copyTranslationAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("dabc"), 20000);
        QCoreApplication::processEvents();
        QCOMPARE(f.searchBox->text(), QStringLiteral("abc"));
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
