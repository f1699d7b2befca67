// GUI test of entries a text dictionary would not give back.

#include "GuiTestUtil.h"
#include "widgets/Language.h"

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

    // In the Estonian interface the message and its reasons are Estonian.
    void theLossMessageSpeaksTheInterfacesLanguage() {
        InstallTranslations(QStringLiteral("et"));
        Entries e = MakeEntries(5);
        e.push_back({"zz", "line\rbreak"});
        fx.ws->Write(QStringLiteral("d.wb"), BinaryDictionary(e));
        fx.ws->Write(QStringLiteral("d.ini"), Settings());
        MainWindow& f = fx.Start();
        fx.dialogs->QueueSave(fx.ws->Path("out.wbt"), 2);
        fx.dialogs->QueueMessage();
        f.exportAction->trigger();
        InstallTranslations(QStringLiteral("en"));
        const QString text = fx.dialogs->Last(Kind::Information)->text;
        QCOMPARE(text, QStringLiteral("1 kirje ei ole tekstifailist tagasi lugedes sama:\r\n"
                                      "\"zz -- line\\x0Dbreak\" sisaldab CR-i, mis jagab selle kaheks reaks"));
    }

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

    // A .wb holds 31 characters of a word: before one is written with
    // longer words, the user is told how many would be cut and chooses the
    // text format instead, the cut .wb, or nothing. Save As, Save in place
    // and Export ask alike.
    void binaryCutsAreAskedAboutBeforeWriting_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("written");  // the file the command wrote, empty: none
        for (const char* command : {"save as", "save", "export"}) {
            const QString c = QString::fromLatin1(command);
            const QString binary = c == QLatin1String("save") ? QStringLiteral("d.wb") : QStringLiteral("out.wb");
            const QString text = c == QLatin1String("save") ? QStringLiteral("d.wbt") : QStringLiteral("out.wbt");
            QTest::addRow("%s, text instead", command) << c << int(Answer::Yes) << text;
            QTest::addRow("%s, cut", command) << c << int(Answer::No) << binary;
            QTest::addRow("%s, cancel", command) << c << int(Answer::Cancel) << QString();
        }
    }
    void binaryCutsAreAskedAboutBeforeWriting() {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(QString, written);
        // Two words of 32 characters; a .wb keeps their first 31, the same.
        const std::string longWord = std::string(31, 'w') + "a", longerWord = std::string(31, 'w') + "b";
        fx.ws->Write(QStringLiteral("d.wb"), BinaryDictionary(MakeEntries(20)));
        fx.ws->Write(QStringLiteral("d.ini"), Settings());
        const std::string before = fx.ws->Read(QStringLiteral("d.wb"));
        MainWindow& f = fx.Start();
        // Words a .wb cannot hold come from a text dictionary or a merge.
        MainState& st = f.State();
        for (const std::string& e : {longWord + "\tpikk", longerWord + "\tpikem", std::string("short\tl\xFChike")}) {
            st.entries.Add(e);
            ++st.LastIndex;
        }
        st.Modified = true;

        if (command != QLatin1String("save")) fx.dialogs->QueueSave(fx.ws->Path(QStringLiteral("out.wb")), 1);
        fx.dialogs->QueueAnswer(Answer(answer));
        if (command == QLatin1String("save as"))
            f.saveAsAction->trigger();
        else if (command == QLatin1String("save"))
            f.saveAction->trigger();
        else
            f.exportAction->trigger();

        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        const QString asked = fx.dialogs->Last(Kind::YesNoCancel)->text;
        const QString binaryName = command == QLatin1String("save") ? QStringLiteral("d.wb") : QStringLiteral("out.wb");
        QVERIFY2(asked.startsWith(QStringLiteral("2 entries are longer than ") + binaryName), qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral("2 in the word, 0 in the translation")), qPrintable(asked));
        QVERIFY2(asked.contains(QString::fromStdString(longWord) + QStringLiteral(" -- pikk\" has a source of %1 characters, cut to 31")
                                    .arg(longWord.size())),
                 qPrintable(asked));

        // Only the file chosen is written; d.wb stays as it was otherwise.
        for (const char* file : {"out.wb", "out.wbt", "d.wbt"}) {
            const QString name = QString::fromLatin1(file);
            QCOMPARE(fx.ws->Exists(name), name == written);
        }
        // Saved as text in its place, the open d.wb is kept as d.wb.bak, so
        // that what opens next is what was saved.
        const bool setAside = command == QLatin1String("save") && written == QLatin1String("d.wbt");
        QCOMPARE(fx.ws->Exists(QStringLiteral("d.wb")), !setAside);
        if (written != QLatin1String("d.wb"))
            QCOMPARE(fx.ws->Read(setAside ? QStringLiteral("d.wb.bak") : QStringLiteral("d.wb")), before);
        if (setAside) QVERIFY(asked.contains(QStringLiteral("kept as d.wb.bak")));
        if (written.isEmpty()) {
            QVERIFY(st.Modified);
            st.Modified = false;
            return;
        }
        const std::string bytes = fx.ws->Read(written);
        if (written.endsWith(QLatin1String(".wbt"))) {
            QVERIFY(bytes.find(longerWord + "\tpikem\r\n") != std::string::npos);
        } else {
            QVERIFY(bytes.find(longWord.substr(0, 31) + "pikem") != std::string::npos);
        }
        // Save As and Save make the written file the open dictionary.
        if (command != QLatin1String("export"))
            QCOMPARE(QFileInfo(QString::fromStdString(st.CurrentFile)).fileName(), written);
    }
};

QTEST_MAIN(TextLossTest)
#include "tst_textloss.moc"
