// Reading a word aloud: the small interface the window speaks through (so
// that tests can put a fake in its place), the reasons speaking is not
// possible, and the voice that suits a language's name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vadrel {

// Why a text cannot be spoken; None when it can.
enum class SpeechProblem {
    None,
    NoLibrary,     // the program was built without eSpeak NG
    NoSpeechData,  // eSpeak NG found no data (the espeak-ng-data package)
    NoVoice,       // no voice for the language asked for
    NoSound,       // the last attempt found no sound output
};

// Speaks texts one at a time without keeping the caller waiting.
class Speaker {
public:
    virtual ~Speaker() = default;
    // Whether a text in language (an eSpeak language code: "en", "et") can
    // be spoken now, and if not, why.
    virtual SpeechProblem CanSpeak(const std::string& language) = 0;
    // Starts speaking utf8Text in language's voice and returns at once. A
    // text still waiting for its turn is replaced by this one.
    virtual void Speak(const std::string& utf8Text, const std::string& language) = 0;
};

// The eSpeak language code for a column's language: a dictionary's
// language name in English or Estonian ("English", "eesti keel"), or a code
// itself ("et", "en-GB" gives "en-gb"); fallback for an empty or unknown name.
std::string VoiceForLanguageName(std::string_view name, std::string_view fallback);

// How the eSpeak NG speaker gives its sound: to the sound card, or only
// made and counted (for a test without one).
enum class SpeechOutput { Play, Count };

// The speaker on eSpeak NG. eSpeak keeps one state for the whole process,
// so there is at most one of these at a time; all its calls run on one
// worker thread of its own, one text after another.
class EspeakSpeaker : public Speaker {
public:
    explicit EspeakSpeaker(SpeechOutput output = SpeechOutput::Play);
    ~EspeakSpeaker() override;
    EspeakSpeaker(const EspeakSpeaker&) = delete;
    EspeakSpeaker& operator=(const EspeakSpeaker&) = delete;

    SpeechProblem CanSpeak(const std::string& language) override;
    void Speak(const std::string& utf8Text, const std::string& language) override;

    // Waits until nothing is spoken or waiting; for tests.
    void WaitUntilQuiet();
    // Sound samples made so far (SpeechOutput::Count).
    long long SamplesMade() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

// The program's one eSpeak NG speaker, made on first use.
Speaker& SystemSpeaker();

}  // namespace vadrel
