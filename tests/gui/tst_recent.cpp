// GUI test of the dictionaries opened last: a start without a file name
// reopens the last one, File > Open Recent lists ten, newest first, and
// drops one that is gone when it is chosen, the welcome lists them, and Open
// starts in the folder of the open (or last) dictionary.

#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestUtil.h"
#include "storage/UserFiles.h"

using namespace vadrel;
using namespace vadrel::test;

class RecentTest : public QObject {
    Q_OBJECT

    Fixture fx;
    // Dictionaries lie here, outside the current folder, where the start
    // would find one by itself.
    std::unique_ptr<QTemporaryDir> elsewhere;

    // A dictionary of one entry naming it, with its settings, elsewhere.
    QString Dictionary(const QString& name) {
        const Entries e{{"aaa", name.toStdString()}};
        const QString path = elsewhere->filePath(name);
        WriteBytes(path, name.endsWith(QLatin1String(".wbt")) ? TextDictionary(e) : BinaryDictionary(e));
        WriteBytes(elsewhere->filePath(QFileInfo(name).completeBaseName() + ".ini"), Settings());
        return path;
    }
    // Opens path with File > Open.
    void Open(MainWindow& f, const QString& path) {
        fx.dialogs->QueueOpen(path);
        f.openAction->trigger();
        QCOMPARE(QString::fromStdString(f.State().CurrentFile), path);
    }
    // A new window's start, as the program starts again.
    MainWindow& Restart() {
        DestroyAndCheck(fx.form);
        return fx.Start();
    }
    // The items of File > Open Recent as the user sees them when it opens.
    static QList<QAction*> RecentItems(MainWindow& f) {
        emit f.openRecentMenu->aboutToShow();
        QList<QAction*> items;
        for (QAction* a : f.openRecentMenu->actions())
            if (a->objectName().startsWith(QLatin1String("recentAction_"))) items << a;
        return items;
    }

private slots:
    void init() {
        fx.Init();
        elsewhere = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        fx.Cleanup();
        elsewhere.reset();
    }

    void aFreshStartHasNoRecentDictionaries() {
        MainWindow& f = fx.Start();
        QVERIFY(f.welcomePanel && !f.welcomePanel->isHidden());
        QVERIFY(f.welcomePanel->recentList->isHidden());
        QVERIFY(RecentItems(f).isEmpty());
    }

    void theLastDictionaryIsReopened() {
        const QString a = Dictionary("a.wb");
        const QString b = Dictionary("b.wbt");
        MainWindow& first = fx.StartAndOpen(a);
        Open(first, b);
        MainWindow& f = Restart();
        QCOMPARE(QString::fromStdString(f.State().CurrentFile), b);
        QCOMPARE(RowText(f, "row1Target"), QStringLiteral("b.wbt"));
        QVERIFY(!f.welcomePanel || f.welcomePanel->isHidden());
        QCOMPARE(f.focusWidget(), f.searchBox);
        // Open starts in its folder.
        fx.dialogs->QueueOpenCancel();
        f.openAction->trigger();
        QCOMPARE(fx.dialogs->Last(ScriptedDialogs::Kind::OpenFile)->file.folder, elsewhere->path());
    }

    void aFileNamedOrFoundInTheFolderWins() {
        const QString a = Dictionary("a.wb");
        const QString named = Dictionary("named.wb");
        fx.StartAndOpen(a);
        DestroyAndCheck(fx.form);
        // The command line's file.
        fx.form = std::make_unique<MainWindow>(*fx.dialogs);
        fx.form->StartUp(named);
        QCOMPARE(QString::fromStdString(fx.form->State().CurrentFile), named);
        DestroyAndCheck(fx.form);
        // The only dictionary of the folder the program starts in.
        fx.ws->Write("here.wb", BinaryDictionary({{"aaa", "here"}}));
        fx.ws->Write("here.ini", Settings());
        MainWindow& f = fx.Start();
        QCOMPARE(QString::fromStdString(f.State().CurrentFile), QStringLiteral("here.wb"));
        // ...which heads the list now, by its full name.
        QCOMPARE(RecentItems(f).first()->data().toString(), fx.ws->Path("here.wb"));
    }

    void aLastDictionaryThatIsGoneLeavesTheWelcomeWithTheList() {
        const QString a = Dictionary("a.wb");
        const QString b = Dictionary("b.wb");
        MainWindow& first = fx.StartAndOpen(a);
        Open(first, b);
        DestroyAndCheck(fx.form);
        QVERIFY(QFile::remove(b));
        MainWindow& f = fx.Start();
        QVERIFY(f.welcomePanel && !f.welcomePanel->isHidden());
        QCOMPARE(f.State().FileKind, uint8_t{kNoFile});
        QListWidget* list = f.welcomePanel->recentList;
        QVERIFY(!list->isHidden());
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->text().startsWith(QLatin1String("b.wb")));
        QVERIFY(list->item(0)->text().contains(elsewhere->path()));
        // Chosen, the missing one goes from the list with a message...
        fx.dialogs->QueueMessage();
        emit list->itemActivated(list->item(0));
        QVERIFY(fx.dialogs->Last(ScriptedDialogs::Kind::Information)->text.contains(QLatin1String("b.wb")));
        QCOMPARE(list->count(), 1);
        QCOMPARE(f.State().FileKind, uint8_t{kNoFile});
        // ...and the one that is there opens.
        emit list->itemActivated(list->item(0));
        QCOMPARE(QString::fromStdString(f.State().CurrentFile), a);
        QVERIFY(f.welcomePanel->isHidden());
    }

    void theMenuListsTheLastTenNewestFirst() {
        MainWindow& f = fx.StartAndOpen(Dictionary("d0.wb"));
        for (int k = 1; k < 12; ++k) Open(f, Dictionary(QStringLiteral("d%1.wb").arg(k)));
        QList<QAction*> items = RecentItems(f);
        QCOMPARE(items.size(), 10);
        for (int k = 0; k < 10; ++k) {
            const QString name = QStringLiteral("d%1.wb").arg(11 - k);
            QCOMPARE(items[k]->data().toString(), elsewhere->filePath(name));
            // The file's name and its folder, with a number to choose it by.
            QVERIFY2(items[k]->text().contains(name) && items[k]->text().contains(elsewhere->path()),
                     qPrintable(items[k]->text()));
        }
        // Choosing one opens it and puts it first; the others keep their order.
        items[3]->trigger();
        QCOMPARE(QString::fromStdString(f.State().CurrentFile), elsewhere->filePath("d8.wb"));
        items = RecentItems(f);
        QCOMPARE(items.size(), 10);
        QCOMPARE(items[0]->data().toString(), elsewhere->filePath("d8.wb"));
        QCOMPARE(items[1]->data().toString(), elsewhere->filePath("d11.wb"));
        QCOMPARE(items[3]->data().toString(), elsewhere->filePath("d9.wb"));
    }

    void aMissingDictionaryIsDroppedWhenChosen() {
        const QString a = Dictionary("a.wb");
        const QString b = Dictionary("b.wb");
        const QString c = Dictionary("c.wb");
        MainWindow& f = fx.StartAndOpen(a);
        Open(f, b);
        Open(f, c);
        QVERIFY(QFile::remove(a));
        QList<QAction*> items = RecentItems(f);
        QCOMPARE(items.size(), 3);  // listed until chosen
        fx.dialogs->QueueMessage();
        items[2]->trigger();
        const auto* told = fx.dialogs->Last(ScriptedDialogs::Kind::Information);
        QVERIFY(told && told->text.contains(QLatin1String("a.wb")));
        // The open dictionary stays; the list, in the program's file too,
        // has lost the missing one.
        QCOMPARE(QString::fromStdString(f.State().CurrentFile), c);
        items = RecentItems(f);
        QCOMPARE(items.size(), 2);
        QCOMPARE(ReadRecentDictionaries(RecentDictionariesFile()).Paths(),
                 (std::vector<std::string>{c.toStdString(), b.toStdString()}));
    }

    void unsavedChangesAreAskedAboutFirst() {
        const QString a = Dictionary("a.wb");
        const QString b = Dictionary("b.wb");
        MainWindow& f = fx.StartAndOpen(a);
        Open(f, b);
        f.State().Modified = true;
        fx.dialogs->QueueAnswer(Answer::Cancel);
        RecentItems(f)[1]->trigger();
        QCOMPARE(QString::fromStdString(f.State().CurrentFile), b);
        f.State().Modified = false;
    }
};

QTEST_MAIN(RecentTest)
#include "tst_recent.moc"
