#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

// Exporting to a text dictionary entries that the text format cannot give
// back (read from a binary file, where any byte is allowed) tells the user
// once, naming the first few.
class TextLossTest : public QObject {
    Q_OBJECT
    Fixture fx;

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void exportNamesEntriesThatWillNotReadBackTheSame() {
        Entries e = MakeEntries(20);
        e.insert(e.begin(), {"#hash", "comment"});
        e.push_back({"zz", "line\rbreak"});
        fx.ws->Write(QStringLiteral("d.wb"), BinaryDictionary(e));
        fx.ws->Write(QStringLiteral("d.ini"), Settings());
        MainWindow& f = fx.Start();

        fx.dialogs->QueueSave(fx.ws->Path("out.wbt"), 2);
        fx.dialogs->QueueMessage();
        f.exportAction->trigger();
        QCOMPARE(fx.dialogs->Count(Kind::Information), 1);
        const QString text = fx.dialogs->Last(Kind::Information)->text;
        QVERIFY2(text.startsWith(QStringLiteral("2 entries will not read back the same")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("#hash -- comment")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("zz -- line\\x0Dbreak")), qPrintable(text));
        QVERIFY(fx.ws->Exists(QStringLiteral("out.wbt")));

        // A binary export holds them all: no message (an unexpected one
        // would fail the test).
        fx.dialogs->QueueSave(fx.ws->Path("out.wb"), 1);
        f.exportAction->trigger();
        QCOMPARE(fx.dialogs->Count(Kind::Information), 1);
    }
};

QTEST_MAIN(TextLossTest)
#include "tst_textloss.moc"
