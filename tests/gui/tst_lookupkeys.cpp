// GUI test of the lookup keys under a real X server and window manager,
// where the search box has its platform's own key bindings (Ctrl+D deletes
// the next character there): Alt+Left and Alt+Right walk the history and
// Ctrl+D marks a favourite, all typed into the search box.

#include <QTest>
#include <cstdio>

#include "GuiTestUtil.h"
#include "XServer.h"

using namespace vadrel;
using namespace vadrel::test;

class LookupKeysTest : public QObject {
    Q_OBJECT

    const QString missing_;  // why the test cannot run here
    Fixture fx;

public:
    explicit LookupKeysTest(QString missing) : missing_(std::move(missing)) {}

    // The window on 40 entries, active, with the keyboard in the search box.
    MainWindow& Ready() {
        MainWindow& f = fx.StartWith(40);
        f.historyPauseMs = 30;
        f.show();
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            QTest::mouseClick(f.searchBox, Qt::LeftButton);
            QTRY_VERIFY(f.searchBox->hasFocus());
        }();
        return f;
    }
    // Types word over the search box's text and waits until it settled.
    static void Type(MainWindow& f, const QString& word) {
        f.searchBox->selectAll();
        QTest::keyClicks(f.searchBox, word);
        QTRY_COMPARE(f.WordHistory().Current(), word.toStdString());
    }
    static QString MarkedSource(MainWindow& f) {
        const int r = f.State().SelectedRow;
        return r >= 1 ? f.sourceEdits[r - 1]->text() : QString();
    }

private slots:
    void initTestCase() {
        if (!missing_.isEmpty()) QSKIP(qPrintable(missing_));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void altLeftAndAltRightWalkTheHistory() {
        MainWindow& f = Ready();
        if (QTest::currentTestFailed()) return;
        Type(f, "aab");
        Type(f, "abc");
        Type(f, "acd");
        QTest::keyClick(f.searchBox, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(f.searchBox->text(), QStringLiteral("abc"));
        QCOMPARE(MarkedSource(f), QStringLiteral("abc"));
        QTest::keyClick(f.searchBox, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(f.searchBox->text(), QStringLiteral("aab"));
        QTest::keyClick(f.searchBox, Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE(f.searchBox->text(), QStringLiteral("abc"));
        QCOMPARE(MarkedSource(f), QStringLiteral("abc"));
        QVERIFY(f.searchBox->hasFocus());
        QCOMPARE(f.WordHistory().Words().size(), std::size_t{3});
    }

    void ctrlDMarksAFavouriteFromTheSearchBox() {
        MainWindow& f = Ready();
        if (QTest::currentTestFailed()) return;
        Type(f, "aac");
        // The cursor before the text, where the line edit's own Ctrl+D
        // would delete a letter.
        f.searchBox->setCursorPosition(0);
        QTest::keyClick(f.searchBox, Qt::Key_D, Qt::ControlModifier);
        QTRY_COMPARE(f.Favourites(), std::vector<std::string>{"aac"});
        QCOMPARE(f.searchBox->text(), QStringLiteral("aac"));
        QVERIFY(f.sourceEdits[0]->property("favourite").toBool());
        QTest::keyClick(f.searchBox, Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(f.Favourites().empty());
        QCOMPARE(f.searchBox->text(), QStringLiteral("aac"));
    }
};

int main(int argc, char** argv) {
    const PrivateDesktop desktop({"Xvfb", "openbox", "xprop"});
    if (!desktop.Trouble().empty()) {
        std::fprintf(stderr, "%s\n", desktop.Trouble().c_str());
        return 1;
    }
    int rc = 0;
    {
        QApplication app(argc, argv);
        LookupKeysTest test(desktop.Missing());
        rc = QTest::qExec(&test, argc, argv);
    }
    return rc;
}

#include "tst_lookupkeys.moc"
