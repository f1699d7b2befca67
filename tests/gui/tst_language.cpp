#include <QProcess>
#include <QTest>

#include "GuiTestUtil.h"
#include "widgets/Language.h"

using namespace vadrel;
using namespace vadrel::test;

// The interface in Estonian and in English, and the Estonian translation
// complete for every text the sources give.
class LanguageTest : public QObject {
    Q_OBJECT

    Fixture fx;

private slots:
    void init() { fx.Init(); }
    void cleanup() {
        fx.Cleanup();
        InstallTranslations(QStringLiteral("en"));
    }

    void menusFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("et") << "et"
                            << QStringList{"&Fail", "&Ava...", "Salvesta &nimega...", "&Muuda", "&Muuda kirjeid",
                                           "&Kustuta kirje", "&Programmist...", "Täpsed sõnad",
                                           "Sirvimine: Ctrl+E lubab kirjeid muuta", "lähtetekst, rida 3"};
        QTest::newRow("en") << "en"
                            << QStringList{"&File", "&Open...", "Save &As...", "&Edit", "&Edit Entries",
                                           "&Delete Record", "&About...", "Exact words",
                                           "Browsing: Ctrl+E edits entries", "source, row 3"};
    }
    void menusFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, captions);
        InstallTranslations(language);
        MainWindow& f = fx.StartWith(30);
        const QStringList shown{f.fileMenu->title(),          f.openAction->text(),       f.saveAsAction->text(),
                                f.editMenu->title(),          f.editOnAction->text(),     f.deleteRecordAction->text(),
                                f.aboutAction->text(),        f.exactWordsCheckBox->text(), f.editStateLabel->text(),
                                f.sourceEdits[2]->accessibleName()};
        QCOMPARE(shown, captions);
    }

    // lupdate, run over the sources onto a copy of the Estonian file, finds
    // every text translated.
    void estonianTranslationIsComplete() {
        const QString copy = fx.ws->Path(QStringLiteral("vadrel_et.ts"));
        QVERIFY(QFile::copy(QStringLiteral(VADREL_SOURCE_DIR "/translations/vadrel_et.ts"), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QProcess lupdate;
        lupdate.start(QStringLiteral(VADREL_LUPDATE_PATH),
                      {QStringLiteral(VADREL_SOURCE_DIR "/src"), "-ts", copy, "-no-obsolete", "-silent"});
        QVERIFY(lupdate.waitForFinished(60000));
        QCOMPARE(lupdate.exitCode(), 0);
        const QByteArray ts = ReadBytes(copy).c_str();
        QVERIFY(ts.count("<message") > 50);
        QCOMPARE(ts.count("type=\"unfinished\""), 0);
        QCOMPARE(ts.count("type=\"vanished\""), 0);
    }
};

QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
