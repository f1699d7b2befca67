// GUI test of reading aloud: which text and voice "Speak" asks the speaker
// for (a fake here, so no sound is needed), and the items disabled with the
// reason where the speaker cannot speak.

#include <QStatusBar>
#include <QTest>
#include <map>

#include "GuiTestUtil.h"
#include "speech/Speaker.h"

using namespace vadrel;
using namespace vadrel::test;

namespace {

// Records what it is asked to say; a language can be given a problem.
class FakeSpeaker : public Speaker {
public:
    struct Said {
        std::string text;
        std::string language;
        bool operator==(const Said&) const = default;
    };
    std::vector<Said> said;
    std::map<std::string, SpeechProblem> problems;

    SpeechProblem CanSpeak(const std::string& language) override {
        const auto it = problems.find(language);
        return it == problems.end() ? SpeechProblem::None : it->second;
    }
    void Speak(const std::string& text, const std::string& language) override { said.push_back({text, language}); }
};

char* toString(const FakeSpeaker::Said& s) {
    return QTest::toString(QString::fromStdString(s.text + " / " + s.language));
}

Entries SpeechWords() { return {{"apple", "\xF5un"}, {"dog", "???"}, {"house", "maja"}}; }

}  // namespace

class SpeechTest : public QObject {
    Q_OBJECT

    Fixture fx;
    FakeSpeaker speaker;
    int beeps = 0;

    MainWindow& StartWords(const std::string& extra = {}) {
        fx.ws->Write("d.wbt", TextDictionary(SpeechWords()));
        fx.ws->Write("d.ini", Settings(0, extra));
        MainWindow& f = fx.Start();
        f.SetSpeaker(&speaker);
        f.BeepHook = [this] { ++beeps; };
        f.show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&f)); }();
        return f;
    }

private slots:
    void init() {
        fx.Init();
        speaker = FakeSpeaker();
        beeps = 0;
    }
    void cleanup() { fx.Cleanup(); }

    // The column the keyboard is in decides: the source in its language,
    // the translation in the other, as Windows-1252 turned to UTF-8.
    void speaksTheMarkedWordOrItsTranslation() {
        MainWindow& f = StartWords();
        f.searchBox->setText(QStringLiteral("apple"));
        f.speakAction->trigger();  // from the search box: the source
        QTest::mouseClick(f.targetEdits[2], Qt::LeftButton);
        QTRY_VERIFY(f.targetEdits[2]->hasFocus());
        f.speakAction->trigger();  // in the translation column
        QTest::mouseClick(f.sourceEdits[2], Qt::LeftButton);
        f.speakAction->trigger();
        RightClick(f, f.targetEdits[0]);  // the pop-up menu: the column clicked
        QVERIFY(f.rowSpeakAction->isEnabled());
        f.rowSpeakAction->trigger();
        QCOMPARE(speaker.said, (std::vector<FakeSpeaker::Said>{
                                   {"apple", "en"}, {"maja", "et"}, {"house", "en"}, {"\xC3\xB5un", "et"}}));
        QCOMPARE(beeps, 0);
    }

    void voicesFollowTheDictionarysLanguages() {
        MainWindow& f = StartWords("[Source]\r\nLangName=German\r\n[Destination]\r\nLangName=soome\r\n");
        QTest::mouseClick(f.sourceEdits[2], Qt::LeftButton);
        f.speakAction->trigger();
        QTest::mouseClick(f.targetEdits[2], Qt::LeftButton);
        f.speakAction->trigger();
        QCOMPARE(speaker.said, (std::vector<FakeSpeaker::Said>{{"house", "de"}, {"maja", "fi"}}));
    }

    // An entry without a translation has nothing to say: a beep.
    void untranslatedEntryBeeps() {
        MainWindow& f = StartWords();
        QTest::mouseClick(f.targetEdits[1], Qt::LeftButton);
        f.speakAction->trigger();
        QVERIFY(speaker.said.empty());
        QCOMPARE(beeps, 1);
    }

    void itemsSayWhyTheyCannotSpeak_data() {
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("why");
        QTest::newRow("no library") << int(SpeechProblem::NoLibrary) << "built without eSpeak NG";
        QTest::newRow("no data") << int(SpeechProblem::NoSpeechData) << "espeak-ng-data";
        QTest::newRow("no voice") << int(SpeechProblem::NoVoice) << "no voice for the language \"et\"";
        QTest::newRow("no sound") << int(SpeechProblem::NoSound) << "No sound output";
    }
    void itemsSayWhyTheyCannotSpeak() {
        QFETCH(int, problem);
        QFETCH(QString, why);
        MainWindow& f = StartWords();
        speaker.problems["et"] = static_cast<SpeechProblem>(problem);
        RightClick(f, f.targetEdits[2]);
        QVERIFY(!f.rowSpeakAction->isEnabled());
        QVERIFY2(f.rowSpeakAction->toolTip().contains(why), qPrintable(f.rowSpeakAction->toolTip()));
        // The source's voice is there.
        RightClick(f, f.sourceEdits[2]);
        QVERIFY(f.rowSpeakAction->isEnabled());
        QVERIFY(!f.rowSpeakAction->toolTip().contains(why));
        // The shortcut from the translation column says why on the status bar.
        QTest::mouseClick(f.targetEdits[2], Qt::LeftButton);
        f.speakAction->trigger();
        QVERIFY(speaker.said.empty());
        QCOMPARE(beeps, 1);
        QVERIFY2(f.statusBar()->currentMessage().contains(why), qPrintable(f.statusBar()->currentMessage()));
    }
};

QTEST_MAIN(SpeechTest)
#include "tst_speech.moc"
