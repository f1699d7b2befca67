// GUI test of the window on an enlarged screen.

#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;

// The window on a 1280 x 900 screen enlarged 2.5 times (512 x 360 of the
// window's own pixels): it opens inside the screen, with every control in
// its client area, and keeps as many rows as fit.
class ScaledWindowTest : public QObject {
    Q_OBJECT

    Fixture fx;

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void opensInsideTheScreen() {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.5);
        QCOMPARE(screen->geometry().size(), QSize(512, 360));
        MainWindow& f = fx.StartWith(100);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect room = screen->availableGeometry();
        QVERIFY2(room.contains(f.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(f.frameGeometry().x())
                                .arg(f.frameGeometry().y())
                                .arg(f.frameGeometry().width())
                                .arg(f.frameGeometry().height())));
        const QRect client = f.surface->rect();
        for (QWidget* w : f.surface->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            QVERIFY2(client.contains(w->geometry()), qPrintable(w->objectName()));
        }
        QVERIFY(f.State().RowCount >= 3);
        QCOMPARE(f.scrollBar->maximum(), 100 - f.State().RowCount);
        QCOMPARE(f.scrollBar->pageStep(), f.State().RowCount);
    }
};

int main(int argc, char** argv) {
    // An offscreen screen of 1280 x 900 pixels at scale 2.5.
    QTemporaryFile screens;
    if (!screens.open()) return 1;
    screens.write(R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 1280, "height": 900,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.flush();
    const QByteArray platform = "offscreen:configfile=" + screens.fileName().toLocal8Bit();
    setenv("QT_QPA_PLATFORM", platform.constData(), 1);
    setenv("QT_SCALE_FACTOR", "2.5", 1);
    QApplication app(argc, argv);
    ScaledWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledwindow.moc"
