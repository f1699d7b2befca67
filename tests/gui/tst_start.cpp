// GUI test of the start: finding and opening the dictionary.

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestUtil.h"
#include "dialogs/PropertiesDialog.h"
#include "mainwindow/WelcomePanel.h"

using namespace vadrel;
using namespace vadrel::test;

// The start looks in the current folder for exactly one .wb, else exactly
// one .wbt, and otherwise asks for a file.
class StartTest : public QObject {
    Q_OBJECT

    Fixture fx;

private slots:
    // Qt Test calls init and cleanup around each test function and, for a function with a data
    // table, around each row of it. So files written for one row do not count in the next row's
    // search for a dictionary.
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    // A row gives the files and folders to create and the one name that must open. In "two wb, one
    // wbt" the two .wb files are ambiguous, so the .wbt files are looked at next, and c.wbt is the
    // only one.
    void findsTheDictionary_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("opened");  // empty: the Open dialog is shown
        QTest::newRow("one wb beats wbt files") << QStringList{"one.wb", "x.wbt", "y.wbt"} << QStringList{} << "one.wb";
        QTest::newRow("two wb, one wbt") << QStringList{"a.wb", "b.wb", "c.wbt"} << QStringList{} << "c.wbt";
        QTest::newRow("two wb, no wbt") << QStringList{"a.wb", "b.wb"} << QStringList{} << "";
        QTest::newRow("two wb, two wbt") << QStringList{"a.wb", "b.wb", "c.wbt", "d.wbt"} << QStringList{} << "";
        QTest::newRow("empty folder") << QStringList{} << QStringList{} << "";
        // The folder's name fits the .wb mask too. If it counted, there would be two .wb matches
        // and no .wbt, and nothing would open.
        QTest::newRow("folders do not count") << QStringList{"x.wb"} << QStringList{"dir.wb"} << "x.wb";
        // The masks match letter case exactly, as this file system does.
        QTest::newRow("upper-case extension") << QStringList{"A.WB", "B.WBT"} << QStringList{} << "";
        // Counting .y.wb would make two .wb files, and x.wb would no longer be the only match.
        QTest::newRow("hidden files do not count") << QStringList{"x.wb", ".y.wb"} << QStringList{} << "x.wb";
    }
    void findsTheDictionary() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, opened);
        for (const QString& f : files) {
            // Each file names itself in its only entry.
            const Entries e{{"aaa", f.toStdString()}};
            // The contents must fit the extension, as the kind of file is checked below. The
            // suffix test is case-sensitive, so A.WB and B.WBT both get binary contents, which
            // does not matter as neither may be opened.
            fx.ws->Write(f, f.endsWith(QLatin1String(".wbt")) ? TextDictionary(e) : BinaryDictionary(e));
            // Settings next to each dictionary keep the start from asking for the languages first.
            // Only the last extension is replaced: one.wb gets one.ini, and .y.wb gets .y.ini.
            fx.ws->Write(QFileInfo(f).completeBaseName() + ".ini", Settings());
        }
        for (const QString& d : folders) QVERIFY(QDir(fx.ws->Path({})).mkdir(d));
        MainWindow& f = fx.Start();
        const MainState& st = f.State();
        if (opened.isEmpty()) {
            // No bare file dialog: the welcome says what to do.
            QCOMPARE(fx.dialogs->Count(ScriptedDialogs::Kind::OpenFile), 0);
            QVERIFY(f.welcomePanel && !f.welcomePanel->isHidden());
            QCOMPARE(st.FileKind, uint8_t{kNoFile});
            // With no dictionary both indexes are -1, not 0, which would mean a first entry. The
            // counters then show 0.
            QCOMPARE(st.TopIndex, -1);
            QCOMPARE(st.LastIndex, -1);
            QCOMPARE(Counters(f), (QStringList{"0", "0", "0"}));
            return;
        }
        QCOMPARE(QString::fromStdString(st.CurrentFile), opened);  // relative to the current folder
        QCOMPARE(st.FileKind, uint8_t(opened.endsWith(QLatin1String(".wbt")) ? kTextFile : kBinaryFile));
        // The entry's translation is its own file's name, so this proves that the contents came
        // from the expected file, and not just that its name was stored.
        QCOMPARE(RowText(f, "row1Target"), opened);
        QCOMPARE(QString::fromStdString(st.SettingsFile), QFileInfo(opened).completeBaseName() + ".ini");
        QCOMPARE(Counters(f), (QStringList{"1", "1", "1"}));
        QVERIFY(!st.Modified);
    }

    // No d.ini is written, which is what makes the start ask. The answer is queued before
    // fx.Start() because the dialog runs inside that call.
    void withoutSettingsTheLanguagesAreAskedFirst() {
        fx.ws->Write("d.wb", BinaryDictionary(MakeEntries(30)));
        // Starts as true so that the check after the start also fails if the properties dialog
        // never came up, since only its handler can set this to false.
        bool windowShown = true;
        fx.dialogs->QueueDialog([&](QDialog& dlg) {
            auto* props = qobject_cast<PropertiesDialog*>(&dlg);
            // Another kind of dialog is turned down and leaves windowShown true, which fails the
            // test below.
            if (!props) return int(QDialog::Rejected);
            windowShown = dlg.parentWidget()->isVisible();
            props->sourceNameEdit->setText(QStringLiteral("Inglise"));
            props->targetNameEdit->setText(QStringLiteral("Eesti"));
            // The click ends the dialog the way a user would, so the result handed back is the
            // dialog's own and not one made up here.
            props->okButton->click();
            return dlg.result();
        });
        MainWindow& f = fx.Start();
        QVERIFY(!windowShown);
        QCOMPARE(fx.dialogs->Last(ScriptedDialogs::Kind::Dialog)->caption, QStringLiteral("Dictionary properties editor"));
        // Read back from disk straight after the start: the names must already be saved without a
        // save command.
        const std::string ini = fx.ws->Read("d.ini");
        QVERIFY2(ini.find("LangName=Inglise") != std::string::npos, ini.c_str());
        QCOMPARE(LabelText(f, "sourceHeading"), QStringLiteral("Inglise"));
        QCOMPARE(LabelText(f, "targetHeading"), QStringLiteral("Eesti"));
        QCOMPARE(f.State().TopIndex, 0);
        QCOMPARE(RowText(f, "row1Source"), QStringLiteral("aaa"));
    }

    // A bookmark counts only from 0 up to, but not including, the last index. With 20 entries the
    // last index is 19, so 18 is kept while 19 falls back to 0. Text that is no number also gives
    // 0, but 0x1F is read as 31.
    void bookmarkIsRestoredOnlyBelowTheLastEntry_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("bookmark");
        QTest::addColumn<int>("top");
        QTest::newRow("inside") << 20 << "5" << 5;
        QTest::newRow("hexadecimal") << 40 << "0x1F" << 31;
        QTest::newRow("past the ten-row end") << 20 << "18" << 18;
        QTest::newRow("equal to the last index") << 20 << "19" << 0;
        QTest::newRow("beyond the list") << 20 << "500" << 0;
        QTest::newRow("negative") << 20 << "-3" << 0;
        QTest::newRow("not a number") << 20 << "abc" << 0;
    }
    void bookmarkIsRestoredOnlyBelowTheLastEntry() {
        QFETCH(int, entries);
        QFETCH(QString, bookmark);
        QFETCH(int, top);
        MainWindow& f = fx.StartWith(entries, false, "[Global]\r\nBookmark=" + bookmark.toStdString() + "\r\n");
        QCOMPARE(f.State().TopIndex, top);
        QCOMPARE(RowText(f, "row1Source"), QString::fromStdString(MakeEntries(entries)[top].first));
        QCOMPARE(LabelText(f, "positionLabel"), QString::number(top + 1));
        // Rows past the end are empty; the scroll bar stays within its range.
        const int shown = std::min(10, entries - top);
        // With 20 entries and the top at 18, shown is min(10, 2) = 2: row 2 must hold text and row
        // 3 must be empty. With ten rows shown there is no row 11 to look at, hence the condition
        // on the next check.
        QCOMPARE(RowText(f, qPrintable(QStringLiteral("row%1Source").arg(shown))).isEmpty(), false);
        if (shown < 10) QVERIFY(RowText(f, qPrintable(QStringLiteral("row%1Source").arg(shown + 1))).isEmpty());
        // The bar ends at entries - 10, the last top that fills ten rows. For the bookmark 18 of
        // 20 entries it stands at 10 while TopIndex stays 18, so the bar's value cannot be taken
        // for the top index here.
        QCOMPARE(f.scrollBar->value(), std::min(top, entries - 10));
    }

    void smallDictionary() {
        MainWindow& f = fx.StartWith(5, true);
        // Position, number of entries and, last, 4 of the 5 entries, as the fourth has an empty
        // destination.
        QCOMPARE(Counters(f), (QStringList{"1", "5", "4"}));
        QCOMPARE(RowText(f, "row5Source"), QStringLiteral("aae"));
        QCOMPARE(RowText(f, "row4Target"), QString());  // an empty destination
        for (int r = 6; r <= 10; ++r) {
            QVERIFY(RowText(f, qPrintable(QStringLiteral("row%1Source").arg(r))).isEmpty());
            QVERIFY(RowText(f, qPrintable(QStringLiteral("row%1Target").arg(r))).isEmpty());
        }
        QCOMPARE(f.scrollBar->maximum(), 0);
    }

    void settingsAreApplied() {
        MainWindow& f = fx.StartWith(12, false,
                                 "[Global]\r\nEdit=2\r\nOnTop=1\r\nClipboard=1\r\n"
                                 "[Source]\r\nLangName=Inglise\r\nFontName=Arial\r\nFontSize=14\r\n");
        QVERIFY(f.editOnAction->isChecked());
        QVERIFY(!f.editOffAction->isChecked());
        QVERIFY(f.insertRecordAction->isEnabled());
        QVERIFY(f.deleteRecordAction->isEnabled());
        // Editing is on, but nothing has been changed yet, so there is nothing to undo.
        QVERIFY(!f.undoAction->isEnabled());
        QVERIFY(f.stayOnTopAction->isChecked());
        QVERIFY(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.listenToClipboardAction->isChecked());
        QCOMPARE(LabelText(f, "sourceHeading"), QStringLiteral("Inglise"));
        QCOMPARE(LabelText(f, "targetHeading"), QStringLiteral("Estonian"));
        // The source font goes to the first and last source rows and to the search box as well.
        // QFont::family() gives the family asked for, so Arial need not be installed.
        for (const char* name : {"row1Source", "row10Source", "searchBox"}) {
            const QFont font = f.findChild<QLineEdit*>(name)->font();
            QCOMPARE(font.family(), QStringLiteral("Arial"));
            QCOMPARE(font.pointSize(), 14);
        }
        // The settings have no [Destination] section, so the translation column keeps the default
        // font, just as its heading keeps the default name.
        QCOMPARE(f.findChild<QLineEdit*>("row1Target")->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(f.findChild<QLineEdit*>("row1Target")->font().pointSize(), 10);
        // Without a Bookmark line the list still starts with one entry, at row 0.
        QCOMPARE(f.State().Bookmarks.size(), std::size_t{1});
        QCOMPARE(f.State().Bookmarks[0].Row, 0);
    }

    void designedWindow() {
        MainWindow& f = fx.StartWith(3);
        // The [*] is Qt's placeholder for the mark of unsaved changes; windowTitle() returns it as
        // it was set.
        QCOMPARE(f.windowTitle(), QStringLiteral("d.wb[*] - Vadrel"));
        QCOMPARE(f.centralWidget()->size(), QSize(618, 345));
        QCOMPARE(f.centralWidget()->palette().color(QPalette::Window), QColor(0, 128, 0));
        const struct {
            const char* name;
            QRect geometry;
        } controls[] = {
            {"row1Source", {16, 32, 249, 25}},      {"row10Source", {16, 248, 249, 25}}, {"row1Target", {264, 32, 329, 25}},
            {"row10Target", {264, 248, 329, 25}},     {"scrollBar", {598, 34, 16, 239}}, {"searchBox", {16, 304, 217, 27}},
            {"searchSourceButton", {240, 304, 25, 25}}, {"bookmarkPopButton", {568, 304, 25, 25}},
            {"exactWordsCheckBox", {304, 312, 97, 17}},
        };
        // Rows are 24 pixels apart but 25 high, so neighbours share a one-pixel border: row 10 is
        // at 32 + 9 * 24 = 248. The columns overlap the same way, the source ending at 16 + 249 =
        // 265 and the target starting at 264.
        for (const auto& c : controls) {
            auto* w = f.findChild<QWidget*>(c.name);
            QVERIFY2(w, c.name);
            QCOMPARE(w->geometry(), c.geometry);
        }
        const struct {
            const char* name;
            const char* hint;
        } hints[] = {
            {"searchSourceButton", "Search in source language"}, {"searchTargetButton", "Search in target language"},
            {"bookmarkPushButton", "Set bookmark here"},         {"bookmarkPopButton", "Go back to last bookmark"},
            {"searchBox", "* any string, _ any character"},
        };
        for (const auto& h : hints) QCOMPARE(f.findChild<QWidget*>(h.name)->toolTip(), QString::fromLatin1(h.hint));
        QVERIFY(f.exactWordsCheckBox->isChecked());
        QVERIFY(f.State().ExactWords);
        QVERIFY(!f.rowMarker->isVisible());
        QCOMPARE(f.rowMarker->text(), QString(QChar(0x2022)));
        QCOMPARE(f.openAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(f.saveAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(f.exitAction->text(), QStringLiteral("E&xit"));
    }

    // A start that finds no dictionary shows a welcome, not a bare file
    // dialog or grid; each of its buttons leads to a dictionary, and the
    // welcome goes once one is shown.
    void welcomeAfterTheStartFindsNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("open") << "welcomeOpenButton";
        QTest::newRow("sample") << "welcomeSampleButton";
        QTest::newRow("new") << "welcomeNewButton";
    }
    void welcomeAfterTheStartFindsNothing() {
        QFETCH(QString, button);
        // One folder plays the installed sample's place, the other the user's data folder, so that
        // the sample and its copy can be told apart.
        QTemporaryDir installed, data;
        QVERIFY(installed.isValid() && data.isValid());
        WriteBytes(installed.filePath("en_et.wbt"), TextDictionary(MakeEntries(20)));
        WriteBytes(installed.filePath("en_et.ini"), Settings(3));
        // The dictionary to open lies in a subfolder because the start would find it in the
        // current folder, and no welcome would appear.
        QVERIFY(QDir(fx.ws->Path({})).mkdir("in"));
        fx.ws->Write("in/mine.wb", BinaryDictionary(MakeEntries(15)));
        fx.ws->Write("in/mine.ini", Settings());
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        // Set before the window exists and kept through the click, so that the sample's copy goes
        // into the temporary folder and not into the user's real data.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());

        // Built by hand instead of with fx.Start(), because the folder with the sample must be set
        // before StartUp() decides what the welcome offers. The fixture owns the window.
        fx.form = std::make_unique<MainWindow>(*fx.dialogs);
        fx.form->SetFirstOpenFolder(installed.path());
        fx.form->resize(618, 364);
        fx.form->show();
        fx.form->StartUp();
        MainWindow& f = *fx.form;
        QVERIFY(f.welcomePanel);
        QVERIFY(f.welcomePanel->isVisible());
        QVERIFY(f.welcomePanel->text->text().contains(QStringLiteral(".wb")));
        QVERIFY(f.welcomePanel->sampleButton);
        QVERIFY(f.surface->rect().contains(f.welcomePanel->geometry()));
        for (QPushButton* b : f.welcomePanel->findChildren<QPushButton*>()) {
            QVERIFY(f.welcomePanel->rect().contains(b->geometry()));
            QVERIFY(!b->accessibleDescription().isEmpty());
        }

        QString expected;
        // The answers to the dialogs must be queued before the click, as they are asked for while
        // it is handled. The sample needs none.
        if (button == "welcomeOpenButton") {
            fx.dialogs->QueueOpen(fx.ws->Path("in/mine.wb"));
            expected = "mine.wb";
        } else if (button == "welcomeSampleButton") {
            expected = "en_et.wbt";
        } else {
            fx.dialogs->QueueSave(fx.ws->Path("in/fresh.wb"), 1);
            // A new dictionary also brings up a dialog. Turning it down must not undo the
            // creation: fresh.wb is still expected to be open.
            fx.dialogs->QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
            expected = "fresh.wb";
        }
        QTest::mouseClick(f.welcomePanel->findChild<QPushButton*>(button), Qt::LeftButton);
        qputenv("XDG_DATA_HOME", oldData);
        QCOMPARE(QFileInfo(QString::fromStdString(f.State().CurrentFile)).fileName(), expected);
        QVERIFY(!f.welcomePanel->isVisible());
        if (button == "welcomeSampleButton")  // the user's own copy, not the installed file
            QVERIFY(QString::fromStdString(f.State().CurrentFile).startsWith(data.path()));
    }

    // Without an installed sample the welcome does not offer one.
    void welcomeWithoutSample() {
        MainWindow& f = fx.Start();
        QVERIFY(f.welcomePanel);
        // The button is not created at all, rather than hidden, so code using sampleButton must
        // check the pointer.
        QVERIFY(!f.welcomePanel->sampleButton);
        QVERIFY(f.welcomePanel->openButton && f.welcomePanel->newButton);
    }
};

// Qt Test pairs each test with the slot of the same name ending in _data. The .moc include below
// is needed because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(StartTest)
#include "tst_start.moc"
