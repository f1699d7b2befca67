// GUI test of the window's size and its number of rows.

#include <QSettings>
#include <QTemporaryFile>
#include <QTest>

#include "GuiTestUtil.h"

using namespace vadrel;
using namespace vadrel::test;

// The window's size: the default layout, a larger window with a wider
// translation column and more rows, rows as high as their fonts, and the
// window's place kept between runs.
class WindowSizeTest : public QObject {
    Q_OBJECT

    Fixture fx;

    static void ShowWindow(MainWindow& f) {
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
    }

    // Grows (or shrinks) the client area by dw x dh and waits for the layout.
    static void Resize(MainWindow& f, int dw, int dh) {
        const QSize want = f.surface->size() + QSize(dw, dh);
        f.resize(f.size() + QSize(dw, dh));
        QTRY_COMPARE(f.surface->size(), want);
    }

    static int VisibleRows(MainWindow& f) {
        int n = 0;
        for (QLineEdit* e : f.sourceEdits) n += e->isVisible() ? 1 : 0;
        return n;
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    // At scale 1 the window opens as it always has.
    void defaultLayout() {
        MainWindow& f = fx.StartWith(100);
        ShowWindow(f);
        QCOMPARE(f.surface->size(), QSize(618, 345));
        QCOMPARE(f.State().RowCount, 10);
        QCOMPARE(VisibleRows(f), 10);
        QCOMPARE(f.sourceEdits[9]->geometry(), QRect(16, 32 + 24 * 9, 249, 25));
        QCOMPARE(f.targetEdits[0]->geometry(), QRect(264, 32, 329, 25));
        QCOMPARE(f.scrollBar->geometry(), QRect(598, 34, 16, 239));
        QCOMPARE(f.searchBox->geometry(), QRect(16, 304, 217, 27));
        QCOMPARE(f.bookmarkPopButton->pos(), QPoint(568, 304));
        QCOMPARE(f.surface->palette().color(QPalette::Window), QColor(0, 128, 0));
        QCOMPARE(f.scrollBar->maximum(), 90);
    }

    // A larger window: the translation column takes the width, the height
    // brings whole rows, and everything that counted ten rows counts them.
    void largerWindowShowsMoreRows() {
        MainWindow& f = fx.StartWith(100);
        ShowWindow(f);
        Resize(f, 100, 5 * 24 + 10);
        QCOMPARE(f.State().RowCount, 15);
        QCOMPARE(VisibleRows(f), 15);
        QCOMPARE(f.sourceEdits[0]->width(), 249);
        QCOMPARE(f.targetEdits[0]->width(), 429);
        QCOMPARE(f.scrollBar->x(), 698);
        QCOMPARE(f.scrollBar->maximum(), 85);
        QCOMPARE(f.scrollBar->pageStep(), 15);
        QCOMPARE(RowText(f, "row15Source"), QString::fromStdString(MakeEntries(100)[14].first));
        // Below the rows the controls moved down with them.
        QCOMPARE(f.searchBox->y(), 32 + 15 * 24 + 1 + 31);

        QTest::keyClick(f.searchBox, Qt::Key_PageDown);
        QCOMPARE(f.State().TopIndex, 15);
        QTest::keyClick(f.searchBox, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.State().TopIndex, 85);
        QCOMPARE(RowText(f, "row15Source"), QString::fromStdString(MakeEntries(100)[99].first));
        f.searchBox->setText(QStringLiteral("jjj"));
        QCOMPARE(f.State().TopIndex, 85);

        // Row 15 can be entered and walked from while editing; Down at the
        // last row scrolls.
        f.SetEditMode(true);
        f.State().TopIndex = 40;
        f.RefreshRows();
        f.FocusRow(15, false);
        QTRY_COMPARE(f.State().SelectedRow, 15);
        QTest::keyClick(f.sourceEdits[14], Qt::Key_Down);
        QCOMPARE(f.State().TopIndex, 41);
        f.SetEditMode(false);

        // Smaller again: ten rows, the others hidden and out of every count.
        f.searchBox->setFocus();
        Resize(f, -100, -(5 * 24 + 10));
        QCOMPARE(f.State().RowCount, 10);
        QCOMPARE(VisibleRows(f), 10);
        QCOMPARE(f.scrollBar->maximum(), 90);
        QCOMPARE(f.RowOf(f.sourceEdits[12]), 0);
    }

    // Never fewer than ten rows on a screen that holds them.
    void notSmallerThanTenRows() {
        MainWindow& f = fx.StartWith(100);
        ShowWindow(f);
        f.resize(200, 100);
        QTRY_VERIFY(f.surface->height() >= 345);
        QCOMPARE(f.State().RowCount, 10);
    }

    void maximisedShowsMoreRows() {
        MainWindow& f = fx.StartWith(100);
        ShowWindow(f);
        f.showMaximized();
        QTRY_VERIFY(f.surface->height() > 400);
        const int rows = (f.surface->height() - 32 - 72 - 1) / 24;
        QTRY_COMPARE(f.State().RowCount, rows);
        QCOMPARE(f.scrollBar->maximum(), 100 - rows);
        QVERIFY(f.bookmarkPopButton->geometry().right() < f.surface->width());
    }

    // A large font makes higher rows, never clipped ones; the window keeps
    // room for ten of them.
    void rowsFollowTheirFonts_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("12") << 12;
        QTest::newRow("24") << 24;
        QTest::newRow("36") << 36;
    }
    void rowsFollowTheirFonts() {
        QFETCH(int, points);
        MainWindow& f = fx.StartWith(100);
        ShowWindow(f);
        f.ApplySourceFont(FontDesc{"DejaVu Serif", points, 0});
        f.ApplyDestFont(FontDesc{"DejaVu Sans", points, 0});
        QTRY_COMPARE(f.State().RowCount, 10);
        for (QLineEdit* e : {f.sourceEdits[9], f.targetEdits[9], f.searchBox}) {
            // The whole line inside the frame.
            const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
            QVERIFY2(e->height() - 2 * frame >= e->fontMetrics().height(), qPrintable(e->objectName()));
            QVERIFY(e->geometry().bottom() < f.surface->height());
        }
        // The rows follow one another without a gap.
        QCOMPARE(f.sourceEdits[1]->y() - f.sourceEdits[0]->y(), f.sourceEdits[0]->height() - 1);
        QVERIFY(f.searchBox->y() > f.sourceEdits[9]->geometry().bottom());
        // The marker stands at the row it marks.
        f.rowMarker->hide();
        f.FocusRow(4, false);
        QTRY_VERIFY(f.rowMarker->isVisible());
        QCOMPARE(f.rowMarker->y(), f.sourceEdits[3]->y());
    }

    // A text longer than its row shows its beginning and the whole of it
    // in the row's tooltip; a short one has no tooltip. Typing goes on at
    // its end.
    void longTextShowsItsBeginning() {
        const std::string longTarget = "Anhaengerwagen, Nachlaufwagen, Wagenanhaenger <pl>";
        const Entries e{{"trailer", longTarget}, {"wagon", "vanker"}, {std::string(30, 'W'), "x"}};
        fx.ws->Write("d.wbt", TextDictionary(e));
        fx.ws->Write("d.ini", Settings());
        MainWindow& f = fx.Start();
        ShowWindow(f);
        f.ApplyDestFont(FontDesc{"DejaVu Sans", 14, 0});
        QLineEdit* longRow = nullptr;
        for (QLineEdit* row : f.targetEdits)
            if (row->text() == QString::fromStdString(longTarget)) longRow = row;
        QVERIFY(longRow);
        QVERIFY(longRow->fontMetrics().horizontalAdvance(longRow->text()) > longRow->width());
        QCOMPARE(longRow->cursorPosition(), 0);
        QCOMPARE(longRow->toolTip(), QString::fromStdString(longTarget));
        QCOMPARE(f.targetEdits[2]->toolTip(), QString());
        QLineEdit* wideSource = f.sourceEdits[2];
        QCOMPARE(wideSource->text(), QString(30, QLatin1Char('W')));
        QCOMPARE(wideSource->cursorPosition(), 0);
        QCOMPARE(wideSource->toolTip(), QString(30, QLatin1Char('W')));
        // A wider window leaves room for the whole translation: no tooltip.
        Resize(f, 400, 0);
        QCOMPARE(longRow->toolTip(), QString());

        f.SetEditMode(true);
        f.FocusRow(f.RowOf(longRow), true);
        QTRY_VERIFY(longRow->hasFocus());
        QCOMPARE(longRow->cursorPosition(), longRow->text().size());
    }

    // Size, place and the maximised state come back at the next start.
    void placementIsKept() {
        const QString store = fx.ws->Path(QStringLiteral("placement.ini"));
        {
            MainWindow& f = fx.StartWith(100);
            f.KeepPlacement(std::make_unique<QSettings>(store, QSettings::IniFormat));
            ShowWindow(f);
            Resize(f, 60, 48);
            QVERIFY(f.close());
        }
        DestroyAndCheck(fx.form);
        {
            MainWindow& f = fx.Start();
            f.KeepPlacement(std::make_unique<QSettings>(store, QSettings::IniFormat));
            ShowWindow(f);
            QTRY_COMPARE(f.surface->size(), QSize(678, 393));
            QCOMPARE(f.State().RowCount, 12);
            f.showMaximized();
            QTRY_VERIFY(f.isMaximized());
            QVERIFY(f.close());
        }
        DestroyAndCheck(fx.form);
        MainWindow& f = fx.Start();
        f.KeepPlacement(std::make_unique<QSettings>(store, QSettings::IniFormat));
        QVERIFY(f.isMaximized() || (f.windowState() & Qt::WindowMaximized));
    }
};

int main(int argc, char** argv) {
    // A desktop's screen of 1280 x 1024: ten rows of a 36-point font need
    // more height than the offscreen screen's default 800 x 600 gives, and
    // where the screen has no room the window rightly keeps fewer rows.
    QTemporaryFile screens;
    if (!screens.open()) return 1;
    screens.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1280, "height": 1024,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.flush();
    const QByteArray platform = "offscreen:configfile=" + screens.fileName().toLocal8Bit();
    setenv("QT_QPA_PLATFORM", platform.constData(), 1);
    QApplication app(argc, argv);
    WindowSizeTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowsize.moc"
