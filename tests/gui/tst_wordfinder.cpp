// GUI test of the search box's matching row and suggestions.

#include <QTest>

#include "GuiTestUtil.h"
#include "mainwindow/WordFinder.h"

using namespace vadrel;
using namespace vadrel::test;

// The row the search box's text matches, the line under the rows and its
// suggestions.
class WordFinderTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // English words, their neighbours in spelling, and words to fill rows.
    MainWindow& Shown(bool editMode = false) {
        Entries e;
        for (const char* w : {"answer", "apple", "apply", "big", "child", "go", "horse", "hose", "house", "knife",
                              "maitriser", "majesty", "mouse", "receive", "relieve", "run", "stop", "study", "went",
                              "zebra"})
            e.emplace_back(w, std::string("t ") + w);
        fx.ws->Write(QStringLiteral("d.wb"), BinaryDictionary(e));
        fx.ws->Write(QStringLiteral("d.ini"),
                     Settings(0, editMode ? "Edit=1\r\n" : "") + "[Source]\r\nLangName=English\r\n");
        MainWindow& f = fx.Start();
        f.show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&f)); }();
        return f;
    }

    // The rows whose two edits are shown marked.
    static QList<int> MarkedRows(MainWindow& f) {
        QList<int> rows;
        for (int r = 0; r < f.State().RowCount; ++r) {
            const bool s = f.sourceEdits[r]->property("marked").toBool();
            const bool d = f.targetEdits[r]->property("marked").toBool();
            if (s != d) rows << -(r + 1);  // one column only: wrong
            if (s && d) rows << r + 1;
        }
        return rows;
    }

    static QString MarkedSource(MainWindow& f) {
        const QList<int> rows = MarkedRows(f);
        return rows.size() == 1 && rows[0] > 0 ? f.sourceEdits[rows[0] - 1]->text() : QString();
    }

    static QString Bar(MainWindow& f) { return f.finder->Bar()->isVisible() ? f.finder->Bar()->text() : QString(); }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    // The first entry at or after the text is marked, in both columns, in
    // colours that differ from an unmarked row's.
    void marksTheMatchingRow_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<bool>("noEntry");
        QTest::newRow("prefix") << "appl" << "apple" << false;
        QTest::newRow("whole word") << "house" << "house" << false;
        QTest::newRow("capitals") << "HOUSE" << "house" << false;
        QTest::newRow("between words") << "majest" << "majesty" << false;
        QTest::newRow("missing word") << "hunger" << "knife" << true;
        QTest::newRow("after the last") << "zz" << "" << true;
    }
    void marksTheMatchingRow() {
        QFETCH(QString, typed);
        QFETCH(QString, marked);
        QFETCH(bool, noEntry);
        MainWindow& f = Shown();
        QTest::keyClicks(f.searchBox, typed);
        QCOMPARE(MarkedSource(f), marked);
        if (!marked.isEmpty()) {
            const int r = MarkedRows(f)[0];
            QVERIFY(f.sourceEdits[r - 1]->palette().color(QPalette::Base) !=
                    f.sourceEdits[r == 1 ? 1 : 0]->palette().color(QPalette::Base));
        }
        QCOMPARE(Bar(f).contains(QStringLiteral("no entry for '%1'").arg(typed)), noEntry);
        // Emptying the search box takes the mark and the line away.
        f.searchBox->clear();
        QVERIFY(MarkedRows(f).isEmpty());
        QCOMPARE(Bar(f), QString());
    }

    // Enter goes to the marked row, not to row 1; Down and Up move the mark
    // and the rows follow it.
    void enterAndArrowsFollowTheMark() {
        MainWindow& f = Shown(true);
        QTest::keyClicks(f.searchBox, QStringLiteral("majest"));
        QCOMPARE(MarkedSource(f), QStringLiteral("majesty"));
        QTest::keyClick(f.searchBox, Qt::Key_Down);
        QCOMPARE(MarkedSource(f), QStringLiteral("mouse"));
        QTest::keyClick(f.searchBox, Qt::Key_Up);
        QTest::keyClick(f.searchBox, Qt::Key_Up);
        QCOMPARE(MarkedSource(f), QStringLiteral("maitriser"));
        for (int k = 0; k < 12; ++k) QTest::keyClick(f.searchBox, Qt::Key_Up);
        QCOMPARE(MarkedSource(f), QStringLiteral("answer"));
        QCOMPARE(f.State().TopIndex, 0);
        for (int k = 0; k < 16; ++k) QTest::keyClick(f.searchBox, Qt::Key_Down);
        QCOMPARE(MarkedSource(f), QStringLiteral("stop"));
        QCOMPARE(f.State().TopIndex, 7);
        QTest::keyClick(f.searchBox, Qt::Key_Return);
        const int row = MarkedRows(f)[0];
        QCOMPARE(QApplication::focusWidget(), f.targetEdits[row - 1]);
        QCOMPARE(f.State().SelectedRow, row);
        QCOMPARE(f.sourceEdits[row - 1]->text(), QStringLiteral("stop"));
        // Once the view has left the mark behind, the arrows move the view
        // and Enter goes to row 1.
        QTest::keyClick(f.targetEdits[row - 1], Qt::Key_Escape);
        f.MoveView(0);
        QTest::keyClick(f.searchBox, Qt::Key_Down);
        QCOMPARE(f.State().TopIndex, 1);
        QCOMPARE(MarkedSource(f), QString());
        QTest::keyClick(f.searchBox, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.targetEdits[0]);
    }

    // In a taller window the mark uses every row shown, Enter reaches the
    // lowest, and the line sits under the last row.
    void theMarkAndTheLineFollowTheRowCount() {
        MainWindow& f = Shown();
        const int pitch = f.sourceEdits[1]->y() - f.sourceEdits[0]->y();
        const QSize want = f.surface->size() + QSize(0, 5 * pitch);
        f.resize(f.size() + QSize(0, 5 * pitch));
        QTRY_COMPARE(f.surface->size(), want);
        QCOMPARE(f.State().RowCount, 15);
        QTest::keyClicks(f.searchBox, QStringLiteral("answer"));
        QCOMPARE(MarkedRows(f), QList<int>{1});
        for (int k = 0; k < 14; ++k) QTest::keyClick(f.searchBox, Qt::Key_Down);
        QCOMPARE(MarkedRows(f), QList<int>{15});
        QCOMPARE(f.State().TopIndex, 0);
        f.finder->Bar()->show();
        QVERIFY(f.finder->Bar()->y() > f.sourceEdits[14]->geometry().bottom());
        QTest::keyClick(f.searchBox, Qt::Key_Return);
        QCOMPARE(f.State().SelectedRow, 15);
    }

    // A word the dictionary lacks: its suggestions come once the rows are
    // shown, and choosing one, by a click or by Alt and its number, goes to
    // its entry and marks it.
    void suggestionsAreOfferedAndChosen_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("inflected, clicked") << "houses" << "house" << false;
        QTest::newRow("irregular, Alt+1") << "mice" << "mouse" << true;
        QTest::newRow("misspelt, Alt+1") << "recieve" << "receive" << true;
    }
    void suggestionsAreOfferedAndChosen() {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        QFETCH(bool, byKey);
        MainWindow& f = Shown();
        QTest::keyClicks(f.searchBox, typed);
        QVERIFY(Bar(f).contains(QStringLiteral("no entry for '%1'").arg(typed)));
        QTRY_VERIFY(!f.finder->Bar()->Words().isEmpty());
        QCOMPARE(f.finder->Bar()->Words().first(), first);
        if (byKey) {
            QTest::keyClick(f.searchBox, Qt::Key_1, Qt::AltModifier);
        } else {
            emit f.finder->Bar()->linkActivated(QStringLiteral("1"));
        }
        QCOMPARE(f.searchBox->text(), first);
        QCOMPARE(MarkedSource(f), first);
        QCOMPARE(Bar(f), QString());
    }

    // A newer keystroke drops the suggestions of the one before.
    void aNewerKeystrokeDropsOlderSuggestions() {
        MainWindow& f = Shown();
        f.searchBox->setText(QStringLiteral("houses"));
        f.searchBox->setText(QStringLiteral("hoses"));
        QTRY_VERIFY(!f.finder->Bar()->Words().isEmpty());
        QCOMPARE(f.finder->Bar()->Words().first(), QStringLiteral("hose"));
        QTest::qWait(20);
        QCOMPARE(f.finder->Bar()->Words().first(), QStringLiteral("hose"));
    }

    // Searches say when they find nothing and when they went on from the
    // first entry; a refused character is named.
    void searchesAndRefusalsAreReported() {
        MainWindow& f = Shown();
        f.exactWordsCheckBox->setChecked(false);
        f.searchBox->setText(QStringLiteral("qq*"));
        f.searchSourceButton->click();
        QCOMPARE(Bar(f), QStringLiteral("not found"));
        f.searchBox->setText(QStringLiteral("ho*"));
        f.State().TopIndex = 10;  // past "horse" and "hose" and "house"
        f.searchSourceButton->click();
        QCOMPARE(f.sourceEdits[0]->text(), QStringLiteral("horse"));
        QCOMPARE(Bar(f), QStringLiteral("passed the last entry and went on from the first"));
        f.searchSourceButton->click();
        QCOMPARE(f.sourceEdits[0]->text(), QStringLiteral("hose"));
        QCOMPARE(Bar(f), QString());
        f.searchBox->clear();
        QKeyEvent zhe(QEvent::KeyPress, 0x0416, Qt::NoModifier, QString(QChar(0x0436)));
        QApplication::sendEvent(f.searchBox, &zhe);
        QCOMPARE(f.searchBox->text(), QString());
        QCOMPARE(Bar(f), QStringLiteral("%1 is not in the dictionary's character set").arg(QChar(0x0436)));
    }
};

QTEST_MAIN(WordFinderTest)
#include "tst_wordfinder.moc"
