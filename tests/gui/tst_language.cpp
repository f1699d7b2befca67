// GUI test of the interface's languages and the Estonian translation.

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "GuiTestUtil.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/UpdateDialog.h"
#include "widgets/Language.h"
#include "widgets/SystemTexts.h"

using namespace vadrel;
using namespace vadrel::test;

// The interface in Estonian and in English, and the Estonian translation
// complete for every text the sources give.
class LanguageTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // Every text root shows (captions, menus, tooltips, accessible names and
    // descriptions, titles), keyed by place so that unnamed objects count.
    static QMap<QString, QString> ShownTexts(QWidget& root) {
        QMap<QString, QString> found;
        int place = 0;
        const auto add = [&](const QObject* o, const char* what, const QString& text) {
            const QString key = QStringLiteral("%1 %2 %3.%4")
                                    .arg(place)
                                    .arg(QLatin1String(o->metaObject()->className()), o->objectName(),
                                         QLatin1String(what));
            if (!text.trimmed().isEmpty()) found.insert(key, text);
        };
        QList<QWidget*> widgets = root.findChildren<QWidget*>();
        widgets.prepend(&root);
        for (const QWidget* w : widgets) {
            ++place;
            for (const char* property : {"text", "title", "placeholderText", "windowTitle"})
                if (w->metaObject()->indexOfProperty(property) >= 0) add(w, property, w->property(property).toString());
            add(w, "toolTip", w->toolTip());
            add(w, "accessibleName", w->accessibleName());
            add(w, "accessibleDescription", w->accessibleDescription());
            if (const auto* combo = qobject_cast<const QComboBox*>(w))
                for (int i = 0; i < combo->count(); ++i) add(w, "item", combo->itemText(i));
        }
        for (const QAction* a : root.findChildren<QAction*>()) {
            ++place;
            add(a, "text", a->text());
            add(a, "toolTip", a->toolTip() == QString(a->text()).remove('&') ? QString() : a->toolTip());
        }
        return found;
    }

    // The texts alike in both languages, but for numbers, names, the
    // dictionary's own words and language names (its settings say
    // "English" and "Estonian"), addresses, and words alike in both.
    static QStringList SameInBoth(const QMap<QString, QString>& english, const QMap<QString, QString>& estonian) {
        static const QRegularExpression neutral(QStringLiteral(
            R"(^([0-9 ]*|&Google|(d\.wb\[\*\] - )?Vadrel(\[\*\])?|OK|Server: |\x{2022}|d?aa[a-z]|English|Eesti|Estonian|)"
            R"(.*@.*|.*vadrel\.org.*|/[a-z/]+)$)"));
        QStringList same;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            if (estonian.value(it.key()) != it.value() || neutral.match(it.value()).hasMatch()) continue;
            same << it.key() + ": " + it.value();
        }
        return same;
    }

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

    // The exchange's and the merge's messages: the program's Estonian texts
    // word for word in the Estonian interface, English in the English one;
    // lines it does not know stay as they are.
    void systemMessagesFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("shown");
        const QByteArray stats = "Statistika: \r\nloetud : 12\r\np\xE4ris uusi : 3\r\nkattus : 0\r\nmuutus : 9";
        QTest::newRow("statistics, et") << "et" << stats << QString::fromLatin1(stats);
        QTest::newRow("statistics, en") << "en" << stats
                                        << "Statistics: \r\nread : 12\r\nnew : 3\r\nalready there : 0\r\nchanged : 9";
        const QByteArray broken = "\xDChendus katkes\nen_et.4: the server closed the connection";
        QTest::newRow("broken, et") << "et" << broken << QString::fromLatin1(broken);
        QTest::newRow("broken, en") << "en" << broken
                                    << "Connection lost\nen_et.4: the server closed the connection";
        const QByteArray fresh = "Uuendusi pole. Teie s\xF5nastik on nii v\xE4rske kui olla saab!";
        QTest::newRow("up to date, et") << "et" << fresh << QString::fromLatin1(fresh);
        QTest::newRow("up to date, en") << "en" << fresh << "No updates. Your dictionary is as fresh as it can be!";
        QTest::newRow("a count that is no number") << "en" << QByteArray("loetud : x") << "loetud : x";
    }
    void systemMessagesFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QByteArray, message);
        QFETCH(QString, shown);
        InstallTranslations(language);
        QCOMPARE(ShownSystemText(message.toStdString()), shown);
    }

    // Every text the window shows (captions, menus, tooltips, accessible
    // names and descriptions, the status line) reads differently in Estonian
    // than in English, except the few that are the same in both.
    void noEnglishLeftInTheEstonianWindow_data() {
        QTest::addColumn<bool>("withDictionary");
        QTest::newRow("a dictionary") << true;
        QTest::newRow("the welcome") << false;
    }
    void noEnglishLeftInTheEstonianWindow() {
        QFETCH(bool, withDictionary);
        const auto texts = [&](const QString& language) {
            InstallTranslations(language);
            // A fresh folder and window for each language.
            fx.Cleanup();
            fx.Init();
            return ShownTexts(withDictionary ? fx.StartWith(30) : fx.Start());
        };
        const QMap<QString, QString> english = texts(QStringLiteral("en")), estonian = texts(QStringLiteral("et"));
        QVERIFY(english.size() > (withDictionary ? 60 : 20));
        QCOMPARE(estonian.keys(), english.keys());
        const QStringList untranslated = SameInBoth(english, estonian);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join('\n')));
    }

    // The same for each dialog of the program's own.
    void noEnglishLeftInTheEstonianDialogs_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("properties") << "properties";
        QTest::newRow("properties of a new dictionary") << "new";
        QTest::newRow("synchronize") << "synchronize";
        QTest::newRow("about") << "about";
    }
    void noEnglishLeftInTheEstonianDialogs() {
        QFETCH(QString, dialog);
        const auto texts = [&](const QString& language) {
            InstallTranslations(language);
            std::unique_ptr<QDialog> d;
            if (dialog == "synchronize") {
                d = std::make_unique<UpdateDialog>(nullptr, *fx.dialogs, nullptr, ExchangeDefaults{});
            } else if (dialog == "about") {
                d = std::make_unique<AboutDialog>(nullptr, *fx.dialogs);
            } else {
                auto p = std::make_unique<PropertiesDialog>(nullptr, *fx.dialogs);
                p->AddLanguageChooser({});
                if (dialog == "new") p->SetUpNewDictionary(QStringLiteral("d.wb"));
                d = std::move(p);
            }
            return ShownTexts(*d);
        };
        const QMap<QString, QString> english = texts(QStringLiteral("en")), estonian = texts(QStringLiteral("et"));
        QVERIFY(english.size() > 3);
        QCOMPARE(estonian.keys(), english.keys());
        const QStringList untranslated = SameInBoth(english, estonian);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join('\n')));
    }

    // A language chosen in the properties is kept for the next start and
    // shown at once: menus, captions, accessible names, the welcome and
    // the file dialogs' titles; the dictionary's language names stay.
    void aLanguageChosenInThePropertiesShowsAtOnce() {
        QTemporaryDir config;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        InstallTranslations(QStringLiteral("en"));
        MainWindow& f = fx.StartWith(30);
        QCOMPARE(f.fileMenu->title(), QStringLiteral("&File"));
        const QString sourceName = LabelText(f, "sourceHeading");
        fx.dialogs->QueueDialog([](QDialog& d) {
            auto* props = qobject_cast<PropertiesDialog*>(&d);
            if (!props) return -1;
            props->languageChooser->setCurrentIndex(props->languageChooser->findData(QStringLiteral("et")));
            props->okButton->click();
            return d.result();
        });
        f.propertiesAction->trigger();
        QCOMPARE(ChosenLanguage(), QStringLiteral("et"));
        QTRY_COMPARE(f.fileMenu->title(), QStringLiteral("&Fail"));
        QCOMPARE(f.editOnAction->text(), QStringLiteral("&Muuda kirjeid"));
        QCOMPARE(f.searchCaption->text(), QStringLiteral("Otsi:"));
        QCOMPARE(f.sourceEdits[2]->accessibleName(), QStringLiteral("l\u00E4htetekst, rida 3"));
        QCOMPARE(f.editStateLabel->text(), QStringLiteral("Sirvimine: Ctrl+E lubab kirjeid muuta"));
        QCOMPARE(f.saveDialog.title, QStringLiteral("Salvesta nimega"));
        QCOMPARE(LabelText(f, "sourceHeading"), sourceName);
        // As the window right after a start in Estonian (in the same
        // folder: the recent dictionaries' menu shows its full name).
        const QMap<QString, QString> switched = ShownTexts(f);
        DestroyAndCheck(fx.form);
        const QMap<QString, QString> restarted = ShownTexts(fx.StartWith(30));
        QCOMPARE(restarted, switched);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    // The welcome follows a change of language too.
    void theWelcomeFollowsAChangeOfLanguage() {
        InstallTranslations(QStringLiteral("en"));
        MainWindow& f = fx.Start();
        QCOMPARE(f.welcomePanel->openButton->text(), QStringLiteral("&Open a dictionary..."));
        InstallTranslations(QStringLiteral("et"));
        QTRY_COMPARE(f.welcomePanel->openButton->text(), QStringLiteral("&Ava s\u00F5nastik..."));
        QVERIFY(f.welcomePanel->text->text().contains(QStringLiteral("s\u00F5nastik")));
    }

    // Qt's own texts (a question's buttons, the file dialog, a text box's
    // menu) follow too, though Debian's Qt has no Estonian of its own.
    void qtsOwnTextsFollowTheLanguage() {
        InstallTranslations(QStringLiteral("et"));
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Jah"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Ei"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Loobu"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("Faili &nimi:"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Kleebi"));
        InstallTranslations(QStringLiteral("en"));
        QMessageBox english(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"), QMessageBox::Yes);
        QCOMPARE(english.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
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
