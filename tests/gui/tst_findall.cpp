// GUI test of "Find all": the list of hits equals stepping with the search
// buttons over the whole dictionary, a hit chosen is shown and marked, F3
// and Shift+F3 walk the hits both ways, and Escape stops a long scan.

#include <QDockWidget>
#include <QListView>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <random>
#include <set>

#include "GuiTestUtil.h"
#include "mainwindow/WordFinder.h"

using namespace vadrel;
using namespace vadrel::test;

class FindAllTest : public QObject {
    Q_OBJECT

    Fixture fx;

    MainWindow& StartOn(const Entries& entries, bool exactWords) {
        fx.ws->Write("d.wbt", TextDictionary(entries));
        fx.ws->Write("d.ini", Settings());
        MainWindow& f = fx.Start();
        f.exactWordsCheckBox->setChecked(exactWords);
        return f;
    }
    // The entries a search button stops at, pressed until it comes round.
    static std::set<int32_t> Stepped(MainWindow& f, QToolButton* button) {
        std::set<int32_t> seen;
        for (;;) {
            // A hit is marked; a press that finds nothing (or does not
            // search, a plain word in the source) leaves no mark.
            f.finder->MarkEntry(-1);
            button->click();
            const int32_t hit = f.State().TopIndex;
            if (f.finder->Marked() != hit || seen.count(hit)) break;
            seen.insert(hit);
            if (seen.size() > static_cast<std::size_t>(f.State().LastIndex) + 1) break;
        }
        return seen;
    }
    static std::vector<int32_t> HitIndices(const MainWindow& f) {
        std::vector<int32_t> out;
        for (const FindAllHit& h : f.FindAllHits()) out.push_back(h.Index);
        return out;
    }
    // 40 entries "aaa".."aed" with translations "daaa".."daed"; the hits of
    // "*b*" (translation, not exact) are the ten "dabX" and "daXb" ones.
    MainWindow& StartForty() {
        MainWindow& f = StartOn(MakeEntries(40), false);
        f.show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&f)); }();
        f.searchBox->setText(QStringLiteral("b"));
        f.findAllAction->trigger();
        return f;
    }
    const std::vector<int32_t> kFortyHits{1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 31};

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    // Random dictionaries of a few letters, blanks and commas; the list of
    // all hits holds exactly the entries the two buttons visit.
    void hitsEqualSteppingWithTheButtons() {
        std::mt19937 rng(2027);
        auto word = [&](std::size_t most) {
            std::string w;
            for (std::size_t k = 1 + rng() % most; k > 0; --k) w += "abc ,"[rng() % 5];
            return w;
        };
        for (int round = 0; round < 4; ++round) {
            Entries entries;
            std::set<std::string> sources;
            while (entries.size() < 120) {
                std::string s = "w" + word(6);
                if (sources.insert(s).second) entries.emplace_back(s, word(10));
            }
            const bool exact = round % 2 == 1;
            MainWindow& f = StartOn(entries, exact);
            for (const char* text : {"a", "b c", "*ab*", "w_c*", "c,"}) {
                f.searchBox->setText(QString::fromLatin1(text));
                f.findAllAction->trigger();
                std::set<int32_t> expected = Stepped(f, f.searchSourceButton);
                const std::set<int32_t> target = Stepped(f, f.searchTargetButton);
                expected.insert(target.begin(), target.end());
                const std::vector<int32_t> found = HitIndices(f);
                QCOMPARE(std::set<int32_t>(found.begin(), found.end()), expected);
                QVERIFY(std::is_sorted(found.begin(), found.end()));
                QCOMPARE(f.findAllCountLabel->text(), QStringLiteral("%1 hit(s)").arg(expected.size()));
                QCOMPARE(f.findAllList->model()->rowCount(), static_cast<int>(expected.size()));
            }
            fx.Cleanup();
            fx.Init();
        }
    }

    void choosingAHitShowsAndMarksIt() {
        MainWindow& f = StartForty();
        QVERIFY(f.findAllDock->isVisible());
        QCOMPARE(HitIndices(f), kFortyHits);
        QCOMPARE(f.findAllCountLabel->text(), QStringLiteral("13 hit(s)"));
        const QModelIndex line = f.findAllList->model()->index(3, 0);
        QCOMPARE(line.data().toString(), QString::fromUtf8("abc \xE2\x80\x94 dabc"));
        emit f.findAllList->activated(line);
        QCOMPARE(f.finder->Marked(), 12);
        const int row = 12 - f.State().TopIndex + 1;
        QCOMPARE(f.State().SelectedRow, row);
        QVERIFY(f.sourceEdits[row - 1]->property("marked").toBool());
        QCOMPARE(f.sourceEdits[row - 1]->text(), QStringLiteral("abc"));
    }

    // F3 and Shift+F3 after the list: the next and previous hit from the
    // marked one, round at the ends.
    void nextAndPreviousWalkTheListOfHits() {
        MainWindow& f = StartForty();
        emit f.findAllList->activated(f.findAllList->model()->index(0, 0));
        std::vector<int32_t> forward{f.finder->Marked()};
        for (int k = 0; k < 13; ++k) {
            f.findNextAction->trigger();
            forward.push_back(f.finder->Marked());
        }
        std::vector<int32_t> round = kFortyHits;
        round.push_back(kFortyHits.front());
        QCOMPARE(forward, round);
        std::vector<int32_t> backward;
        for (int k = 0; k < 3; ++k) {
            f.findPreviousAction->trigger();
            backward.push_back(f.finder->Marked());
        }
        QCOMPARE(backward, (std::vector<int32_t>{31, 21, 19}));
        QCOMPARE(f.findAllList->currentIndex().row(), 10);
    }

    // F3 and Shift+F3 after a search button: its search again, forward and
    // backward, each hit marked in row 1, and the line under the rows says
    // when the search went round.
    void nextAndPreviousRepeatTheButton() {
        MainWindow& f = StartOn(MakeEntries(40), false);
        f.searchBox->setText(QStringLiteral("b"));
        f.searchTargetButton->click();
        const auto at = std::find(kFortyHits.begin(), kFortyHits.end(), f.State().TopIndex);
        QVERIFY(at != kFortyHits.end());
        const int n = static_cast<int>(kFortyHits.size());
        int k = static_cast<int>(at - kFortyHits.begin());
        for (int step = 0; step < n + 2; ++step) {
            f.findNextAction->trigger();
            k = (k + 1) % n;
            QCOMPARE(f.State().TopIndex, kFortyHits[static_cast<std::size_t>(k)]);
            QCOMPARE(f.finder->Marked(), f.State().TopIndex);
            QVERIFY(f.sourceEdits[0]->property("marked").toBool());
        }
        for (int step = 0; step < n + 2; ++step) {
            f.findPreviousAction->trigger();
            const bool round = k == 0;
            k = (k + n - 1) % n;
            QCOMPARE(f.State().TopIndex, kFortyHits[static_cast<std::size_t>(k)]);
            QCOMPARE(f.finder->Marked(), f.State().TopIndex);
            QCOMPARE(f.finder->Bar()->text(),
                     round ? QStringLiteral("passed the first entry and went on from the last") : QString());
        }
    }

    void goToSearchBoxSelectsItsText() {
        MainWindow& f = StartForty();
        QVERIFY(f.findAllList->hasFocus());  // the list takes the keyboard for its hits
        f.focusSearchAction->trigger();
        QVERIFY(f.searchBox->hasFocus());
        QCOMPARE(f.searchBox->selectedText(), QStringLiteral("b"));
        f.findAllList->setFocus();
        QTest::keyClick(f.findAllList, Qt::Key_Escape);
        QVERIFY(f.searchBox->hasFocus());
    }

    // A long scan shows its progress and stops at Escape, keeping the hits
    // it found; the dictionary is as it was.
    void escapeStopsALongScan() {
        Entries entries;
        for (int i = 0; i < 60000; ++i)
            entries.emplace_back(QStringLiteral("w%1").arg(i, 5, 10, QLatin1Char('0')).toStdString(), "maja");
        MainWindow& f = StartOn(entries, true);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.searchBox->setText(QStringLiteral("maja"));
        bool progressShown = false;
        QTimer::singleShot(0, &f, [&] {
            progressShown = f.findAllProgress->isVisible();
            QTest::keyClick(f.searchBox, Qt::Key_Escape);
        });
        f.findAllAction->trigger();
        QVERIFY(progressShown);
        QVERIFY(!f.findAllProgress->isVisible());
        QVERIFY(f.findAllCountLabel->text().startsWith(QStringLiteral("Stopped")));
        QVERIFY(!f.FindAllHits().empty());
        QVERIFY(f.FindAllHits().size() < entries.size());
        QCOMPARE(f.searchBox->text(), QStringLiteral("maja"));  // Escape went to the scan, not the box
        QCOMPARE(f.State().LastIndex, 59999);
        // Not stopped, it lists them all.
        f.findAllAction->trigger();
        QCOMPARE(f.FindAllHits().size(), entries.size());
        QCOMPARE(f.findAllCountLabel->text(), QStringLiteral("60000 hit(s)"));
    }
};

QTEST_MAIN(FindAllTest)
#include "tst_findall.moc"
