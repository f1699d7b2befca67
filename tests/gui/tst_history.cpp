// GUI test of the history of looked-up words: which words join it, Back and
// Forward with the search box and the marked row following, the History
// menu, clearing it, and its keeping per dictionary across a restart.

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestUtil.h"
#include "mainwindow/WordFinder.h"
#include "storage/UserFiles.h"

using namespace vadrel;
using namespace vadrel::test;

namespace {

using Words = std::vector<std::string>;

// The word list items of the History menu, as it shows them, newest first.
QStringList MenuWords(MainWindow& f) {
    emit f.historyMenu->aboutToShow();
    QStringList words;
    for (QAction* a : f.historyMenu->actions())
        if (a->objectName().startsWith(QLatin1String("historyWord_"))) words << a->text();
    return words;
}

// The search box takes word as a user's typing would, and it settles.
void LookUp(MainWindow& f, const QString& word) {
    f.searchBox->setText(word);
    f.SettleSearchWord();
}

}  // namespace

class HistoryTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // The marked row's entry's source.
    static QString MarkedSource(MainWindow& f) {
        const int r = f.State().SelectedRow;
        return r >= 1 ? f.sourceEdits[r - 1]->text() : QString();
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void aWordJoinsAfterAPauseOrAtEnter() {
        MainWindow& f = fx.StartWith(40);
        f.historyPauseMs = 30;
        QTest::keyClicks(f.searchBox, QStringLiteral("aab"));
        QTRY_COMPARE(f.WordHistory().Words(), Words{"aab"});
        // Enter settles at once, with no pause.
        f.historyPauseMs = 60 * 1000;
        f.searchBox->setFocus();
        f.searchBox->setText(QStringLiteral("aad"));
        QTest::keyClick(f.searchBox, Qt::Key_Return);
        QCOMPARE(f.WordHistory().Words(), (Words{"aab", "aad"}));
        // A chosen suggestion or a clipboard lookup leaves its word in the
        // search box, which settles after the same pause; an empty box and
        // the same word again add nothing.
        f.historyPauseMs = 30;
        f.searchBox->setText(QStringLiteral("aad"));
        f.searchBox->clear();
        QTest::qWait(100);
        QCOMPARE(f.WordHistory().Words(), (Words{"aab", "aad"}));
        f.searchBox->setText(QStringLiteral("  aaf "));
        QTRY_COMPARE(f.WordHistory().Words(), (Words{"aab", "aad", "aaf"}));
    }

    void backAndForwardMoveTheSearchBoxAndTheMark() {
        MainWindow& f = fx.StartWith(40);
        for (const char* w : {"aab", "aad", "abf"}) LookUp(f, QString::fromLatin1(w));
        QVERIFY(!f.historyForwardAction->isEnabled());
        f.historyBackAction->trigger();
        QCOMPARE(f.searchBox->text(), QStringLiteral("aad"));
        QCOMPARE(MarkedSource(f), QStringLiteral("aad"));
        QCOMPARE(f.finder->Marked(), 3);
        f.historyBackAction->trigger();
        QCOMPARE(f.searchBox->text(), QStringLiteral("aab"));
        QVERIFY(!f.historyBackAction->isEnabled());
        int beeps = 0;
        f.BeepHook = [&] { ++beeps; };
        f.onHistoryBack();
        QCOMPARE(beeps, 1);
        QCOMPARE(f.searchBox->text(), QStringLiteral("aab"));
        f.historyForwardAction->trigger();
        f.historyForwardAction->trigger();
        QCOMPARE(f.searchBox->text(), QStringLiteral("abf"));
        QCOMPARE(MarkedSource(f), QStringLiteral("abf"));
        // Words shown by Back and Forward did not join again.
        QCOMPARE(f.WordHistory().Words(), (Words{"aab", "aad", "abf"}));
    }

    void theMenuShowsTheNewestFirstAndGoesToAWord() {
        MainWindow& f = fx.StartWith(40);
        for (const char* w : {"aab", "aad", "a&c"}) LookUp(f, QString::fromLatin1(w));
        QCOMPARE(MenuWords(f), (QStringList{"a&&c", "aad", "aab"}));
        f.findChild<QAction*>(QStringLiteral("historyWord_3"))->trigger();
        QCOMPARE(f.searchBox->text(), QStringLiteral("aab"));
        QVERIFY(f.historyForwardAction->isEnabled());
        // A hundred words at most.
        for (int k = 0; k < 120; ++k) LookUp(f, QStringLiteral("w%1").arg(k));
        const QStringList shown = MenuWords(f);
        QCOMPARE(shown.size(), 100);
        QCOMPARE(shown.first(), QStringLiteral("w119"));
        QCOMPARE(shown.last(), QStringLiteral("w20"));
        f.clearHistoryAction->trigger();
        QVERIFY(MenuWords(f).isEmpty());
        QVERIFY(!f.historyBackAction->isEnabled());
        QVERIFY(!f.clearHistoryAction->isEnabled());
    }

    void theHistoryIsKeptAcrossARestart() {
        {
            MainWindow& f = fx.StartWith(40);
            for (const char* w : {"aab", "aad", "aaf"}) LookUp(f, QString::fromLatin1(w));
            f.historyBackAction->trigger();
            QCOMPARE(f.searchBox->text(), QStringLiteral("aad"));
        }
        // A second window of the program, on the same configuration home.
        DestroyAndCheck(fx.form);
        MainWindow& f = fx.Start();
        QCOMPARE(f.WordHistory().Words(), (Words{"aab", "aad", "aaf"}));
        QCOMPARE(f.WordHistory().Current(), std::string("aad"));
        f.historyBackAction->trigger();
        QCOMPARE(f.searchBox->text(), QStringLiteral("aab"));
        QCOMPARE(MarkedSource(f), QStringLiteral("aab"));
        f.historyForwardAction->trigger();
        f.historyForwardAction->trigger();
        QCOMPARE(f.searchBox->text(), QStringLiteral("aaf"));
        QCOMPARE(MarkedSource(f), QStringLiteral("aaf"));
        // Cleared, it stays cleared.
        f.clearHistoryAction->trigger();
        DestroyAndCheck(fx.form);
        QVERIFY(fx.Start().WordHistory().Empty());
    }

    void eachDictionaryHasItsOwn() {
        QTemporaryDir other;
        const QString second = QDir(other.path()).filePath("d.wb");
        WriteBytes(second, BinaryDictionary(MakeEntries(20)));
        WriteBytes(QDir(other.path()).filePath("d.ini"), Settings());
        MainWindow& f = fx.StartWith(40);
        LookUp(f, "aab");
        fx.dialogs->QueueOpen(second);
        f.openAction->trigger();
        QVERIFY(f.WordHistory().Empty());
        LookUp(f, "aac");
        fx.dialogs->QueueOpen(fx.ws->Path("d.wb"));
        f.openAction->trigger();
        QCOMPARE(f.WordHistory().Words(), Words{"aab"});
    }

    void aBrokenHistoryFileStartsEmpty() {
        const std::string dictionary = fx.ws->Path("d.wb").toStdString();
        {
            MainWindow& f = fx.StartWith(40);
            LookUp(f, "aab");
            f.favouriteAction->trigger();
        }
        DestroyAndCheck(fx.form);
        const QString historyFile = QString::fromStdString(DictionaryListFile("history", dictionary));
        QVERIFY(QFileInfo::exists(historyFile));
        WriteBytes(historyFile, std::string("\0\xFF garbage\n", 11));
        MainWindow& f = fx.Start();
        QVERIFY(f.WordHistory().Empty());
        // The dictionary and the favourites are as they were.
        QCOMPARE(Counters(f), (QStringList{"1", "40", "40"}));
        QCOMPARE(f.Favourites(), Words{"aab"});
        // The history goes on from nothing, and its file is whole again.
        LookUp(f, "aac");
        QCOMPARE(ReadWordList(historyFile.toStdString(), dictionary).words, Words{"aac"});
    }
};

QTEST_MAIN(HistoryTest)
#include "tst_history.moc"
