// GUI test of the file commands: New, Open, Save, export and closing.
#include <sys/resource.h>

#include <csignal>

#include <QFileSystemModel>
#include <QTest>

#include "GuiTestUtil.h"
#include "dialogs/PropertiesDialog.h"
#include "dictionary/Editing.h"
#include "widgets/FileNames.h"

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

// Open, Save, export, the save prompt and closing, with every modal
// question answered by the script.
class FileCommandsTest : public QObject {
    Q_OBJECT

    Fixture fx;
    QtDialogs platform_;  // the real dialogs, for the window that uses them

    // Adds an entry the way an edit would leave the list: changed, unsaved.
    static void AddEntry(MainWindow& f, const std::string& source, const std::string& dest) {
        MainState& st = f.State();
        st.entries.Add(source + "\t" + dest);
        st.LastIndex = st.entries.Count() - 1;
        st.Modified = true;
        f.RefreshRows();
    }

    static Entries WithExtra(int n) {
        Entries e = MakeEntries(n);
        e.emplace_back("zzz", "new");
        return e;
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    // File > New: the unsaved changes are asked about first, then the name;
    // the empty dictionary is written and opened with settings of its own,
    // even over a dictionary whose settings had updates and a bookmark.
    void newDictionary_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<QString>("made");
        QTest::addColumn<int>("kind");
        QTest::newRow("binary by its extension") << "in/fresh.wb" << 2 << false << "in/fresh.wb" << int(kBinaryFile);
        QTest::newRow("text by its extension") << "in/fresh.wbt" << 1 << false << "in/fresh.wbt" << int(kTextFile);
        QTest::newRow("no extension, binary filter") << "in/fresh" << 1 << false << "in/fresh.wb" << int(kBinaryFile);
        QTest::newRow("no extension, text filter") << "in/fresh" << 2 << false << "in/fresh.wbt" << int(kTextFile);
        QTest::newRow("over an older dictionary") << "in/old.wb" << 1 << true << "in/old.wb" << int(kBinaryFile);
    }
    void newDictionary() {
        QFETCH(QString, typed);
        QFETCH(int, filterIndex);
        QFETCH(bool, replacing);
        QFETCH(QString, made);
        QFETCH(int, kind);
        MainWindow& f = fx.StartWith(30, false, Settings(12, "Dicver=7\r\n"));
        QVERIFY(QDir(fx.ws->Path({})).mkdir("in"));
        fx.ws->Write("in/old.wb", BinaryDictionary(MakeEntries(20)));
        fx.ws->Write("in/old.ini", Settings(15, "Dicver=9\r\n"));
        AddEntry(f, "zzz", "new");

        fx.dialogs->QueueAnswer(Answer::No);
        fx.dialogs->QueueSave(fx.ws->Path(typed), filterIndex);
        if (replacing) fx.dialogs->QueueYesNo(true);
        QString line;
        fx.dialogs->QueueDialog([&](QDialog& d) {
            auto* label = d.findChild<QLabel*>("newDictionaryLine");
            line = label ? label->toolTip() : QString();
            return int(QDialog::Rejected);
        });
        f.newAction->trigger();

        const MainState& st = f.State();
        QCOMPARE(line, QStringLiteral("Setting up the new dictionary ") + QFileInfo(made).fileName());
        QCOMPARE(QFileInfo(FromPath(st.CurrentFile)).absoluteFilePath(), QFileInfo(fx.ws->Path(made)).absoluteFilePath());
        QCOMPARE(int(st.FileKind), kind);
        QCOMPARE(st.entries.Count(), 0);
        QVERIFY(!st.Modified);
        QCOMPARE(st.Dicver, 0);
        QVERIFY(st.Bookmarks.empty());
        QVERIFY(fx.ws->Exists(made));
        if (kind == kBinaryFile) QCOMPARE(fx.ws->Read(made).size(), std::size_t{0});
        // Its settings are its own: no update count or bookmark of the file
        // it replaced, or of the dictionary before it.
        const QString ini = QString::fromStdString(fx.ws->Read(QFileInfo(made).path() + "/" +
                                                               QFileInfo(made).completeBaseName() + ".ini"));
        QVERIFY2(!ini.contains("Dicver=9") && !ini.contains("Dicver=7") && !ini.contains("Bookmark=15"),
                 qPrintable(ini));
        // The changes declined went nowhere.
        QCOMPARE(fx.ws->Read("d.wb").size(), std::size_t{30 * 84});
    }

    void newDictionaryCancelled_data() {
        QTest::addColumn<bool>("atTheSaveQuestion");
        QTest::newRow("the save question") << true;
        QTest::newRow("the file dialog") << false;
    }
    void newDictionaryCancelled() {
        QFETCH(bool, atTheSaveQuestion);
        MainWindow& f = fx.StartWith(30);
        AddEntry(f, "zzz", "new");
        if (atTheSaveQuestion) {
            fx.dialogs->QueueAnswer(Answer::Cancel);
        } else {
            fx.dialogs->QueueAnswer(Answer::No);
            fx.dialogs->QueueSaveCancel();
        }
        f.newAction->trigger();
        QCOMPARE(QFileInfo(FromPath(f.State().CurrentFile)).fileName(), QStringLiteral("d.wb"));
        QCOMPARE(f.State().entries.Count(), 31);
        QVERIFY(f.State().Modified);
    }

    void openByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("binary") << "b.wb" << false << int(kBinaryFile);
        QTest::newRow("text, capital extension") << "words.WBT" << true << int(kTextFile);
        QTest::newRow("binary, capital extension") << "B2.Wb" << false << int(kBinaryFile);
        QTest::newRow("other extension reads nothing") << "notes.txt" << true << int(kNoFile);
        QTest::newRow("no extension") << "plain" << false << int(kNoFile);
    }
    void openByExtension() {
        QFETCH(QString, name);
        QFETCH(bool, text);
        QFETCH(int, kind);
        // In a folder of its own, so that the start does not find it.
        QVERIFY(QDir(fx.ws->Path({})).mkdir("in"));
        name = "in/" + name;
        const Entries e = MakeEntries(15);
        const std::string bytes = text ? TextDictionary(e) : BinaryDictionary(e);
        fx.ws->Write(name, bytes);
        fx.ws->Write("in/" + QFileInfo(name).completeBaseName() + ".ini", Settings(3));
        MainWindow& f = fx.StartAndOpen(fx.ws->Path(name));  // no dictionary in the folder
        const MainState& st = f.State();
        QVERIFY(fx.dialogs->Last(Kind::OpenFile));
        QCOMPARE(fx.dialogs->Last(Kind::OpenFile)->file.filter,
                 QStringLiteral("Dictionaries (*.wb *.wbt);;Binary dictionaries (*.wb);;"
                                "Text dictionaries (*.wbt);;All files (*)"));
        QCOMPARE(int(st.FileKind), kind);
        QCOMPARE(QString::fromStdString(st.CurrentFile), fx.ws->Path(name));
        QVERIFY(!st.Busy);
        if (kind == kNoFile) {
            QCOMPARE(st.LastIndex, -1);
            QVERIFY(RowText(f, "row1Source").isEmpty());
            // Save must never write a dictionary over that file.
            f.State().Modified = true;
            f.saveAction->trigger();
            QCOMPARE(fx.ws->Read(name), bytes);
            return;
        }
        QCOMPARE(st.LastIndex, 14);
        QCOMPARE(st.TopIndex, 3);
        QCOMPARE(f.scrollBar->maximum(), 5);
        QCOMPARE(RowText(f, "row1Source"), QStringLiteral("aad"));
    }

    // Open with unsaved changes asks first: Cancel keeps everything, No
    // drops the changes (and keeps them from the journal), Yes saves them
    // and their journal before the other dictionary is read.
    void openAsksBeforeDroppingChanges_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << int(Answer::Cancel);
        QTest::newRow("No") << int(Answer::No);
        QTest::newRow("Yes") << int(Answer::Yes);
    }
    void openAsksBeforeDroppingChanges() {
        QFETCH(int, answer);
        MainWindow& f = fx.StartWith(12);
        f.State().EditMode = true;
        f.editOnAction->setChecked(true);
        MainState& st = f.State();
        InsertAfter(st, 11);
        f.EnableUndo();
        f.ShowTitle();
        fx.ws->Write("other.wb", BinaryDictionary(MakeEntries(3)));
        fx.ws->Write("other.ini", Settings());
        fx.dialogs->QueueAnswer(Answer(answer));
        if (Answer(answer) != Answer::Cancel) fx.dialogs->QueueOpen(fx.ws->Path("other.wb"));
        f.openAction->trigger();
        QCOMPARE(fx.dialogs->Pending(), std::size_t{0});
        if (Answer(answer) == Answer::Cancel) {
            QCOMPARE(st.LastIndex, 12);
            QVERIFY(st.Modified);
            QVERIFY(f.undoAction->isEnabled());
            QVERIFY(!fx.ws->Exists("d.usr"));
            return;
        }
        QCOMPARE(st.LastIndex, 2);
        QVERIFY(!st.Modified);
        QVERIFY(st.UndoLog.empty());
        QVERIFY(!f.undoAction->isEnabled());
        QVERIFY(!st.EditMode);
        QCOMPARE(f.focusWidget(), f.searchBox);
        if (Answer(answer) == Answer::No) {
            QVERIFY(!fx.ws->Exists("d.usr"));                                 // declined: not journaled
            QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(MakeEntries(12)));  // not saved
        } else {
            const std::string journal = fx.ws->Read("d.usr");
            QVERIFY(journal.starts_with("I\t") && journal.ends_with("\t???\t???\r\n\r\n"));
            QCOMPARE(fx.ws->Read("d.wb").size(), std::size_t{13 * 84});
        }
    }

    // A new dictionary has no bookmark of its own: the earlier one's means
    // nothing in it.
    void openWithoutSettingsStartsAtTheTop_data() {
        QTest::addColumn<int>("bookmark");
        QTest::addColumn<int>("top");
        QTest::newRow("below the last entry") << 4 << 0;
        QTest::newRow("at the last entry") << 19 << 0;
        QTest::newRow("negative") << -5 << 0;
    }
    void openWithoutSettingsStartsAtTheTop() {
        QFETCH(int, bookmark);
        QFETCH(int, top);
        MainWindow& f = fx.StartWith(12);
        f.State().BookmarkIndex = bookmark;
        fx.ws->Write("bare.wb", BinaryDictionary(MakeEntries(20)));
        fx.dialogs->QueueOpen(fx.ws->Path("bare.wb"));
        fx.dialogs->QueueDialog([](QDialog& dlg) { return dlg.metaObject()->className() ==
                                                   QByteArray("vadrel::PropertiesDialog") ? int(QDialog::Rejected) : -1; });
        f.openAction->trigger();
        QCOMPARE(f.State().TopIndex, top);
        QCOMPARE(RowText(f, "row1Source"), QString::fromStdString(MakeEntries(20)[top].first));
        QVERIFY(!fx.ws->Exists("bare.ini"));  // cancelled: no settings file
    }

    void openFailureIsReportedAndTheWindowGoesOn() {
        MainWindow& f = fx.StartWith(12);
        AddEntry(f, "zzz", "x");
        fx.dialogs->QueueAnswer(Answer::No);
        fx.dialogs->QueueOpen(fx.ws->Path("missing.wb"));
        fx.dialogs->QueueMessage();
        f.openAction->trigger();
        const auto* msg = fx.dialogs->Last(Kind::Information);
        QVERIFY(msg);
        QVERIFY2(msg->text.contains(QStringLiteral("missing.wb")), qPrintable(msg->text));
        QVERIFY2(msg->text.contains(QStringLiteral("No such file")), qPrintable(msg->text));
        QCOMPARE(msg->caption, QStringLiteral("Vadrel"));
        const MainState& st = f.State();
        QVERIFY(!st.Busy);
        QCOMPARE(st.FileKind, uint8_t{kNoFile});
        // Save cannot write the empty list over any file now.
        f.saveAction->trigger();
        QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(MakeEntries(12)));
        QVERIFY(!fx.ws->Exists("missing.wb"));
        // Open still works.
        fx.dialogs->QueueOpen(fx.ws->Path("d.wb"));
        f.openAction->trigger();
        QCOMPARE(st.LastIndex, 11);
        QCOMPARE(st.FileKind, uint8_t{kBinaryFile});
    }

    void openIsTurnedAwayWhileBusy() {
        MainWindow& f = fx.StartWith(12);
        f.State().Busy = true;
        f.State().TopIndex = 2;
        f.openAction->trigger();
        QCOMPARE(f.State().TopIndex, 2);
        QVERIFY(fx.dialogs->asked.empty());  // not even asked
        f.State().Busy = false;
    }

    void saveBinaryInPlace() {
        MainWindow& f = fx.StartWith(12);
        AddEntry(f, "zzz", "new");
        f.saveAction->trigger();
        QVERIFY(fx.dialogs->asked.empty());
        QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(WithExtra(12)));
        QVERIFY(!f.State().Modified);
    }

    // Another program changed the dictionary's file after the window read
    // it (in place, or by a new file renamed over it): before Save writes
    // over it the window asks; Yes writes over it, No saves under another
    // name and leaves the other program's file, Cancel writes nothing. A
    // save of the window's own takes its file as the one it knows: the next
    // save does not ask.
    void saveAfterAnotherProgramChangedTheFile_data() {
        QTest::addColumn<bool>("renamedOver");
        QTest::addColumn<int>("answer");
        QTest::newRow("written in place, Yes") << false << int(Answer::Yes);
        QTest::newRow("renamed over, No") << true << int(Answer::No);
        QTest::newRow("written in place, Cancel") << false << int(Answer::Cancel);
    }
    void saveAfterAnotherProgramChangedTheFile() {
        QFETCH(bool, renamedOver);
        QFETCH(int, answer);
        MainWindow& f = fx.StartWith(12);
        AddEntry(f, "zzz", "new");
        // The same size and another file, or another size in the same file.
        const std::string theirs = BinaryDictionary(MakeEntries(renamedOver ? 12 : 20));
        if (renamedOver) {
            fx.ws->Write("other.tmp", theirs);
            QVERIFY(QFile::remove(fx.ws->Path("d.wb")));
            QVERIFY(QFile::rename(fx.ws->Path("other.tmp"), fx.ws->Path("d.wb")));
        } else {
            fx.ws->Write("d.wb", theirs);
        }
        fx.dialogs->QueueAnswer(static_cast<Answer>(answer));
        if (answer == int(Answer::No)) fx.dialogs->QueueSave(fx.ws->Path("mine.wb"), 1);
        f.saveAction->trigger();
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
        const auto* q = fx.dialogs->Last(Kind::YesNoCancel);
        QVERIFY(q);
        QVERIFY2(q->text.startsWith(QStringLiteral("d.wb was changed by another program")), qPrintable(q->text));
        // Enter loses nothing: save under another name.
        QCOMPARE(q->defaultAnswer, Answer::No);
        const std::string mine = BinaryDictionary(WithExtra(12));
        QCOMPARE(fx.ws->Read("d.wb"), answer == int(Answer::Yes) ? mine : theirs);
        QCOMPARE(f.State().Modified, answer == int(Answer::Cancel));
        if (answer == int(Answer::No)) {
            QCOMPARE(fx.ws->Read("mine.wb"), mine);
            QCOMPARE(QString::fromStdString(f.State().CurrentFile), fx.ws->Path("mine.wb"));
        }
        if (answer == int(Answer::Cancel)) return;
        const std::size_t asked = fx.dialogs->asked.size();
        AddEntry(f, "zzzz", "more");
        f.saveAction->trigger();
        QCOMPARE(fx.dialogs->asked.size(), asked);
        QVERIFY(!f.State().Modified);
    }

    void saveWhileBusyWritesNothing() {
        MainWindow& f = fx.StartWith(12);
        AddEntry(f, "zzz", "new");
        f.State().Busy = true;
        f.saveAction->trigger();
        f.State().Busy = false;
        QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(MakeEntries(12)));
        QVERIFY(f.State().Modified);
    }

    void saveText_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("kind");
        QTest::newRow("binary filter kept") << 1 << "new" << "new.wb" << int(kBinaryFile);
        QTest::newRow("binary filter, other extension") << 1 << "new.txt" << "new.wb" << int(kBinaryFile);
        QTest::newRow("text filter") << 2 << "new" << "new.wbt" << int(kTextFile);
    }
    void saveText() {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(int, kind);
        fx.ws->Write("t.wbt", TextDictionary(MakeEntries(12)));
        fx.ws->Write("t.ini", Settings());
        MainWindow& f = fx.Start();
        AddEntry(f, "zzz", "new");
        fx.dialogs->QueueSave(fx.ws->Path(typed), filter);
        f.saveAction->trigger();
        const auto* asked = fx.dialogs->Last(Kind::SaveFile);
        QVERIFY(asked);
        QCOMPARE(asked->file.filterIndex, 2);  // the open dictionary's format
        QCOMPARE(asked->file.fileName, QFileInfo(fx.ws->Path("t.wbt")).absoluteFilePath());
        QCOMPARE(asked->file.folder, QFileInfo(fx.ws->Path("t.wbt")).absolutePath());
        QCOMPARE(asked->file.filter, QStringLiteral("dictionary files (*.wb);;text dictionary files (*.wbt)"));
        const MainState& st = f.State();
        QCOMPARE(int(st.FileKind), kind);
        QCOMPARE(QString::fromStdString(st.CurrentFile), fx.ws->Path(written));
        QVERIFY(!st.Modified);
        // The new dictionary has its own settings beside it.
        QCOMPARE(QString::fromStdString(st.SettingsFile), fx.ws->Path(QFileInfo(written).completeBaseName() + ".ini"));
        QVERIFY(fx.ws->Exists(QFileInfo(written).completeBaseName() + ".ini"));
        const Entries e = WithExtra(12);
        QCOMPARE(fx.ws->Read(written), kind == kBinaryFile ? BinaryDictionary(e) : TextDictionary(e));
        QCOMPARE(fx.ws->Read("t.wbt"), TextDictionary(MakeEntries(12)));
    }

    void saveTextCancelled() {
        fx.ws->Write("t.wbt", TextDictionary(MakeEntries(12)));
        fx.ws->Write("t.ini", Settings());
        MainWindow& f = fx.Start();
        AddEntry(f, "zzz", "new");
        fx.dialogs->QueueSaveCancel();
        f.saveAction->trigger();
        QVERIFY(f.State().Modified);
        QCOMPARE(f.State().FileKind, uint8_t{kTextFile});
    }

    void saveWithoutDictionaryIsSilent() {
        MainWindow& f = fx.Start();
        f.State().entries.Add("aaa\tbbb");
        f.State().Modified = true;
        f.saveAction->trigger();
        QCOMPARE(fx.dialogs->asked.size(), std::size_t{0});
        f.State().Modified = false;
    }

    void exportChoosesFormatAndName_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("binary");
        QTest::newRow("text filter, .WB name") << 2 << "out.WB" << "out.wb" << true;
        QTest::newRow("text filter, .txt name") << 2 << "out.txt" << "out.wbt" << false;
        QTest::newRow("binary filter, .txt name") << 1 << "out.txt" << "out.wb" << true;
        QTest::newRow("text filter, no extension") << 2 << "out" << "out.wbt" << false;
    }
    void exportChoosesFormatAndName() {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, binary);
        MainWindow& f = fx.StartWith(12);
        AddEntry(f, "zzz", "new");
        fx.dialogs->QueueSave(fx.ws->Path(typed), filter);
        f.exportAction->trigger();
        const auto* asked = fx.dialogs->Last(Kind::SaveFile);
        QVERIFY(asked);
        QCOMPARE(asked->file.filterIndex, 2);
        QVERIFY(asked->file.folder.isEmpty());
        const Entries e = WithExtra(12);
        QCOMPARE(fx.ws->Read(written), binary ? BinaryDictionary(e) : TextDictionary(e));
        const MainState& st = f.State();
        QVERIFY(st.Modified);  // the open dictionary's own file was not written
        QCOMPARE(QString::fromStdString(st.CurrentFile), QStringLiteral("d.wb"));
        QCOMPARE(st.FileKind, uint8_t{kBinaryFile});
        QCOMPARE(QString::fromStdString(st.SettingsFile), QStringLiteral("d.ini"));
    }

    // The platform's own file dialog, driven as a user would: the filter it
    // opens on is the one the program preset, the filter picked in its list
    // decides the format, as with the scripted answers above.
    void exportThroughTheRealFileDialog_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("binary");
        QTest::newRow("binary filter, no extension") << 1 << "out" << "out.wb" << true;
        QTest::newRow("text filter, no extension") << 2 << "out" << "out.wbt" << false;
        QTest::newRow("text filter, .wb name") << 2 << "out.wb" << "out.wb" << true;
    }
    void exportThroughTheRealFileDialog() {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, binary);
        fx.ws->Write(QStringLiteral("d.wb"), BinaryDictionary(MakeEntries(12)));
        fx.ws->Write(QStringLiteral("d.ini"), Settings());
        fx.form = std::make_unique<MainWindow>(platform_);
        fx.form->StartUp();
        MainWindow& f = *fx.form;
        AddEntry(f, "zzz", "new");

        QString presetFilter;
        bool driven = false, stuck = false, listed = false;
        int waited = 0, settled = 0;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            if (driven) {
                // The click should have closed the dialog; one left open (or a
                // question of its own) would hang the test, so it is
                // cancelled and the test fails.
                stuck = true;
                if (auto* open = qobject_cast<QDialog*>(modal)) open->reject();
                return;
            }
            auto* dlg = qobject_cast<QFileDialog*>(modal);
            if (!dlg) return;
            // The dialog lists its folder on a thread of its own and then
            // selects the name the program preset, which rewrites the name
            // typed before: the user types once the folder is listed.
            // (It may have listed it before the first look: after a second
            // the user types all the same.)
            if (waited++ == 0)
                if (auto* model = dlg->findChild<QFileSystemModel*>())
                    connect(model, &QFileSystemModel::directoryLoaded, dlg, [&listed] { listed = true; });
            if (!listed && waited < 100) return;
            if (listed && settled++ < 2) return;  // its selection follows the listing
            driven = true;
            presetFilter = dlg->selectedNameFilter();
            auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (!types || !name || !buttons) return;
            while (types->currentIndex() < filter - 1) QTest::keyClick(types, Qt::Key_Down);
            while (types->currentIndex() > filter - 1) QTest::keyClick(types, Qt::Key_Up);
            // The dialog opens in the folder it saw last (Qt keeps it in the
            // user's settings, which tests running side by side share); the
            // user types the name with this test's folder, since the dialog
            // lists a folder it is sent to on a thread of its own and may not
            // have taken it yet when the button is clicked.
            // The name is set whole, and the dialog's completer is taken off
            // first: it lists the folder on a thread of its own, and on a
            // loaded machine its late list put "d.wb" in place of the name.
            name->setCompleter(nullptr);
            dlg->setDirectory(fx.ws->Path({}));
            name->setText(QDir(fx.ws->Path({})).filePath(typed));
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) QTest::mouseClick(b, Qt::LeftButton);
        });
        poll.start();
        f.exportAction->trigger();
        poll.stop();
        QVERIFY(driven);
        QVERIFY(!stuck);
        QCOMPARE(presetFilter, QStringLiteral("Text dictionaries (*.wbt)"));
        const QStringList files = QDir(fx.ws->Path({})).entryList(QDir::Files);
        QVERIFY2(fx.ws->Read(written) == (binary ? BinaryDictionary(WithExtra(12)) : TextDictionary(WithExtra(12))),
                 qPrintable(QStringLiteral("files: ") + files.join(' ') + QStringLiteral("; messages: ") +
                            fx.dialogs->errors.join(' ')));
        QCOMPARE(QDir(fx.ws->Path({})).entryList({QStringLiteral("out*")}), QStringList{written});
        QVERIFY(f.State().Modified);  // an export leaves the changes unsaved
    }

    void exportOfAnEmptyList() {
        MainWindow& f = fx.Start();
        fx.dialogs->QueueMessage();
        f.exportAction->trigger();
        QVERIFY(fx.dialogs->Last(Kind::Information));
        QCOMPARE(fx.dialogs->Last(Kind::Information)->text, QStringLiteral("No open dictionary"));
        QCOMPARE(fx.dialogs->Count(Kind::SaveFile), 0);
    }

    void writeFailureDamagesNothing() {
        MainWindow& f = fx.StartWith(12);
        AddEntry(f, "zzz", "new");
        // A folder stands where the export should go.
        QVERIFY(QDir(fx.ws->Path({})).mkpath("out.wb/inside"));
        fx.dialogs->QueueSave(fx.ws->Path("out.wb"), 1);
        fx.dialogs->QueueMessage();
        f.exportAction->trigger();
        const auto* msg = fx.dialogs->Last(Kind::Information);
        QVERIFY(msg);
        QVERIFY2(msg->text.contains(QStringLiteral("out.wb")), qPrintable(msg->text));
        QCOMPARE(fx.dialogs->Count(Kind::Information), 1);
        QVERIFY(QFileInfo(fx.ws->Path("out.wb/inside")).isDir());
        QVERIFY(f.State().Modified);
        QVERIFY(!f.State().Busy);
        // The window goes on: Save still writes the dictionary's own file.
        f.saveAction->trigger();
        QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(WithExtra(12)));
    }

    void querySave_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");  // -1: not asked
        QTest::addColumn<QString>("saveAs");  // empty: dialog not shown; "-": cancelled
        QTest::addColumn<bool>("result");
        QTest::newRow("nothing changed") << false << -1 << "" << true;
        QTest::newRow("No") << true << int(Answer::No) << "" << true;
        QTest::newRow("Cancel") << true << int(Answer::Cancel) << "" << false;
        QTest::newRow("Yes, dialog cancelled") << true << int(Answer::Yes) << "-" << false;
        QTest::newRow("Yes, saved as the open text dictionary") << true << int(Answer::Yes) << "t.wbt" << true;
    }
    void querySave() {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, result);
        fx.ws->Write("t.wbt", TextDictionary(MakeEntries(12)));
        fx.ws->Write("t.ini", Settings(0, "[Keep]\r\nMine=1\r\n"));
        MainWindow& f = fx.Start();
        if (modified) AddEntry(f, "zzz", "new");
        if (answer >= 0) fx.dialogs->QueueAnswer(static_cast<Answer>(answer));
        if (saveAs == "-") fx.dialogs->QueueSaveCancel();
        else if (!saveAs.isEmpty()) fx.dialogs->QueueSave(fx.ws->Path(saveAs), 2);
        QCOMPARE(f.QuerySave(), result);
        if (answer >= 0) {
            const auto* q = fx.dialogs->Last(Kind::YesNoCancel);
            QVERIFY(q);
            QCOMPARE(q->caption, QStringLiteral("Please confirm"));
            QCOMPARE(q->text, QStringLiteral("The dictionary has changed. Do you want to save the changes?"));
        } else {
            QVERIFY(fx.dialogs->asked.empty());
        }
        // The prompt saves as Save does: the open dictionary in its own
        // format, under its own name.
        if (const auto* s = fx.dialogs->Last(Kind::SaveFile)) {
            QCOMPARE(s->file.fileName, fx.ws->Path("t.wbt"));
            QCOMPARE(s->file.filterIndex, 2);
        }
        if (saveAs.isEmpty() || saveAs == "-") return;
        QCOMPARE(fx.ws->Read("t.wbt"), TextDictionary(WithExtra(12)));
        QVERIFY(!fx.ws->Exists("t.wb"));
        QVERIFY(!f.State().Modified);
        QCOMPARE(QString::fromStdString(f.State().CurrentFile), fx.ws->Path("t.wbt"));
        QCOMPARE(f.State().FileKind, uint8_t{kTextFile});
        QVERIFY(fx.ws->Read("t.ini").find("[Keep]") != std::string::npos);
    }

    void savePromptProposesTempWithoutAFile() {
        MainWindow& f = fx.Start();
        AddEntry(f, "aaa", "b");
        fx.dialogs->QueueAnswer(Answer::Yes);
        fx.dialogs->QueueSaveCancel();
        QVERIFY(!f.QuerySave());
        QVERIFY(fx.dialogs->Last(Kind::SaveFile));
        QCOMPARE(fx.dialogs->Last(Kind::SaveFile)->file.fileName, QStringLiteral("temp.wb"));
    }

    void closing_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("cancel keeps the window") << int(Answer::Cancel) << false;
        QTest::newRow("no closes without saving") << int(Answer::No) << true;
    }
    void closing() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        MainWindow& f = fx.StartWith(12);
        f.show();
        AddEntry(f, "zzz", "new");
        f.State().UndoLog = {"I\t12\tzzz\t???"};
        fx.dialogs->QueueAnswer(static_cast<Answer>(answer));
        f.exitAction->trigger();
        QCOMPARE(f.isVisible(), !closes);
        // Declined changes never reach the journal.
        QVERIFY(!fx.ws->Exists("d.usr"));
        QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(MakeEntries(12)));
        QVERIFY(!fx.ws->Exists("d.ini.tmp"));
    }

    // A save the disk refuses (here the file size limit: first the
    // dictionary alone, then the journal too) takes its changes back out of
    // the journal, and leaves no empty journal: No at the close then leaves
    // the declined change nowhere.
    void closingWithNoAfterTheDiskRefusedTheSave_data() {
        QTest::addColumn<int>("cap");
        QTest::newRow("the dictionary does not fit") << 1050;
        QTest::newRow("the journal does not fit either") << 5;
    }
    void closingWithNoAfterTheDiskRefusedTheSave() {
        QFETCH(int, cap);
        MainWindow& f = fx.StartWith(12);
        f.show();
        AddEntry(f, "zzz", "new");
        f.State().UndoLog = {"I\t12\tzzz\tnew"};
        {
            // 12 entries of 84 bytes fit below the cap, 13 do not.
            struct FileSizeCap {
                rlimit old{};
                void (*handler)(int);
                explicit FileSizeCap(rlim_t bytes) : handler(std::signal(SIGXFSZ, SIG_IGN)) {
                    ::getrlimit(RLIMIT_FSIZE, &old);
                    const rlimit capped{bytes, old.rlim_max};
                    ::setrlimit(RLIMIT_FSIZE, &capped);
                }
                ~FileSizeCap() {
                    ::setrlimit(RLIMIT_FSIZE, &old);
                    std::signal(SIGXFSZ, handler);
                }
            } limit(static_cast<rlim_t>(cap));
            fx.dialogs->QueueAnswer(Answer::Yes);
            fx.dialogs->QueueMessage();
            QVERIFY(!f.close());
        }
        QVERIFY(fx.dialogs->Last(Kind::Information));
        QVERIFY(!fx.ws->Exists("d.usr"));
        fx.dialogs->QueueAnswer(Answer::No);
        QVERIFY(f.close());
        QVERIFY(!fx.ws->Exists("d.usr"));
        QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(MakeEntries(12)));
        QCOMPARE(fx.dialogs->Pending(), std::size_t{0});
    }

    // A text dictionary that a byte 26 cuts short, or with a NUL inside a
    // field, says so when it opens, and the list, that file in part, is not
    // saved over it: the save asks for another name.
    void textDictionaryReadInPartIsNotSavedOverItsFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("where");
        QByteArray many;
        for (int k = 0; k < 547; ++k) many += "w" + QByteArray::number(1000 + k) + "\tt\r\n";
        const qsizetype fifth = many.indexOf("w1005");
        QTest::newRow("byte 26") << many.left(fifth) + '\x1A' + many.mid(fifth) << 5 << QStringLiteral("t.wbt:6: ");
        QTest::newRow("NUL") << QByteArray("alpha\tone\r\nbe\0ta\tx\r\n", 21) << 1 << QStringLiteral("t.wbt:2: ");
    }
    void textDictionaryReadInPartIsNotSavedOverItsFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        QFETCH(QString, where);
        fx.ws->Write("t.wbt", bytes.toStdString());
        fx.ws->Write("t.ini", Settings());
        fx.dialogs->QueueMessage();
        MainWindow& f = fx.Start();  // it finds the only dictionary there
        QCOMPARE(f.State().entries.Count(), entries);
        const auto* shown = fx.dialogs->Last(Kind::Information);
        QVERIFY(shown);
        QVERIFY2(shown->text.contains(where), qPrintable(shown->text));
        AddEntry(f, "zzz", "new");
        fx.dialogs->QueueAnswer(Answer::Yes);
        fx.dialogs->QueueMessage();  // why another name
        fx.dialogs->QueueSaveCancel();
        QVERIFY(!f.QuerySave(true));
        QCOMPARE(fx.ws->Read("t.wbt"), bytes.toStdString());
        QCOMPARE(fx.dialogs->Pending(), std::size_t{0});
        QVERIFY2(fx.dialogs->errors.isEmpty(), qPrintable(fx.dialogs->errors.join('\n')));
    }

    void closingAfterAFailedSaveKeepsTheWindow() {
        MainWindow& f = fx.StartWith(12);
        f.show();
        AddEntry(f, "zzz", "new");
        // The dictionary's own file became a folder: saving in place fails.
        QVERIFY(QFile::remove(fx.ws->Path("d.wb")));
        QVERIFY(QDir(fx.ws->Path({})).mkpath("d.wb/inside"));
        fx.dialogs->QueueAnswer(Answer::Yes);
        fx.dialogs->QueueMessage();
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        QVERIFY(f.State().Modified);
    }
};

QTEST_MAIN(FileCommandsTest)
#include "tst_filecommands.moc"
