// GUI test of copying a translation or an entry to the system clipboard:
// the text read back from the clipboard, the pop-up menu's copy items while
// browsing, and the clipboard listener passing over the program's own copies.

#include <QTest>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;

// In collation order; "õun" and "tänav" are Windows-1252 bytes beyond ASCII.
Entries CopyWords() {
    return {{"apple", "\xF5un"}, {"dog", "???"}, {"house", "maja"}, {"street", "t\xE4nav"}, {"zero", ""}};
}

class CopyTest : public QObject {
    Q_OBJECT

    Fixture fx;
    int beeps = 0;

    MainWindow& StartWords(const std::string& extra = {}) {
        fx.ws->Write("d.wbt", TextDictionary(CopyWords()));
        fx.ws->Write("d.ini", Settings(0, extra));
        MainWindow& f = fx.Start();
        f.BeepHook = [this] { ++beeps; };
        return f;
    }
    // The search box's text marks its entry's row, the row the commands use.
    void Mark(MainWindow& f, const QString& word) {
        f.searchBox->setText(word);
        QCOMPARE(f.sourceEdits[f.State().SelectedRow - 1]->text(), word);
    }

private slots:
    void init() {
        fx.Init();
        beeps = 0;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void cleanup() { fx.Cleanup(); }

    void copyTranslationReadsBackAsUnicode_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("copied");  // empty: nothing to copy, a beep
        QTest::newRow("ASCII") << "house"
                               << "maja";
        QTest::newRow("o with tilde") << "apple" << QString::fromUtf8("\xC3\xB5un");
        QTest::newRow("a with diaeresis") << "street" << QString::fromUtf8("t\xC3\xA4nav");
        QTest::newRow("untranslated mark") << "dog" << QString();
        QTest::newRow("empty translation") << "zero" << QString();
    }
    void copyTranslationReadsBackAsUnicode() {
        QFETCH(QString, word);
        QFETCH(QString, copied);
        MainWindow& f = StartWords();
        Mark(f, word);
        f.copyTranslationAction->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied.isEmpty() ? QStringLiteral("before") : copied);
        QCOMPARE(beeps, copied.isEmpty() ? 1 : 0);
        QVERIFY(!f.State().Modified);
    }

    // The pop-up menu's copy items work while browsing (editing off), on
    // the row clicked.
    void popupCopiesWhileBrowsing() {
        MainWindow& f = StartWords();
        QVERIFY(!f.State().EditMode);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        RightClick(f, f.targetEdits[3]);
        for (QAction* item : {f.rowCopyAction, f.rowCopyTranslationAction, f.rowCopyEntryAction})
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
        QCOMPARE(f.State().SelectedRow, 4);
        f.rowCopyEntryAction->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("street\tt\xC3\xA4nav"));
        f.rowCopyTranslationAction->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("t\xC3\xA4nav"));
        f.rowCopyAction->trigger();
        QCOMPARE(f.State().CopiedRecord, std::string("t\xE4nav"));
        QCOMPARE(beeps, 0);
    }

    // With the listener on, the program's own copies move nothing.
    void ownCopiesAreNotLookedUp() {
        MainWindow& f = StartWords("Clipboard=1\r\n");
        QVERIFY(f.listenToClipboardAction->isChecked());
        Mark(f, QStringLiteral("house"));
        const int32_t top = f.State().TopIndex;
        f.copyTranslationAction->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("maja"));
        QCoreApplication::processEvents();
        QCOMPARE(f.searchBox->text(), QStringLiteral("house"));
        QCOMPARE(f.State().TopIndex, top);
    }

    void withoutADictionaryCopyBeeps() {
        MainWindow& f = fx.Start();
        f.BeepHook = [this] { ++beeps; };
        f.copyTranslationAction->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(beeps, 1);
    }
};

QTEST_MAIN(CopyTest)
#include "tst_copy.moc"
