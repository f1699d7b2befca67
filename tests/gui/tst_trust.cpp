// GUI test of the title, the questions and the fonts the window shows.

#include <QFontDatabase>
#include <QFontDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "GuiTestUtil.h"
#include "dialogs/PropertiesDialog.h"
#include "widgets/FileNames.h"
#include "widgets/Fonts.h"

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

// What the window shows and writes can be taken at its word: the title,
// the overwrite question, the folders and dialogs it opens on.
class TrustTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // Changes the dictionary through its state rather than by typing, so the steps the window
    // would take have to be done here: LastIndex must name the entry just added, and RefreshRows()
    // brings the rows in line with it.
    static void Modify(MainWindow& f) {
        MainState& st = f.State();
        st.entries.Add("zzz\tnew");
        st.LastIndex = st.entries.Count() - 1;
        st.Modified = true;
        f.RefreshRows();
    }

    // Reads the title from the native window, where Qt has already resolved any [*] placeholder
    // that windowTitle() would still hold. There is no such window until the widget is first shown
    // or otherwise made native; the result is then a null string.
    static QString ShownTitle(MainWindow& f) { return f.windowHandle() ? f.windowHandle()->title() : QString(); }

private slots:
    // Qt Test calls init() before and cleanup() after every test function, and around each data
    // row as well, so no row sees the files or queued answers of the one before.
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void titleNamesTheDictionary() {
        fx.ws->Write("words.wbt", TextDictionary(MakeEntries(12)));
        fx.ws->Write("words.ini", Settings(0, "Edit=1\r\n"));
        MainWindow& f = fx.Start();
        f.show();
        // Waiting for exposure would not be enough here: the key clicks below go to an edit that
        // needs the focus, which takes an active window.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(ShownTitle(f), QStringLiteral("words.wbt - Vadrel"));
        // Typing marks it modified...
        QTest::mouseClick(f.targetEdits[0], Qt::LeftButton);
        QTest::keyClicks(f.targetEdits[0], QStringLiteral("x"));
        QCOMPARE(ShownTitle(f), QStringLiteral("words.wbt* - Vadrel"));
        // ...saving under another name names that one and clears the mark.
        fx.dialogs->QueueSave(fx.ws->Path("other"), 1);
        // The dialog answer has no extension. Filter 1 stands for the binary format, so "other" is
        // written, and named in the title, as other.wb.
        f.saveAction->trigger();
        QCOMPARE(ShownTitle(f), QStringLiteral("other.wb - Vadrel"));
        // The mark must come back on the new name, which shows that the window now follows
        // other.wb and not words.wbt.
        QTest::keyClicks(f.targetEdits[0], QStringLiteral("y"));
        QCOMPARE(ShownTitle(f), QStringLiteral("other.wb* - Vadrel"));
    }

    // The workspace holds no dictionary, so there is no file name to put before the program's
    // name, and no separator either.
    void titleWithoutADictionary() {
        MainWindow& f = fx.Start();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(ShownTitle(f), QStringLiteral("Vadrel"));
    }

    // Each row gives what is typed and the file that results from it, because the filter decides
    // the extension: "old" with filter 1 becomes old.wb. The question has to be about the
    // resulting file, not about the typed name.
    void replacingAFileIsAsked_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("chosen");  // typed into the save dialog
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("target");  // the file that gets written
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::newRow("save, text to binary, No") << "save"
                                                  << "old" << 1 << "old.wb" << true << false;
        QTest::newRow("save, text to binary, Yes") << "save"
                                                   << "old" << 1 << "old.wb" << true << true;
        // The typed .txt gives way to the extension of filter 2, so the file in danger is old.wbt
        // although nobody typed that name.
        QTest::newRow("save as text over another") << "save"
                                                   << "old.txt" << 2 << "old.wbt" << true << false;
        // Saving a dictionary over itself is no replacement to ask about. The last column has no
        // effect in a row that is not asked.
        QTest::newRow("save over the open dictionary") << "save"
                                                       << "d.wbt" << 2 << "d.wbt" << false << false;
        QTest::newRow("export, No") << "export"
                                    << "old.wbt" << 2 << "old.wbt" << true << false;
        QTest::newRow("export, Yes") << "export"
                                     << "old.wbt" << 2 << "old.wbt" << true << true;
        QTest::newRow("export to a new name") << "export"
                                              << "new.wbt" << 2 << "new.wbt" << false << false;
        QTest::newRow("save prompt, No") << "prompt"
                                         << "old.wb" << 1 << "old.wb" << true << false;
        QTest::newRow("save prompt, Yes") << "prompt"
                                          << "old.wb" << 1 << "old.wb" << true << true;
    }
    // Queues the answers in the order the command asks for them, runs the command, then compares
    // the dialogs shown, the target's bytes and the window's state with the row. A file counts as
    // written when nothing was asked or the answer was Yes.
    void replacingAFileIsAsked() {
        QFETCH(QString, command);
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, target);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        fx.ws->Write("d.wbt", TextDictionary(MakeEntries(12)));
        fx.ws->Write("d.ini", Settings());
        MainWindow& f = fx.Start();
        const std::string old = "old bytes";
        // Only the target: a file of the other format beside it would be
        // another dictionary sharing its settings, which a save refuses.
        if (target.startsWith(QLatin1String("old"))) fx.ws->Write(target, old);
        // The extra entry makes the saved bytes differ from those on disk. Without it, saving
        // d.wbt over itself could leave the file unchanged and look as if nothing had been
        // written. It also gives QuerySave() something to ask about.
        Modify(f);
        const std::string before = fx.ws->Read(target);

        // QuerySave() first asks whether to save at all; the save dialog and the overwrite
        // question come only after this Yes.
        if (command == "prompt") fx.dialogs->QueueAnswer(Answer::Yes);
        fx.dialogs->QueueSave(fx.ws->Path(chosen), filter);
        if (asked) fx.dialogs->QueueYesNo(yes);
        // An export's "No" asks for another name.
        const bool askedAgain = command == "export" && asked && !yes;
        // The second save dialog is cancelled, which ends the export with nothing written. It is
        // why two save dialogs are counted below for this case.
        if (askedAgain) fx.dialogs->QueueSaveCancel();
        bool result = true;
        if (command == "save") f.saveAction->trigger();
        if (command == "export") f.exportAction->trigger();
        if (command == "prompt") result = f.QuerySave();

        // The first question of the prompt command is of another kind and is not counted here, so
        // one YesNo means the overwrite question alone.
        QCOMPARE(fx.dialogs->Count(Kind::YesNo), asked ? 1 : 0);
        QCOMPARE(fx.dialogs->Count(Kind::SaveFile), askedAgain ? 2 : 1);
        const bool written = !asked || yes;
        if (asked) {
            const auto* q = fx.dialogs->Last(Kind::YesNo);
            QCOMPARE(q->caption, QStringLiteral("Please confirm"));
            QCOMPARE(q->text, target + QStringLiteral(" already exists. Replace it?"));
            // No is the default button, so a hasty Enter keeps the existing file.
            QVERIFY(!q->defaultYes);
        }
        QCOMPARE(fx.ws->Read(target) != before, written);
        // An export leaves the open dictionary's own file, and so its
        // unsaved changes, as they were.
        QCOMPARE(f.State().Modified, command == "export" || !written);
        // A refused overwrite has to come back as false: the changes are still unsaved, and a
        // caller told true would go on as if they were dealt with.
        if (command == "prompt") QCOMPARE(result, written);
        // The open dictionary moves to the target only once that is written; after a No it is
        // still d.wbt.
        if (command == "save") QCOMPARE(f.State().CurrentFile == ToPath(fx.ws->Path(target)), written);
    }

    // Save of a text dictionary offers its own name and format.
    void saveDialogOffersTheOpenTextDictionary() {
        fx.ws->Write("d.wbt", TextDictionary(MakeEntries(12)));
        fx.ws->Write("d.ini", Settings());
        MainWindow& f = fx.Start();
        QVERIFY(QDir(fx.ws->Path({})).mkdir("elsewhere"));
        // A name remembered from another folder, in the other format, is planted to show that the
        // open dictionary's own folder, name and format win over it.
        f.saveDialog.fileName = fx.ws->Path("elsewhere/remembered.wb");
        // Cancelling is enough, since only what the dialog was offered is looked at.
        fx.dialogs->QueueSaveCancel();
        f.saveAction->trigger();
        const auto* q = fx.dialogs->Last(Kind::SaveFile);
        QVERIFY(q);
        const QString folder = QFileInfo(fx.ws->Path("d.wbt")).absolutePath();
        QCOMPARE(q->file.folder, folder);
        QCOMPARE(q->file.fileName, QDir(folder).filePath("d.wbt"));
        QCOMPARE(q->file.filterIndex, 2);
    }

    void openEmptiesTheSearchBox() {
        MainWindow& f = fx.StartWith(30, false, Settings(4));
        QVERIFY(QDir(fx.ws->Path({})).mkdir("in"));
        fx.ws->Write("in/e.wb", BinaryDictionary(MakeEntries(40)));
        // Bookmark 7 differs from the 4 of the first dictionary, so a view left where it was
        // cannot pass the check below.
        fx.ws->Write("in/e.ini", Settings(7));
        f.searchBox->setText(QStringLiteral("abc"));
        fx.dialogs->QueueOpen(fx.ws->Path("in/e.wb"));
        f.openAction->trigger();
        QVERIFY(f.searchBox->text().isEmpty());
        // The view starts at the new dictionary's bookmark all the same.
        QCOMPARE(f.State().TopIndex, 7);
    }

    // With no settings file beside fresh.wb, the properties dialog comes up during the start. Its
    // handler must therefore be queued before Start(), and it notes the line and the position
    // while the dialog still exists.
    void firstStartSetsUpTheNewDictionary() {
        fx.ws->Write("fresh.wb", BinaryDictionary(MakeEntries(12)));
        QString line;
        QPoint centre;
        fx.dialogs->QueueDialog([&](QDialog& d) {
            auto* label = d.findChild<QLabel*>("newDictionaryLine");
            // The tool tip holds the plain sentence, while the label's text may contain invisible
            // break points.
            line = label ? label->toolTip() : QString();
            centre = d.geometry().center();
            return int(QDialog::Rejected);
        });
        MainWindow& f = fx.Start();
        QCOMPARE(line, QStringLiteral("Setting up the new dictionary fresh.wb"));
        const QRect screen = f.screen()->availableGeometry();
        // manhattanLength() adds the distances across and down, so 2 allows one pixel of rounding
        // in each direction.
        QVERIFY2((centre - screen.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));

        // From the menu it edits an existing dictionary's settings: no line.
        bool hasLine = true;
        // hasLine starts as true, so the check fails too if the dialog never opens and the handler
        // does not run.
        fx.dialogs->QueueDialog([&](QDialog& d) {
            hasLine = d.findChild<QLabel*>("newDictionaryLine") != nullptr;
            centre = d.geometry().center();
            return int(QDialog::Rejected);
        });
        f.propertiesAction->trigger();
        QVERIFY(!hasLine);
        QVERIFY((centre - screen.center()).manhattanLength() <= 2);
    }

    void newDictionaryLineShowsWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << "fresh.wb";
        QTest::newRow("long name") << "an-english-estonian-dictionary-of-technical-words.wb";
        QTest::newRow("long path") << "/home/someone/Documents/dictionaries/english-estonian/technical.wbt";
    }
    void newDictionaryLineShowsWhole() {
        QFETCH(QString, name);
        // A dialog without the line serves as the measure for how far the other one has grown.
        PropertiesDialog plain(nullptr, *fx.dialogs);
        PropertiesDialog d(nullptr, *fx.dialogs);
        d.SetUpNewDictionary(name);
        QLabel* line = d.newDictionaryLine;
        QVERIFY(line);
        QCOMPARE(line->toolTip(), QStringLiteral("Setting up the new dictionary ") + name);
        // Nothing left out: every character of the name is on the label,
        // which is as high as its wrapped text and inside the dialog.
        QString shown = line->text();
        // U+200B is a zero-width space, at which a long name without blanks can wrap. It is taken
        // out so that only the visible characters are compared.
        shown.remove(QChar(0x200B));
        QCOMPARE(shown, line->toolTip());
        QVERIFY(line->wordWrap());
        QVERIFY(line->heightForWidth(line->width()) <= line->height());
        QVERIFY(d.rect().contains(line->geometry()));
        // The dialog's own controls move down below it, none under it.
        for (QWidget* w : d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != line) QVERIFY2(!w->geometry().intersects(line->geometry()), qPrintable(w->objectName()));
        // The dialog must grow by as much as its controls moved: if the OK button sits 40 pixels
        // lower, the dialog is 40 pixels higher, and the margin below the button stays the same.
        QCOMPARE(d.height() - plain.height(), d.okButton->y() - plain.okButton->y());
    }

    void fontDialogOpensOnTheCurrentFont_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::newRow("a typeface not installed") << "Times New Roman" << 12 << false;
        QTest::newRow("another not installed") << "MS Sans Serif" << 8 << false;
        QTest::newRow("an installed one") << "DejaVu Sans" << 14 << false;
        QTest::newRow("bold") << "DejaVu Sans" << 10 << true;
    }
    void fontDialogOpensOnTheCurrentFont() {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(bool, bold);
        FontDesc desc{name.toStdString(), size, 0};
        desc.Bold = bold;
        // QFontInfo tells which font is really used. For a typeface that is not installed this is
        // the substitute, and the dialog is expected to open on that one.
        const QFontInfo expected(ToQFont(desc));
        QFont opened;
        // ChooseFont() blocks until its dialog closes, so the timer is set first and fires inside
        // the dialog's own event loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            opened = dlg->currentFont();
            dlg->accept();
        });
        // These are the real Qt dialogs, not the scripted ones of the fixture, as the font dialog
        // itself is under test.
        QtDialogs real;
        FontDesc chosen = desc;
        QVERIFY(real.ChooseFont(nullptr, chosen));
        QCOMPARE(opened.family(), expected.family());
        QCOMPARE(opened.pointSize(), size);
        QVERIFY(!opened.italic());
        QCOMPARE(opened.bold(), bold);
        // OK without a change: the description as it was, name included.
        QCOMPARE(chosen, desc);
    }

    void fontDialogChangeIsTaken() {
        const FontDesc desc{"Times New Roman", 12, 0};
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            // Starting from the dialog's current font changes the size alone and leaves the family
            // it opened on.
            QFont f = dlg->currentFont();
            f.setPointSize(20);
            dlg->setCurrentFont(f);
            dlg->accept();
        });
        QtDialogs real;
        FontDesc chosen = desc;
        QVERIFY(real.ChooseFont(nullptr, chosen));
        QCOMPARE(chosen.Size, 20);
        // Once something is changed, the name stored is that of the font the dialog really showed.
        // The requested name survives only an OK without a change, as the test above checks.
        QCOMPARE(QString::fromStdString(chosen.Name), QFontInfo(ToQFont(desc)).family());
        QVERIFY(!chosen.Italic);
    }
};

QTEST_MAIN(TrustTest)
#include "tst_trust.moc"
