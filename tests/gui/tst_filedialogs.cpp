// GUI test of the file dialogs of the commands.

#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

// The file dialogs of the commands: each titled after its command, with the
// filters that show the files it takes, and export offering the open
// dictionary's name.
class FileDialogsTest : public QObject {
    Q_OBJECT

    Fixture fx;

    static QString DictionaryPath(const Fixture& fx, const char* name) {
        return QFileInfo(fx.ws->Path(QString::fromLatin1(name))).absoluteFilePath();
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void titledAfterTheCommand_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        const QString dictionaries = QStringLiteral(
            "Dictionaries (*.wb *.wbt);;Binary dictionaries (*.wb);;Text dictionaries (*.wbt);;All files (*)");
        const QString imports = QStringLiteral("text dictionary files (*.wbt);;text files (*.txt);;all files (*)");
        QTest::newRow("open") << "open" << int(Kind::OpenFile) << "Open" << dictionaries;
        QTest::newRow("export") << "export" << int(Kind::SaveFile) << "Export"
                                << "Binary dictionaries (*.wb);;Text dictionaries (*.wbt)";
        QTest::newRow("import") << "import" << int(Kind::OpenFile) << "Import entries" << imports;
        QTest::newRow("import definitions") << "definitions" << int(Kind::OpenFile) << "Import definitions"
                                            << imports;
        // Open again after an import: its own title and filter are back.
        QTest::newRow("open after import") << "import,open" << int(Kind::OpenFile) << "Open" << dictionaries;
    }
    void titledAfterTheCommand() {
        QFETCH(QString, command);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        MainWindow& f = fx.StartWith(12);
        for (const QString& step : command.split(QLatin1Char(','))) {
            QAction* action = step == "open"     ? f.openAction
                              : step == "export" ? f.exportAction
                              : step == "import" ? f.importAction
                                                 : f.importDefinitionsAction;
            if (step == "export")
                fx.dialogs->QueueSaveCancel();
            else
                fx.dialogs->QueueOpenCancel();
            action->trigger();
        }
        const auto* asked = fx.dialogs->Last(Kind(kind));
        QVERIFY(asked);
        QCOMPARE(asked->file.title, title);
        QCOMPARE(asked->file.filter, filter);
    }

    // The welcome's Open, when the folder holds no dictionary, shows text
    // dictionaries too.
    void startOpenShowsEveryDictionary() {
        fx.Start();
        fx.dialogs->QueueOpenCancel();
        fx.PressWelcomeOpen();
        const auto* asked = fx.dialogs->Last(Kind::OpenFile);
        QVERIFY(asked);
        QCOMPARE(asked->file.title, QStringLiteral("Open"));
        QVERIFY(asked->file.filter.startsWith(QStringLiteral("Dictionaries (*.wb *.wbt);;")));
    }

    // Save of a text dictionary asks where to save.
    void saveOfATextDictionaryIsTitledSaveAs() {
        fx.ws->Write(QStringLiteral("t.wbt"), TextDictionary(MakeEntries(5)));
        fx.ws->Write(QStringLiteral("t.ini"), Settings());
        MainWindow& f = fx.Start();
        QCOMPARE(f.State().FileKind, uint8_t{kTextFile});
        fx.dialogs->QueueSaveCancel();
        f.saveAction->trigger();
        const auto* asked = fx.dialogs->Last(Kind::SaveFile);
        QVERIFY(asked);
        QCOMPARE(asked->file.title, QStringLiteral("Save As"));
    }

    // Export offers the open dictionary's name with the extension of the
    // filter the dialog opens on: the text format at first, then the one
    // chosen last.
    void exportOffersTheDictionaryName() {
        MainWindow& f = fx.StartWith(12);
        fx.dialogs->QueueSave(fx.ws->Path(QStringLiteral("copy")), 1);
        f.exportAction->trigger();
        const auto* first = fx.dialogs->Last(Kind::SaveFile);
        QVERIFY(first);
        QCOMPARE(first->file.filterIndex, 2);
        QCOMPARE(first->file.fileName, DictionaryPath(fx, "d.wbt"));
        QCOMPARE(fx.ws->Read(QStringLiteral("copy.wb")), BinaryDictionary(MakeEntries(12)));

        fx.dialogs->QueueSaveCancel();
        f.exportAction->trigger();
        const auto* second = fx.dialogs->Last(Kind::SaveFile);
        QVERIFY(second);
        QCOMPARE(second->file.filterIndex, 1);
        QCOMPARE(second->file.fileName, DictionaryPath(fx, "d.wb"));
        // Export's choices are its own: Save As still opens on its own.
        QVERIFY(f.saveDialog.fileName != DictionaryPath(fx, "copy.wb"));
        QCOMPARE(f.saveDialog.title, QStringLiteral("Save As"));
    }

    // The platform's save dialog: its title, and the typed name takes the
    // extension of the filter the user picks.
    void realSaveDialogNameFollowsTheFilter() {
        QtDialogs real;
        FileDialogState state;
        state.title = QStringLiteral("Export");
        state.filter = QStringLiteral("Binary dictionaries (*.wb);;Text dictionaries (*.wbt)");
        state.filterIndex = 2;
        state.fileName = fx.ws->Path(QStringLiteral("words.wbt"));
        QString shownTitle, before, afterBinary, afterText;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(name && types);
            shownTitle = dlg->windowTitle();
            before = name->text();
            types->setCurrentIndex(0);
            emit types->activated(0);
            afterBinary = name->text();
            name->setText(QStringLiteral("other.txt"));
            types->setCurrentIndex(1);
            emit types->activated(1);
            afterText = name->text();
            dlg->reject();
        });
        QVERIFY(!real.SaveFile(nullptr, state));
        QCOMPARE(shownTitle, QStringLiteral("Export"));
        QCOMPARE(before, QStringLiteral("words.wbt"));
        QCOMPARE(afterBinary, QStringLiteral("words.wb"));
        QCOMPARE(afterText, QStringLiteral("other.wbt"));
    }
};

QTEST_MAIN(FileDialogsTest)
#include "tst_filedialogs.moc"
