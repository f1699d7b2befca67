// GUI test of the ten-row view.

#include <QTest>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;

// The ten-row view: search box, wheel, scroll bar, row marker, counters and
// the search buttons.
class BrowserTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // Sends a plain mouse wheel event, with an angle delta but no pixel delta or scroll phase.
    // sendEvent delivers it before returning, so callers can compare the view right after. A
    // failed QVERIFY here marks the test as failed but returns only from this helper, so the
    // calling test runs on.
    static void Wheel(QWidget* target, int delta) {
        const QPointF pos(5, 5);
        QWheelEvent ev(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &ev);
        QVERIFY(ev.isAccepted());
    }

    // The tests that click rows need an active window, since a widget gets keyboard focus only in
    // the active one. As in Wheel, a failure here does not stop the caller.
    void ShowAndActivate(MainWindow& f) {
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
    }

private slots:
    // Qt Test runs init before and cleanup after each test function and again for each data row,
    // so every row starts its own window through the fixture.
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void searchBoxJumps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("top");
        QTest::newRow("a") << "a" << 0;
        // A word between two entries lands on the one before it.
        QTest::newRow("ab") << "ab" << 9;
        // The letters a to j act as digits in the made entries: "abc" is 0, 1, 2 and so stands at
        // index 12, just as "ajj" stands at 99.
        QTest::newRow("abc") << "abc" << 12;
        QTest::newRow("capital letters sort with small") << "ABC" << 12;
        // The star sorts before the letters, so "ab*" falls between "aaj" (9) and "aba" (10), the
        // same place as "ab".
        QTest::newRow("wildcards are plain text") << "ab*" << 9;
        // The last of 300 entries is "cjj", so this text and the next sort after all of them. The
        // view then stops at the last full page, 300 - 10 = 290.
        QTest::newRow("near the end") << "jja" << 290;
        QTest::newRow("past the end") << "jjz" << 290;
        QTest::newRow("empty") << "" << 0;
    }
    void searchBoxJumps() {
        QFETCH(QString, text);
        QFETCH(int, top);
        MainWindow& f = fx.StartWith(300, true);
        // This also makes the "empty" case work: QLineEdit sends textChanged only when the text
        // differs, so clearing a box that is already empty would cause no jump.
        f.searchBox->setText(QStringLiteral("jjj"));  // start elsewhere
        f.searchBox->setText(text);
        QCOMPARE(f.State().TopIndex, top);
        QCOMPARE(RowText(f, "row1Source"), QString::fromStdString(MakeEntries(300)[top].first));
        QCOMPARE(Counters(f), (QStringList{QString::number(top + 1), "300", "225"}));
        QCOMPARE(f.scrollBar->value(), top);
    }

    void typingJumpsAtEveryKey() {
        MainWindow& f = fx.StartWith(300);
        QStringList firstRows;
        // Slots run in the order they were connected. The window made its own connection earlier,
        // so this one reads the first row after the view has jumped.
        connect(f.searchBox, &QLineEdit::textChanged, this, [&] { firstRows << RowText(f, "row1Source"); });
        QTest::keyClicks(f.searchBox, QStringLiteral("bc"));
        // "b" sorts just before "baa" (100) and lands on 99, "ajj"; "bc" sorts just before "bca"
        // (120) and lands on 119, "bbj".
        QCOMPARE(firstRows, (QStringList{"ajj", "bbj"}));
        QTest::keyClick(f.searchBox, Qt::Key_Backspace);
        QTest::keyClick(f.searchBox, Qt::Key_Backspace);
        QCOMPARE(f.State().TopIndex, 0);
    }

    // A row whose text stays the same is still shown as a fresh one: its
    // cursor at the start, nothing selected, its own undo forgotten.
    void refreshLeavesNoTraceInAnUnchangedRow() {
        MainWindow& f = fx.StartWith(300);
        auto* row = f.findChild<QLineEdit*>(QStringLiteral("row2Source"));
        QVERIFY(row);
        const QString text = row->text();
        // QLineEdit reports no undo step while it is read-only, so the check for one below would
        // fail without this.
        row->setReadOnly(false);  // as in edit mode
        row->setSelection(0, 1);
        row->insert(row->selectedText());  // the same text, with an undo step
        QVERIFY(row->isUndoAvailable());
        row->setSelection(0, 2);
        // "a" sorts before "aaa", so the view stays at index 0 and each row gets the text it
        // already had. Only the refresh itself can clear the selection, cursor and undo step.
        QTest::keyClicks(f.searchBox, QStringLiteral("a"));
        QCOMPARE(f.State().TopIndex, 0);
        QCOMPARE(row->text(), text);
        QVERIFY(!row->hasSelectedText());
        QCOMPARE(row->cursorPosition(), 0);
        QVERIFY(!row->isUndoAvailable());
    }

    void rowsShowEveryByte() {
        const Entries e{{"\x80\x81\x8D\xF5", "\xE4\x9D\xFF"}, {std::string(40, 'b'), std::string(60, 'c')}};
        // Both files must exist before Start, because the rows are read straight after it.
        fx.ws->Write("d.wbt", TextDictionary(e));
        fx.ws->Write("d.ini", Settings());
        MainWindow& f = fx.Start();
        // The bytes are shown as Windows-1252: 0x80 becomes U+20AC, while 0x81, 0x8D and 0x9D,
        // which that code page leaves unassigned, keep their values as code points.
        QCOMPARE(RowText(f, "row1Source"), QString::fromUtf16(u"\u20AC\u0081\u008D\u00F5"));
        QCOMPARE(RowText(f, "row1Target"), QString::fromUtf16(u"\u00E4\u009D\u00FF"));
        // A row shows what a record holds: 30 and 52 characters at most.
        QCOMPARE(RowText(f, "row2Source"), QString(30, QLatin1Char('b')));
        QCOMPARE(RowText(f, "row2Target"), QString(52, QLatin1Char('c')));
    }

    // The expected tops follow from top - delta / 24 in whole numbers, held between 0 and the
    // entry count less ten. For example, -47 / 24 gives -1, so 50 becomes 51; 88 with -240 would
    // be 98 and is held at 90. With fewer than ten entries the top stays 0.
    void wheel_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("top");
        QTest::newRow("notch away: five back") << 100 << 50 << 120 << 45;
        QTest::newRow("notch toward: five on") << 100 << 50 << -120 << 55;
        QTest::newRow("small positive: none") << 100 << 50 << 23 << 50;
        QTest::newRow("small negative: none") << 100 << 50 << -23 << 50;
        QTest::newRow("one step") << 100 << 50 << -24 << 51;
        QTest::newRow("truncated toward zero") << 100 << 50 << -47 << 51;
        QTest::newRow("clamped at the start") << 100 << 2 << 120 << 0;
        QTest::newRow("clamped at the end") << 100 << 88 << -240 << 90;
        QTest::newRow("ten entries") << 10 << 0 << -120 << 0;
        QTest::newRow("five entries") << 5 << 0 << -360 << 0;
        QTest::newRow("bookmark beyond the end comes back") << 100 << 97 << -23 << 90;
    }
    void wheel() {
        QFETCH(int, entries);
        QFETCH(int, start);
        QFETCH(int, delta);
        QFETCH(int, top);
        MainWindow& f = fx.StartWith(entries);
        // Setting the index directly allows starts that scrolling cannot reach, such as 97 of 100
        // entries, where even a delta too small for a step brings the view back to 90.
        f.State().TopIndex = start;
        f.RefreshRows();
        // No row has been clicked here, so the wheel must hide the marker even when the view does
        // not move. After a click it stays, as rowMarker() checks.
        f.rowMarker->show();
        // Whichever control is under the pointer, the view scrolls.
        Wheel(f.targetEdits[3], delta);
        QCOMPARE(f.State().TopIndex, top);
        QCOMPARE(RowText(f, "row1Source"), QString::fromStdString(MakeEntries(entries)[top].first));
        // isHidden tells the marker's own state; isVisible would also be false whenever the window
        // itself is not shown.
        QVERIFY(f.rowMarker->isHidden());
    }

    void wheelReachesTheViewFromEveryControl() {
        MainWindow& f = fx.StartWith(100);
        const QList<QWidget*> targets{f.searchBox, f.scrollBar, f.exactWordsCheckBox, f.searchTargetButton, f.searchCaption,
                                      f.sourceHeading, f.centralWidget()};
        // Seven notches of five rows add up to 35, so from the top of the list none of them meets
        // the limit of 90.
        for (QWidget* t : targets) {
            const int before = f.State().TopIndex;
            Wheel(t, -120);
            QCOMPARE(f.State().TopIndex, before + 5);
        }
    }

    void beforeAnyDictionary() {
        MainWindow& f = fx.Start();
        MainState& st = f.State();
        // Scroll bar, search box and search buttons do nothing...
        f.scrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        f.searchBox->setText(QStringLiteral("*"));
        f.exactWordsCheckBox->setChecked(false);
        f.searchSourceButton->click();
        f.searchTargetButton->click();
        // The index -1 means that no list is shown yet. The position counter shows the index plus
        // one, hence "0" here and "1" once the wheel has set the index to 0.
        QCOMPARE(st.TopIndex, -1);
        QCOMPARE(Counters(f), (QStringList{"0", "0", "0"}));
        // ...the wheel shows the empty list, and then the others act on it.
        Wheel(f.sourceEdits[0], -120);
        QCOMPARE(st.TopIndex, 0);
        QCOMPARE(Counters(f), (QStringList{"1", "0", "0"}));
        f.searchBox->setText(QStringLiteral("abc"));
        f.searchSourceButton->click();
        f.searchTargetButton->click();
        f.scrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(st.TopIndex, 0);
        QVERIFY(RowText(f, "row1Source").isEmpty());
    }

    // Each action starts from index 20: a line moves one row, a page ten, and the far end is 100 -
    // 10 = 90.
    void scrollBar_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("top");
        QTest::newRow("line down") << int(QAbstractSlider::SliderSingleStepAdd) << 21;
        QTest::newRow("line up") << int(QAbstractSlider::SliderSingleStepSub) << 19;
        QTest::newRow("page down") << int(QAbstractSlider::SliderPageStepAdd) << 30;
        QTest::newRow("page up") << int(QAbstractSlider::SliderPageStepSub) << 10;
        QTest::newRow("to the end") << int(QAbstractSlider::SliderToMaximum) << 90;
        QTest::newRow("to the start") << int(QAbstractSlider::SliderToMinimum) << 0;
    }
    void scrollBar() {
        QFETCH(int, action);
        QFETCH(int, top);
        MainWindow& f = fx.StartWith(100, false, Settings(20));
        QCOMPARE(f.scrollBar->maximum(), 90);
        QCOMPARE(f.scrollBar->value(), 20);
        f.scrollBar->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
        QCOMPARE(f.State().TopIndex, top);
        QCOMPARE(LabelText(f, "positionLabel"), QString::number(top + 1));
        QCOMPARE(RowText(f, "row1Source"), QString::fromStdString(MakeEntries(100)[top].first));
    }

    // A saved position past the last full page is kept as it is, and only the scroll bar is
    // limited. Row n shows entry TopIndex + n - 1, so row 5 shows the last entry, 99, and row 6
    // has none.
    void viewBeyondTheEndKeepsTheScrollBarAtItsMaximum() {
        MainWindow& f = fx.StartWith(100, false, Settings(95));
        QCOMPARE(f.State().TopIndex, 95);
        QCOMPARE(f.scrollBar->value(), 90);
        QCOMPARE(RowText(f, "row5Source"), QStringLiteral("ajj"));
        QVERIFY(RowText(f, "row6Source").isEmpty());
    }

    void negativeTopShowsEmptyRowsAbove() {
        MainWindow& f = fx.StartWith(20);
        // By the same sum, rows 1 to 3 stand for entries -3 to -1 and must stay empty, and row 4
        // shows entry 0.
        f.State().TopIndex = -3;
        f.RefreshRows();
        for (int r = 1; r <= 3; ++r) QVERIFY(RowText(f, qPrintable(QStringLiteral("row%1Source").arg(r))).isEmpty());
        QCOMPARE(RowText(f, "row4Source"), QStringLiteral("aaa"));
    }

    void rowMarker() {
        MainWindow& f = fx.StartWith(30);
        ShowAndActivate(f);
        MainState& st = f.State();
        QLineEdit* row4Target = f.targetEdits[3];
        QTest::mouseClick(row4Target, Qt::LeftButton);
        QVERIFY(row4Target->hasFocus());
        QVERIFY(f.rowMarker->isVisible());
        QCOMPARE(f.rowMarker->y(), 32 + 24 * 3);
        // SelectedRow counts from 1, while the edit arrays and the marker's offset count from 0:
        // targetEdits[3] is row 4, with its marker at 32 + 72 = 104.
        QCOMPARE(st.SelectedRow, 4);
        QCOMPARE(f.clickedEdit, row4Target);
        QVERIFY(row4Target->isReadOnly());  // edit mode is off

        // The marker stays beside the row the row commands act on.
        Wheel(row4Target, 10);  // refreshes without moving
        QVERIFY(f.rowMarker->isVisible());
        QCOMPARE(f.rowMarker->y(), 32 + 24 * 3);
        QTest::mouseClick(row4Target, Qt::LeftButton);  // already focused: no entry
        QCOMPARE(f.rowMarker->y(), 32 + 24 * 3);
        QCOMPARE(st.SelectedRow, 4);

        QLineEdit* row7Source = f.sourceEdits[6];
        QTest::mousePress(row7Source, Qt::RightButton, {}, QPoint(10, 5));
        QVERIFY(f.rowMarker->isVisible());
        QCOMPARE(f.rowMarker->y(), 32 + 24 * 6);
        QCOMPARE(st.SelectedRow, 7);
        QCOMPARE(f.clickedEdit, row7Source);
        // The menu may open only once events are processed, so this waits for it. It is closed
        // before the test goes on, so that no popup stays open.
        QTRY_VERIFY(f.rowMenu->isVisible());
        f.rowMenu->close();
        QTest::mouseRelease(row7Source, Qt::RightButton, {}, QPoint(10, 5));
    }

    void rightClickOnTheBareWindowOpens() {
        MainWindow& f = fx.StartWith(30);
        ShowAndActivate(f);
        QWidget* surface = f.centralWidget();
        // On a control: no Open.
        QTest::mouseClick(surface, Qt::RightButton, {}, f.searchCaption->geometry().center());
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(4, 340));
        QCOMPARE(fx.dialogs->Count(ScriptedDialogs::Kind::OpenFile), 0);
        // Queued only now, because an answer waiting earlier would let a wrong Open from the first
        // two clicks pass as an expected question.
        fx.dialogs->QueueOpenCancel();
        QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(4, 340));
        QCOMPARE(fx.dialogs->Count(ScriptedDialogs::Kind::OpenFile), 1);
        QCOMPARE(f.State().LastIndex, 29);  // cancelled: nothing changed
    }

    void searchButtons_data() {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("hits");  // TopIndex after each click
        // With 13 entries "ab_" fits only the last three, 10 to 12, so the fourth click wraps to
        // 10. The hit becomes the top row even past the last full page, which would start at 3.
        QTest::newRow("source wildcard steps and wraps") << false << 1 << "ab_" << QList<int>{10, 11, 12, 10};
        QTest::newRow("source plain word does nothing") << false << 1 << "aba" << QList<int>{0};
        QTest::newRow("source wildcard with Exact words ticked") << true << 1 << "ab_" << QList<int>{10, 11, 12, 10};
        // Only the translation "dacb" of entry 21 contains "acb", so the second click comes round
        // to the same entry.
        QTest::newRow("target anywhere") << false << 2 << "acb" << QList<int>{21, 21};
        QTest::newRow("target whole word") << true << 2 << "dacb" << QList<int>{21};
        QTest::newRow("target whole word, part of one") << true << 2 << "acb" << QList<int>{0};
    }
    void searchButtons() {
        QFETCH(bool, exact);
        QFETCH(int, button);
        QFETCH(QString, text);
        QFETCH(QList<int>, hits);
        // Source searches get 13 entries, target searches 33, so that entry 21 exists.
        MainWindow& f = fx.StartWith(13 + 10 * (button == 2 ? 2 : 0));
        f.exactWordsCheckBox->setChecked(exact);
        f.State().TopIndex = 0;
        f.RefreshRows();
        // Otherwise setText would jump as typing does, and the first click would not start from
        // index 0.
        f.searchBox->blockSignals(true);  // only the buttons move the view here
        f.searchBox->setText(text);
        f.searchBox->blockSignals(false);
        for (int expected : hits) {
            (button == 1 ? f.searchSourceButton : f.searchTargetButton)->click();
            QCOMPARE(f.State().TopIndex, expected);
        }
    }
};

// Makes the application object before the test object and runs the private slots as tests. The
// .moc file included below must come after the class, since it holds the code for its Q_OBJECT.
QTEST_MAIN(BrowserTest)
#include "tst_browser.moc"
