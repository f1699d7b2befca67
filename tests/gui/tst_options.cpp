// GUI test of bookmarks, the menu ticks and stay on top.

#include <QTest>

#include "GuiTestUtil.h"
#include "dictionary/Editing.h"

using namespace vadrel;
using namespace vadrel::test;

// Bookmarks, the ticks that the settings file keeps, and the clipboard
// followed by the search box (here set from inside the program; the test
// under a private X server sets it from another process).
class OptionsTest : public QObject {
    Q_OBJECT

    Fixture fx;

    QByteArray Ini() const { return QByteArray::fromStdString(fx.ws->Read("d.ini")); }

    static void Copy(const QString& text) { QGuiApplication::clipboard()->setText(text); }

private slots:
    void init() { fx.Init(); }
    void cleanup() {
        QGuiApplication::clipboard()->clear();
        fx.Cleanup();
    }

    void bookmarksStack() {
        MainWindow& f = fx.StartWith(300, false, Settings(7));
        MainState& st = f.State();
        QCOMPARE(st.TopIndex, 7);  // the settings' bookmark
        for (int top : {40, 200}) {
            st.TopIndex = top;
            f.RefreshRows();
            f.bookmarkPushButton->click();
        }
        st.TopIndex = 5;
        f.RefreshRows();
        // Newest first, then the one the settings load pushed, then nothing.
        for (int expected : {200, 40, 7, 7}) {
            f.bookmarkPopButton->click();
            QCOMPARE(st.TopIndex, expected);
            QCOMPARE(RowText(f, "row1Source"), QString::fromStdString(MakeEntries(300)[expected].first));
            QCOMPARE(f.scrollBar->value(), expected);
        }
        QVERIFY(st.Bookmarks.empty());
    }

    // A bookmark stays on its word while entries before it come and go, and
    // the settings keep the row that word has when the window closes.
    void bookmarkFollowsItsEntry() {
        MainWindow& f = fx.StartWith(300);
        MainState& st = f.State();
        st.TopIndex = 40;
        f.RefreshRows();
        const QString marked = RowText(f, "row1Source");
        f.bookmarkPushButton->click();

        // Two entries come in before it with a merged file, one goes.
        fx.ws->Write("merge.txt", std::string("a\tx\r\naa\ty\r\n"));
        fx.dialogs->QueueOpen(fx.ws->Path("merge.txt"));
        fx.dialogs->QueueMessage();
        f.importAction->trigger();
        DeleteEntry(st, 5);
        st.TopIndex = 0;
        f.RefreshRows();

        f.bookmarkPopButton->click();
        QCOMPARE(st.TopIndex, 41);
        QCOMPARE(RowText(f, "row1Source"), marked);
        f.bookmarkPushButton->click();
        st.TopIndex = 0;
        f.RefreshRows();
        f.saveAction->trigger();
        QVERIFY(f.close());
        QVERIFY(Ini().contains("Bookmark=41\r\n"));
    }

    void bookmarkBeyondTheEndShowsEmptyRows() {
        MainWindow& f = fx.StartWith(30);
        f.State().Bookmarks.push_back(Bookmark{25, {}});
        f.bookmarkPopButton->click();
        QCOMPARE(f.State().TopIndex, 25);
        QCOMPARE(RowText(f, "row5Source"), QStringLiteral("acj"));
        QCOMPARE(RowText(f, "row6Source"), QString());
        QCOMPARE(f.scrollBar->value(), 20);
    }

    void negativeBookmarkMeansTheTop_data() {
        QTest::addColumn<bool>("dictionary");
        QTest::newRow("set before any dictionary") << false;
        QTest::newRow("with a dictionary") << true;
    }
    void negativeBookmarkMeansTheTop() {
        QFETCH(bool, dictionary);
        MainWindow& f = dictionary ? fx.StartWith(30) : fx.Start();
        MainState& st = f.State();
        if (dictionary) {
            st.Bookmarks.push_back(Bookmark{-1, {}});
            st.TopIndex = 12;
            f.RefreshRows();
        } else {
            QCOMPARE(st.TopIndex, -1);
            f.bookmarkPushButton->click();
        }
        f.bookmarkPopButton->click();
        QCOMPARE(st.TopIndex, 0);
        QCOMPARE(RowText(f, "row1Source"), dictionary ? QStringLiteral("aaa") : QString());
    }

    void ticksRewriteTheSettingsFile_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("key");
        QTest::newRow("Stay on top") << "stayOnTopAction" << "OnTop";
        QTest::newRow("Listen to clipboard") << "listenToClipboardAction" << "Clipboard";
        QTest::newRow("edit on") << "editOnAction" << "Edit";
    }
    void ticksRewriteTheSettingsFile() {
        QFETCH(QString, item);
        QFETCH(QString, key);
        MainWindow& f = fx.StartWith(30);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect place = f.geometry();
        auto* action = f.findChild<QAction*>(item);
        QVERIFY(action);
        // The file only gains the key once the tick is first stored.
        QVERIFY(!Ini().contains((key + "=").toLatin1()));
        action->trigger();
        QVERIFY(action->isChecked());
        QVERIFY(Ini().contains((key + "=1\r\n").toLatin1()));
        // A second trigger unticks each, "Edit Entries" included.
        action->trigger();
        QVERIFY(!action->isChecked());
        QVERIFY(Ini().contains((key + "=0\r\n").toLatin1()));
        QVERIFY(f.isVisible());
        QCOMPARE(f.geometry().topLeft(), place.topLeft());
    }

    void stayOnTopSetsTheWindowFlag() {
        MainWindow& f = fx.StartWith(30, false, Settings(0, "OnTop=1\r\n"));
        QVERIFY(f.stayOnTopAction->isChecked());
        QVERIFY(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.stayOnTopAction->trigger();
        QVERIFY(!f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.isVisible());
        QVERIFY(Ini().contains("OnTop=0\r\n"));
    }

    void clipboardFollowedWhileListening() {
        MainWindow& f = fx.StartWith(300, false, Settings(0, "Clipboard=1\r\n"));
        MainState& st = f.State();
        QVERIFY(f.listenToClipboardAction->isChecked());

        Copy(QStringLiteral("abc"));
        QCOMPARE(f.searchBox->text(), QStringLiteral("abc"));
        QCOMPARE(st.TopIndex, 12);

        // The same word again, after the user went elsewhere.
        f.searchBox->setText(QStringLiteral("fff"));
        Copy(QStringLiteral("abc"));
        QCOMPARE(st.TopIndex, 12);
        // Even when the search box still holds it, the view goes back to it.
        st.TopIndex = 100;
        f.RefreshRows();
        Copy(QStringLiteral("abc"));
        QCOMPARE(st.TopIndex, 12);

        // Only the first 119 characters.
        Copy(QString(200, QLatin1Char('b')));
        const QString kept(119, QLatin1Char('b'));
        QCOMPARE(f.searchBox->text(), kept);

        // No text on the clipboard: nothing changes.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        QCOMPARE(f.searchBox->text(), kept);

        f.listenToClipboardAction->trigger();  // stop listening
        QVERIFY(Ini().contains("Clipboard=0\r\n"));
        Copy(QStringLiteral("ggg"));
        QCOMPARE(f.searchBox->text(), kept);
    }

    void clipboardTextCleaned_data() {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("searchText");  // "=": the search box unchanged
        QTest::newRow("line break at the end") << "teacher\n" << "teacher";
        QTest::newRow("CR LF at the end") << "teacher\r\n" << "teacher";
        QTest::newRow("blanks at both ends") << "  big cat \t" << "big cat";
        QTest::newRow("first of several lines") << "\n  one line \r\nanother\nthird" << "one line";
        QTest::newRow("code page letters") << QString::fromUtf16(u"\u00F5hk \u0161\u00FC") << QString::fromUtf16(u"\u00F5hk \u0161\u00FC");
        // The word without the punctuation round it; inside it stays.
        QTest::newRow("comma and blanks") << "  went, " << "went";
        QTest::newRow("guillemets") << QString::fromUtf16(u"\u00ABmaja\u00BB") << "maja";
        QTest::newRow("inner apostrophe") << "don't" << "don't";
        QTest::newRow("outer hyphens") << "-well-known-" << "well-known";
        QTest::newRow("euro sign after a word") << QString::fromUtf16(u"\u00F5hk \u20AC") << QString::fromUtf16(u"\u00F5hk");
        QTest::newRow("only punctuation") << " ... " << "=";
        QTest::newRow("a letter the code page lacks") << QString::fromUtf16(u"d\u0416\u00F5") << "=";
        QTest::newRow("only line breaks") << "\r\n\n" << "=";
        QTest::newRow("long first line cut") << QString(150, QLatin1Char('c')) + "\nx" << QString(119, QLatin1Char('c'));
    }
    void clipboardTextCleaned() {
        QFETCH(QString, copied);
        QFETCH(QString, searchText);
        MainWindow& f = fx.StartWith(300, false, Settings(0, "Clipboard=1\r\n"));
        f.searchBox->setText(QStringLiteral("before"));
        Copy(copied);
        QCOMPARE(f.searchBox->text(), searchText == QLatin1String("=") ? QStringLiteral("before") : searchText);
    }

    // Another program's copy while a row is being edited leaves the view
    // and the search box alone, so the next key goes into the same entry;
    // the newest such copy is shown once the keyboard leaves the rows.
    void clipboardWaitsWhileARowIsEdited() {
        MainWindow& f = fx.StartWith(300, false, Settings(0, "Clipboard=1\r\n"));
        MainState& st = f.State();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.editOnAction->trigger();
        QVERIFY(st.EditMode);
        QLineEdit* dest = f.targetEdits[2];
        QTest::mouseClick(dest, Qt::LeftButton);
        dest->end(false);
        QTest::keyClick(dest, Qt::Key_X);

        // The user copies in another program and comes back.
        QWidget elsewhere;
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        Copy(QStringLiteral("bcd"));
        elsewhere.hide();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), dest);
        QCOMPARE(st.TopIndex, 0);
        QCOMPARE(f.searchBox->text(), QString());
        QTest::keyClick(dest, Qt::Key_Y);
        QVERIFY2(st.entries.Get(2) == "aac\tdaacxy", st.entries.Get(2).c_str());
        QCOMPARE(st.entries.Get(123), std::string("bcd\tdbcd"));

        // A newer copy takes the waiting one's place; moving from row to row
        // is still editing.
        Copy(QStringLiteral("abc"));
        QTest::keyClick(dest, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.targetEdits[3]);
        QCOMPARE(st.TopIndex, 0);
        QCOMPARE(f.searchBox->text(), QString());
        // Escape takes the keyboard to the search box: the edit has ended.
        QTest::keyClick(f.targetEdits[3], Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), f.searchBox);
        QCOMPARE(f.searchBox->text(), QStringLiteral("abc"));
        QCOMPARE(st.TopIndex, 12);

        // Turning editing off ends the edit too.
        QTest::mouseClick(f.targetEdits[0], Qt::LeftButton);
        Copy(QStringLiteral("acd"));
        QCOMPARE(st.TopIndex, 12);
        f.editOffAction->trigger();
        QCOMPARE(f.searchBox->text(), QStringLiteral("acd"));
        QCOMPARE(st.TopIndex, 23);
        st.Modified = false;
    }

    // Ctrl+C in the program's own rows and search box copies without moving
    // the view, and drops another program's copy still waiting for an edit.
    void ownCopiesLeaveTheView() {
        MainWindow& f = fx.StartWith(300, false, Settings(0, "Clipboard=1\r\n"));
        MainState& st = f.State();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClicks(f.searchBox, QStringLiteral("abc"));
        QCOMPARE(st.TopIndex, 12);
        f.MoveView(100);
        f.searchBox->selectAll();
        QTest::keyClick(f.searchBox, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QCOMPARE(st.TopIndex, 100);

        QLineEdit* source = f.sourceEdits[4];
        QTest::mouseClick(source, Qt::LeftButton);
        source->selectAll();
        QTest::keyClick(source, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bae"));
        QCOMPARE(f.searchBox->text(), QStringLiteral("abc"));
        QCOMPARE(st.TopIndex, 100);

        f.editOnAction->trigger();
        QTest::mouseClick(source, Qt::LeftButton);
        Copy(QStringLiteral("bcd"));
        source->selectAll();
        QTest::keyClick(source, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(source, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), f.searchBox);
        QCOMPARE(f.searchBox->text(), QStringLiteral("abc"));
        QCOMPARE(st.TopIndex, 100);
        // Another program's copy after that is followed again.
        Copy(QStringLiteral("bcd"));
        QCOMPARE(st.TopIndex, 123);
    }

    void clipboardLeftAtClosing() {
        MainWindow& f = fx.StartWith(300, false, Settings(0, "Clipboard=1\r\n"));
        f.show();
        QVERIFY(f.close());
        Copy(QStringLiteral("abc"));
        QCOMPARE(f.searchBox->text(), QString());
    }
};

QTEST_MAIN(OptionsTest)
#include "tst_options.moc"
