// GUI test of the program's command line.

#include <QDir>
#include <QTest>

#include "GuiTestUtil.h"
#include "app/CommandLine.h"

using namespace vadrel;
using namespace vadrel::test;

Q_DECLARE_METATYPE(vadrel::CommandLine::Action)

// The program's arguments, and the start on a dictionary named on the
// command line instead of the one found in the current folder.
class CommandLineTest : public QObject {
    Q_OBJECT

    Fixture fx;

    MainWindow& StartOn(const QString& file) {
        fx.form = std::make_unique<MainWindow>(*fx.dialogs);
        fx.form->StartUp(file);
        return *fx.form;
    }

    // A dictionary of its own in a folder other than the current one, with
    // a settings file whose bookmark says the file was read with it.
    QString OtherFolder() const {
        const QString dir = fx.ws->Path(QStringLiteral("elsewhere"));
        QDir().mkpath(dir);
        return dir;
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void parsesTheArguments_data() {
        using A = CommandLine::Action;
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<A>("action");
        QTest::addColumn<QString>("file");
        QTest::newRow("nothing") << QStringList{} << A::Run << "";
        QTest::newRow("a file") << QStringList{"d.wb"} << A::Run << "d.wb";
        QTest::newRow("help") << QStringList{"--help"} << A::Help << "";
        QTest::newRow("short help") << QStringList{"-h"} << A::Help << "";
        QTest::newRow("version") << QStringList{"--version"} << A::Version << "";
        QTest::newRow("help after a file") << QStringList{"d.wb", "--help"} << A::Help << "";
        QTest::newRow("version beside an unknown option") << QStringList{"-platform", "x", "--version"} << A::Version
                                                          << "";
        QTest::newRow("after -- an option is a file") << QStringList{"--", "--help"} << A::Run << "--help";
        QTest::newRow("a dash-led name after --") << QStringList{"--", "-d.wb"} << A::Run << "-d.wb";
        QTest::newRow("unknown long option") << QStringList{"--bogus"} << A::BadUsage << "";
        QTest::newRow("unknown short option") << QStringList{"-x", "d.wb"} << A::BadUsage << "";
        QTest::newRow("two files") << QStringList{"a.wb", "b.wb"} << A::BadUsage << "";
        QTest::newRow("an empty name") << QStringList{""} << A::BadUsage << "";
    }
    void parsesTheArguments() {
        QFETCH(QStringList, args);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, file);
        std::vector<std::string> list;
        for (const QString& a : args) list.push_back(a.toStdString());
        const CommandLine cl = ParseCommandLine(list);
        QCOMPARE(cl.action, action);
        QCOMPARE(QString::fromStdString(cl.file), file);
        QCOMPARE(cl.problem.empty(), action != CommandLine::Action::BadUsage);
    }

    void theHelpNamesEveryOption() {
        const QString help = QString::fromStdString(HelpText());
        for (const char* option : {"usage: vadrel [FILE]", "--help", "-h,", "--version", "--  "})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        QVERIFY(QString::fromStdString(VersionText()).startsWith(QLatin1String("vadrel ")));
    }

    // The named file is opened even where the current folder holds a
    // dictionary the start would have found; its settings come from beside
    // it, and its name is kept whole so that the journal lands there too.
    void opensTheNamedFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::newRow("binary, relative") << "d.wb" << true;
        QTest::newRow("text, absolute") << "d.wbt" << false;
        QTest::newRow("upper-case extension") << "D.WBT" << true;
    }
    void opensTheNamedFile() {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        fx.ws->Write("here.wb", BinaryDictionary({{"aaa", "from the current folder"}}));
        fx.ws->Write("here.ini", Settings());
        const QDir other(OtherFolder());
        const Entries entries = MakeEntries(30);
        const bool text = name.endsWith(QLatin1String(".wbt"), Qt::CaseInsensitive);
        WriteBytes(other.filePath(name), text ? TextDictionary(entries) : BinaryDictionary(entries));
        WriteBytes(other.filePath(QFileInfo(name).completeBaseName() + ".ini"), Settings(12));

        MainWindow& f = StartOn(relative ? QStringLiteral("elsewhere/") + name : other.filePath(name));
        const MainState& st = f.State();
        const QString absolute = other.absoluteFilePath(name);
        QCOMPARE(QString::fromStdString(st.CurrentFile), absolute);
        QCOMPARE(st.FileKind, uint8_t(text ? kTextFile : kBinaryFile));
        QCOMPARE(QString::fromStdString(st.SettingsFile),
                 other.absoluteFilePath(QFileInfo(name).completeBaseName() + ".ini"));
        QCOMPARE(st.TopIndex, 12);  // the bookmark of the settings beside it
        QCOMPARE(RowText(f, "row1Source"), QString::fromStdString(entries[12].first));
        QCOMPARE(fx.dialogs->asked.size(), std::size_t{0});

        // The journal goes beside the dictionary, not into the current folder.
        QDir::setCurrent(QDir::tempPath());
        f.State().UndoLog.push_back("O\t0\taaa\tdaaa");
        f.State().Modified = true;
        fx.dialogs->QueueAnswer(Answer::Yes);
        if (text) fx.dialogs->QueueSave(absolute);
        QVERIFY(f.close());
        QCOMPARE(ReadBytes(other.filePath(QFileInfo(name).completeBaseName() + ".usr")),
                 std::string("O\t0\taaa\tdaaa\r\n\r\n"));
        QDir::setCurrent(fx.ws->Path({}));
        QVERIFY(!fx.ws->Exists("here.usr"));
    }

    // The usual error message, then the window as when the start finds
    // nothing: no dictionary, no rows, no Open dialog of its own, and
    // nothing that Save or the journal would write over.
    void aFileThatCannotBeOpenedLeavesNoDictionary_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.wb" << "No such file";
        QTest::newRow("a folder") << "folder.wbt" << "";
        QTest::newRow("not a dictionary") << "notes.txt" << "not a dictionary file";
    }
    void aFileThatCannotBeOpenedLeavesNoDictionary() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        fx.ws->Write("here.wb", BinaryDictionary(MakeEntries(3)));
        fx.ws->Write("here.ini", Settings());
        fx.ws->Write("notes.txt", TextDictionary(MakeEntries(3)));
        QVERIFY(QDir(fx.ws->Path({})).mkdir("folder.wbt"));
        fx.dialogs->QueueMessage();

        MainWindow& f = StartOn(name);
        const auto* message = fx.dialogs->Last(ScriptedDialogs::Kind::Information);
        QVERIFY(message);
        QVERIFY2(message->text.contains(fx.ws->Path(name)), qPrintable(message->text));
        QVERIFY2(message->text.contains(reason), qPrintable(message->text));
        QCOMPARE(fx.dialogs->Count(ScriptedDialogs::Kind::OpenFile), 0);
        const MainState& st = f.State();
        QCOMPARE(st.FileKind, uint8_t{kNoFile});
        QCOMPARE(st.entries.Count(), 0);
        QVERIFY(st.CurrentFile.empty());
        QCOMPARE(st.TopIndex, -1);
        QCOMPARE(st.LastIndex, -1);
        QCOMPARE(Counters(f), (QStringList{"0", "0", "0"}));
        QCOMPARE(RowText(f, "row1Source"), QString());
        f.onSave();
        QCOMPARE(fx.ws->Read("notes.txt"), TextDictionary(MakeEntries(3)));
    }

    // With nothing found, the first Open dialog (from the welcome) shows the
    // installed sample's folder; one that was given a file already keeps its
    // own.
    void theFirstOpenShowsTheSampleFolder() {
        const QString samples = OtherFolder();
        fx.form = std::make_unique<MainWindow>(*fx.dialogs);
        fx.form->SetFirstOpenFolder(samples);
        fx.form->StartUp();
        QCOMPARE(fx.dialogs->Count(ScriptedDialogs::Kind::OpenFile), 0);
        fx.dialogs->QueueOpenCancel();
        fx.PressWelcomeOpen();
        const auto* open = fx.dialogs->Last(ScriptedDialogs::Kind::OpenFile);
        QVERIFY(open);
        QCOMPARE(open->file.folder, samples);
    }

    // The sample is looked for where the install rules put it: share/vadrel
    // beside the program's bin folder, whatever the prefix; nothing when
    // that folder does not exist (the program runs from its build folder).
    void theSampleFolderIsFoundBesideTheProgram() {
        const QDir bin(QCoreApplication::applicationDirPath());
        const QString share = bin.absoluteFilePath(QStringLiteral("../share"));
        if (QFileInfo::exists(share)) QSKIP("a share folder beside the test program is in the way");
        QCOMPARE(InstalledSampleFolder(), QString());
        QVERIFY(QDir().mkpath(share + "/vadrel"));
        const QString expected = QDir(share + "/vadrel").canonicalPath();
        const QString found = InstalledSampleFolder();
        QDir(share).removeRecursively();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(found, expected);
    }
};

QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
