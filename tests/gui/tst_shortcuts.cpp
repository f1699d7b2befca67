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
#include "mainwindow/WordFinder.h"
#include "XServer.h"
#include "dictionary/Editing.h"
#include "dictionary/Entries.h"
#include "speech/Speaker.h"

using namespace vadrel;
using namespace vadrel::test;

namespace {

// Takes down what it is asked to say instead of speaking.
class RecordingSpeaker : public Speaker {
public:
    std::vector<std::pair<std::string, std::string>> said;  // text, language
    SpeechProblem CanSpeak(const std::string&) override { return SpeechProblem::None; }
    void Speak(const std::string& text, const std::string& language) override { said.emplace_back(text, language); }
};

}  // namespace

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

    // The keys of copying, finding and speaking, from the search box and
    // from a row being browsed, where a line edit's own bindings could take
    // them first.
    void everydayKeysWorkFromSearchBoxAndRows_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("key");
        for (const char* place : {"search", "browsed"})
            for (const char* key : {"Ctrl+Shift+C", "Ctrl+Shift+F", "F3", "Shift+F3", "Ctrl+F", "Ctrl+Shift+R"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(place, key))) << place << key;
    }
    void everydayKeysWorkFromSearchBoxAndRows() {
        QFETCH(QString, place);
        QFETCH(QString, key);
        MainWindow& f = Ready(place);
        if (QTest::currentTestFailed()) return;
        RecordingSpeaker speaker;
        f.SetSpeaker(&speaker);
        // Without "Exact words" the translations' search finds "aa" (and,
        // with an empty box, every entry).
        f.exactWordsCheckBox->setChecked(false);
        MainState& st = f.State();
        QWidget* keyboard = QApplication::focusWidget();
        QVERIFY(keyboard == (place == "search" ? static_cast<QWidget*>(f.searchBox) : f.targetEdits[2]));
        const int32_t marked = SelectedEntry(st);
        QVERIFY(marked >= 0);
        std::string_view source, destination;
        const std::string entry = st.entries.Get(marked);
        SplitEntry(entry, source, destination);
        const int32_t top = st.TopIndex;
        const QString boxText = f.searchBox->text();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        const QKeyCombination pressed = QKeySequence(key)[0];
        QTest::keyClick(keyboard, pressed.key(), pressed.keyboardModifiers());

        if (key == "Ctrl+Shift+C") {
            QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(destination));
        } else if (key == "Ctrl+Shift+F") {
            QTRY_VERIFY(f.findAllDock->isVisible());
            QVERIFY(!f.FindAllHits().empty());
            QCOMPARE(f.findAllCountLabel->text(), QStringLiteral("%1 hit(s)").arg(f.FindAllHits().size()));
        } else if (key == "F3" || key == "Shift+F3") {
            // The translations' search from row 1, marked where it stops.
            QTRY_VERIFY(f.finder->Marked() == st.TopIndex);
            QVERIFY(st.TopIndex != top);
            QCOMPARE(f.searchBox->text(), boxText);
        } else if (key == "Ctrl+F") {
            QTRY_VERIFY(f.searchBox->hasFocus());
            QCOMPARE(f.searchBox->selectedText(), boxText);
        } else if (key == "Ctrl+Shift+R") {
            QTRY_COMPARE(speaker.said.size(), std::size_t(1));
            const bool translation = place == "browsed";  // the keyboard is in row 3's translation
            QCOMPARE(speaker.said[0].first, std::string(translation ? destination : source));
            QCOMPARE(speaker.said[0].second, std::string(translation ? "et" : "en"));
        }
        QCOMPARE(st.LastIndex, 39);
        f.SetSpeaker(nullptr);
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
