// GUI test of editing in the rows, undo and the rows' pop-up commands.

#include <QTest>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;

namespace {

// Remembers which button a yes/no question left as the default.
class DefaultRecordingDialogs : public ScriptedDialogs {
public:
    // One element per question, in the order asked, holding the value passed as the default;
    // deleteRecord expects exactly {false}, meaning that it was asked once with No as the default.
    std::vector<bool> defaultYes;
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, bool yes) override {
        defaultYes.push_back(yes);
        // The base class still gives the answer, so answers queued with QueueYesNo and the record
        // read through Last work as with plain ScriptedDialogs.
        return ScriptedDialogs::AskYesNo(parent, caption, text, yes);
    }
};

// Eight characters more than the 52 that a destination edit takes, so an entry holding it is
// longer than its row can show.
const std::string kLong60(60, 'p');

// Sorted as the collation sorts them; 46 entries in all.
Entries Words() {
    Entries e{{"cat", "kass"}, {"cattle", "veised"}, {"dog", "???"}, {"go", "walk"},
              {"house", ""},   {"long", kLong60}};
    // The "x" puts the 40 generated entries after "long", at indexes 6 to 45, so that they never
    // shift the six words above.
    for (const auto& [s, d] : MakeEntries(40)) e.emplace_back("x" + s, d);
    return e;
}

QStringList Log(MainWindow& f) {
    QStringList out;
    for (const std::string& entry : f.State().UndoLog) out << QString::fromLatin1(entry);
    return out;
}

// The stored bytes, source and destination with a tab between, in the code page rather than
// Unicode. Tests compare these as well as the edit's text, because the two can differ.
QByteArray Entry(MainWindow& f, int i) { return QByteArray::fromStdString(f.State().entries.Get(i)); }

// A copy of the whole list, taken before a change so that a test can show that undo, or a refused
// change, left every entry and its order as they were.
std::vector<std::string> AllEntries(MainWindow& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.State().entries.Count(); ++i) out.push_back(f.State().entries.Get(i));
    return out;
}

// Types text through key events, so that characters outside Latin-1 reach
// the edit as a keyboard would send them.
void Type(QWidget* w, const QString& text) {
    // The events go straight to the widget whether or not it has the focus. The key code stays
    // unknown, so the character is carried by the event's text alone.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

}  // namespace

// Editing in the rows: change handlers, counters, delete, insert, copy,
// paste, undo and the pop-up menu's items.
class EditingTest : public QObject {
    Q_OBJECT

    Fixture fx;
    // Counted by the BeepHook that StartWords sets. One test object runs all the tests, so init
    // has to set it back to zero.
    int beeps = 0;

    // The word list in edit mode, shown and active, beeps counted.
    MainWindow& StartWords(bool editMode = true) {
        // Both files must be there before fx.Start, which opens the dictionary and reads the
        // settings beside it.
        fx.ws->Write("d.wbt", TextDictionary(Words()));
        fx.ws->Write("d.ini", Settings(0, editMode ? "Edit=1\r\n" : ""));
        MainWindow& f = fx.Start();
        f.BeepHook = [this] { ++beeps; };
        f.show();
        // QVERIFY leaves its function with a plain return, which a function returning a reference
        // can't compile, so it sits in a lambda of its own. A failure is recorded there, but
        // StartWords still goes on and returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&f)); }();
        return f;
    }

private slots:
    void init() {
        fx.Init();
        // Replaces the dialogs after Init and before any test starts its window. The static_cast
        // in deleteRecord is valid only because of this line.
        fx.dialogs = std::make_unique<DefaultRecordingDialogs>();
        beeps = 0;
    }
    void cleanup() { fx.Cleanup(); }

    void typingIntoDestination_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("selectAll");  // else the cursor goes to the end
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("definedDelta");
        QTest::newRow("over the undefined marker") << 3 << true << 0 << "house" << QByteArray("dog\thouse") << 1;
        QTest::newRow("every letter deleted") << 4 << false << 4 << "" << QByteArray("go\t") << -1;
        QTest::newRow("into an empty destination") << 5 << false << 0 << "maja" << QByteArray("house\tmaja") << 1;
        QTest::newRow("defined stays defined") << 1 << false << 0 << "ke" << QByteArray("cat\tkasske") << 0;
        QTest::newRow("defined turned into the marker") << 1 << true << 0 << "???" << QByteArray("cat\t???") << -1;
    }
    void typingIntoDestination() {
        QFETCH(int, row);
        QFETCH(bool, selectAll);
        QFETCH(int, backspaces);
        QFETCH(QString, keys);
        QFETCH(QByteArray, entry);
        QFETCH(int, definedDelta);
        MainWindow& f = StartWords();
        MainState& st = f.State();
        const int defined = st.DefinedCount;
        const QByteArray before = Entry(f, row - 1);
        QLineEdit* dest = f.targetEdits[row - 1];
        // The click is what makes a row editable in edit mode; without it the keys sent below
        // would not change the entry.
        QTest::mouseClick(dest, Qt::LeftButton);
        QVERIFY(!dest->isReadOnly());
        if (selectAll)
            dest->selectAll();
        else
            dest->end(false);
        for (int k = 0; k < backspaces; ++k) QTest::keyClick(dest, Qt::Key_Backspace);
        QTest::keyClicks(dest, keys);

        QCOMPARE(Entry(f, row - 1), entry);
        // A run of keystrokes in one row is one change.
        const QString i = QString::number(row - 1);
        QCOMPARE(Log(f), (QStringList{"O\t" + i + "\t" + QString::fromLatin1(before),
                                      "C\t" + i + "\t" + QString::fromLatin1(entry)}));
        QCOMPARE(st.DefinedCount, defined + definedDelta);
        QCOMPARE(LabelText(f, "definedCountLabel"), QString::number(st.DefinedCount));
        QVERIFY(st.Modified);
        QVERIFY(f.undoAction->isEnabled());
        // Typing changes an entry in place, so the last index stays at 45 for the 46 entries.
        QCOMPARE(st.LastIndex, 45);
        QCOMPARE(beeps, 0);
    }

    void lengthLimitBeeps_data() {
        QTest::addColumn<bool>("source");
        QTest::addColumn<int>("width");
        QTest::newRow("source") << true << 30;
        QTest::newRow("destination") << false << 52;
    }
    void lengthLimitBeeps() {
        QFETCH(bool, source);
        QFETCH(int, width);
        MainWindow& f = StartWords();
        QLineEdit* e = source ? f.sourceEdits[0] : f.targetEdits[0];
        QTest::mouseClick(e, Qt::LeftButton);
        e->end(false);
        const int start = static_cast<int>(e->text().size());
        // Two characters past the limit: the limit and each one after beep,
        // and the edit stops at what will be stored.
        QTest::keyClicks(e, QString(width + 2 - start, QLatin1Char('z')));
        // For the source, "cat" has 3 characters, so 30 + 2 - 3 = 29 keys are sent. The 27th fills
        // the edit to 30 and beeps, and the 28th and 29th are refused with a beep each, which
        // makes three. The destination gets there with 50 keys after "kass".
        QCOMPARE(beeps, 3);
        QCOMPARE(e->text().size(), width);
        const QByteArray stored = source ? Entry(f, 0).split('\t')[0] : Entry(f, 0).split('\t')[1];
        QCOMPARE(QString::fromLatin1(stored), e->text());

        // A paste is cut at the same place.
        e->clear();
        // Set back so that the check at the end sees only the paste's beeps. That check asks for
        // at least one, not for an exact number.
        beeps = 0;
        QGuiApplication::clipboard()->setText(QString(width + 8, QLatin1Char('q')));
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e->text(), QString(width, QLatin1Char('q')));
        const QByteArray pasted = source ? Entry(f, 0).split('\t')[0] : Entry(f, 0).split('\t')[1];
        QCOMPARE(pasted, QByteArray(width, 'q'));
        QVERIFY(beeps >= 1);
    }

    void sourceEditKeepsLongDestination() {
        MainWindow& f = StartWords();
        // Index 5 is the entry "long", shown in row 6.
        QLineEdit* source = f.sourceEdits[5];
        QTest::mouseClick(source, Qt::LeftButton);
        source->end(false);
        // A merge may leave an entry longer than a row shows.
        f.State().entries.Put(5, "long\t" + kLong60);
        // Taken after Put, which changes the list directly and logs nothing, so this is the text
        // the log's O entry must hold.
        const QByteArray before = Entry(f, 5);
        QTest::keyClicks(source, QStringLiteral("er"));
        // Only the field typed in changes: the translation keeps all of it.
        QCOMPARE(Entry(f, 5), QByteArray("longer\t") + QByteArray::fromStdString(kLong60));
        // The log keeps the entry as it was, all of it.
        QCOMPARE(Log(f).first(), QString::fromLatin1("O\t5\t" + before));
    }

    // In all three cases the edit's text changes but the list, the log and the Modified flag must
    // not. Only the running file operation is answered with a beep; the other two are silent.
    void changesNotStored_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("edit mode off") << "off";
        QTest::newRow("row past the end") << "past";
        QTest::newRow("file operation running") << "busy";
    }
    void changesNotStored() {
        QFETCH(QString, why);
        MainWindow& f = StartWords(why != "off");
        MainState& st = f.State();
        QLineEdit* dest = f.targetEdits[4];
        if (why == "past") {
            // The top becomes 43, so rows 1 to 3 show the last entries, 43 to 45. Row 5, edited
            // below, would be index 47, where there is no entry.
            st.TopIndex = st.LastIndex - 2;
            f.RefreshRows();
        }
        // Set only after the rows are filled, so that the text change below is the one thing that
        // meets it.
        if (why == "busy") st.Busy = true;
        const std::vector<std::string> before = AllEntries(f);
        // setText also works on a read-only edit, which the case with edit mode off needs, since
        // keys would not reach the text there.
        dest->setText(QStringLiteral("new"));  // as a keystroke would change it
        st.Busy = false;
        QVERIFY(st.UndoLog.empty());
        QVERIFY(!st.Modified);
        QVERIFY(!f.undoAction->isEnabled());
        QVERIFY(AllEntries(f) == before);
        QCOMPARE(beeps, why == "busy" ? 1 : 0);
    }

    void untypableCharactersRefused_data() {
        QTest::addColumn<bool>("searchBox");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beepCount");
        // This Cyrillic letter has no byte in Windows-1252, while the euro sign and the õ on the
        // next line have the bytes 80 and F5 in hexadecimal.
        const QString cyrillic = QString(QChar(0x416));
        const QString euroAndO = QString::fromUtf16(u"\u20AC\u00F5");
        QTest::newRow("typed into a row") << false << false << cyrillic << "kass" << 1;
        // One character without a byte refuses the whole paste: the row keeps "kass" and doesn't
        // become "kassab". In the typed search box case the "c" before the letter is kept, because
        // each key is judged alone.
        QTest::newRow("pasted into a row") << false << true << "ab" + cyrillic << "kass" << 1;
        QTest::newRow("code page characters typed") << false << false << euroAndO << "kass" + euroAndO << 0;
        QTest::newRow("typed into the search box") << true << false << "c" + cyrillic << "c" << 1;
        QTest::newRow("pasted into the search box") << true << true << cyrillic << "" << 1;
    }
    void untypableCharactersRefused() {
        QFETCH(bool, searchBox);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(int, beepCount);
        MainWindow& f = StartWords();
        QLineEdit* e = searchBox ? f.searchBox : f.targetEdits[0];
        if (searchBox)
            e->setFocus();
        else
            QTest::mouseClick(e, Qt::LeftButton);
        // A click puts the cursor where the mouse is, so it is moved to the end for the input to
        // follow the existing text.
        e->end(false);
        if (paste) {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        } else {
            Type(e, input);
        }
        QCOMPARE(e->text(), shown);
        QCOMPARE(beeps, beepCount);
        if (!searchBox) {
            // beepCount also tells whether the input was refused. Zero means accepted: the two
            // characters are stored as one byte each, and the log has its O and C entries.
            // Otherwise entry and log are untouched.
            const QByteArray stored = QByteArray("cat\tkass") + (beepCount ? QByteArray() : QByteArray("\x80\xF5"));
            QCOMPARE(Entry(f, 0), stored);
            QCOMPARE(f.State().UndoLog.size(), beepCount ? 0u : 2u);
        }
    }

    // The row keeps the focus throughout, so this shows that switching the mode takes effect at
    // once on the row in use, with no new click, and that the insert and delete commands follow
    // it.
    void editModeOffMakesTheFocusedRowReadOnly() {
        MainWindow& f = StartWords();
        QLineEdit* dest = f.targetEdits[0];
        QTest::mouseClick(dest, Qt::LeftButton);
        QVERIFY(!dest->isReadOnly());
        f.editOffAction->trigger();
        QVERIFY(f.editOffAction->isChecked());
        QVERIFY(!f.editOnAction->isChecked());
        QVERIFY(!f.insertRecordAction->isEnabled());
        QVERIFY(!f.deleteRecordAction->isEnabled());
        QVERIFY(dest->isReadOnly());
        f.editOnAction->trigger();
        QVERIFY(f.editOnAction->isChecked());
        QVERIFY(!f.editOffAction->isChecked());
        QVERIFY(f.insertRecordAction->isEnabled());
        QVERIFY(!dest->isReadOnly());
        // Off again, typing in the row goes to the search box.
        f.editOffAction->trigger();
        QTest::keyClicks(dest, QStringLiteral("x"));
        QCOMPARE(f.searchBox->text(), QStringLiteral("x"));
        QCOMPARE(Entry(f, 0), QByteArray("cat\tkass"));
        QVERIFY(f.State().UndoLog.empty());
    }

    void deleteRecord_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes deletes") << true;
        QTest::newRow("No keeps") << false;
    }
    void deleteRecord() {
        QFETCH(bool, yes);
        MainWindow& f = StartWords();
        MainState& st = f.State();
        const int defined = st.DefinedCount;
        // With the top at 1, the row number and the index differ from the usual pairing: row 2 is
        // index 1 + 2 - 1 = 2. A command that left out TopIndex would hit cattle instead.
        st.TopIndex = 1;  // dog in row 2
        f.RefreshRows();
        RightClick(f, f.sourceEdits[1]);
        // The answer is queued first because the question is asked and answered inside trigger().
        fx.dialogs->QueueYesNo(yes);
        f.rowDeleteAction->trigger();

        const auto* q = fx.dialogs->Last(ScriptedDialogs::Kind::YesNo);
        QVERIFY(q);
        QCOMPARE(q->caption, QStringLiteral("Please confirm"));
        QCOMPARE(q->text, QStringLiteral("Really delete record \r\ndog -- ????"));
        QCOMPARE(static_cast<DefaultRecordingDialogs&>(*fx.dialogs).defaultYes, std::vector<bool>{false});
        if (!yes) {
            QCOMPARE(st.LastIndex, 45);
            QVERIFY(st.UndoLog.empty());
            QVERIFY(!st.Modified);
            return;
        }
        QCOMPARE(Entry(f, 2), QByteArray("go\twalk"));
        QCOMPARE(RowText(f, "row2Source"), QStringLiteral("go"));
        QCOMPARE(st.LastIndex, 44);
        QCOMPARE(st.DefinedCount, defined);  // "???" defines nothing
        // The counters are the first row's number counted from one (top 1 gives 2), the number of
        // entries, and the number of translated ones.
        QCOMPARE(Counters(f), (QStringList{"2", "45", QString::number(defined)}));
        // The log entry keeps the index and the full text, all that undo needs to put the entry
        // back in its place.
        QCOMPARE(Log(f), QStringList{"D\t2\tdog\t???"});
        QVERIFY(st.Modified);
        // The scroll bar's maximum is the number of entries less the ten rows: 45 - 10 = 35, and
        // 36 again after the undo.
        QCOMPARE(f.scrollBar->maximum(), 35);
        QVERIFY(f.scrollBar->hasFocus());
        QVERIFY(f.undoAction->isEnabled());

        f.undoAction->trigger();
        QCOMPARE(Entry(f, 2), QByteArray("dog\t???"));
        QCOMPARE(st.LastIndex, 45);
        QCOMPARE(f.scrollBar->maximum(), 36);
        QCOMPARE(st.DefinedCount, defined);  // the counters follow the list
        QVERIFY(st.UndoLog.empty());
        QVERIFY(!f.undoAction->isEnabled());
    }

    // Nine entries are left for ten rows, so entries less rows would be -1; the maximum must stop
    // at 0 and the tenth row must be blank.
    void deleteOfTenEntriesKeepsScrollMaximumAtZero() {
        fx.ws->Write("d.wb", BinaryDictionary(MakeEntries(10)));
        fx.ws->Write("d.ini", Settings(0, "Edit=1\r\n"));
        MainWindow& f = fx.Start();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::mouseClick(f.targetEdits[9], Qt::LeftButton);
        fx.dialogs->QueueYesNo(true);
        f.deleteRecordAction->trigger();
        QCOMPARE(f.State().LastIndex, 8);
        QCOMPARE(f.scrollBar->maximum(), 0);
        QCOMPARE(RowText(f, "row10Source"), QString());
    }

    // The only entry deleted comes back with one undo.
    void deleteOfTheOnlyEntryIsUndone() {
        fx.ws->Write("d.wb", BinaryDictionary(MakeEntries(1)));
        fx.ws->Write("d.ini", Settings(0, "Edit=1\r\n"));
        MainWindow& f = fx.Start();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const QString word = RowText(f, "row1Source");
        QTest::mouseClick(f.targetEdits[0], Qt::LeftButton);
        fx.dialogs->QueueYesNo(true);
        f.deleteRecordAction->trigger();
        // -1 is the last index of an empty list. Undo has to work from this state too, where no
        // row shows an entry.
        QCOMPARE(f.State().LastIndex, -1);
        QCOMPARE(RowText(f, "row1Source"), QString());
        f.undoAction->trigger();
        QCOMPARE(f.State().LastIndex, 0);
        QCOMPARE(RowText(f, "row1Source"), word);
        QCOMPARE(Counters(f), (QStringList{"1", "1", "1"}));
        QVERIFY(!f.undoAction->isEnabled());
    }

    // SelectedRow counts from one, and 0 means that no row was chosen. With the top at 3, a 0
    // taken as a row would give index 3 + 0 - 1 = 2, a real entry, so a missing check would show
    // as a changed list.
    void deleteAndInsertWaitForASelectedRow() {
        MainWindow& f = StartWords();
        QCOMPARE(f.State().SelectedRow, 0);
        f.State().TopIndex = 3;
        f.RefreshRows();
        f.deleteRecordAction->trigger();  // no question is asked
        f.insertRecordAction->trigger();
        QCOMPARE(f.State().LastIndex, 45);
        QVERIFY(f.State().UndoLog.empty());
        QVERIFY(!f.State().Modified);
    }

    void insertRecord_data() {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<QByteArray>("inserted");
        QTest::newRow("common beginning") << 0 << 1 << false << QByteArray("cat\t???");
        QTest::newRow("nothing in common") << 0 << 4 << true << QByteArray("\t???");
        QTest::newRow("last entry") << 36 << 10 << true << QByteArray("???\t???");
    }
    void insertRecord() {
        QFETCH(int, top);
        QFETCH(int, row);
        QFETCH(bool, popup);
        QFETCH(QByteArray, inserted);
        MainWindow& f = StartWords();
        MainState& st = f.State();
        const int defined = st.DefinedCount;
        const std::vector<std::string> before = AllEntries(f);
        st.TopIndex = top;
        f.RefreshRows();
        // The pop-up menu and the main command must give the same result, so the cases are spread
        // over both.
        if (popup) {
            RightClick(f, f.targetEdits[row - 1]);
            f.rowInsertAction->trigger();
        } else {
            QTest::mouseClick(f.targetEdits[row - 1], Qt::LeftButton);
            f.insertRecordAction->trigger();
        }
        // The new entry stands at its place in the order, and the view shows it.
        int i = 0;
        while (i <= st.LastIndex && Entry(f, i) != inserted) ++i;
        QVERIFY(i <= st.LastIndex);
        // Equal neighbours are allowed, hence <= 0 and not < 0.
        if (i > 0) QVERIFY(st.entries.Compare(st.entries.View(i - 1), st.entries.View(i)) <= 0);
        if (i < st.LastIndex) QVERIFY(st.entries.Compare(st.entries.View(i), st.entries.View(i + 1)) <= 0);
        QCOMPARE(Log(f), QStringList{QStringLiteral("I\t%1\t").arg(i) + QString::fromLatin1(inserted)});
        QCOMPARE(st.LastIndex, 46);
        // The view is ten rows, so the entry is visible from TopIndex to TopIndex + 9. This also
        // lets the single undo below reverse the insert at once, where an entry out of view would
        // first be scrolled to.
        QVERIFY(i >= st.TopIndex && i <= st.TopIndex + 9);
        QCOMPARE(st.DefinedCount, defined);
        QCOMPARE(f.scrollBar->maximum(), 37);
        QVERIFY(st.Modified);
        QCOMPARE(RowText(f, qPrintable(QStringLiteral("row%1Target").arg(i - st.TopIndex + 1))), QStringLiteral("???"));

        f.undoAction->trigger();
        QCOMPARE(st.LastIndex, 45);
        QVERIFY(AllEntries(f) == before);
        QCOMPARE(f.scrollBar->maximum(), 36);
        QVERIFY(!f.undoAction->isEnabled());
    }

    // A paste replaces the field's text. On a source it leaves the destination alone, so house
    // with no translation becomes kass with none and the count stays. Pasting the text already
    // there is no change: nothing logged, Modified still false.
    void copyAndPaste_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("definedDelta");
        QTest::addColumn<bool>("modified");
        QTest::newRow("onto the undefined marker, counted once") << "row3Target" << QByteArray("dog\tkass") << 1 << true;
        QTest::newRow("onto an empty destination") << "row5Target" << QByteArray("house\tkass") << 1 << true;
        QTest::newRow("onto a defined destination") << "row4Target" << QByteArray("go\tkass") << 0 << true;
        QTest::newRow("onto a source") << "row5Source" << QByteArray("kass\t") << 0 << true;
        QTest::newRow("onto the same text") << "row1Target" << QByteArray("cat\tkass") << 0 << false;
    }
    void copyAndPaste() {
        QFETCH(QString, target);
        QFETCH(QByteArray, entry);
        QFETCH(int, definedDelta);
        QFETCH(bool, modified);
        MainWindow& f = StartWords();
        MainState& st = f.State();
        const int defined = st.DefinedCount;
        RightClick(f, f.targetEdits[0]);
        f.rowCopyAction->trigger();
        QCOMPARE(st.CopiedRecord, std::string("kass"));

        auto* edit = f.findChild<QLineEdit*>(target);
        // RowOf counts from one; with the top at 0, the row less one is the entry's index.
        const int i = f.RowOf(edit) - 1;
        RightClick(f, edit);
        f.rowPasteAction->trigger();
        QCOMPARE(edit->text(), QStringLiteral("kass"));
        QCOMPARE(Entry(f, i), entry);
        QCOMPARE(st.DefinedCount, defined + definedDelta);
        QCOMPARE(LabelText(f, "definedCountLabel"), QString::number(st.DefinedCount));
        QCOMPARE(st.Modified, modified);
        // A paste is logged like typing, as one O and one C entry.
        QCOMPARE(st.UndoLog.size(), modified ? 2u : 0u);
        QCOMPARE(beeps, 0);
    }

    void popupItems_data() {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<bool>("copied");
        QTest::newRow("edit mode on, nothing copied") << true << false;
        QTest::newRow("edit mode on, copied") << true << true;
        QTest::newRow("edit mode off, nothing copied") << false << false;
        QTest::newRow("edit mode off, copied") << false << true;
    }
    void popupItems() {
        QFETCH(bool, editMode);
        QFETCH(bool, copied);
        MainWindow& f = StartWords(editMode);
        MainState& st = f.State();
        // Set directly, so that the case with edit mode off needs no copy made beforehand.
        if (copied) st.CopiedRecord = "kass";
        RightClick(f, f.targetEdits[2]);
        QVERIFY(f.rowCopyAction->isEnabled());  // copying changes nothing
        QCOMPARE(f.rowDeleteAction->isEnabled(), editMode);
        QCOMPARE(f.rowInsertAction->isEnabled(), editMode);
        // Paste depends only on whether something was copied, unlike delete and insert, which
        // follow edit mode.
        QCOMPARE(f.rowPasteAction->isEnabled(), copied);
        if (editMode) return;
        // Chosen anyway (paste stays offered while something is copied): each
        // only beeps.
        f.onRowPaste();
        f.onRowDelete();
        f.onRowInsert();
        // One beep for each of the three calls, with or without something copied.
        QCOMPARE(beeps, 3);
        QCOMPARE(st.CopiedRecord, copied ? std::string("kass") : std::string());
        // Copy works while browsing, into the system's clipboard too.
        f.onRowCopy();
        QCOMPARE(st.CopiedRecord, std::string("???"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("???"));
        QCOMPARE(Entry(f, 2), QByteArray("dog\t???"));
        QCOMPARE(st.LastIndex, 45);
        QVERIFY(st.UndoLog.empty());
    }

    void undoOfThreeEditsRestoresTheFirstText() {
        MainWindow& f = StartWords();
        QLineEdit* dest = f.targetEdits[3];
        for (const char* word : {"run", "jooksma", "minema"}) {
            QTest::mouseClick(dest, Qt::LeftButton);
            dest->selectAll();
            QTest::keyClicks(dest, QString::fromLatin1(word));
        }
        // Edits of the same row merge even with a click between them: the O entry keeps the first
        // text, "walk", and the C entry is replaced by the newest. One undo therefore goes back to
        // "walk" and not to "jooksma".
        QCOMPARE(Log(f), (QStringList{"O\t3\tgo\twalk", "C\t3\tgo\tminema"}));
        f.undoAction->trigger();
        QCOMPARE(Entry(f, 3), QByteArray("go\twalk"));
        QCOMPARE(RowText(f, "row4Target"), QStringLiteral("walk"));
        QVERIFY(f.State().UndoLog.empty());
        QVERIFY(!f.undoAction->isEnabled());
        f.onUndo();  // nothing left: nothing happens
        QCOMPARE(Entry(f, 3), QByteArray("go\twalk"));
    }

    void undoMovesTheViewFirst() {
        MainWindow& f = StartWords();
        MainState& st = f.State();
        QLineEdit* dest = f.targetEdits[1];
        QTest::mouseClick(dest, Qt::LeftButton);
        dest->end(false);
        QTest::keyClicks(dest, QStringLiteral("d"));
        QCOMPARE(Entry(f, 1), QByteArray("cattle\tveisedd"));

        f.searchBox->setText(QStringLiteral("xdaa"));
        // Index 36 is the last possible top for 46 entries, so the view covers 36 to 45 and the
        // edited entry at index 1 is out of sight.
        QCOMPARE(st.TopIndex, 36);
        QCOMPARE(st.UndoLog.size(), 2u);  // refilling the rows logs nothing

        f.undoAction->trigger();  // shows the change, reverses nothing
        // The top moves to the changed entry's own index, which puts it in row 1 although it was
        // edited in row 2. The log must still hold both entries, or the second undo would have
        // nothing to reverse.
        QCOMPARE(st.TopIndex, 1);
        QCOMPARE(RowText(f, "row1Target"), QStringLiteral("veisedd"));
        QCOMPARE(st.UndoLog.size(), 2u);
        QVERIFY(f.undoAction->isEnabled());
        QCOMPARE(f.scrollBar->value(), 1);

        f.undoAction->trigger();
        QCOMPARE(Entry(f, 1), QByteArray("cattle\tveised"));
        QCOMPARE(RowText(f, "row1Target"), QStringLiteral("veised"));
        QVERIFY(!f.undoAction->isEnabled());
        QVERIFY(st.Modified);  // undo does not clear it
    }

    // The journal holds exactly the changes that reached the saved
    // dictionary: written with the save, and nothing of what was declined.
    void journalHoldsWhatWasSaved_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved at closing") << true;
        QTest::newRow("declined at closing") << false;
    }
    void journalHoldsWhatWasSaved() {
        QFETCH(bool, save);
        MainWindow& f = StartWords();
        QLineEdit* dest = f.targetEdits[2];
        QTest::mouseClick(dest, Qt::LeftButton);
        dest->selectAll();
        QTest::keyClicks(dest, QStringLiteral("koer"));
        QTest::mouseClick(f.targetEdits[0], Qt::LeftButton);
        f.insertRecordAction->trigger();
        QVERIFY(!fx.ws->Exists("d.usr"));  // nothing saved yet
        fx.dialogs->QueueAnswer(save ? Answer::Yes : Answer::No);
        // Both answers are queued before close(), which asks whether to save and then for the file
        // name while it runs.
        if (save) fx.dialogs->QueueSave(fx.ws->Path("d.wbt"), 2);  // a text dictionary: Save As, its own name
        QVERIFY(f.close());
        if (!save) {
            QVERIFY(!fx.ws->Exists("d.usr"));
            return;
        }
        // The log is written in the order of the changes, each entry ending in CR LF, with an
        // empty line closing the group. An index is the one valid when its change was made: the
        // insert at 0 came after the edit at 2.
        QCOMPARE(fx.ws->Read("d.usr"), std::string("O\t2\tdog\t???\r\nC\t2\tdog\tkoer\r\nI\t0\tcat\t???\r\n\r\n"));
    }

    void undoOfDeleteAndInsertInOrder() {
        MainWindow& f = StartWords();
        MainState& st = f.State();
        const std::vector<std::string> before = AllEntries(f);
        QTest::mouseClick(f.targetEdits[0], Qt::LeftButton);  // cat
        f.insertRecordAction->trigger();                          // cat ??? at 0, before cat kass
        // The insert moved every later entry down by one, so cattle is now at index 2 and in row
        // 3.
        QTest::mouseClick(f.targetEdits[2], Qt::LeftButton);  // cattle
        fx.dialogs->QueueYesNo(true);
        f.deleteRecordAction->trigger();
        QCOMPARE(Log(f), (QStringList{"I\t0\tcat\t???", "D\t2\tcattle\tveised"}));
        // The newest change must go first. Taking out index 0 before cattle is put back at index 2
        // would leave cattle behind dog. Both entries are in view, so each undo reverses a change
        // at once and two are enough.
        f.undoAction->trigger();
        f.undoAction->trigger();
        QCOMPARE(st.LastIndex, 45);
        QVERIFY(AllEntries(f) == before);
    }
};

// The widgets need the full application object that QTEST_MAIN creates. The moc file is included
// after it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// file.
QTEST_MAIN(EditingTest)
#include "tst_editing.moc"
