// GUI test of favourites: marking and unmarking the marked entry, the star
// in its row (the entry's text and the dictionary's file untouched), the
// Favourites menu, keeping them across a restart, and the flash-card export
// of favourites and history, read back as tab-separated text and as CSV,
// in UTF-8 from the dictionary's Windows-1252 bytes.

#include <QMenu>
#include <QTest>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;

namespace {

using Words = std::vector<std::string>;

bool HasStar(QLineEdit* row) {
    for (QAction* a : row->actions())
        if (a->objectName() == QLatin1String("favouriteMark")) return true;
    return false;
}

// Entries with what flash cards must carry over: "\xF5" is the Windows-1252
// o with tilde, and a comma and quotes call for CSV's quoting.
const Entries kWords = {{"apple", "\xF5un"}, {"hello", "tere, \"hei\""}, {"house", "maja"}, {"island", "saar"}};

}  // namespace

class FavouritesTest : public QObject {
    Q_OBJECT

    Fixture fx;

    MainWindow& StartWithWords() {
        fx.ws->Write("w.wbt", TextDictionary(kWords));
        fx.ws->Write("w.ini", Settings());
        return fx.Start();
    }
    // Marks word's row through the search box and toggles its favourite.
    static void Toggle(MainWindow& f, const QString& word) {
        f.searchBox->setText(word);
        f.favouriteAction->trigger();
    }
    QString ExportTo(QAction* command, const QString& name) {
        fx.dialogs->QueueSave(fx.ws->Path(name));
        fx.dialogs->QueueMessage();  // how many cards were written
        command->trigger();
        return fx.ws->Path(name);
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void ctrlDMarksAndUnmarksTheMarkedEntry() {
        MainWindow& f = fx.StartWith(40);
        const std::string before = fx.ws->Read("d.wb");
        QCOMPARE(f.favouriteAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        // The search box puts the word in row 1 and marks it.
        Toggle(f, "aac");
        QCOMPARE(f.State().SelectedRow, 1);
        QVERIFY(HasStar(f.sourceEdits[0]));
        QVERIFY(!HasStar(f.sourceEdits[1]));
        // The mark is beside the text, not in it, and nothing is changed.
        QCOMPARE(f.sourceEdits[0]->text(), QStringLiteral("aac"));
        QVERIFY(!f.State().Modified);
        QCOMPARE(f.Favourites(), Words{"aac"});
        // The star moves with its entry when the view does.
        f.MoveView(0);
        QVERIFY(HasStar(f.sourceEdits[2]) && !HasStar(f.sourceEdits[0]));
        Toggle(f, "aac");
        QVERIFY(!HasStar(f.sourceEdits[0]));
        QVERIFY(f.Favourites().empty());
        QCOMPARE(fx.ws->Read("d.wb"), before);
        // Without a marked row there is nothing to mark.
        int beeps = 0;
        f.BeepHook = [&] { ++beeps; };
        f.State().SelectedRow = 0;
        f.onToggleFavourite();
        QCOMPARE(beeps, 1);
    }

    void theMenuGoesToThemAndTheyAreKept() {
        {
            MainWindow& f = fx.StartWith(40);
            Toggle(f, "aab");
            Toggle(f, "abe");
        }
        DestroyAndCheck(fx.form);
        MainWindow& f = fx.Start();
        QCOMPARE(f.Favourites(), (Words{"aab", "abe"}));
        f.MoveView(0);
        QVERIFY(HasStar(f.sourceEdits[1]));
        emit f.favouritesMenu->aboutToShow();
        auto* newest = f.findChild<QAction*>(QStringLiteral("favouriteWord_1"));
        QVERIFY(newest);
        QCOMPARE(newest->text(), QStringLiteral("abe"));
        newest->trigger();
        QCOMPARE(f.searchBox->text(), QStringLiteral("abe"));
        const int r = f.State().SelectedRow;
        QVERIFY(r >= 1);
        QCOMPARE(f.sourceEdits[r - 1]->text(), QStringLiteral("abe"));
        QVERIFY(HasStar(f.sourceEdits[r - 1]));
        // Going to a favourite is a lookup: it joins the history.
        QCOMPARE(f.WordHistory().Current(), std::string("abe"));
    }

    void favouritesExportAsFlashCards_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("tab-separated") << "cards.txt"
                                       << QByteArray("hello\ttere, \"hei\"\n"
                                                     "apple\t\xC3\xB5un\n");
        QTest::newRow("CSV") << "cards.csv"
                             << QByteArray("word,translation\r\n"
                                           "hello,\"tere, \"\"hei\"\"\"\r\n"
                                           "apple,\xC3\xB5un\r\n");
    }
    void favouritesExportAsFlashCards() {
        QFETCH(QString, name);
        QFETCH(QByteArray, expected);
        MainWindow& f = StartWithWords();
        Toggle(f, "hello");
        Toggle(f, "apple");
        QFile file(ExportTo(f.exportFavouritesAction, name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QCOMPARE(written, expected);
        // Read back as a flash-card program would: UTF-8 text.
        QVERIFY(QString::fromUtf8(written).contains(QStringLiteral("\u00F5un")));
        QVERIFY(fx.dialogs->Last(ScriptedDialogs::Kind::Information)->text.contains(QLatin1String("2")));
    }

    void historyExportsNewestFirstOnceEach() {
        MainWindow& f = StartWithWords();
        for (const char* w : {"house", "nosuchword", "apple", "house"}) {
            f.searchBox->setText(QString::fromLatin1(w));
            f.SettleSearchWord();
        }
        QFile file(ExportTo(f.exportHistoryAction, "history.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("word,translation\r\nhouse,maja\r\napple,\xC3\xB5un\r\n"));
    }

    void theCardsNeverGoOverTheDictionary() {
        MainWindow& f = StartWithWords();
        Toggle(f, "house");
        const std::string before = fx.ws->Read("w.wbt");
        fx.dialogs->QueueSave(fx.ws->Path("w.wbt"));
        fx.dialogs->QueueMessage();
        f.exportFavouritesAction->trigger();
        QCOMPARE(fx.ws->Read("w.wbt"), before);
    }
};

QTEST_MAIN(FavouritesTest)
#include "tst_favourites.moc"
