// GUI test of the import commands.

#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "GuiTestUtil.h"
#include "widgets/Language.h"
#include "dictionary/Entries.h"

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

// "import" and "import definitions": the Open dialog they borrow, the merge
// and what the window shows after it.
class ImportTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // Against MakeEntries(15, true) under policy 1: one identical line, one
    // that fills the empty aad, one conflict, one missing word, one that
    // differs only in case, and lines that count nowhere.
    static std::string MergeFile() {
        return "aaa\tdaaa\r\n"
               "aad\tfilled\r\n"
               "# remark\r\n"
               "aab\tother\r\n"
               "   \r\n"
               "  # indented remark\r\n"
               "zzz\tnew\r\n"
               "Aaa\tcased\r\n";
    }

    static QString Statistics(int read, int fresh, int covered, int changed) {
        return QStringLiteral("Statistika: \r\nloetud : %1\r\np\u00E4ris uusi : %2\r\nkattus : %3\r\nmuutus : %4")
            .arg(read)
            .arg(fresh)
            .arg(covered)
            .arg(changed);
    }

    static bool Holds(const MainState& st, const std::string& entry) {
        for (int32_t i = 0; i < st.entries.Count(); ++i)
            if (st.entries.Get(i) == entry) return true;
        return false;
    }

    MainWindow& StartWithPolicyOne() { return fx.StartWith(15, true, Settings(0, "Updatepolicy=1\r\n")); }

private slots:
    // The merge's and the exchange's messages are checked in the Estonian
    // interface, where they are the program's own texts word for word.
    void initTestCase() { InstallTranslations(QStringLiteral("et")); }
    void cleanupTestCase() { InstallTranslations(QStringLiteral("en")); }
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void merge_data() {
        QTest::addColumn<bool>("definitionsOnly");
        QTest::addColumn<QString>("statistics");
        QTest::addColumn<int>("lastIndex");
        QTest::addColumn<int>("scrollMaximum");
        QTest::addColumn<bool>("journalWritten");
        QTest::newRow("import") << false << Statistics(5, 3, 1, 1) << 16 << 7 << true;
        QTest::newRow("import definitions") << true << Statistics(5, 1, 1, 1) << 14 << 5 << false;
    }
    void merge() {
        QFETCH(bool, definitionsOnly);
        QFETCH(QString, statistics);
        QFETCH(int, lastIndex);
        QFETCH(int, scrollMaximum);
        QFETCH(bool, journalWritten);
        MainWindow& f = StartWithPolicyOne();
        MainState& st = f.State();
        fx.ws->Write("merge.txt", MergeFile());

        // A view moved by the search box and an edit waiting to be undone.
        f.searchBox->setText(QStringLiteral("aaf"));
        QCOMPARE(st.TopIndex, 5);
        const std::string logged = "C\t2\taac\tdaac";
        st.UndoLog.push_back(logged);
        f.undoAction->setEnabled(true);

        fx.dialogs->QueueOpen(fx.ws->Path("merge.txt"));
        fx.dialogs->QueueMessage();
        (definitionsOnly ? f.importDefinitionsAction : f.importAction)->trigger();

        const auto* open = fx.dialogs->Last(Kind::OpenFile);
        QVERIFY(open);
        QCOMPARE(open->file.filter,
                 QStringLiteral("tekstis\u00F5nastikud (*.wbt);;tekstifailid (*.txt);;k\u00F5ik failid (*)"));
        const auto* message = fx.dialogs->Last(Kind::Information);
        QVERIFY(message);
        QCOMPARE(message->text, statistics);
        QCOMPARE(message->caption, QStringLiteral("Vadrel"));
        QVERIFY(fx.dialogs->errors.isEmpty());

        QCOMPARE(st.LastIndex, lastIndex);
        QCOMPARE(st.entries.Count(), lastIndex + 1);
        QCOMPARE(f.scrollBar->maximum(), scrollMaximum);
        QCOMPARE(st.TopIndex, 0);
        QVERIFY(f.searchBox->text().isEmpty());
        QCOMPARE(RowText(f, "row1Source"), QString::fromStdString(GetRecord(st, 0).Source));
        QVERIFY(Holds(st, "aab\tother"));
        QVERIFY(Holds(st, "aad\tfilled"));
        QCOMPARE(Holds(st, "zzz\tnew"), !definitionsOnly);
        QCOMPARE(Holds(st, "Aaa\tcased"), !definitionsOnly);
        QVERIFY(st.Modified);
        QVERIFY(!st.Busy);
        QVERIFY(st.UndoLog.empty());
        QVERIFY(!f.undoAction->isEnabled());
        // The changes before the merge reach the journal with the next
        // save, whichever merge it was.
        Q_UNUSED(journalWritten);
        QVERIFY(!fx.ws->Exists("d.usr"));
        fx.dialogs->QueueAnswer(Answer::Yes);
        QVERIFY(f.close());
        QCOMPARE(fx.ws->Read("d.usr"), logged + "\r\n\r\n");
        QVERIFY(!fx.ws->Exists("merge.usr"));
    }

    // A UTF-8 file, as editors save one, is converted to the code page; a
    // line the code page cannot hold and a line without a TAB are named
    // after the statistics and never stored.
    void utf8FileIsConverted_data() {
        QTest::addColumn<bool>("definitionsOnly");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("import") << false << QByteArray();
        QTest::newRow("import, byte-order mark") << false << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("import definitions") << true << QByteArray();
    }
    void utf8FileIsConverted() {
        QFETCH(bool, definitionsOnly);
        QFETCH(QByteArray, start);
        MainWindow& f = StartWithPolicyOne();
        MainState& st = f.State();
        fx.ws->Write("words.txt", start.toStdString() +
                                      "aad\t\xC3\xB5un \xE2\x82\xAC\r\n"
                                      "zug\t\xD0\x96\r\n"
                                      "zeal only\r\n"
                                      "zoo\tloomaaed\r\n");
        fx.dialogs->QueueOpen(fx.ws->Path("words.txt"));
        fx.dialogs->QueueMessage();
        (definitionsOnly ? f.importDefinitionsAction : f.importAction)->trigger();
        const auto* message = fx.dialogs->Last(Kind::Information);
        QVERIFY(message);
        QCOMPARE(message->text, Statistics(2, definitionsOnly ? 1 : 2, 0, 0) +
                                    QString::fromUtf8("\r\n\r\n2 rida j\xC3\xA4i importimata:"
                                                      "\r\nrida 2: m\xC3\xA4rk, mida koodilehel pole: \"zug ?\""
                                                      "\r\nrida 3: s\xC3\xB5na ja t\xC3\xB5lke vahel pole TABi: "
                                                      "\"zeal only\""));
        QVERIFY(Holds(st, "aad\t\xF5un \x80"));
        QCOMPARE(Holds(st, "zoo\tloomaaed"), !definitionsOnly);
        for (int32_t i = 0; i < st.entries.Count(); ++i) {
            const std::string e = st.entries.Get(i);
            QVERIFY2(!e.starts_with("zug") && !e.starts_with("zeal"), e.c_str());
        }
    }

    // Lines refused for a control byte inside a field are not dropped in
    // silence: after the statistics a message counts them and names the
    // first few by file and line, for either encoding of the file.
    void refusedLinesAreNamed_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("code page") << QByteArray();
        QTest::newRow("UTF-8") << QByteArray("zoa\tv\xC3\xB5ti\r\n");
    }
    void refusedLinesAreNamed() {
        QFETCH(QByteArray, extra);
        MainWindow& f = StartWithPolicyOne();
        std::string lines = "zoo\tloomaaed\r\n";
        for (int k = 0; k < 7; ++k) lines += "ba" + std::string(1, char('a' + k)) + "\x01\tx\r\n";
        fx.ws->Write("merge.txt", lines + "zyx\ty\x1Fz\r\n" + extra.toStdString());
        fx.dialogs->QueueOpen(fx.ws->Path("merge.txt"));
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueMessage();
        f.importAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        const auto* message = fx.dialogs->Last(Kind::Information);
        QVERIFY(message);
        const QStringList shown = message->text.split(QStringLiteral("\r\n"));
        QCOMPARE(shown.size(), 7);
        QCOMPARE(shown[0], QStringLiteral("8 rida j\u00E4i liitmata:"));
        for (int k = 1; k <= 5; ++k)
            QVERIFY2(shown[k].startsWith(fx.ws->Path("merge.txt") + QStringLiteral(":%1: selle l\u00E4htetekst").arg(k + 1)),
                     qPrintable(shown[k]));
        QCOMPARE(shown[6], QStringLiteral("..."));
        QVERIFY(Holds(f.State(), "zoo\tloomaaed"));
        QVERIFY(f.State().MergeRefusals.empty());
    }

    // The statistics box is wide enough for its whole title.
    void statisticsBoxShowsItsTitle() {
        QtDialogs real;
        const QString caption = QStringLiteral("Vadrel");
        int width = 0, needed = 1;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            needed = TitleBarWidth(*box, caption);
            box->accept();
        });
        real.Information(nullptr, caption, Statistics(5, 3, 1, 1));
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // The Open dialog is borrowed with an empty name and given back with the
    // dictionary's, however the import ends.
    void openDialogNameKept_data() {
        QTest::addColumn<int>("outcome");  // 0 merged, 1 cancelled, 2 file error
        QTest::newRow("merged") << 0;
        QTest::newRow("cancelled") << 1;
        QTest::newRow("unreadable file") << 2;
    }
    void openDialogNameKept() {
        QFETCH(int, outcome);
        MainWindow& f = StartWithPolicyOne();
        MainState& st = f.State();
        const QString dictionary = fx.ws->Path("d.wb");
        f.openDialog.fileName = dictionary;
        f.openDialog.filterIndex = 2;
        fx.ws->Write("merge.txt", MergeFile());
        f.searchBox->setText(QStringLiteral("aaf"));

        if (outcome == 0) {
            fx.dialogs->QueueOpen(fx.ws->Path("merge.txt"));
            fx.dialogs->QueueMessage();
        } else if (outcome == 1) {
            fx.dialogs->QueueOpenCancel();
        } else {
            fx.dialogs->QueueOpen(fx.ws->Path("missing.txt"));
            fx.dialogs->QueueMessage();  // the error report
        }
        f.importAction->trigger();
        const auto* borrowed = fx.dialogs->Last(Kind::OpenFile);
        QVERIFY(borrowed);
        QVERIFY(borrowed->file.fileName.isEmpty());
        QCOMPARE(borrowed->file.filterIndex, 2);
        QCOMPARE(f.openDialog.fileName, dictionary);
        QVERIFY(!st.Busy);

        if (outcome != 0) {
            // Nothing merged and the view untouched; an error names the file
            // instead of showing statistics.
            QCOMPARE(st.LastIndex, 14);
            QVERIFY(!st.Modified);
            QCOMPARE(f.searchBox->text(), QStringLiteral("aaf"));
            QCOMPARE(st.TopIndex, 5);
            if (outcome == 2) {
                const auto* error = fx.dialogs->Last(Kind::Information);
                QVERIFY(error);
                QVERIFY2(error->text.contains(QStringLiteral("missing.txt")), qPrintable(error->text));
                QVERIFY(!error->text.startsWith(QStringLiteral("Statistika")));
            }
        }

        // The next Open offers the dictionary again (after asking about the
        // merged changes).
        if (st.Modified) fx.dialogs->QueueAnswer(Answer::No);
        fx.dialogs->QueueOpenCancel();
        f.openAction->trigger();
        QCOMPARE(fx.dialogs->Last(Kind::OpenFile)->file.fileName, dictionary);
    }

    // A merge lets window messages run; none may start while a dictionary
    // file is read or written.
    void turnedAwayWhileBusy() {
        MainWindow& f = StartWithPolicyOne();
        MainState& st = f.State();
        fx.ws->Write("merge.txt", MergeFile());
        st.Busy = true;
        fx.dialogs->QueueOpen(fx.ws->Path("merge.txt"));
        f.importAction->trigger();
        st.Busy = false;
        QCOMPARE(st.LastIndex, 14);
        QVERIFY(!st.Modified);
        QCOMPARE(fx.dialogs->Count(Kind::Information), 0);
    }

    // Without a dictionary the merge fills the empty list.
    void intoEmptyList() {
        MainWindow& f = fx.Start();  // the start finds nothing
        MainState& st = f.State();
        fx.ws->Write("merge.wbt", "bbb\tb\r\naaa\ta\r\n");
        fx.dialogs->QueueOpen(fx.ws->Path("merge.wbt"));
        fx.dialogs->QueueMessage();
        f.importAction->trigger();
        QCOMPARE(fx.dialogs->Last(Kind::Information)->text, Statistics(2, 2, 0, 0));
        QCOMPARE(st.LastIndex, 1);
        QCOMPARE(f.scrollBar->maximum(), 0);
        QCOMPARE(RowText(f, "row1Source"), QStringLiteral("aaa"));
        QCOMPARE(RowText(f, "row2Target"), QStringLiteral("b"));
    }
};

QTEST_MAIN(ImportTest)
#include "tst_import.moc"
