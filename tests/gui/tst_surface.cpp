// GUI test of the editing surface: an empty dictionary's first entry, a
// field edit that leaves the other field whole, a format change on save, the
// keyboard after a rename, the row marker after a font change, and the
// keyboard's place after a dictionary is opened.

#include <QTest>

#include "GuiTestUtil.h"
#include "dictionary/Editing.h"
#include "storage/DictionaryFiles.h"

using namespace vadrel;
using namespace vadrel::test;

namespace {

// Takes the zero-based index of an entry and gives its stored form, source and target joined by a
// tab. Rows on screen count from 1 instead, so row r is sourceEdits[r - 1], and with the list
// scrolled it need not show entry r - 1.
QByteArray Entry(MainWindow& f, int i) { return QByteArray::fromStdString(f.State().entries.Get(i)); }

// Waits until the window is active, not merely exposed, because the tests that call this go on to
// check which widget has the keyboard focus, and a window that is not active gives it to none.
void ShowAndActivate(MainWindow& f) {
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
}

// Sorted as the collation sorts them: "heavy" is the seventh entry.
Entries Words() {
    Entries e{{"able", "võimeline"}, {"about", "umbes"}, {"above", "üleval"}, {"act", "tegu"},
              {"add", "lisama"},     {"and", "ja"},      {"heavy", "raske"},  {"hello", "tere"},
              {"help", "abi"},       {"here", "siin"}};
    // The "x" puts the generated words after "here", so they lengthen the list without moving
    // "heavy" from index 6.
    for (const auto& [s, d] : MakeEntries(30)) e.emplace_back("x" + s, d);
    return e;
}

}  // namespace

// The slots share only fx, which init and cleanup set up and tear down around each test and each
// data row. Answers to dialogs are queued before the action that needs them is triggered, because
// the action runs its dialogs before trigger returns.
class SurfaceTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // File > New of name, its properties dialog cancelled, editing on.
    MainWindow& NewDictionary(const QString& name) {
        MainWindow& f = fx.Start();
        ShowAndActivate(f);
        fx.dialogs->QueueSave(fx.ws->Path(name), 1);
        // Cancelling the properties dialog must not undo File > New: the caller goes on to edit
        // the dictionary that was just made.
        fx.dialogs->QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
        f.newAction->trigger();
        f.editOnAction->trigger();
        // QVERIFY expands to a plain return on failure, which does not compile in a method
        // returning a reference. The void lambda, called on the spot, gives it something to return
        // from.
        [&] { QVERIFY(f.State().EditMode); }();
        return f;
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void emptyDictionaryTakesItsFirstEntry_data() {
        QTest::addColumn<bool>("insert");  // else typed straight into row 1
        QTest::newRow("Insert") << true;
        QTest::newRow("typing") << false;
    }
    // Both data rows must end in the same state: Insert first makes a placeholder entry and fills
    // it, while typing has to create the entry by itself.
    void emptyDictionaryTakesItsFirstEntry() {
        QFETCH(bool, insert);
        MainWindow& f = NewDictionary(QStringLiteral("mywords.wb"));
        MainState& st = f.State();
        // LastIndex is the index of the last entry, not a count: -1 when the list is empty, 0 with
        // one entry.
        QCOMPARE(st.LastIndex, -1);
        QLineEdit* source = f.sourceEdits[0];
        QTest::mouseClick(source, Qt::LeftButton);
        QVERIFY(source->hasFocus());
        if (insert) {
            QTest::keyClick(source, Qt::Key_Insert);
            QCOMPARE(st.LastIndex, 0);
            QCOMPARE(Entry(f, 0), QByteArray("???\t???"));
            QTRY_VERIFY(f.sourceEdits[0]->hasFocus());
            f.sourceEdits[0]->selectAll();
        }
        QTest::keyClicks(f.sourceEdits[0], QStringLiteral("hello"));
        QTest::keyClick(f.sourceEdits[0], Qt::Key_Tab);
        QVERIFY(f.targetEdits[0]->hasFocus());
        f.targetEdits[0]->selectAll();
        QTest::keyClicks(f.targetEdits[0], QStringLiteral("tere"));
        QTest::keyClick(f.targetEdits[0], Qt::Key_Escape);

        QCOMPARE(st.LastIndex, 0);
        QCOMPARE(Entry(f, 0), QByteArray("hello\ttere"));
        QCOMPARE(Counters(f), (QStringList{"1", "1", "1"}));
        QVERIFY(st.Modified);
        QVERIFY(f.isWindowModified());
        QVERIFY(f.undoAction->isEnabled());
        // The four characters are I, a tab, 0 and a tab. Typing into the empty dictionary must
        // therefore log the same kind of undo record for index 0 as Insert does.
        QCOMPARE(QString::fromStdString(st.UndoLog.front()).left(4), QStringLiteral("I\t0\t"));

        // One save has to write two files: the dictionary itself and, checked below, the journal
        // mywords.usr with the new entry in it.
        QTest::keyClick(f.searchBox, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!st.Modified);
        QCOMPARE(fx.ws->Read("mywords.wb").size(), std::size_t{84});
        QVERIFY(fx.ws->Read("mywords.usr").find("hello\ttere") != std::string::npos);
    }

    // The 32-character source is longer than its field accepts. An edit of the target must change
    // only the target half of the stored entry; rebuilding the entry from both fields could cut
    // the source.
    void editingOneFieldLeavesTheOtherWhole() {
        const std::string longSource(32, 's');
        fx.ws->Write("d.wbt", TextDictionary({{"aaa", "x"}, {longSource, "pikk"}, {"zzz", "y"}}));
        fx.ws->Write("d.ini", Settings(0, "Edit=1\r\n"));
        MainWindow& f = fx.Start();
        ShowAndActivate(f);
        QLineEdit* target = f.targetEdits[1];
        QTest::mouseClick(target, Qt::LeftButton);
        target->end(false);
        QTest::keyClicks(target, QStringLiteral("!"));
        QCOMPARE(Entry(f, 1), QByteArray::fromStdString(longSource + "\tpikk!"));
        // The row's tooltip shows the text as it is stored.
        QCOMPARE(f.sourceEdits[1]->toolTip(), QString::fromStdString(longSource));

        // The field typed in is limited to what a row holds.
        QLineEdit* source = f.sourceEdits[1];
        QTest::mouseClick(source, Qt::LeftButton);
        source->end(false);
        QTest::keyClick(source, Qt::Key_Backspace);
        // One Backspace on the full 32 characters would leave 31. That 29 remain shows the field
        // worked on the first 30 and lost one of those.
        QCOMPARE(Entry(f, 1), QByteArray::fromStdString(std::string(29, 's') + "\tpikk!"));
    }

    void savedTextFormatTakesThePlaceOfTheBinary() {
        fx.ws->Write("en_et.wb", BinaryDictionary(MakeEntries(12)));
        fx.ws->Write("en_et.ini", Settings());
        fx.ws->Write("long.txt", std::string(40, 'w') + "\tpikk\r\n");
        MainWindow& f = fx.Start();
        fx.dialogs->QueueOpen(fx.ws->Path("long.txt"));
        fx.dialogs->QueueMessage();  // the statistics
        f.importAction->trigger();
        // The 12 entries had indexes 0 to 11, so the imported word makes the last index 12. The
        // cut word is still added.
        QCOMPARE(f.State().LastIndex, 12);
        // The import's statistics count and name the word it cut.
        const QString statistics = fx.dialogs->asked.back().text;
        QVERIFY2(statistics.contains(QStringLiteral("1 words (source cut")), qPrintable(statistics));
        QVERIFY2(statistics.contains(QStringLiteral("line 1: \"") + QString(40, QLatin1Char('w'))), qPrintable(statistics));
        fx.dialogs->QueueAnswer(Answer::Yes);  // save as en_et.wbt
        f.saveAction->trigger();
        QVERIFY(fx.dialogs->asked.back().text.contains(QStringLiteral("en_et.wb.bak")));
        QVERIFY(!f.State().Modified);
        QCOMPARE(QFileInfo(QString::fromStdString(f.State().CurrentFile)).fileName(), QStringLiteral("en_et.wbt"));
        // The old file is kept aside; what opens next is what was saved.
        QVERIFY(!fx.ws->Exists("en_et.wb"));
        // The backup must be the old file byte for byte, with the 12 original entries and without
        // the imported one.
        QCOMPARE(fx.ws->Read("en_et.wb.bak"), BinaryDictionary(MakeEntries(12)));
        // The first window has to be gone before the second starts, so that what the second shows
        // can only come from the files on disk.
        DestroyAndCheck(fx.form);
        MainWindow& next = fx.Start();
        QCOMPARE(QFileInfo(QString::fromStdString(next.State().CurrentFile)).fileName(), QStringLiteral("en_et.wbt"));
        QCOMPARE(next.State().LastIndex, 12);
    }

    // Saving as other.wbt would put it beside other.wb, and both would use other.ini. The window
    // must refuse with one message naming that file, write nothing, and keep d.wb as the current
    // file.
    void anotherDictionaryOfTheOtherFormatIsNotShared() {
        fx.ws->Write("d.wb", BinaryDictionary(MakeEntries(5)));
        fx.ws->Write("d.ini", Settings());
        QVERIFY(QDir(fx.ws->Path({})).mkdir("more"));
        fx.ws->Write("more/other.wb", BinaryDictionary(MakeEntries(3)));
        fx.ws->Write("more/other.ini", Settings(2));
        MainWindow& f = fx.Start();
        fx.dialogs->QueueSave(fx.ws->Path("more/other.wbt"), 2);
        fx.dialogs->QueueMessage();
        f.saveAsAction->trigger();
        QCOMPARE(fx.dialogs->Count(ScriptedDialogs::Kind::Information), 1);
        QVERIFY(fx.dialogs->asked.back().text.contains(QStringLiteral("other.ini")));
        QVERIFY(!fx.ws->Exists("more/other.wbt"));
        QCOMPARE(fx.ws->Read("more/other.ini"), Settings(2));
        QCOMPARE(QFileInfo(QString::fromStdString(f.State().CurrentFile)).fileName(), QStringLiteral("d.wb"));
    }

    void keyboardGoesWithTheRenamedEntry() {
        fx.ws->Write("d.wbt", TextDictionary(Words()));
        fx.ws->Write("d.ini", Settings(0, "Edit=1\r\n"));
        MainWindow& f = fx.Start();
        ShowAndActivate(f);
        QLineEdit* heavy = f.sourceEdits[6];
        QCOMPARE(heavy->text(), QStringLiteral("heavy"));
        QTest::mouseClick(heavy, Qt::LeftButton);
        QTest::keyClick(heavy, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(heavy, QStringLiteral("abacus"));
        // Down ends the edit. "abacus" sorts before "able", so the entry goes from index 6 to
        // index 0, and the keyboard must go with it instead of moving to the row below.
        QTest::keyClick(heavy, Qt::Key_Down);
        // Asks for the focused widget instead of using heavy again: the fields belong to rows, and
        // after the move another row may show the entry.
        auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(focused);
        QCOMPARE(focused->text(), QStringLiteral("abacus"));
        // RowOf gives 0 for a widget that is in no row, so this rules out the search box and other
        // fields.
        QVERIFY(f.RowOf(focused) != 0 && f.IsSourceEdit(focused));
        QCOMPARE(f.State().SelectedRow, f.RowOf(focused));
        QCOMPARE(f.rowMarker->y(), focused->y());
    }

    void rowMarkerFollowsItsRowAfterAFontChange() {
        MainWindow& f = fx.StartWith(40);
        ShowAndActivate(f);
        QTest::mouseClick(f.sourceEdits[9], Qt::LeftButton);
        QCOMPARE(f.State().SelectedRow, 10);
        FontDesc big = f.State().SourceFont;
        big.Size = 28;
        f.ApplySourceFont(big);
        FontDesc dest = f.State().DestFont;
        dest.Size = 20;
        f.ApplyDestFont(dest);
        const int r = f.State().SelectedRow;
        // Larger fonts can leave fewer rows on screen. If row 10 is gone, the selection must be 0
        // and the marker hidden; if it is still there, the marker must have moved to its new
        // height.
        if (r == 0) {
            QVERIFY(f.rowMarker->isHidden());
        } else {
            QCOMPARE(r, 10);
            QVERIFY(f.rowMarker->isVisible());
            QCOMPARE(f.rowMarker->y(), f.sourceEdits[9]->y());
        }
        // A scroll keeps the marker beside the row the commands act on.
        QTest::keyClick(f.searchBox, Qt::Key_Down);
        QCOMPARE(f.rowMarker->isVisible(), f.State().SelectedRow != 0);
        if (f.State().SelectedRow != 0)
            QCOMPARE(f.rowMarker->y(), f.sourceEdits[f.State().SelectedRow - 1]->y());
    }

    void highlightMarkerAndRowCommandsAreOneRow() {
        MainWindow& f = fx.StartWith(40);
        ShowAndActivate(f);
        QTest::mouseClick(f.sourceEdits[1], Qt::LeftButton);
        QCOMPARE(f.State().SelectedRow, 2);
        QTest::keyClick(f.sourceEdits[1], Qt::Key_Escape);
        QTRY_VERIFY(f.searchBox->hasFocus());
        QTest::keyClicks(f.searchBox, QStringLiteral("abf"));
        // Which row shows "abf" depends on how far the list scrolled, so the row is taken from the
        // state. The field's text, its "marked" property, the marker's height and the entry the
        // commands use must then all agree with it.
        const int r = f.State().SelectedRow;
        QVERIFY(r >= 1);
        QCOMPARE(f.sourceEdits[r - 1]->text(), QStringLiteral("abf"));
        QVERIFY(f.sourceEdits[r - 1]->property("marked").toBool());
        QCOMPARE(f.rowMarker->y(), f.sourceEdits[r - 1]->y());
        QCOMPARE(Entry(f, SelectedEntry(f.State())), QByteArray("abf\tdabf"));
        // A row chosen with the mouse takes the mark away from the other.
        const int other = r == 5 ? 6 : 5;
        // The expression above picks row 5, or row 6 when r is already 5, so this click lands on a
        // different row in either case.
        QTest::mouseClick(f.sourceEdits[other - 1], Qt::LeftButton);
        QCOMPARE(f.State().SelectedRow, other);
        QVERIFY(!f.sourceEdits[r - 1]->property("marked").toBool());
    }

    void rowMenuOpensAtThePointer() {
        MainWindow& f = fx.StartWith(20);
        ShowAndActivate(f);
        QLineEdit* e = f.targetEdits[4];
        // Only the press is sent, because the menu is expected on press; the release follows once
        // the menu is closed. The point lies off the field's corner, so a menu placed by the field
        // instead of the pointer would fail the comparison.
        QTest::mousePress(e, Qt::RightButton, {}, QPoint(10, 5));
        QTRY_VERIFY(f.rowMenu->isVisible());
        QCOMPARE(f.rowMenu->pos(), e->mapToGlobal(QPoint(10, 5)));
        f.rowMenu->close();
        QTest::mouseRelease(e, Qt::RightButton, {}, QPoint(10, 5));
    }

    void exactWordsTickIsDrawnAsEnabled() {
        MainWindow& f = fx.StartWith(5);
        const QPalette p = f.exactWordsCheckBox->palette();
        QVERIFY(f.exactWordsCheckBox->isEnabled());
        // The tick is drawn in Text on Base: the two must differ.
        QVERIFY(p.color(QPalette::Text) != p.color(QPalette::Base));
    }

    // Two temporary folders stand in for the installed files and the user's data, so the sample's
    // copy stays out of the real home folder. XDG_DATA_HOME is set before the window is made and
    // put back after the second window has opened the sample.
    void keyboardInTheSearchBoxAfterTheSample() {
        QTemporaryDir installed, data;
        QVERIFY(installed.isValid() && data.isValid());
        WriteBytes(installed.filePath("en_et.wb"), BinaryDictionary(MakeEntries(20)));
        WriteBytes(installed.filePath("en_et.ini"), Settings());
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        // Builds the window by hand because the folder for the first open has to be set before
        // StartUp runs.
        fx.form = std::make_unique<MainWindow>(*fx.dialogs);
        fx.form->SetFirstOpenFolder(installed.path());
        fx.form->StartUp();
        MainWindow& f = *fx.form;
        ShowAndActivate(f);
        QVERIFY(f.welcomePanel && f.welcomePanel->sampleButton);
        QTest::mouseClick(f.welcomePanel->sampleButton, Qt::LeftButton);
        QCOMPARE(f.State().LastIndex, 19);
        // The cast gives both sides the type QWidget*, which the comparison template needs, and
        // the retry allows for focus that arrives through the event loop.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.searchBox));

        // Saved in the text format, the user's copy opens as that next time.
        const std::string longEntry = "aaa" + std::string(29, 'l') + "\tpikk";
        f.State().entries.Put(0, longEntry);
        // Put changes the list directly, past the window's own editing, so the test marks the
        // dictionary as changed itself.
        f.State().Modified = true;
        fx.dialogs->QueueAnswer(Answer::Yes);
        f.saveAction->trigger();
        const QString saved = QString::fromStdString(f.State().CurrentFile);
        QVERIFY(saved.endsWith(QStringLiteral(".wbt")));
        DestroyAndCheck(fx.form);
        fx.form = std::make_unique<MainWindow>(*fx.dialogs);
        fx.form->SetFirstOpenFolder(installed.path());
        fx.form->StartUp();
        QVERIFY(fx.form->welcomePanel && fx.form->welcomePanel->sampleButton);
        // This second click must open the user's saved .wbt, not make a new copy of the installed
        // sample, which would lose the long entry.
        QTest::mouseClick(fx.form->welcomePanel->sampleButton, Qt::LeftButton);
        qputenv("XDG_DATA_HOME", oldData);
        QCOMPARE(QString::fromStdString(fx.form->State().CurrentFile), saved);
        QCOMPARE(fx.form->State().entries.Get(0), longEntry);
    }
};

// Supplies main with a QApplication. The .moc include below is needed because the Q_OBJECT class
// is defined in a .cpp file and not in a header.
QTEST_MAIN(SurfaceTest)
#include "tst_surface.moc"
