// GUI test of a search pass and what happens while it runs.

#include <QTest>
#include <QTimer>

#include "GuiTestUtil.h"
#include "dictionary/Search.h"

using namespace vadrel;
using namespace vadrel::test;

namespace {

// Enough entries for several slices of a pass, the one hit ("zzzzz",
// destination "needle xq") at the very end. Every entry holds the
// patterns' longest plain parts ("z", "needle"), so no entry can be passed
// over unread and the pass really tries them all.
Entries Haystack() {
    Entries e;
    const int n = static_cast<int>(kSearchSlice) * 4 + 100;
    for (int i = 0; i < n; ++i) {
        std::string s;
        for (int k = i, d = 0; d < 5; ++d, k /= 10) s.insert(s.begin(), char('a' + k % 10));
        e.emplace_back(s + "z", "d" + s + " needles");
    }
    e.emplace_back("zzzzz", "needle xq");
    return e;
}

}  // namespace

// A full pass of the search buttons keeps the window alive: it paints
// between slices, shows the busy cursor, stops at Escape and lets no other
// input change what it searches.
class SearchPassTest : public QObject {
    Q_OBJECT

    Fixture fx;
    int last = 0;

    MainWindow& Start() {
        const Entries e = Haystack();
        last = static_cast<int>(e.size()) - 1;
        fx.ws->Write("d.wbt", TextDictionary(e));
        fx.ws->Write("d.ini", Settings());
        MainWindow& f = fx.Start();
        f.show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&f)); }();
        return f;
    }

    // The search text without moving the view.
    static void SetSearchText(MainWindow& f, const QString& text) {
        const QSignalBlocker quiet(f.searchBox);
        f.searchBox->setText(text);
    }

    static void Post(QWidget* to, int key, const QString& text = {}) {
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void passes_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("text");
        QTest::newRow("source wildcard") << 1 << false << "z*";
        QTest::newRow("target wildcard") << 2 << false << "needle__q";
        QTest::newRow("target exact word") << 2 << true << "needle";
    }

    void passFindsTheHitAtTheEnd_data() { passes_data(); }
    void passFindsTheHitAtTheEnd() {
        QFETCH(int, button);
        QFETCH(bool, exact);
        QFETCH(QString, text);
        MainWindow& f = Start();
        f.exactWordsCheckBox->setChecked(exact);
        SetSearchText(f, text);
        // Between slices the window's events run, with the busy cursor up.
        int slices = 0;
        int cursor = -1;
        const auto watch = [&] {
            ++slices;
            if (QApplication::overrideCursor()) cursor = QApplication::overrideCursor()->shape();
        };
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, watch);
        ticker.start(0);
        (button == 1 ? f.searchSourceButton : f.searchTargetButton)->click();
        ticker.stop();
        QCOMPARE(f.State().TopIndex, last);
        QCOMPARE(RowText(f, "row1Source"), QStringLiteral("zzzzz"));
        QVERIFY(slices >= 3);
        QCOMPARE(cursor, int(Qt::WaitCursor));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!f.PassRunning());
    }

    void escapeStopsThePass_data() { passes_data(); }
    void escapeStopsThePass() {
        QFETCH(int, button);
        QFETCH(bool, exact);
        QFETCH(QString, text);
        MainWindow& f = Start();
        f.exactWordsCheckBox->setChecked(exact);
        SetSearchText(f, text);
        f.State().TopIndex = 7;
        f.RefreshRows();
        // Typed before the click, these arrive between the first slices.
        Post(f.searchBox, Qt::Key_X, QStringLiteral("x"));
        Post(f.searchBox, Qt::Key_Down);
        Post(f.searchBox, Qt::Key_Escape);
        (button == 1 ? f.searchSourceButton : f.searchTargetButton)->click();
        QVERIFY(!f.PassRunning());
        QCOMPARE(f.State().TopIndex, 7);
        QCOMPARE(RowText(f, "row1Source"), QString::fromStdString(Haystack()[7].first));
        // Neither the Escape nor the keys before it reached the search box.
        QCOMPARE(f.searchBox->text(), text);
        QVERIFY(!QApplication::overrideCursor());
        // The next click searches again, to the end.
        (button == 1 ? f.searchSourceButton : f.searchTargetButton)->click();
        QCOMPARE(f.State().TopIndex, last);
    }

    void clicksDuringAPassAreDropped() {
        MainWindow& f = Start();
        f.exactWordsCheckBox->setChecked(false);
        SetSearchText(f, QStringLiteral("z*"));
        bool clicked = false;
        QTimer::singleShot(0, this, [&] {
            QTest::mouseClick(f.exactWordsCheckBox, Qt::LeftButton);
            clicked = true;
        });
        f.searchSourceButton->click();
        QVERIFY(clicked);
        QVERIFY(!f.exactWordsCheckBox->isChecked());
        QCOMPARE(f.State().TopIndex, last);
    }

    void closeDuringAPassClosesAfterIt() {
        MainWindow& f = Start();
        f.exactWordsCheckBox->setChecked(false);
        SetSearchText(f, QStringLiteral("z*"));
        f.State().TopIndex = 3;
        QTimer::singleShot(0, &f, &QWidget::close);
        f.searchSourceButton->click();
        // Stopped where it was, then closed the normal way.
        QCOMPARE(f.State().TopIndex, 3);
        QTRY_VERIFY(!f.isVisible());
    }

    void clipboardDuringAPassComesAfterIt() {
        MainWindow& f = Start();
        f.listenToClipboardAction->trigger();
        f.exactWordsCheckBox->setChecked(false);
        SetSearchText(f, QStringLiteral("z*"));
        QTimer::singleShot(0, this, [] { QGuiApplication::clipboard()->setText(QStringLiteral("aabcdz")); });
        f.searchSourceButton->click();
        // The pass found its hit first; then the clipboard's word moved the view.
        QCOMPARE(f.searchBox->text(), QStringLiteral("aabcdz"));
        QCOMPARE(RowText(f, "row1Source"), QStringLiteral("aabcdz"));
    }
};

QTEST_MAIN(SearchPassTest)
#include "tst_searchpass.moc"
