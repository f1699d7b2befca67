#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "GuiTestUtil.h"
#include "dialogs/PropertiesDialog.h"

using namespace vadrel;
using namespace vadrel::test;

// The start looks in the current folder for exactly one .wb, else exactly
// one .wbt, and otherwise asks for a file.
class StartTest : public QObject {
    Q_OBJECT

    Fixture fx;

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    void findsTheDictionary_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("opened");  // empty: the Open dialog is shown
        QTest::newRow("one wb beats wbt files") << QStringList{"one.wb", "x.wbt", "y.wbt"} << QStringList{} << "one.wb";
        QTest::newRow("two wb, one wbt") << QStringList{"a.wb", "b.wb", "c.wbt"} << QStringList{} << "c.wbt";
        QTest::newRow("two wb, no wbt") << QStringList{"a.wb", "b.wb"} << QStringList{} << "";
        QTest::newRow("two wb, two wbt") << QStringList{"a.wb", "b.wb", "c.wbt", "d.wbt"} << QStringList{} << "";
        QTest::newRow("empty folder") << QStringList{} << QStringList{} << "";
        QTest::newRow("folders do not count") << QStringList{"x.wb"} << QStringList{"dir.wb"} << "x.wb";
        // The masks match letter case exactly, as this file system does.
        QTest::newRow("upper-case extension") << QStringList{"A.WB", "B.WBT"} << QStringList{} << "";
        QTest::newRow("hidden files do not count") << QStringList{"x.wb", ".y.wb"} << QStringList{} << "x.wb";
    }
    void findsTheDictionary() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, opened);
        for (const QString& f : files) {
            // Each file names itself in its only entry.
            const Entries e{{"aaa", f.toStdString()}};
            fx.ws->Write(f, f.endsWith(QLatin1String(".wbt")) ? TextDictionary(e) : BinaryDictionary(e));
            fx.ws->Write(QFileInfo(f).completeBaseName() + ".ini", Settings());
        }
        for (const QString& d : folders) QVERIFY(QDir(fx.ws->Path({})).mkdir(d));
        if (opened.isEmpty()) fx.dialogs->QueueOpenCancel();

        MainWindow& f = fx.Start();
        const MainState& st = f.State();
        if (opened.isEmpty()) {
            QCOMPARE(fx.dialogs->Count(ScriptedDialogs::Kind::OpenFile), 1);
            QCOMPARE(st.FileKind, uint8_t{kNoFile});
            QCOMPARE(st.TopIndex, -1);
            QCOMPARE(st.LastIndex, -1);
            QCOMPARE(Counters(f), (QStringList{"0", "0", "0"}));
            return;
        }
        QCOMPARE(QString::fromStdString(st.CurrentFile), opened);  // relative to the current folder
        QCOMPARE(st.FileKind, uint8_t(opened.endsWith(QLatin1String(".wbt")) ? kTextFile : kBinaryFile));
        QCOMPARE(RowText(f, "dest1"), opened);
        QCOMPARE(QString::fromStdString(st.SettingsFile), QFileInfo(opened).completeBaseName() + ".ini");
        QCOMPARE(Counters(f), (QStringList{"1", "1", "1"}));
        QVERIFY(!st.Modified);
    }

    void withoutSettingsTheLanguagesAreAskedFirst() {
        fx.ws->Write("d.wb", BinaryDictionary(MakeEntries(30)));
        bool windowShown = true;
        fx.dialogs->QueueDialog([&](QDialog& dlg) {
            auto* props = qobject_cast<PropertiesDialog*>(&dlg);
            if (!props) return int(QDialog::Rejected);
            windowShown = dlg.parentWidget()->isVisible();
            props->Edit1->setText(QStringLiteral("Inglise"));
            props->Edit2->setText(QStringLiteral("Eesti"));
            props->OKBtn->click();
            return dlg.result();
        });
        MainWindow& f = fx.Start();
        QVERIFY(!windowShown);
        QCOMPARE(fx.dialogs->Last(ScriptedDialogs::Kind::Dialog)->caption, QStringLiteral("Dictionary properties editor"));
        const std::string ini = fx.ws->Read("d.ini");
        QVERIFY2(ini.find("LangName=Inglise") != std::string::npos, ini.c_str());
        QCOMPARE(LabelText(f, "source_lang_name"), QStringLiteral("Inglise"));
        QCOMPARE(LabelText(f, "dest_lang_name"), QStringLiteral("Eesti"));
        QCOMPARE(f.State().TopIndex, 0);
        QCOMPARE(RowText(f, "source1"), QStringLiteral("aaa"));
    }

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
        QCOMPARE(RowText(f, "source1"), QString::fromStdString(MakeEntries(entries)[top].first));
        QCOMPARE(LabelText(f, "Label2"), QString::number(top + 1));
        // Rows past the end are empty; the scroll bar stays within its range.
        const int shown = std::min(10, entries - top);
        QCOMPARE(RowText(f, qPrintable(QStringLiteral("source%1").arg(shown))).isEmpty(), false);
        if (shown < 10) QVERIFY(RowText(f, qPrintable(QStringLiteral("source%1").arg(shown + 1))).isEmpty());
        QCOMPARE(f.ScrollBar1->value(), std::min(top, entries - 10));
    }

    void smallDictionary() {
        MainWindow& f = fx.StartWith(5, true);
        QCOMPARE(Counters(f), (QStringList{"1", "5", "4"}));
        QCOMPARE(RowText(f, "source5"), QStringLiteral("aae"));
        QCOMPARE(RowText(f, "dest4"), QString());  // an empty destination
        for (int r = 6; r <= 10; ++r) {
            QVERIFY(RowText(f, qPrintable(QStringLiteral("source%1").arg(r))).isEmpty());
            QVERIFY(RowText(f, qPrintable(QStringLiteral("dest%1").arg(r))).isEmpty());
        }
        QCOMPARE(f.ScrollBar1->maximum(), 0);
    }

    void settingsAreApplied() {
        MainWindow& f = fx.StartWith(12, false,
                                 "[Global]\r\nEdit=2\r\nOnTop=1\r\nClipboard=1\r\n"
                                 "[Source]\r\nLangName=Inglise\r\nFontName=Arial\r\nFontSize=14\r\n");
        QVERIFY(f.editon->isChecked());
        QVERIFY(!f.editoff->isChecked());
        QVERIFY(f.insertrecord1->isEnabled());
        QVERIFY(f.deleterecord1->isEnabled());
        QVERIFY(!f.undo1->isEnabled());
        QVERIFY(f.Stayontop1->isChecked());
        QVERIFY(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.Listentoclipboard1->isChecked());
        QCOMPARE(LabelText(f, "source_lang_name"), QStringLiteral("Inglise"));
        QCOMPARE(LabelText(f, "dest_lang_name"), QStringLiteral("Estonian"));
        for (const char* name : {"source1", "source10", "searchbox"}) {
            const QFont font = f.findChild<QLineEdit*>(name)->font();
            QCOMPARE(font.family(), QStringLiteral("Arial"));
            QCOMPARE(font.pointSize(), 14);
        }
        QCOMPARE(f.findChild<QLineEdit*>("dest1")->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(f.findChild<QLineEdit*>("dest1")->font().pointSize(), 10);
        QCOMPARE(f.State().Bookmarks, (std::vector<std::string>{"0"}));
    }

    void designedWindow() {
        MainWindow& f = fx.StartWith(3);
        QCOMPARE(f.windowTitle(), QStringLiteral("d.wb[*] - Vadrel"));
        QCOMPARE(f.centralWidget()->size(), QSize(618, 345));
        QCOMPARE(f.centralWidget()->palette().color(QPalette::Window), QColor(0, 128, 0));
        const struct {
            const char* name;
            QRect geometry;
        } controls[] = {
            {"source1", {16, 32, 249, 25}},      {"source10", {16, 248, 249, 25}}, {"dest1", {264, 32, 329, 25}},
            {"dest10", {264, 248, 329, 25}},     {"ScrollBar1", {598, 34, 16, 239}}, {"searchbox", {16, 304, 217, 27}},
            {"SpeedButton1", {240, 304, 25, 25}}, {"SpeedButton4", {568, 304, 25, 25}},
            {"CheckBox1", {304, 312, 97, 17}},
        };
        for (const auto& c : controls) {
            auto* w = f.findChild<QWidget*>(c.name);
            QVERIFY2(w, c.name);
            QCOMPARE(w->geometry(), c.geometry);
        }
        const struct {
            const char* name;
            const char* hint;
        } hints[] = {
            {"SpeedButton1", "Search in source language"}, {"SpeedButton2", "Search in target language"},
            {"SpeedButton3", "Set bookmark here"},         {"SpeedButton4", "Go back to last bookmark"},
            {"searchbox", "* any string, _ any character"},
        };
        for (const auto& h : hints) QCOMPARE(f.findChild<QWidget*>(h.name)->toolTip(), QString::fromLatin1(h.hint));
        QVERIFY(f.CheckBox1->isChecked());
        QVERIFY(f.State().ExactWords);
        QVERIFY(!f.Label3->isVisible());
        QCOMPARE(f.Label3->text(), QString(QChar(0x2022)));
        QCOMPARE(f.Language1->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(f.Save1->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(f.Exit1->text(), QStringLiteral("E&xit"));
    }
};

QTEST_MAIN(StartTest)
#include "tst_start.moc"
