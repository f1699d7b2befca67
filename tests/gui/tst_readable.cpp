// GUI test of what the window tells its user and a screen reader.

#include <QAccessible>
#include <QStatusBar>
#include <QTest>
#include <cmath>

#include "GuiTestUtil.h"
#include "mainwindow/WelcomePanel.h"
#include "storage/DictionaryLock.h"

using namespace vadrel;
using namespace vadrel::test;

// What the window tells its user: the status bar, the menus' captions and
// keys, Tab through the rows, contrast, focus frames and the names a screen
// reader reads.
class ReadableTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // Keyboard focus goes only to widgets of the active window, so tests that press keys or check
    // focus call this first. A failed QVERIFY leaves just this helper; the test runs on but counts
    // as failed.
    static void ShowAndActivate(MainWindow& f) {
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
    }

    // The relative luminance and contrast ratio of the web's accessibility
    // guidelines.
    static double Luminance(const QColor& c) {
        // Undoes the screen's gamma for one channel between 0 and 1, with a straight line for the
        // darkest values. The three weights add up to 1, so white has luminance 1 and black 0.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    }
    // The lighter colour is always put on top, so the order of the arguments does not matter.
    // Black and white give 1.05 / 0.05 = 21, two equal colours 1.
    static double Contrast(const QColor& a, const QColor& b) {
        const double la = Luminance(a), lb = Luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // Without an accessible interface the result is empty, so a test that expects a name fails
    // instead of crashing.
    static QString Accessible(QWidget* w, QAccessible::Text what) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        return iface ? iface->text(what) : QString();
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void statusBarTellsEditingAndReadOnly() {
        MainWindow& f = fx.StartWith(30);
        QVERIFY(f.editStateLabel->text().startsWith(QStringLiteral("Browsing")));
        // The window is never shown in this test, so isVisible would be false for everything.
        // isVisibleTo asks whether the label would show if the window did.
        QVERIFY(!f.readOnlyLabel->isVisibleTo(&f));
        QVERIFY(f.statusBar()->isVisibleTo(&f));
        f.editOnAction->trigger();
        QVERIFY(f.State().EditMode);
        QCOMPARE(f.editStateLabel->text(), QStringLiteral("Editing entries"));
        f.editOnAction->trigger();  // the same item switches it off
        QVERIFY(!f.State().EditMode);
        QVERIFY(!f.editOnAction->isChecked());
        QVERIFY(f.editStateLabel->text().startsWith(QStringLiteral("Browsing")));
        // The first window goes before the lock is taken, so that it is not itself the one that
        // holds d.wb.
        DestroyAndCheck(fx.form);

        // Another program holds the dictionary: it opens read-only and says why.
        DictionaryLock other(fx.ws->Path(QStringLiteral("d.wb")).toStdString(), "another editor");
        // The lock lives until the end of the test, so it is still held when the second window
        // starts.
        QVERIFY(other.TryLock());
        // The start itself opens d.wb and reports the lock, so the answer to that message must be
        // queued first.
        fx.dialogs->QueueMessage();
        MainWindow& g = fx.Start();
        QVERIFY(g.readOnlyLabel->isVisibleTo(&g));
        QVERIFY(g.readOnlyLabel->text().startsWith(QStringLiteral("Read-only: ")));
    }

    void menusInTitleCaseWithKeys() {
        MainWindow& f = fx.StartWith(30);
        // Empty braces are an empty key sequence: those items must have no shortcut at all. Undo
        // is given as Qt's standard key, which depends on the platform.
        const struct {
            QAction* action;
            const char* caption;
            QKeySequence keys;
        } expected[] = {
            {f.openAction, "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O)},
            {f.saveAction, "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
            {f.saveAsAction, "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
            {f.exportAction, "&Export...", {}},
            {f.importAction, "&Import...", {}},
            {f.importDefinitionsAction, "Import &Definitions...", {}},
            {f.synchronizeAction, "S&ynchronize...", {}},
            {f.propertiesAction, "Set &Properties...", {}},
            {f.stayOnTopAction, "Stay on &Top", {}},
            {f.listenToClipboardAction, "&Listen to Clipboard", {}},
            {f.exitAction, "E&xit", {}},
            {f.editOnAction, "&Edit Entries", QKeySequence(Qt::CTRL | Qt::Key_E)},
            {f.undoAction, "&Undo", QKeySequence::Undo},
            {f.insertRecordAction, "&Insert Record", QKeySequence(Qt::Key_Insert)},
            {f.deleteRecordAction, "&Delete Record", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        };
        for (const auto& e : expected) {
            QCOMPARE(e.action->text(), QString::fromUtf8(e.caption));
            QCOMPARE(e.action->shortcut(), e.keys);
        }
        // One item for editing: "off" is not in the menu.
        QVERIFY(!f.editMenu->actions().contains(f.editOffAction));
        QVERIFY(f.editOnAction->isCheckable());
    }

    // The keys of the Edit menu reach it from a row being edited.
    void insertAndDeleteKeys() {
        MainWindow& f = fx.StartWith(30);
        ShowAndActivate(f);
        QTest::keyClick(&f, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(f.State().EditMode);
        // Rows count from 1 and the edits from 0, so sourceEdits[2] is row 3.
        QTest::mouseClick(f.sourceEdits[2], Qt::LeftButton);
        QTRY_COMPARE(f.State().SelectedRow, 3);
        QTest::keyClick(f.sourceEdits[2], Qt::Key_Insert);
        // LastIndex counts from 0: 30 entries end at 29, the inserted record makes it 30, and the
        // deletion below brings it back to 29.
        QCOMPARE(f.State().LastIndex, 30);
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        // The focused edit is looked up afresh, since the insertion may have moved the focus. It
        // must be one of the rows, for which RowOf is not 0.
        auto* row = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(row && f.RowOf(row) != 0);
        // Deleting asks first, so the Yes has to be queued before the key is pressed.
        fx.dialogs->QueueYesNo(true);
        QTest::keyClick(row, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.State().LastIndex, 29);
    }

    void tabWalksTheRowsWhileEditing() {
        MainWindow& f = fx.StartWith(30);
        ShowAndActivate(f);
        f.SetEditMode(true);
        // The second argument picks the side: false is the source edit, true the translation.
        f.FocusRow(1, false);
        QTRY_COMPARE(QApplication::focusWidget(), f.sourceEdits[0]);
        QTest::keyClick(f.sourceEdits[0], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.targetEdits[0]);
        QTest::keyClick(f.targetEdits[0], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.sourceEdits[1]);
        QTest::keyClick(f.sourceEdits[1], Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.targetEdits[0]);
        // From the last row's translation the view moves on by one.
        const int last = f.State().RowCount;
        f.FocusRow(last, true);
        QTRY_COMPARE(QApplication::focusWidget(), f.targetEdits[last - 1]);
        QTest::keyClick(f.targetEdits[last - 1], Qt::Key_Tab);
        // The first visible entry goes from 0 to 1 while the focus stays in the last row, now on
        // its source side. The row number is the same, but the entry in it is the next one.
        QCOMPARE(f.State().TopIndex, 1);
        QCOMPARE(QApplication::focusWidget(), f.sourceEdits[last - 1]);
        QCOMPARE(f.State().SelectedRow, last);
    }

    // Every text on the green reads at 4.5:1 at least.
    void contrastOfEveryText() {
        MainWindow& f = fx.StartWith(30);
        const QColor background = f.surface->palette().color(QPalette::Window);
        int checked = 0;
        for (QWidget* w : f.surface->findChildren<QWidget*>()) {
            // Only labels and check boxes are measured here, each by its own palette against the
            // surface's colour.
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QCheckBox*>(w)) continue;
            const double ratio = Contrast(w->palette().color(QPalette::WindowText), background);
            // The message names the widget and its ratio, as the loop alone would not tell which
            // one failed.
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(w->objectName()).arg(ratio)));
            ++checked;
        }
        // Keeps the loop from passing because it found little or nothing to measure.
        QVERIFY(checked >= 8);
        // The rows and the search box: their text on their base.
        for (QLineEdit* e : {f.sourceEdits[0], f.targetEdits[0], f.searchBox})
            QVERIFY(Contrast(e->palette().color(QPalette::Text), e->palette().color(QPalette::Base)) >= 4.5);
    }

    // The welcome's text reads on its own background, not on the green.
    void contrastOfTheWelcome() {
        MainWindow& f = fx.Start();
        QVERIFY(f.welcomePanel);
        const QColor background = f.welcomePanel->palette().color(QPalette::Window);
        QVERIFY(background != f.surface->palette().color(QPalette::Window));
        // Without it Qt would not paint the panel's own background, and the colour measured here
        // would not be the one behind the text.
        QVERIFY(f.welcomePanel->autoFillBackground());
        const QLabel* text = f.welcomePanel->text;
        QVERIFY(Contrast(text->palette().color(QPalette::WindowText), background) >= 4.5);
    }

    // The keyboard's place shows on the check box and the scroll bar.
    void focusFramesShow() {
        MainWindow& f = fx.StartWith(30);
        ShowAndActivate(f);
        for (QWidget* w : QList<QWidget*>{f.exactWordsCheckBox, f.scrollBar}) {
            // The search box takes the focus first, so that the first picture surely shows the
            // widget without it.
            f.searchBox->setFocus();
            QTRY_VERIFY(!w->hasFocus());
            const QImage without = w->grab().toImage();
            // The reason is that of the Tab key, so the widget sees the focus arrive as it does
            // from the keyboard.
            w->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->hasFocus());
            const QImage with = w->grab().toImage();
            // The frame's colour stands out against the green.
            QVERIFY2(with != without, qPrintable(w->objectName()));
        }
    }

    void accessibleNames() {
        // Known words in a known order, so that row 3 must hold "house" and the text read aloud
        // can be compared in full.
        const Entries e{{"cat", "kass"}, {"dog", "koer"}, {"house", "maja"}};
        fx.ws->Write("d.wbt", TextDictionary(e));
        fx.ws->Write("d.ini", Settings());
        MainWindow& f = fx.Start();
        ShowAndActivate(f);
        // A screen reader reads the name and then the value: the name tells side and row, the
        // value is the word itself.
        QCOMPARE(Accessible(f.sourceEdits[2], QAccessible::Name) + ": " + Accessible(f.sourceEdits[2], QAccessible::Value),
                 QStringLiteral("source, row 3: house"));
        QCOMPARE(Accessible(f.targetEdits[0], QAccessible::Name), QStringLiteral("translation, row 1"));
        // These widgets need both a name and a tool tip; the message tells which one lacks it.
        for (QWidget* w : QList<QWidget*>{f.searchSourceButton, f.searchTargetButton, f.bookmarkPushButton,
                                          f.bookmarkPopButton, f.positionLabel, f.entryCountLabel,
                                          f.definedCountLabel, f.searchBox}) {
            QVERIFY2(!Accessible(w, QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
            QVERIFY2(!w->toolTip().isEmpty(), qPrintable(w->objectName()));
        }
        QCOMPARE(Accessible(f.entryCountLabel, QAccessible::Name), QStringLiteral("Number of entries"));
        QVERIFY(!Accessible(f.searchSourceButton, QAccessible::Description).isEmpty());
    }
};

// Creates the application object and runs the private slots as tests, leaving out init and
// cleanup, which it calls around each.
QTEST_MAIN(ReadableTest)
#include "tst_readable.moc"
