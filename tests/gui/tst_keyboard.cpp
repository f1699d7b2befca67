// GUI test of the keyboard and the focus.

#include <QMenuBar>
#include <QTest>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;

// The keyboard and the focus: the search box's keys, the rows' keys, Tab,
// the menus' letters and Ctrl+Z, and what a right click or a returning
// focus leaves alone.
class KeyboardTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // Opens a window on generated entries and returns once it is active, since a key or focus
    // check needs an active window. The bookmark becomes the first visible entry:
    // rowKeysWithEditingOn passes its start here and finds it in TopIndex.
    MainWindow& Shown(int entries, bool editMode, int bookmark = 0) {
        MainWindow& f = fx.StartWith(entries, false, Settings(bookmark, editMode ? "Edit=1\r\n" : ""));
        f.show();
        // QVERIFY returns from the enclosing function on failure with a bare return, which would
        // not compile in a function that returns a reference. The lambda takes that return, so a
        // failure is recorded but Shown still goes on to return the window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&f)); }();
        return f;
    }

    // The source text of entry i, counted from 0. The list is always built with 100 entries, so i
    // must stay below 100.
    static QString Source(int i) { return QString::fromStdString(MakeEntries(100)[i].first); }

private slots:
    // Qt Test calls init and cleanup around every test function and every data row, so each row
    // below starts with a fresh fixture and window.
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void startsInTheSearchBox() {
        MainWindow& f = Shown(30, false);
        QCOMPARE(QApplication::focusWidget(), f.searchBox);
    }

    // With 100 entries and ten rows in view the last possible top is 90. A page is ten entries, so
    // Page Down goes from 40 to 50, but from 85 it stops at 90 instead of 95, and Page Up from 4
    // stops at 0.
    void searchBoxMovesTheView_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("top");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Down") << int(Qt::Key_Down) << none << 40 << 41;
        QTest::newRow("Up") << int(Qt::Key_Up) << none << 40 << 39;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 40 << 50;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << 40 << 30;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << 40 << 0;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << 40 << 90;
        QTest::newRow("Up at the start") << int(Qt::Key_Up) << none << 0 << 0;
        QTest::newRow("Page Up near the start") << int(Qt::Key_PageUp) << none << 4 << 0;
        QTest::newRow("Down at the end") << int(Qt::Key_Down) << none << 90 << 90;
        QTest::newRow("Page Down near the end") << int(Qt::Key_PageDown) << none << 85 << 90;
        // Arrow keys on the keypad arrive with KeypadModifier set, so a handler that compares the
        // modifiers with NoModifier alone would miss them.
        QTest::newRow("keypad Down") << int(Qt::Key_Down) << int(Qt::KeypadModifier) << 40 << 41;
        // Home and End move the caret, not the view.
        QTest::newRow("Home") << int(Qt::Key_Home) << none << 40 << 40;
        QTest::newRow("End") << int(Qt::Key_End) << none << 40 << 40;
    }
    void searchBoxMovesTheView() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, start);
        QFETCH(int, top);
        MainWindow& f = Shown(100, false);
        // The text goes in before the start position is set, because a change of the search text
        // can move the view and would then overwrite start.
        f.searchBox->setText(QStringLiteral("ab"));
        f.State().TopIndex = start;
        // TopIndex was written straight into the state, so the rows must be refreshed to show
        // entries from the new position before the key arrives.
        f.RefreshRows();
        // The caret stands between the two letters so that both Home (to 0) and End (to 2) have to
        // move it.
        f.searchBox->setCursorPosition(1);
        QTest::keyClick(f.searchBox, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.State().TopIndex, top);
        // The state, the first row's text and the scroll bar must all agree on the new position;
        // checking one alone would miss a view that was not refreshed.
        QCOMPARE(RowText(f, "row1Source"), Source(top));
        QCOMPARE(f.scrollBar->value(), top);
        QCOMPARE(f.searchBox->text(), QStringLiteral("ab"));  // the text stays
        QCOMPARE(QApplication::focusWidget(), f.searchBox);
        // The modifiers are checked too, because the Ctrl+Home and Ctrl+End rows use the same key
        // codes but move the view.
        if (key == Qt::Key_Home && modifiers == Qt::NoModifier) QCOMPARE(f.searchBox->cursorPosition(), 0);
        if (key == Qt::Key_End && modifiers == Qt::NoModifier) QCOMPARE(f.searchBox->cursorPosition(), 2);
    }

    void escapeEmptiesTheSearchBox() {
        MainWindow& f = Shown(100, false);
        QTest::keyClicks(f.searchBox, QStringLiteral("ab"));
        // The typed text has to move the view away from 0 first, or the check after Escape would
        // pass without Escape doing anything.
        QCOMPARE(f.State().TopIndex, 9);
        QTest::keyClick(f.searchBox, Qt::Key_Escape);
        QVERIFY(f.searchBox->text().isEmpty());
        QCOMPARE(f.State().TopIndex, 0);
        // Escape empties the box but must not close the window.
        QVERIFY(f.isVisible());
    }

    void enterGoesToRowOne_data() {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<int>("key");
        QTest::newRow("editing off") << false << int(Qt::Key_Return);
        QTest::newRow("editing on: the destination") << true << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << true << int(Qt::Key_Enter);
    }
    void enterGoesToRowOne() {
        QFETCH(bool, editMode);
        QFETCH(int, key);
        MainWindow& f = Shown(100, editMode);
        QTest::keyClicks(f.searchBox, QStringLiteral("bc"));
        QTest::keyClick(f.searchBox, Qt::Key(key));
        // With editing on, Enter goes to the field to be filled in, the destination; with editing
        // off it goes to the source.
        QLineEdit* expected = editMode ? f.targetEdits[0] : f.sourceEdits[0];
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(f.State().SelectedRow, 1);
        QVERIFY(f.rowMarker->isVisible());
        // With editing off the row still takes the focus, but as a read-only field.
        QCOMPARE(expected->isReadOnly(), !editMode);
        QCOMPARE(f.searchBox->text(), QStringLiteral("bc"));
    }

    // Rows count from 1 and top from 0. Inside the view the focus moves and top stays; at row 1 or
    // 10 the focus stays and the view scrolls by one, so Down at row 10 with top 20 gives row 10
    // and top 21. At either end of the dictionary neither changes.
    void rowKeysWithEditingOn_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("destination");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("toRow");  // 0: the search box
        QTest::addColumn<int>("top");
        QTest::newRow("Down") << 4 << true << int(Qt::Key_Down) << 20 << 5 << 20;
        QTest::newRow("Up") << 4 << false << int(Qt::Key_Up) << 20 << 3 << 20;
        QTest::newRow("Enter") << 4 << true << int(Qt::Key_Return) << 20 << 5 << 20;
        QTest::newRow("Up at row 1 scrolls") << 1 << true << int(Qt::Key_Up) << 20 << 1 << 19;
        QTest::newRow("Down at row 10 scrolls") << 10 << false << int(Qt::Key_Down) << 20 << 10 << 21;
        QTest::newRow("Enter at row 10 scrolls") << 10 << true << int(Qt::Key_Enter) << 20 << 10 << 21;
        QTest::newRow("Up at the first entry") << 1 << true << int(Qt::Key_Up) << 0 << 1 << 0;
        QTest::newRow("Down at the last entry") << 10 << true << int(Qt::Key_Down) << 90 << 10 << 90;
        QTest::newRow("Escape") << 6 << true << int(Qt::Key_Escape) << 20 << 0 << 20;
    }
    void rowKeysWithEditingOn() {
        QFETCH(int, row);
        QFETCH(bool, destination);
        QFETCH(int, key);
        QFETCH(int, start);
        QFETCH(int, toRow);
        QFETCH(int, top);
        MainWindow& f = Shown(100, true, start);
        // Confirms that the bookmark really set the starting position, so that a later mismatch in
        // top can only come from the key.
        QCOMPARE(f.State().TopIndex, start);
        QLineEdit* from = (destination ? f.targetEdits : f.sourceEdits)[row - 1];
        QTest::mouseClick(from, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), from);
        QTest::keyClick(from, Qt::Key(key));
        QCOMPARE(f.State().TopIndex, top);
        if (toRow == 0) {
            QCOMPARE(QApplication::focusWidget(), f.searchBox);
        } else {
            // The focus stays in the same column: a move from a destination ends in a destination,
            // one from a source in a source.
            QCOMPARE(QApplication::focusWidget(), (destination ? f.targetEdits : f.sourceEdits)[toRow - 1]);
            QCOMPARE(f.State().SelectedRow, toRow);
            QVERIFY(f.rowMarker->isVisible());
            // The first row's marker is at 32 and each row is 24 high, so row 5 gives 32 + 24 * 4
            // = 128.
            QCOMPARE(f.rowMarker->y(), 32 + 24 * (toRow - 1));
        }
        // Moving is not editing.
        QVERIFY(f.State().UndoLog.empty());
        QVERIFY(!f.State().Modified);
    }

    void scrolledRowKnowsItsNewEntry() {
        // The edit at row 10 holds another entry after Down; typing then
        // counts against that entry's own defined state.
        fx.ws->Write("d.wbt", TextDictionary({{"a", "x"},
                                              {"b", "x"},
                                              {"c", "x"},
                                              {"d", "x"},
                                              {"e", "x"},
                                              {"f", "x"},
                                              {"g", "x"},
                                              {"h", "x"},
                                              {"i", "x"},
                                              {"j", "x"},
                                              {"k", ""}}));
        // The settings turn editing on and are written, like the dictionary, before Start opens
        // the window. Eleven entries are one more than the ten rows, which leaves exactly one step
        // to scroll.
        fx.ws->Write("d.ini", Settings(0, "Edit=1\r\n"));
        MainWindow& f = fx.Start();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Taken before any typing, so the last check measures only what the typed letter changes.
        const int defined = f.State().DefinedCount;
        QTest::mouseClick(f.targetEdits[9], Qt::LeftButton);
        QTest::keyClick(f.targetEdits[9], Qt::Key_Down);
        QCOMPARE(RowText(f, "row10Source"), QStringLiteral("k"));
        QTest::keyClicks(f.targetEdits[9], QStringLiteral("y"));
        // After one scroll top is 1, so row 10 shows entry 1 + 9 = 10, counted from 0, which is
        // "k".
        QCOMPARE(f.State().entries.Get(10), std::string("k\ty"));
        // "k" had an empty destination, so its first letter makes one more defined entry. If the
        // field still went by "j", which already had "x", the count would not rise.
        QCOMPARE(f.State().DefinedCount, defined + 1);
    }

    // Each case starts at top 20 with row 3 clicked. A letter or Backspace changes the search text
    // and so moves the view, Down scrolls by one, and Escape leaves the view at 20.
    void rowKeysWithEditingOff_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<int>("top");
        QTest::newRow("a letter goes to the search box") << int(Qt::Key_B) << "b" << 90;
        QTest::newRow("Backspace goes to the search box") << int(Qt::Key_Backspace) << "" << 0;
        QTest::newRow("Down moves the view") << int(Qt::Key_Down) << "" << 21;
        QTest::newRow("Escape returns") << int(Qt::Key_Escape) << "" << 20;
    }
    void rowKeysWithEditingOff() {
        QFETCH(int, key);
        QFETCH(QString, searchText);
        QFETCH(int, top);
        MainWindow& f = Shown(100, false, 20);
        QLineEdit* row3Target = f.targetEdits[2];
        QTest::mouseClick(row3Target, Qt::LeftButton);
        // The click still marks the row.
        QCOMPARE(f.State().SelectedRow, 3);
        QVERIFY(f.rowMarker->isVisible());
        if (key == Qt::Key_Backspace) {
            // The blocker keeps the search box from announcing this text, so the preparation does
            // not search and the view stays at 20. It ends with the block, so Backspace is
            // announced as usual and its move to 0 can be seen.
            const QSignalBlocker quiet(f.searchBox);
            f.searchBox->setText(QStringLiteral("a"));
        }
        QTest::keyClick(row3Target, Qt::Key(key), Qt::NoModifier);
        QCOMPARE(f.searchBox->text(), searchText);
        QCOMPARE(f.State().TopIndex, top);
        QVERIFY(f.State().UndoLog.empty());
        // Down is the one key here that leaves the focus in the row; the others hand it to the
        // search box.
        if (key == Qt::Key_Down) {
            QCOMPARE(QApplication::focusWidget(), row3Target);
        } else {
            QCOMPARE(QApplication::focusWidget(), f.searchBox);
            // A generated destination is "d" followed by its source, and row 3 shows entry top +
            // 2. The match proves that the key did not end up in the row's own text.
            QCOMPARE(row3Target->text(), QString::fromStdString("d" + MakeEntries(100)[top + 2].first));
        }
    }

    void scrollBarIsReachedByTabAndShowsIt() {
        MainWindow& f = Shown(100, false, 20);
        // Taken while the search box has the focus, for comparison with the picture after Tab
        // reaches the scroll bar.
        const QImage without = f.scrollBar->grab().toImage();
        QTest::keyClick(f.searchBox, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.exactWordsCheckBox);
        QTest::keyClick(f.exactWordsCheckBox, Qt::Key_Tab);
        // With editing off Tab goes straight from the check box to the scroll bar, without
        // stopping in the rows.
        QCOMPARE(QApplication::focusWidget(), f.scrollBar);
        QVERIFY(f.scrollBar->grab().toImage() != without);
        // Its own keys move the view, Escape goes back to the search box.
        QTest::keyClick(f.scrollBar, Qt::Key_PageDown);
        QCOMPARE(f.State().TopIndex, 30);
        QTest::keyClick(f.scrollBar, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), f.searchBox);
    }

    void menusOpenWithAltAndTheirLetter_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << "fileMenu";
        QTest::newRow("Alt+E") << int(Qt::Key_E) << "editMenu";
    }
    void menusOpenWithAltAndTheirLetter() {
        QFETCH(int, key);
        QFETCH(QString, menu);
        MainWindow& f = Shown(30, false);
        auto* m = f.findChild<QMenu*>(menu);
        QVERIFY(m);
        QTest::keyClick(&f, Qt::Key(key), Qt::AltModifier);
        // Polls instead of checking once, since the menu may become visible only after further
        // events are handled.
        QTRY_VERIFY(m->isVisible());
        // An open popup takes the keyboard and mouse input, so it is closed before the window is
        // torn down.
        m->close();
    }

    void everyMenuItemHasItsOwnLetter() {
        MainWindow& f = Shown(30, false);
        // Letters must differ only among captions open at the same time: within the menu bar and
        // within each menu. The File and Edit menus may share a letter.
        QList<QList<QAction*>> groups{f.menuBar()->actions(), f.fileMenu->actions(), f.editMenu->actions()};
        for (const QList<QAction*>& group : groups) {
            QSet<QChar> letters;
            for (QAction* a : group) {
                if (a->isSeparator()) continue;
                const QString t = a->text();
                const qsizetype amp = t.indexOf(QLatin1Char('&'));
                // The test of amp comes first because indexOf gives -1 when there is no ampersand,
                // and the size test keeps at() from reading past a trailing one.
                QVERIFY2(amp >= 0 && amp + 1 < t.size() && t.at(amp + 1).isLetter(), qPrintable(t));
                // Compared in lower case because Alt with a letter ignores case, so "&S" and "&s"
                // would collide.
                const QChar letter = t.at(amp + 1).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(t));
                letters.insert(letter);
            }
        }
        QCOMPARE(f.aboutAction->text(), QStringLiteral("&About..."));
    }

    void ctrlZUndoesWhileTheLogHasEntries_data() {
        QTest::addColumn<bool>("fromRow");
        QTest::newRow("from the search box") << false;
        QTest::newRow("from the edited row") << true;
    }
    void ctrlZUndoesWhileTheLogHasEntries() {
        QFETCH(bool, fromRow);
        MainWindow& f = Shown(30, true);
        // Nothing to undo: Ctrl+Z changes no entry.
        QTest::keyClick(f.searchBox, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(f.State().UndoLog.empty());
        QLineEdit* dest = f.targetEdits[1];
        QTest::mouseClick(dest, Qt::LeftButton);
        // Puts the caret after "daab" with nothing selected, so the letters are appended; a
        // selection left by the click would be replaced instead.
        dest->end(false);
        QTest::keyClicks(dest, QStringLiteral("xy"));
        QCOMPARE(f.State().entries.Get(1), std::string("aab\tdaabxy"));
        QVERIFY(f.undoAction->isEnabled());
        QWidget* target = fromRow ? static_cast<QWidget*>(dest) : f.searchBox;
        // The log has to survive the focus leaving the edited row, so that Ctrl+Z in the search
        // box still undoes that row's typing.
        if (!fromRow) f.searchBox->setFocus();
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.State().entries.Get(1), std::string("aab\tdaab"));
        // Two letters were typed, but a single Ctrl+Z restores the entry and empties the log:
        // typing in one row counts as one step.
        QVERIFY(f.State().UndoLog.empty());
        QVERIFY(!f.undoAction->isEnabled());
        // With the log empty a row does not undo its own typing either.
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.State().entries.Get(1), std::string("aab\tdaab"));
        QCOMPARE(RowText(f, "row2Target"), QStringLiteral("daab"));
    }

    // A right click selects the row and remembers the clicked field for the menu's commands, while
    // the keyboard focus stays where it was.
    void rightClickLeavesTheFocus() {
        MainWindow& f = Shown(30, false);
        RightClick(f, f.sourceEdits[3]);
        QCOMPARE(QApplication::focusWidget(), f.searchBox);
        QCOMPARE(f.State().SelectedRow, 4);
        QCOMPARE(f.clickedEdit, f.sourceEdits[3]);
    }

    // The focus and the selected row may differ: here the focus is in row 2 while row 5 is
    // selected. Focus that merely comes back to row 2, from a menu or another window, must not
    // select row 2 again.
    void returningFocusIsNoEntry() {
        MainWindow& f = Shown(30, false);
        QTest::mouseClick(f.targetEdits[1], Qt::LeftButton);
        QCOMPARE(f.State().SelectedRow, 2);
        // The menu closes and the focus comes back to row 2: row 5 stays marked.
        RightClick(f, f.sourceEdits[4]);
        QCOMPARE(QApplication::focusWidget(), f.targetEdits[1]);
        QCOMPARE(f.State().SelectedRow, 5);
        QCOMPARE(f.rowMarker->y(), 32 + 24 * 4);
        // Another window, then this one again.
        f.RefreshRows();
        QWidget other;
        other.show();
        other.activateWindow();
        // Waits until the other window is really active; otherwise the first window might never
        // lose the focus and its return would test nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Qt gives the focus back to the field that had it in this window, which is the very event
        // that must leave row 5 selected.
        QCOMPARE(QApplication::focusWidget(), f.targetEdits[1]);
        // The marker stays beside row 5, the row the row commands act on.
        QVERIFY(f.rowMarker->isVisible());
        QCOMPARE(f.rowMarker->y(), 32 + 24 * 4);
        QCOMPARE(f.State().SelectedRow, 5);
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included at
// the end of this same file, after the class.
QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
