// GUI test of the window under a real window manager.

#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "GuiTestUtil.h"
#include "XServer.h"

using namespace vadrel;
using namespace vadrel::test;

// The window on an X server of its own (1280 x 900) with a real window
// manager (openbox), which frames, places and maximises it as on a desktop:
// at scale 1 it maximises with more rows and shows large fonts whole; run
// with VADREL_TEST_SCALE=2.5 it opens inside the screen enlarged 2.5 times.

namespace {

QString Describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What an X tool says about the window, "" where it failed.
QString Ask(const QString& tool, QWidget& w, const QStringList& more = {}) {
    QProcess p;
    p.start(tool, QStringList{"-id", QString::number(w.winId())} + more);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The window's frame as the X server has it, in the screen's own pixels:
// the window where the server keeps it, and around it the frame the
// window manager says it drew. Empty until the window is framed. (Qt's
// frameGeometry() can keep a frame's size from before a maximise.)
QRect FrameOnServer(QWidget& w) {
    const QString window = Ask(QStringLiteral("xwininfo"), w);
    const auto value = [&window](const char* caption) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(caption) + QStringLiteral(":\\s*(-?\\d+)")).match(window);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    const QRect client(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QRegularExpressionMatch extents =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
            .match(Ask(QStringLiteral("xprop"), w, {QStringLiteral("_NET_FRAME_EXTENTS")}));
    if (client.isEmpty() || !extents.hasMatch()) return {};
    return client.marginsAdded(QMargins(extents.captured(1).toInt(), extents.captured(3).toInt(),
                                        extents.captured(2).toInt(), extents.captured(4).toInt()));
}

// The whole screen in its own pixels (the window manager keeps no part of
// it for panels).
const QRect kServerScreen(0, 0, 1280, 900);

// Shows the window and waits until the window manager has framed it.
void ShowFramed(MainWindow& f) {
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTRY_VERIFY(!FrameOnServer(f).isEmpty());
}

int VisibleRows(MainWindow& f) {
    int n = 0;
    for (QLineEdit* e : f.sourceEdits) n += e->isVisible() ? 1 : 0;
    return n;
}

// The height a line edit paints its text in, as QLineEdit lays it out:
// the style's contents less the text margins.
int TextAreaHeight(QLineEdit* e) {
    QStyleOptionFrame option;
    option.initFrom(e);
    option.rect = e->rect();
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    option.frameShape = QFrame::NoFrame;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
    return contents.marginsRemoved(e->textMargins()).height();
}

// The height its text needs: the font's line, or more for a text that
// reaches above or below it.
int TextHeight(QLineEdit* e) {
    return std::max(e->fontMetrics().height(), e->fontMetrics().boundingRect(e->text()).height());
}

}  // namespace

// At scale 1: maximising and restoring, and rows in a large font.
class WindowManagerTest : public QObject {
    Q_OBJECT

    const QString missing_;  // why the test cannot run here
    Fixture fx;

public:
    explicit WindowManagerTest(QString missing) : missing_(std::move(missing)) {}

private slots:
    void initTestCase() {
        if (!missing_.isEmpty()) QSKIP(qPrintable(missing_));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 900));
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
    }
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    // Maximised (the window manager sets the size, as its maximise button
    // does) the window fills the screen's free area with more rows, and
    // everything that counts rows counts them; restored it has ten again.
    void maximisesWithMoreRows() {
        MainWindow& f = fx.StartWith(100);
        ShowFramed(f);
        QTRY_COMPARE(f.State().RowCount, 10);
        const QSize normalSize = f.surface->size();
        const int normalTargetWidth = f.targetEdits[0]->width();
        QCOMPARE(f.screen()->availableGeometry(), kServerScreen);
        QVERIFY2(kServerScreen.contains(FrameOnServer(f)), qPrintable(Describe(FrameOnServer(f))));
        // What the default layout leaves below the search box.
        const int spareBelow = f.surface->height() - f.searchBox->geometry().bottom() - 1;

        f.showMaximized();
        QTRY_VERIFY(f.isMaximized());
        QTRY_COMPARE(FrameOnServer(f), kServerScreen);
        QTRY_VERIFY(f.State().RowCount > 10);
        const int rows = f.State().RowCount;
        QCOMPARE(VisibleRows(f), rows);
        QCOMPARE(f.scrollBar->maximum(), 100 - rows);
        QCOMPARE(f.scrollBar->pageStep(), rows);
        // The rows fill the height: less than one more row's room is left.
        const int pitch = f.sourceEdits[1]->y() - f.sourceEdits[0]->y();
        const int extra = f.surface->height() - f.searchBox->geometry().bottom() - 1 - spareBelow;
        QVERIFY2(extra >= 0 && extra < pitch, qPrintable(QString::number(extra)));
        // The translation column takes the width, up to the scroll bar.
        QVERIFY(f.targetEdits[0]->geometry().right() < f.scrollBar->x());
        QVERIFY(f.scrollBar->geometry().right() < f.surface->width());
        QVERIFY(f.bookmarkPopButton->geometry().right() < f.surface->width());
        QCOMPARE(f.targetEdits[0]->width() - normalTargetWidth, f.surface->width() - normalSize.width());
        QCOMPARE(RowText(f, QStringLiteral("row%1Source").arg(rows).toLatin1().constData()),
                 QString::fromStdString(MakeEntries(100)[rows - 1].first));
        QTest::keyClick(f.searchBox, Qt::Key_PageDown);
        QCOMPARE(f.State().TopIndex, rows);

        f.showNormal();
        QTRY_VERIFY(!f.isMaximized());
        QTRY_COMPARE(f.surface->size(), normalSize);
        QTRY_COMPARE(f.State().RowCount, 10);
        QCOMPARE(VisibleRows(f), 10);
        QCOMPARE(f.scrollBar->maximum(), 90);
        QCOMPARE(f.scrollBar->pageStep(), 10);
        QVERIFY2(kServerScreen.contains(FrameOnServer(f)), qPrintable(Describe(FrameOnServer(f))));
    }

    // A dictionary whose settings ask for 24-point fonts: every row is as
    // high as its font's line, its text has the room to be drawn whole,
    // and the window still opens on the screen with its ten rows.
    void largeFontsAreNotClipped() {
        const Entries entries = {
            {"\xC5gypj", "\xC9gyptus, \xC4rger, j\xF5gi"}, {"quay", "kai (Qj)"}, {"yolk", "munakollane"}};
        fx.ws->Write(QStringLiteral("d.wbt"), TextDictionary(entries));
        fx.ws->Write(QStringLiteral("d.ini"), Settings(0,
                                                       "[Source]\r\nFontName=DejaVu Serif\r\nFontSize=24\r\n"
                                                       "[Destination]\r\nFontName=DejaVu Sans\r\nFontSize=24\r\n"));
        MainWindow& f = fx.Start();
        ShowFramed(f);
        QCOMPARE(f.sourceEdits[0]->font().pointSize(), 24);
        QCOMPARE(f.targetEdits[0]->font().pointSize(), 24);
        QTRY_COMPARE(f.State().RowCount, 10);
        QTRY_VERIFY2(kServerScreen.contains(FrameOnServer(f)), qPrintable(Describe(FrameOnServer(f))));
        std::vector<QLineEdit*> edits = {f.searchBox};
        for (int r = 0; r < f.State().RowCount; ++r) edits.insert(edits.end(), {f.sourceEdits[r], f.targetEdits[r]});
        for (QLineEdit* e : edits) {
            const QString what = e->objectName() + ": " + e->text();
            QVERIFY2(e->isVisible(), qPrintable(what));
            QVERIFY2(e->height() >= e->fontMetrics().height(), qPrintable(what));
            QVERIFY2(TextAreaHeight(e) >= TextHeight(e),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(what).arg(TextAreaHeight(e)).arg(TextHeight(e))));
            QVERIFY2(f.surface->rect().contains(QRect(e->mapTo(f.surface, QPoint(0, 0)), e->size())), qPrintable(what));
        }
        // The rows do not cover one another's text: each starts where the
        // one above ends (their frames overlapping by a pixel).
        for (int r = 1; r < f.State().RowCount; ++r)
            QCOMPARE(f.sourceEdits[r]->y(), f.sourceEdits[r - 1]->geometry().bottom());
        QVERIFY(f.searchBox->y() > f.sourceEdits[f.State().RowCount - 1]->geometry().bottom());
    }
};

// At scale 2.5 the screen is 512 x 360 of the window's pixels: the window,
// framed and placed by the window manager, opens inside it with every
// control in reach.
class ScaledWindowManagerTest : public QObject {
    Q_OBJECT

    const QString missing_;
    Fixture fx;

public:
    explicit ScaledWindowManagerTest(QString missing) : missing_(std::move(missing)) {}

private slots:
    void initTestCase() {
        if (!missing_.isEmpty()) QSKIP(qPrintable(missing_));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.5);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(512, 360));
    }
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void opensInsideTheScreen() {
        MainWindow& f = fx.StartWith(100);
        ShowFramed(f);
        QCOMPARE(f.screen()->availableGeometry(), QRect(0, 0, 512, 360));
        QTRY_VERIFY2(kServerScreen.contains(FrameOnServer(f)), qPrintable(Describe(FrameOnServer(f))));
        QVERIFY(!f.isMaximized());
        // Every control shown is inside the window, and every control of
        // the client area inside it.
        for (QWidget* w : f.findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != &f) continue;
            const QRect inWindow(w->mapTo(&f, QPoint(0, 0)), w->size());
            QVERIFY2(f.rect().contains(inWindow), qPrintable(w->objectName() + ' ' + Describe(inWindow)));
            if (!f.surface->isAncestorOf(w)) continue;
            const QRect inSurface(w->mapTo(f.surface, QPoint(0, 0)), w->size());
            QVERIFY2(f.surface->rect().contains(inSurface), qPrintable(w->objectName() + ' ' + Describe(inSurface)));
        }
        QVERIFY(f.State().RowCount >= 3);
        QCOMPARE(VisibleRows(f), f.State().RowCount);
        QCOMPARE(f.scrollBar->maximum(), 100 - f.State().RowCount);
        QCOMPARE(f.scrollBar->pageStep(), f.State().RowCount);
    }
};

int main(int argc, char** argv) {
    // The second run of this test sets the scale; the first runs at scale
    // 1 whatever the desktop it is started from uses.
    const char* scale = std::getenv("VADREL_TEST_SCALE");
    const PrivateDesktop desktop({"Xvfb", "openbox", "xprop", "xwininfo"});
    if (!desktop.Trouble().empty()) {
        std::fprintf(stderr, "%s\n", desktop.Trouble().c_str());
        return 1;
    }
    if (scale) setenv("QT_SCALE_FACTOR", scale, 1);
    int rc = 0;
    {
        QApplication app(argc, argv);
        if (scale) {
            ScaledWindowManagerTest test(desktop.Missing());
            rc = QTest::qExec(&test, argc, argv);
        } else {
            WindowManagerTest test(desktop.Missing());
            rc = QTest::qExec(&test, argc, argv);
        }
    }
    return rc;
}

#include "tst_windowmanager.moc"
