// GUI test of the window's shortcuts under a real X server and window
// manager, where a line edit has its platform's own key bindings (Ctrl+E is
// "end of line" there): from the search box, a row being edited and a row
// being browsed, each of the window's shortcuts does what its menu item does.

#include <QMenuBar>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "GuiTestUtil.h"
#include "XServer.h"

using namespace vadrel;
using namespace vadrel::test;

class ShortcutsTest : public QObject {
    Q_OBJECT

    const QString missing_;  // why the test cannot run here
    Fixture fx;

public:
    explicit ShortcutsTest(QString missing) : missing_(std::move(missing)) {}

    // The window on 40 entries, framed and active, row 3 marked, the
    // keyboard where place says: "search", "edited" (typing in row 3's
    // translation, editing on) or "browsed" (in row 3, editing off). One
    // change is in the change log, unsaved.
    MainWindow& Ready(const QString& place) {
        MainWindow& f = fx.StartWith(40, false, Settings(0, place == "browsed" ? "" : "Edit=1\r\n"));
        f.show();
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            QTest::mouseClick(f.sourceEdits[0], Qt::LeftButton);
            QTRY_VERIFY(f.sourceEdits[0]->hasFocus());
            // The change: entry 0's translation, typed while editing.
            if (!f.State().EditMode) f.editOnAction->trigger();
            QTest::mouseClick(f.targetEdits[0], Qt::LeftButton);
            QTest::keyClicks(f.targetEdits[0], QStringLiteral("x"));
            QTRY_VERIFY(f.undoAction->isEnabled());
            if (place == "browsed") f.editOnAction->trigger();
            QTest::mouseClick(f.targetEdits[2], Qt::LeftButton);
            QTRY_VERIFY(f.targetEdits[2]->hasFocus());
            QCOMPARE(f.State().SelectedRow, 3);
            if (place == "edited") {
                f.targetEdits[2]->end(false);
                QTest::keyClicks(f.targetEdits[2], QStringLiteral("y"));
                QCOMPARE(f.State().entries.Get(2), std::string("aac\tdaacy"));
            }
            if (place == "search") {
                QTest::keyClick(f.targetEdits[2], Qt::Key_Escape);
                QTRY_VERIFY(f.searchBox->hasFocus());
                QTest::keyClicks(f.searchBox, QStringLiteral("aa"));
            }
            QVERIFY(f.State().Modified);
        }();
        return f;
    }

private slots:
    void initTestCase() {
        if (!missing_.isEmpty()) QSKIP(qPrintable(missing_));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void shortcutsWorkWhereverTheKeyboardIs_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("key");
        for (const char* place : {"search", "edited", "browsed"})
            for (const char* key : {"Ctrl+E", "Ctrl+Z", "Ctrl+S", "Insert", "Ctrl+Delete", "Escape", "Alt+F"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(place, key))) << place << key;
    }
    void shortcutsWorkWhereverTheKeyboardIs() {
        QFETCH(QString, place);
        QFETCH(QString, key);
        MainWindow& f = Ready(place);
        if (QTest::currentTestFailed()) return;
        MainState& st = f.State();
        const bool editing = st.EditMode;
        QWidget* keyboard = QApplication::focusWidget();
        QVERIFY(keyboard == (place == "search" ? static_cast<QWidget*>(f.searchBox) : f.targetEdits[2]));
        const int32_t last = st.LastIndex;
        const std::size_t changes = st.UndoLog.size();
        const QKeySequence sequence(key);
        const QKeyCombination pressed = sequence[0];
        if (key == "Ctrl+Delete" && editing) fx.dialogs->QueueYesNo(true);
        QTest::keyClick(keyboard, pressed.key(), pressed.keyboardModifiers());

        if (key == "Ctrl+E") {
            QTRY_COMPARE(st.EditMode, !editing);
            QCOMPARE(f.editOnAction->isChecked(), !editing);
        } else if (key == "Ctrl+Z") {
            QTRY_VERIFY(st.UndoLog.size() < changes);
        } else if (key == "Ctrl+S") {
            QTRY_VERIFY(!st.Modified);
            QCOMPARE(fx.ws->Read("d.wb").size(), std::size_t(84 * 40));
        } else if (key == "Insert") {
            // Insert and Ctrl+Delete are editing commands: off while browsing.
            QTRY_COMPARE(st.LastIndex, editing ? last + 1 : last);
        } else if (key == "Ctrl+Delete") {
            QTRY_COMPARE(st.LastIndex, editing ? last - 1 : last);
        } else if (key == "Escape") {
            if (place == "search")
                QTRY_VERIFY(f.searchBox->text().isEmpty());
            else
                QTRY_VERIFY(f.searchBox->hasFocus());
        } else if (key == "Alt+F") {
            QTRY_VERIFY(f.fileMenu->isVisible());
            f.fileMenu->close();
            QTRY_VERIFY(!f.fileMenu->isVisible());
        }
        // Whatever the key, the window goes on with the same dictionary.
        QVERIFY(st.LastIndex >= last - 1);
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
        ShortcutsTest test(desktop.Missing());
        rc = QTest::qExec(&test, argc, argv);
    }
    return rc;
}

#include "tst_shortcuts.moc"
