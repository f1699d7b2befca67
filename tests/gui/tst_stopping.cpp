// GUI test of a request to stop from the system.

#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "GuiTestUtil.h"
#include "dialogs/PropertiesDialog.h"

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

// A request to stop from the system while a modal dialog is open: the
// dialog is answered as Cancel, and the window then closes the ordinary way.
class StoppingTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // Runs the window's own event loop until it is hidden: show opens a
    // real modal dialog from inside it, and the request to stop comes
    // while that dialog is up.
    static void RunUntilClosed(MainWindow& f, const std::function<void()>& show) {
        QEventLoop loop;
        bool requested = false;
        QTimer::singleShot(0, &f, show);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (!requested && QApplication::activeModalWidget() && QApplication::activeModalWidget()->isVisible()) {
                requested = true;
                f.StopRequested();
            }
            if (requested && !f.isVisible()) loop.quit();
        });
        watch.start(5);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a hang fails below instead
        loop.exec();
        QVERIFY(requested);
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void openDialogAnsweredAsCancel_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("yes/no/cancel question") << "yesnocancel";
        QTest::newRow("yes/no question") << "yesno";
        QTest::newRow("open dialog") << "open";
        QTest::newRow("properties dialog") << "properties";
    }
    void openDialogAnsweredAsCancel() {
        QFETCH(QString, dialog);
        MainWindow& f = fx.StartWith(30, false, Settings(0, "Edit=1\r\n"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // An unsaved change, so that the closing asks.
        QTest::mouseClick(f.targetEdits[0], Qt::LeftButton);
        QTest::keyClicks(f.targetEdits[0], QStringLiteral("x"));
        QVERIFY(f.State().Modified);
        const std::string ini = fx.ws->Read("d.ini");

        QtDialogs real;
        QString answer = QStringLiteral("not answered");
        fx.dialogs->QueueAnswer(Answer::Yes);  // the save question of the closing
        RunUntilClosed(f, [&] {
            if (dialog == "yesnocancel") {
                const Answer a = real.AskYesNoCancel(&f, QStringLiteral("Please confirm"), QStringLiteral("Go on?"));
                answer = a == Answer::Cancel ? "cancel" : "other";
            } else if (dialog == "yesno") {
                answer = real.AskYesNo(&f, QStringLiteral("Please confirm"), QStringLiteral("Go on?"), true) ? "yes"
                                                                                                             : "cancel";
            } else if (dialog == "open") {
                FileDialogState state;
                state.filter = QStringLiteral("dictionary files (*.wb)");
                answer = real.OpenFile(&f, state) ? "chosen" : "cancel";
            } else {
                PropertiesDialog dlg(&f, real);
                dlg.StoreValues = [] {};
                answer = real.RunDialog(dlg) == QDialog::Rejected ? "cancel" : "ok";
            }
        });
        QCOMPARE(answer, QStringLiteral("cancel"));
        QVERIFY(!f.isVisible());
        // The ordinary closing: it asked to save, and saving wrote the journal.
        QCOMPARE(fx.dialogs->Count(Kind::YesNoCancel), 1);
        QVERIFY(fx.ws->Exists("d.usr"));
        QCOMPARE(fx.ws->Read("d.ini"), ini);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void requestWithNothingOpenClosesAtOnce() {
        MainWindow& f = fx.StartWith(30);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QEventLoop loop;
        QTimer::singleShot(0, &f, [&] { f.StopRequested(); });
        QTimer watch;
        connect(&watch, &QTimer::timeout, &loop, [&] {
            if (!f.isVisible()) loop.quit();
        });
        watch.start(5);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(!f.isVisible());
        QCOMPARE(fx.dialogs->asked.size(), std::size_t{0});
    }
};

QTEST_MAIN(StoppingTest)
#include "tst_stopping.moc"
