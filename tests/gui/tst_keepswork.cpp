// GUI test of what keeps the user's work from being lost.

#include <QTest>
#include <sys/resource.h>

#include <fstream>

#include "GuiTestUtil.h"
#include "dictionary/ChangeLog.h"
#include "storage/DictionaryLock.h"
#include "dictionary/Editing.h"
#include "widgets/FileNames.h"
#include "dictionary/Entries.h"

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif

using namespace vadrel;
using namespace vadrel::test;
using Kind = ScriptedDialogs::Kind;

// What the window does so that no work is lost: edited words go to their
// place, the modified mark tells the truth, saving keeps every entry, and a
// new dictionary starts without the last one's exchange state.
class KeepsWorkTest : public QObject {
    Q_OBJECT

    Fixture fx;

    MainWindow& StartEditing(int n, bool withEmpty = false) {
        MainWindow& f = fx.StartWith(n, withEmpty, Settings(0, "Edit=1\r\n"));
        f.show();
        QApplication::setActiveWindow(&f);
        [&f] { QVERIFY(QTest::qWaitForWindowActive(&f)); }();
        return f;
    }
    static bool Sorted(const MainState& st) {
        for (int32_t k = 1; k <= st.LastIndex; ++k)
            if (st.entries.Compare(st.entries.View(k - 1), st.entries.View(k)) > 0) return false;
        return true;
    }

private slots:
    void init() { fx.Init(); }
    void cleanup() { fx.Cleanup(); }

    // A renamed word leaves its old place when the edit ends, the view and
    // the keyboard follow it, and typing it in the search box finds it.
    void renamedWordMovesToItsPlace() {
        MainWindow& f = StartEditing(300);
        MainState& st = f.State();
        st.TopIndex = 100;
        f.RefreshRows();
        QLineEdit* source = f.sourceEdits[2];
        const std::string old = st.entries.Get(102);
        QTest::mouseClick(source, Qt::LeftButton);
        source->selectAll();
        QTest::keyClicks(source, QStringLiteral("zzz"));
        QCOMPARE(st.entries.Get(102), "zzz\t" + old.substr(old.find('\t') + 1));  // in place while typing
        QTest::mouseClick(f.targetEdits[2], Qt::LeftButton);                      // the edit ends
        QVERIFY(Sorted(st));
        const int32_t at = FindEntryText(st, "zzz\t" + old.substr(old.find('\t') + 1));
        QVERIFY(at > 290);
        QVERIFY(at >= st.TopIndex && at <= st.TopIndex + 9);
        QCOMPARE(f.sourceEdits[at - st.TopIndex]->text(), QStringLiteral("zzz"));
        QCOMPARE(f.focusWidget(), f.targetEdits[at - st.TopIndex]);
        f.searchBox->setText(QStringLiteral("zzz"));
        QCOMPARE(st.entries.Get(st.TopIndex + 9).substr(0, 4), std::string("zzz\t"));
        // Undo puts the old word back at its own place.
        f.undoAction->trigger();  // shows it first
        f.undoAction->trigger();
        QVERIFY(Sorted(st));
        QCOMPARE(FindEntryText(st, old), 102);
        QCOMPARE(FindEntryText(st, "zzz\t" + old.substr(old.find('\t') + 1)), -1);
    }

    // The title's mark says whether the list differs from its file: an
    // undo after a save sets it, and closing then asks.
    void undoAfterSaveMarksTheDictionaryModified() {
        MainWindow& f = StartEditing(30);
        QLineEdit* dest = f.targetEdits[1];
        QTest::mouseClick(dest, Qt::LeftButton);
        QTest::keyClicks(dest, QStringLiteral("x"));
        f.saveAction->trigger();
        QVERIFY(!f.isWindowModified());
        const std::string saved = fx.ws->Read("d.wb");
        f.undoAction->trigger();
        QVERIFY(f.State().Modified);
        QVERIFY(f.isWindowModified());
        fx.dialogs->QueueAnswer(Answer::Yes);
        QVERIFY(f.close());
        QVERIFY(fx.ws->Read("d.wb") != saved);
        QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(MakeEntries(30)));
        // The journal holds the change and its reversal.
        QCOMPARE(fx.ws->Read("d.usr"), std::string("O\t1\taab\tdaab\r\nC\t1\taab\tdaabx\r\n\r\n"
                                                   "O\t1\taab\tdaabx\r\nC\t1\taab\tdaab\r\n\r\n"));
    }

    // "Export empty records" unticked filters an export, never a save.
    void saveKeepsEmptyEntriesWhateverTheExportSetting() {
        MainWindow& f = StartEditing(12, true);
        f.State().ExportEmpty = false;
        QLineEdit* dest = f.targetEdits[0];
        QTest::mouseClick(dest, Qt::LeftButton);
        QTest::keyClicks(dest, QStringLiteral("x"));
        f.saveAction->trigger();
        QCOMPARE(fx.ws->Read("d.wb").size(), std::size_t{12 * 84});
        QVERIFY(!f.State().ExportEmpty);
    }

    // A dictionary opened without settings starts its own exchange from
    // update 1 and has no bookmark; the languages may come along.
    void newDictionaryStartsWithoutTheLastOnesExchange() {
        MainWindow& f = fx.StartWith(30, false, Settings(20, "Dicver=12\r\n"));
        QCOMPARE(f.State().Dicver, 12);
        fx.ws->Write("fresh.wb", BinaryDictionary(MakeEntries(40)));
        fx.dialogs->QueueOpen(fx.ws->Path("fresh.wb"));
        fx.dialogs->QueueDialog([](QDialog& d) {
            QMetaObject::invokeMethod(&d, "accept");
            return int(QDialog::Accepted);
        });
        f.openAction->trigger();
        QCOMPARE(f.State().Dicver, 0);
        QCOMPARE(f.State().TopIndex, 0);
        QVERIFY(!QString::fromStdString(fx.ws->Read("fresh.ini")).contains(QStringLiteral("Dicver=12")));
    }

    // A dictionary another program is changing opens read-only and says so
    // once; edits are allowed, and Save goes to Save As, never over it.
    // Saved under another name, the copy is the window's own.
    void lockedDictionaryOpensReadOnly() {
        fx.ws->Write(QStringLiteral("d.wb"), BinaryDictionary(MakeEntries(12)));
        fx.ws->Write(QStringLiteral("d.ini"), Settings(0, "Edit=1\r\n"));
        DictionaryLock other(ToPath(fx.ws->Path("d.wb")), "vadrel-tool merge");
        QVERIFY(other.TryLock());
        fx.dialogs->QueueMessage();
        MainWindow& f = fx.Start();
        const auto* notice = fx.dialogs->Last(Kind::Information);
        QVERIFY(notice);
        QVERIFY2(notice->text.contains(QStringLiteral("read-only")) &&
                     notice->text.contains(QStringLiteral("vadrel-tool merge")),
                 qPrintable(notice->text));
        QVERIFY(f.windowTitle().contains(QStringLiteral("read-only")));
        f.State().entries.Put(0, "aaa\tchanged");
        f.State().Modified = true;

        fx.dialogs->QueueMessage();  // why Save asks for a name
        fx.dialogs->QueueSave(fx.ws->Path("d.wb"), 1);
        fx.dialogs->QueueMessage();  // not over the read-only file
        f.saveAction->trigger();
        QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(MakeEntries(12)));
        QVERIFY(f.State().Modified);

        fx.dialogs->QueueMessage();
        fx.dialogs->QueueSave(fx.ws->Path("mine.wb"), 1);
        f.saveAction->trigger();
        QVERIFY(!f.State().Modified);
        QVERIFY(fx.ws->Read("mine.wb").find("changed") != std::string::npos);
        QVERIFY(fx.ws->Exists(QStringLiteral("mine.ini")));
        QVERIFY(!f.windowTitle().contains(QStringLiteral("read-only")));
        QCOMPARE(fx.ws->Read("d.wb"), BinaryDictionary(MakeEntries(12)));
    }

    // The installed sample, which users may not write, is copied with its
    // settings into the user's data folder the first time it is chosen, and
    // the copy opens, ready to be edited and saved.
    void sampleIsOpenedAsTheUsersOwnCopy() {
        QTemporaryDir installed, data;
        QVERIFY(installed.isValid() && data.isValid());
        WriteBytes(installed.filePath("en_et.wb"), BinaryDictionary(MakeEntries(20)));
        WriteBytes(installed.filePath("en_et.ini"), Settings(3));
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        fx.form = std::make_unique<MainWindow>(*fx.dialogs);  // it finds no dictionary here
        fx.form->SetFirstOpenFolder(installed.path());
        fx.form->StartUp();
        MainWindow& f = *fx.form;
        fx.dialogs->QueueOpen(installed.filePath("en_et.wb"));
        f.openAction->trigger();
        qputenv("XDG_DATA_HOME", oldData);
        const QString opened = QString::fromStdString(f.State().CurrentFile);
        QVERIFY2(opened.startsWith(data.path()), qPrintable(opened));
        QCOMPARE(QFileInfo(opened).fileName(), QStringLiteral("en_et.wb"));
        QVERIFY(QFileInfo::exists(QFileInfo(opened).dir().filePath("en_et.ini")));
        QCOMPARE(f.State().TopIndex, 3);  // its settings came along
        QVERIFY(!f.windowTitle().contains(QStringLiteral("read-only")));
        f.State().entries.Put(0, "aaa\tmine");
        f.State().Modified = true;
        f.saveAction->trigger();
        QVERIFY(ReadBytes(opened).find("mine") != std::string::npos);
        QCOMPARE(ReadBytes(installed.filePath("en_et.wb")), BinaryDictionary(MakeEntries(20)));
    }

    // The counters always say what they count: "???" is no definition, and
    // typing over it, deleting and undoing keep the count exact.
    // A dictionary read only in part (here the reader runs out of address
    // space part-way) is shown, but never written over its own file: Save,
    // Save As onto it and the question at closing all want another name.
    void partlyReadDictionaryIsNeverSavedOverItself() {
#if defined(UNDER_ADDRESS_SANITIZER)
        QSKIP("the address sanitizer reserves more address space than the limit allows");
#endif
        MainWindow& f = fx.StartWith(10);
        // 1,000,000 entries of 60 bytes: far more than the limit lets the
        // reader hold. Written in parts, so that the test holds none of it.
        const int total = 1000000;
        const auto part = [](int from, int to) {
            Entries entries;
            for (int i = from; i < to; ++i) entries.emplace_back("w" + std::to_string(i), std::string(52, 't'));
            return BinaryDictionary(entries);
        };
        {
            std::ofstream out(fx.ws->Path("big.wb").toStdString(), std::ios::binary);
            for (int from = 0; from < total; from += 100000) out << part(from, from + 100000);
        }
        fx.ws->Write("big.ini", Settings());
        fx.dialogs->QueueOpen(fx.ws->Path("big.wb"));
        fx.dialogs->QueueMessage();  // what went wrong
        {
            long long mapped = 0;
            std::ifstream("/proc/self/statm") >> mapped;
            rlimit saved{};
            getrlimit(RLIMIT_AS, &saved);
            rlimit small = saved;
            small.rlim_cur = static_cast<rlim_t>(mapped * sysconf(_SC_PAGESIZE) + (16 << 20));
            QCOMPARE(setrlimit(RLIMIT_AS, &small), 0);
            f.openAction->trigger();
            setrlimit(RLIMIT_AS, &saved);
        }
        MainState& st = f.State();
        const int32_t read = st.entries.Count();
        QVERIFY2(read > 0 && read < total, qPrintable(QString::number(read)));

        // Save asks for another name and says why; the file read in part is
        // refused when chosen.
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueSave(fx.ws->Path("big.wb"));
        fx.dialogs->QueueMessage();
        f.saveAction->trigger();
        QVERIFY(fx.dialogs->Last(Kind::Information)->text.contains(QStringLiteral("read only in part")));
        // The question at closing saves under another name only.
        DeleteEntry(st, 0);
        fx.dialogs->QueueAnswer(Answer::Yes);
        fx.dialogs->QueueMessage();
        fx.dialogs->QueueSave(fx.ws->Path("part.wb"));
        QVERIFY(f.close());
        QCOMPARE(QFileInfo(fx.ws->Path("big.wb")).size(), qint64(total) * 84);
        QVERIFY(fx.ws->Read("big.wb").substr(std::size_t(total - 100000) * 84) == part(total - 100000, total));
        QCOMPARE(fx.ws->Read("part.wb").size(), std::size_t(read - 1) * 84);
    }

    void definedCounterFollowsTheList() {
        MainWindow& f = StartEditing(20);
        MainState& st = f.State();
        const auto count = [&st] {
            int32_t n = 0;
            for (int32_t k = 0; k <= st.LastIndex; ++k) n += DefinedWeight(st.entries.View(k));
            return n;
        };
        QCOMPARE(st.DefinedCount, count());
        QTest::mouseClick(f.targetEdits[0], Qt::LeftButton);
        f.insertRecordAction->trigger();
        QCOMPARE(st.DefinedCount, count());
        QLineEdit* focused = qobject_cast<QLineEdit*>(f.focusWidget());
        QVERIFY(focused);
        const int row = f.RowOf(focused);
        QTest::mouseClick(f.targetEdits[row - 1], Qt::LeftButton);
        f.targetEdits[row - 1]->selectAll();
        QTest::keyClicks(f.targetEdits[row - 1], QStringLiteral("word"));
        QCOMPARE(st.DefinedCount, count());
        fx.dialogs->QueueYesNo(true);
        f.deleteRecordAction->trigger();
        QCOMPARE(st.DefinedCount, count());
        while (f.undoAction->isEnabled()) {
            f.undoAction->trigger();
            QCOMPARE(st.DefinedCount, count());
        }
        QCOMPARE(Counters(f).at(2), QString::number(count()));
    }
};

QTEST_MAIN(KeepsWorkTest)
#include "tst_keepswork.moc"
