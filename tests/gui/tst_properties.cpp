// GUI test of the properties dialog, lookup items and the About dialog.

#include <QTest>

#include "GuiTestUtil.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/AboutDialog.h"
#include "storage/Settings.h"
#include "widgets/Cp1252.h"

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

// The properties dialog, the settings' lookup items and the About dialog.
class PropertiesTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // The [Keep] section means nothing to the dialog. It is here so that a test can see whether a
    // save leaves foreign sections in the file alone.
    static const inline std::string kSettings =
        "[Global]\r\nUpdatepolicy=0\r\n[Source]\r\nLangName=Inglise\r\nFontName=Verdana\r\nFontSize=10\r\n"
        "[Destination]\r\nLangName=Eesti\r\n[Keep]\r\nMine=yes\r\n";

    // Queues the properties dialog; act runs on it and returns whether OK
    // is clicked.
    void QueueProperties(std::function<bool(PropertiesDialog&)> act) {
        // The handler runs later, when the action opens the dialog, so act is copied into it.
        // Locals that act captures by reference must still be alive at that point. Another kind of
        // dialog gives -1, which is neither QDialog::Rejected (0) nor QDialog::Accepted (1).
        fx.dialogs->QueueDialog([act](QDialog& dlg) {
            auto* props = qobject_cast<PropertiesDialog*>(&dlg);
            if (!props) return -1;
            if (act(*props))
                props->okButton->click();
            else
                props->cancelButton->click();
            // Read after the click, so it is the result that the button itself left in the dialog.
            return dlg.result();
        });
    }

    // The name must be the object name of an existing line edit, as findChild gives null for any
    // other and the result is used unchecked.
    static QFont FontOf(MainWindow& f, const char* name) { return f.findChild<QLineEdit*>(name)->font(); }

    // Distinctive starting values: code page letters in the names (and
    // bytes the code page leaves undefined), fonts with every field set,
    // each policy, "Export empty records" either way, empty names.
    static PropertiesValues Start(int row) {
        const FontDesc plain{"Verdana", 10};
        // This font and the next set opposite style flags and different character sets and
        // colours, so a flag that is lost, or a source and target that are swapped, changes the
        // description.
        const FontDesc serif{"DejaVu Serif", 13, 186, true, true, false, false, 0x123456};
        const FontDesc mono{"Liberation Mono", 7, 238, false, false, true, true, 0xAB0000};
        // In code page 1252 the bytes F5, 80, 8C and 9C are õ, the euro sign, Œ and œ, while 81
        // has no letter. The order of the rows is the index used by the data functions.
        const PropertiesValues rows[] = {
            {"Inglise", "Eesti", plain, plain, true, 0},
            {"V\xF5ru \x80", "\x8C\x9Cuvre \x81", serif, mono, false, 2},
            {"", "", mono, serif, true, 1},
        };
        // The row is not checked; it must be 0, 1 or 2.
        return rows[row];
    }
    // Turns all the values into one line of text, so a single QCOMPARE covers every field and a
    // failure prints both sides readably.
    static QString Describe(const PropertiesValues& v) {
        const auto font = [](const FontDesc& f) {
            // One place for each style, with a dash where it is off: bold and underlined gives
            // "b-u-".
            const std::string style = {f.Bold ? 'b' : '-', f.Italic ? 'i' : '-', f.Underline ? 'u' : '-',
                                       f.StrikeOut ? 's' : '-'};
            // The colour is padded to six hexadecimal digits, so 0xFF reads as 0000ff and 0xAB0000
            // as ab0000.
            return QStringLiteral("%1 %2pt set %3 %4 #%5")
                .arg(Cp1252ToQString(f.Name))
                .arg(f.Size)
                .arg(f.CharSet)
                .arg(QString::fromLatin1(style))
                .arg(f.Color, 6, 16, QLatin1Char('0'));
        };
        // The four texts fill %1 to %4 in one call. Each later arg takes the lowest number left,
        // so export goes to %5 and the policy to %6; the order of the calls matters.
        return QStringLiteral("source \"%1\" [%2], target \"%3\" [%4], export empty %5, policy %6")
            .arg(Cp1252ToQString(v.SourceLangName), font(v.SourceFont), Cp1252ToQString(v.DestLangName),
                 font(v.DestFont))
            .arg(int(v.ExportEmpty))
            .arg(v.UpdatePolicy);
    }
    // The braces follow the field order of PropertiesValues: both names, both fonts, export,
    // policy. The two names, like the two fonts, have the same type, so the compiler would not
    // notice a swap.
    static PropertiesValues ValuesOf(const MainState& s) {
        return {s.SourceLangName, s.DestLangName, s.SourceFont, s.DestFont, s.ExportEmpty, s.UpdatePolicy};
    }
    // What the settings file holds of them: of a font its name, size and
    // character set (the rest is taken from shown); "Export empty records"
    // is not kept there.
    PropertiesValues SavedValues(const PropertiesValues& shown) {
        // A fresh state is loaded from d.ini, so the result shows what reached the disk and not
        // what the window still holds in memory. The file name has to be set before the load.
        MainState saved;
        saved.SettingsFile = fx.ws->Path("d.ini").toStdString();
        LoadSettingsValues(saved);
        // Starts from a copy of the shown font and overwrites the three fields the file keeps.
        // Style and colour therefore equal the shown ones in any comparison, which tests only
        // name, size and character set.
        const auto fileFields = [](FontDesc font, const FontDesc& inFile) {
            font.Name = inFile.Name, font.Size = inFile.Size, font.CharSet = inFile.CharSet;
            return font;
        };
        // Both names and the policy are taken from the file as they are; the lines below replace
        // the rest.
        PropertiesValues v = ValuesOf(saved);
        v.SourceFont = fileFields(shown.SourceFont, saved.SourceFont);
        v.DestFont = fileFields(shown.DestFont, saved.DestFont);
        v.ExportEmpty = shown.ExportEmpty;
        return v;
    }
    // The values go straight into the state, past the settings file. With row 1 the file still
    // says Inglise and policy 0 when the dialog opens, so finding the new name and policy 2 there
    // later proves that OK wrote them.
    MainWindow& StartOn(const PropertiesValues& v) {
        MainWindow& f = fx.StartWith(12, false, kSettings);
        MainState& s = f.State();
        s.SourceLangName = v.SourceLangName, s.DestLangName = v.DestLangName;
        s.SourceFont = v.SourceFont, s.DestFont = v.DestFont;
        s.ExportEmpty = v.ExportEmpty, s.UpdatePolicy = v.UpdatePolicy;
        return f;
    }

private slots:
    // Qt Test calls init and cleanup around each test function and again for each data row, so no
    // row sees the files or the window of the one before.
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    // Only the index travels through the table; the test fetches the values themselves from Start.
    void okUntouchedKeepsEveryValue_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("plain") << 0;
        QTest::newRow("code page names, styled fonts, export off") << 1;
        QTest::newRow("empty names") << 2;
    }
    // OK without an edit must bring every value back unchanged, including byte 81, which has to
    // survive the way into a line edit and out again.
    void okUntouchedKeepsEveryValue() {
        QFETCH(int, row);
        const PropertiesValues start = Start(row);
        MainWindow& f = StartOn(start);
        // Queued before the trigger, because the answer must be waiting when the dialog opens.
        QueueProperties([](PropertiesDialog&) { return true; });
        f.propertiesAction->trigger();
        QCOMPARE(fx.dialogs->Last(Kind::Dialog)->caption, QStringLiteral("Dictionary properties editor"));
        QCOMPARE(Describe(ValuesOf(f.State())), Describe(start));
        QCOMPARE(Describe(SavedValues(start)), Describe(start));
        QCOMPARE(LabelText(f, "sourceHeading"), Cp1252ToQString(start.SourceLangName));
        QCOMPARE(LabelText(f, "targetHeading"), Cp1252ToQString(start.DestLangName));
        // The foreign section is compared with its line ends, so the save must have kept it as it
        // was.
        QVERIFY(fx.ws->Read("d.ini").find("[Keep]\r\nMine=yes\r\n") != std::string::npos);
    }

    // One field changed in the dialog reaches the state, the settings file
    // and the headings; the others stay as they were.
    void eachChangeReachesTheState_data() {
        QTest::addColumn<QString>("field");
        // The names choose the branch in the test. One without a branch of its own would land in
        // the last, the policy, and one ending in "font" also queues a font dialog.
        for (const char* field : {"source name", "target name", "source font", "target font", "export empty", "policy"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }
    void eachChangeReachesTheState() {
        QFETCH(QString, field);
        // Row 1 has export off and policy 2, so ticking the box and clicking item 0 are real
        // changes.
        const PropertiesValues start = Start(1);
        PropertiesValues expected = start;
        const FontDesc chosen{"Arial", 14};
        MainWindow& f = StartOn(start);
        // The handler changes expected while the dialog is open, so expected is ready only once
        // the trigger has returned.
        QueueProperties([&](PropertiesDialog& d) {
            if (field == "source name") {
                // An empty name is a valid entry and must be stored as empty, not replaced by the
                // old one.
                d.sourceNameEdit->setText(QString());
                expected.SourceLangName.clear();
            } else if (field == "target name") {
                // Typed as Unicode and expected as code page bytes: U+00F5 becomes F5 and U+0152
                // becomes 8C.
                d.targetNameEdit->setText(QString::fromUtf16(u"V\u00F5ru \u0152"));
                expected.DestLangName = "V\xF5ru \x8C";
            } else if (field == "source font") {
                QTest::mouseClick(d.sourceFontChooser, Qt::LeftButton);
                expected.SourceFont = chosen;
            } else if (field == "target font") {
                QTest::mouseClick(d.targetFontChooser, Qt::LeftButton);
                expected.DestFont = chosen;
            } else if (field == "export empty") {
                d.exportEmptyCheckBox->setChecked(true);
                expected.ExportEmpty = true;
            } else {
                d.policyButtons->button(0)->click();
                expected.UpdatePolicy = 0;
            }
            return true;
        });
        // The font dialog opens from inside the properties dialog, so its answer must be queued
        // before the trigger too. The other fields open no font dialog and get none.
        if (field.endsWith("font")) fx.dialogs->QueueFont(chosen);
        f.propertiesAction->trigger();
        // Comparing the full description, and not just the one field, also catches a change that
        // spills over into another.
        QCOMPARE(Describe(ValuesOf(f.State())), Describe(expected));
        QCOMPARE(Describe(SavedValues(expected)), Describe(expected));
        QCOMPARE(LabelText(f, "sourceHeading"), Cp1252ToQString(expected.SourceLangName));
        QCOMPARE(LabelText(f, "targetHeading"), Cp1252ToQString(expected.DestLangName));
        // Holds in the run that ticks the box as well: the choice lives in the state only.
        QVERIFY(fx.ws->Read("d.ini").find("Export") == std::string::npos);
    }

    void chosenFontShowsAtOnce_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK stores it") << true;
        QTest::newRow("Cancel stores nothing") << false;
    }
    void chosenFontShowsAtOnce() {
        QFETCH(bool, ok);
        MainWindow& f = fx.StartWith(12, false, kSettings);
        // The whole file is kept, so that the Cancel run can show that not a byte of it changed.
        const std::string before = fx.ws->Read("d.ini");
        const FontDesc stored = f.State().SourceFont;
        bool shownBeforeOk = false;
        QueueProperties([&](PropertiesDialog& d) {
            QTest::mouseClick(d.sourceFontChooser, Qt::LeftButton);
            // Checked while the dialog is still open: the main window behind it already shows the
            // new font in the source rows and in the search box, and the chooser shows the font's
            // name.
            shownBeforeOk = FontOf(f, "row3Source").family() == "Arial" && FontOf(f, "searchBox").pointSize() == 14 &&
                            d.sourceFontChooser->text() == "Arial";
            return ok;
        });
        fx.dialogs->QueueFont({"Arial", 14, 0});
        f.propertiesAction->trigger();
        QVERIFY(shownBeforeOk);
        QCOMPARE(fx.dialogs->Last(Kind::Font)->font.Name, std::string("Verdana"));  // opened on the current font
        // Expected in both runs. After Cancel the rows go on showing Arial, although the state and
        // the file keep the stored font.
        QCOMPARE(FontOf(f, "row10Source").family(), QStringLiteral("Arial"));
        QCOMPARE(FontOf(f, "row1Target").family(), QStringLiteral("Verdana"));  // from the settings
        const std::string after = fx.ws->Read("d.ini");
        if (ok) {
            QCOMPARE(f.State().SourceFont.Name, std::string("Arial"));
            // Searched as one piece, so the name, font and size must stand in this order directly
            // under [Source].
            QVERIFY(after.find("[Source]\r\nLangName=Inglise\r\nFontName=Arial\r\nFontSize=14\r\n") != std::string::npos);
        } else {
            QCOMPARE(f.State().SourceFont, stored);
            QCOMPARE(after, before);
        }
    }

    void fontDialogCancelledChangesNothing() {
        MainWindow& f = fx.StartWith(12, false, kSettings);
        const FontDesc stored = f.State().DestFont;
        QString chooserAfterCancel;
        QueueProperties([&](PropertiesDialog& d) {
            // The click goes to the label beside the chooser, which opens the font dialog just as
            // the chooser does.
            QTest::mouseClick(d.targetFontLabel, Qt::LeftButton);
            chooserAfterCancel = d.targetFontChooser->text();
            return true;
        });
        fx.dialogs->QueueFontCancel();
        f.propertiesAction->trigger();
        // The chooser keeps its invitation and takes no font name, since none was picked. The OK
        // that follows must then leave the target font as stored.
        QCOMPARE(chooserAfterCancel, QStringLiteral("Click to choose"));
        QCOMPARE(f.State().DestFont, stored);
        QCOMPARE(FontOf(f, "row1Target").family(), QStringLiteral("Verdana"));
    }

    void updatePolicy_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("saved");
        QTest::newRow("in range") << 1 << 1 << 1;
        // The items have the ids 0 to 2, so a stored 5 is shown as 2, and OK writes that 2 back.
        QTest::newRow("above shows the last item") << 5 << 2 << 2;
        // A stored -3 checks no button; checkedId then gives -1, and OK stores this -1.
        QTest::newRow("below shows none") << -3 << -1 << -1;
    }
    void updatePolicy() {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(int, saved);
        MainWindow& f = fx.StartWith(12, false, "[Global]\r\nUpdatepolicy=" + std::to_string(stored) + "\r\n");
        // Loading does not limit the number: 5 stays 5 in the state until the dialog is closed
        // with OK.
        QCOMPARE(f.State().UpdatePolicy, stored);
        // None of the rows expects -2, so a handler that never ran cannot pass for "no button
        // checked", which is -1.
        int seen = -2;
        QueueProperties([&](PropertiesDialog& d) {
            seen = d.policyButtons->checkedId();
            return true;
        });
        f.propertiesAction->trigger();
        QCOMPARE(seen, shown);
        QCOMPARE(f.State().UpdatePolicy, saved);
        // The line end belongs to the search: without it, looking for 2 would also accept 25.
        QVERIFY(fx.ws->Read("d.ini").find("Updatepolicy=" + std::to_string(saved) + "\r\n") != std::string::npos);
    }

    void radioItemsAndCaptions() {
        MainWindow& f = fx.StartWith(3);
        // The handler returns a bool, so QVERIFY, which returns without a value, does not fit in
        // it. The verdict is collected here and checked after the dialog has closed; a handler
        // that stops early leaves it false.
        bool designed = false;
        QueueProperties([&](PropertiesDialog& d) {
            const QStringList items{"(0) keep my definition", "(1) delete mine and update",
                                    "(2) postfix update with !!!"};
            for (int n = 0; n < 3; ++n)
                if (d.policyButtons->button(n)->text() != items[n]) return false;
            // The language chooser is tested for null before its count and items are read, so the
            // order of these conditions matters.
            designed = d.policyGroup->title() == " When update conflicts with my additions: " &&
                       d.exportEmptyCheckBox->text() == "Export empty records" && d.size() == QSize(313, 368) &&
                       d.sourceFontChooser->font().underline() && d.targetFontChooser->text() == "Click to choose" &&
                       d.okButton->isDefault() && d.languageChooser && d.languageChooser->count() == 3 &&
                       d.languageChooser->itemData(2).toString() == "et";
            return false;
        });
        f.propertiesAction->trigger();
        QVERIFY(designed);
    }

    // With no dictionary open, OK still changes the state and the heading, and the user gets
    // exactly one message.
    void okWithoutDictionaryKeepsTheValuesAndReports() {
        MainWindow& f = fx.Start();
        QueueProperties([](PropertiesDialog& d) {
            d.sourceNameEdit->setText("Alpha");
            return true;
        });
        fx.dialogs->QueueMessage();
        f.propertiesAction->trigger();
        QCOMPARE(f.State().SourceLangName, std::string("Alpha"));
        QCOMPARE(LabelText(f, "sourceHeading"), QStringLiteral("Alpha"));
        QCOMPARE(fx.dialogs->Count(Kind::Information), 1);
    }

    void lookupItemsFollowTheLastSettingsFile() {
        MainWindow& f = fx.StartWith(12, false, "[WWW]\r\nWiki=http://w.example/<1>\r\nCorpus=http://c.example/?q=<2>\r\n");
        // The lookup items come right after the Google item at the end of the row menu. With that
        // one at index 5, the two lookups are at 6 and 7 and the menu has 8 actions.
        const QList<QAction*> items = f.rowMenu->actions();
        const int g = items.indexOf(f.googleAction);
        QVERIFY(g >= 0);
        QCOMPARE(items.size(), g + 3);
        const struct {
            const char* name;
            const char* caption;
            // Each item carries its index as data and its address as tool tip, with the <1> or <2>
            // still unreplaced. The access key of Corpus is its second letter.
            const char* url;
        } expected[] = {{"lookupAction_0", "&Wiki", "http://w.example/<1>"}, {"lookupAction_1", "C&orpus", "http://c.example/?q=<2>"}};
        for (int n = 0; n < 2; ++n) {
            QAction* a = items[g + 1 + n];
            QCOMPARE(a->objectName(), QString::fromLatin1(expected[n].name));
            QCOMPARE(a->text(), QString::fromLatin1(expected[n].caption));
            QCOMPARE(a->data().toInt(), n);
            QCOMPARE(a->toolTip(), QString::fromLatin1(expected[n].url));
        }

        // Another dictionary's settings replace the items.
        QVERIFY(QDir(fx.ws->Path({})).mkdir("two"));
        // The settings file lies beside the dictionary and shares its base name, e.wb with e.ini.
        fx.ws->Write("two/e.wb", BinaryDictionary(MakeEntries(3)));
        fx.ws->Write("two/e.ini", "[WWW]\r\nOnly=http://o.example/\r\n");
        fx.dialogs->QueueOpen(fx.ws->Path("two/e.wb"));
        f.openAction->trigger();
        QCOMPARE(f.rowMenu->actions().size(), g + 2);
        // Searches the menu's child objects and not its actions, so an old item that was taken off
        // the menu but not deleted would be found as well.
        QCOMPARE(f.rowMenu->findChildren<QAction*>(QStringLiteral("lookupAction_0")).size(), 1);
        QVERIFY(f.rowMenu->findChildren<QAction*>(QStringLiteral("lookupAction_1")).isEmpty());
        QCOMPARE(f.rowMenu->actions().last()->text(), QStringLiteral("&Only"));
        QCOMPARE(f.State().Bookmarks.size(), std::size_t{2});  // one per settings load
    }

    void aboutDialog() {
        MainWindow& f = fx.StartWith(3);
        bool checked = false;
        fx.dialogs->QueueDialog([&](QDialog& dlg) {
            auto* about = qobject_cast<AboutDialog*>(&dlg);
            if (!about) return -1;
            // The dialog must be shown before the moves and the geometry checks, so that its
            // widgets have their final places.
            dlg.show();
            // Sends the move straight to the widget, so the test does not depend on where the real
            // pointer is.
            const auto move = [](QWidget* w, QPoint p) {
                QMouseEvent ev(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(w, &ev);
            };
            move(about->projectLink, {3, 3});
            move(about->originalLink, {3, 3});
            // Both are underlined at once: moving on to the second link does not clear the first.
            const bool hovered = about->projectLink->font().underline() && about->originalLink->font().underline();
            move(about->projectEmail, {3, 3});  // another text: the marks stay
            const bool kept = about->projectLink->font().underline();
            // A corner of the panel with no text under the pointer takes the marks away.
            move(about->panel, {about->panel->width() - 3, about->panel->height() - 3});
            const bool cleared = !about->projectLink->font().underline() && !about->originalLink->font().underline();
            QTest::mouseClick(about->projectLink, Qt::LeftButton);
            QTest::mouseClick(about->originalLink, Qt::LeftButton);
            // The licence text wraps, so the height it needs at its present width is compared with
            // the height it has. The next conditions want panel, licence and button below one
            // another without overlap, and the button inside the dialog.
            checked = hovered && kept && cleared && dlg.width() == 313 &&
                      about->licenceLine->text().contains("all rights reserved") &&
                      about->licenceLine->heightForWidth(about->licenceLine->width()) <= about->licenceLine->height() &&
                      about->licenceLine->geometry().top() > about->panel->geometry().bottom() &&
                      about->okButton->geometry().top() > about->licenceLine->geometry().bottom() &&
                      dlg.rect().contains(about->okButton->geometry()) &&
                      about->originalCreditLine->text() == "The original dictionary program by " &&
                      about->projectEmail->text().startsWith("E-mail : ") &&
                      about->versionLine->text() == QStringLiteral("Version " VADREL_VERSION_TEXT);
            QTest::keyClick(&dlg, Qt::Key_Return);  // OK is the default button
            // If Return did not close the dialog, this gives -1 and not a result that could look
            // like a normal end.
            return dlg.isVisible() ? -1 : dlg.result();
        });
        f.aboutAction->trigger();
        QVERIFY(checked);
        QCOMPARE(fx.dialogs->Last(Kind::Dialog)->caption, QStringLiteral("About the program"));
        // Each click on a link opens one address, in the order of the clicks; hovering opens none.
        QCOMPARE(fx.dialogs->openedUrls.size(), std::size_t{2});
        QCOMPARE(fx.dialogs->openedUrls[0], QUrl(QString::fromLatin1(AboutDialog::kProjectUrl)));
        QCOMPARE(fx.dialogs->openedUrls[1], QUrl(QString::fromLatin1(AboutDialog::kOriginalUrl)));
    }

    void aboutAddressHasNoStrayBlanks_data() {
        QTest::addColumn<QString>("shown");
        QTest::newRow("the address alone") << "https://vadrel.org";
        QTest::newRow("after the prefix") << "Web site : https://vadrel.org";
        QTest::newRow("blanks around it") << "  https://vadrel.org \t";
        QTest::newRow("blanks after the prefix") << "Web site :  https://vadrel.org ";
    }
    // Each text must yield the same address: the prefix goes, and so do blanks and tabs on either
    // side.
    void aboutAddressHasNoStrayBlanks() {
        QFETCH(QString, shown);
        const QUrl url = AboutDialog::ShownAddress(shown);
        QVERIFY(url.isValid());
        QCOMPARE(url.toString(), QStringLiteral("https://vadrel.org"));
    }
};

// Supplies main with an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(PropertiesTest)
#include "tst_properties.moc"
