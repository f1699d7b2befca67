// GUI test of the web lookups.

#include <QTest>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;

// Web lookups from the rows' pop-up menu: the word taken from the clicked
// edit, the address built from the template, and what is never opened.
class LookupsTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // Starts with one lookup item of the given template; the first row's
    // destination shows text.
    MainWindow& StartWithLookup(const QByteArray& templ, const QString& text) {
        // The extra section is appended to the generated settings, where the key's name, Lookup,
        // becomes the item. The template passes as raw bytes, so a row can hold a byte such as E4
        // that is not valid UTF-8 by itself.
        const std::string extra = "[WWW]\r\nLookup=" + templ.toStdString() + "\r\n";
        MainWindow& f = fx.StartWith(30, false, Settings(0, extra));
        f.targetEdits[0]->setText(text);  // edit mode is off: nothing is stored
        f.show();
        // QVERIFY returns without a value when it fails, which this function cannot do, so it sits
        // in a lambda. A failure is recorded, but the window is still returned and the caller goes
        // on.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&f)); }();
        return f;
    }

    // Encoded bytes are compared instead of QUrl objects, so the exact percent spelling counts.
    QByteArrayList Opened() const {
        QByteArrayList out;
        for (const QUrl& u : fx.dialogs->openedUrls) out << u.toEncoded();
        return out;
    }

private slots:
    // Both run round each data row too, so a row starts with a window of its own.
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void lookupItem_data() {
        QTest::addColumn<QByteArray>("templ");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectFrom");  // -1: nothing selected
        QTest::addColumn<QByteArray>("url");  // empty: nothing opened
        const QByteArray three = "http://x.test/s?a=<1>&b=<2>&c=<3>";
        // The blank in the text becomes a plus. <2> puts a literal plus, %2B, before each word,
        // and <3> stops after the first word but keeps its blank, hence "big+".
        QTest::newRow("whole text, three forms") << three << "big cat" << -1
                                                 << QByteArray("http://x.test/s?a=big+cat&b=%2Bbig+%2Bcat&c=big+");
        // Position 4 is the "c", so 7 - 4 = 3 letters are selected. With no blank in "cat", <3>
        // has no plus at its end.
        QTest::newRow("selection only") << three << "big cat" << 4
                                        << QByteArray("http://x.test/s?a=cat&b=%2Bcat&c=cat");
        QTest::newRow("placeholder twice, code page letter")
            << QByteArray("http://x.test/<1>/<1>") << QString::fromUtf16(u"\u00F5un") << -1
            << QByteArray("http://x.test/%C3%B5un/%C3%B5un");
        QTest::newRow("letters as UTF-8") << QByteArray("http://x.test/wiki/<1>") << QString::fromUtf16(u"\u00F5hk \u20AC")
                                          << -1 << QByteArray("http://x.test/wiki/%C3%B5hk+%E2%82%AC");
        // A web address carries %33 and 3, %2b and %2B alike; the browser is
        // handed the address in its usual form.
        QTest::newRow("digits, plus and a TAB") << three << "\t3+a " << -1
                                                << QByteArray("http://x.test/s?a=%093%2Ba&b=%2B%093%2Ba&c=%093%2Ba");
        QTest::newRow("no placeholders") << QByteArray("http://x.test/fixed") << "word" << -1
                                         << QByteArray("http://x.test/fixed");
        // The E4 byte is read as a letter and goes out as UTF-8, C3 A4. A blank of the template
        // turns into %20, unlike one in the looked-up text, which turns into a plus.
        QTest::newRow("blank and code page byte in the template")
            << QByteArray("http://x.test/\xE4 <1>") << "word" << -1 << QByteArray("http://x.test/%C3%A4%20word");
        QTest::newRow("capital scheme") << QByteArray("HTTP://x.test/<1>") << "word" << -1
                                        << QByteArray("http://x.test/word");
        QTest::newRow("https") << QByteArray("https://x.test/<1>") << "word" << -1
                               << QByteArray("https://x.test/word");
        QTest::newRow("blanks only") << three << "   " << -1 << QByteArray();
        // This row and the next two hold templates that are neither http nor https: nothing may be
        // opened, though the word itself is fine.
        QTest::newRow("file name") << QByteArray("/bin/sh <1>") << "word" << -1 << QByteArray();
        QTest::newRow("file scheme") << QByteArray("file:///bin/sh?<1>") << "word" << -1 << QByteArray();
        QTest::newRow("other scheme") << QByteArray("ftp://x.test/<1>") << "word" << -1 << QByteArray();
    }
    void lookupItem() {
        QFETCH(QByteArray, templ);
        QFETCH(QString, text);
        QFETCH(int, selectFrom);
        QFETCH(QByteArray, url);
        MainWindow& f = StartWithLookup(templ, text);
        QCOMPARE(f.lookupActions.size(), std::size_t{1});
        QLineEdit* dest = f.targetEdits[0];
        // The click comes before the selection because a plain left click would clear it.
        QTest::mouseClick(dest, Qt::LeftButton);
        if (selectFrom >= 0) dest->setSelection(selectFrom, static_cast<int>(text.size()) - selectFrom);
        RightClick(f, dest);
        // The lookup takes its word from this edit, so a wrong one here would explain a wrong
        // address below.
        QCOMPARE(f.clickedEdit, dest);
        f.lookupActions[0]->trigger();
        QCOMPARE(Opened(), url.isEmpty() ? QByteArrayList{} : QByteArrayList{url});
    }

    // This item has an address of its own and ignores the template in the settings. It asks for
    // the quoted phrase first, %22big+cat%22, then for each word with a plus before it.
    void googleItem() {
        MainWindow& f = StartWithLookup("http://x.test/<1>", QStringLiteral("big cat"));
        RightClick(f, f.targetEdits[0]);
        f.googleAction->trigger();
        QCOMPARE(Opened(), QByteArrayList{"http://www.google.com/search?num=20&hl=en&lr=lang_et%7Clang_en"
                                          "&q=%22big+cat%22+%2Bbig+%2Bcat"});
    }

    void noBrowserSaysSoWithTheAddress() {
        MainWindow& f = StartWithLookup("http://x.test/<1>", QStringLiteral("cat"));
        fx.dialogs->browserStarts = false;
        RightClick(f, f.targetEdits[0]);
        // Queued before the trigger, because the message comes up while the trigger runs.
        fx.dialogs->QueueMessage();
        f.lookupActions[0]->trigger();
        // The address is recorded even though the browser does not start.
        QCOMPARE(Opened(), QByteArrayList{"http://x.test/cat"});
        const auto* q = fx.dialogs->Last(ScriptedDialogs::Kind::Information);
        QVERIFY(q);
        QVERIFY2(q->text.contains(QLatin1String("No web browser could be started")), qPrintable(q->text));
        QVERIFY2(q->text.contains(QLatin1String("http://x.test/cat")), qPrintable(q->text));
    }

    void popupMenuLayout() {
        fx.ws->Write("d.wb", BinaryDictionary(MakeEntries(30)));
        fx.ws->Write("d.ini", Settings(0, "[WWW]\r\nEKI=http://a.test/<1>\r\nWiki=http://b.test/<1>\r\nGil=http://c.test/<1>\r\n"
                                          "Q&A=http://d.test/<1>\r\n"));
        MainWindow& f = fx.Start();
        QStringList names, captions;
        for (QAction* a : f.rowMenu->actions()) {
            // A bar stands for the separator, so both lists keep one element per action and their
            // positions match.
            names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
            captions << a->text();
        }
        // The editing and reading items, a break, then the lookups.
        QCOMPARE(names, (QStringList{"rowCopyAction", "rowCopyTranslationAction", "rowCopyEntryAction", "rowPasteAction",
                                     "rowDeleteAction", "rowInsertAction", "rowSpeakAction", "|", "googleAction",
                                     "lookupAction_0", "lookupAction_1", "lookupAction_2", "lookupAction_3"}));
        // Every item has its key letter: the first one no item above took;
        // an "&" of a lookup's name is shown as it is.
        QCOMPARE(captions, (QStringList{"&Copy Record", "Copy &Translation", "Copy E&ntry", "&Paste Record",
                                        "&Delete Record", "&Insert New", "&Speak", "", "&Google", "&EKI", "&Wiki",
                                        "Gi&l", "&Q&&A"}));
    }
};

// The include below is needed because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(LookupsTest)
#include "tst_lookups.moc"
