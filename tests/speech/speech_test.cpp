// Tests of the speaker: the voice a language name asks for, and eSpeak NG
// itself speaking English and Estonian into a counter instead of a sound card.

#include <gtest/gtest.h>

#include <string>

#include "speech/Speaker.h"

using namespace vadrel;

TEST(VoiceForLanguageName, Table) {
    struct Case {
        const char* name;  // Windows-1252, as the settings keep it
        const char* fallback;
        const char* voice;
    } cases[] = {
        {"", "en", "en"},           {"   ", "et", "et"},
        {"English", "et", "en"},    {"english (UK)", "et", "en"},
        {"Estonian", "en", "et"},   {"eesti keel", "en", "et"},
        {"Inglise", "et", "en"},    {"German", "en", "de"},
        {"t\x9Ahehhi", "en", "cs"}, {"et", "en", "et"},
        {"en-GB", "et", "en-gb"},   {"pt_BR", "et", "pt-br"},
        {"Klingon", "et", "et"},  // unknown names keep the column's default
        {"x", "en", "en"},          {"english-ish words", "et", "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(VoiceForLanguageName(c.name, c.fallback), c.voice) << '"' << c.name << '"';
}

#ifdef VADREL_TEST_HAVE_ESPEAK
TEST(EspeakSpeaker, SpeaksEnglishAndEstonianWithoutASoundCard) {
    EspeakSpeaker speaker(SpeechOutput::Count);
    ASSERT_EQ(speaker.CanSpeak("en"), SpeechProblem::None);
    ASSERT_EQ(speaker.CanSpeak("et"), SpeechProblem::None);
    EXPECT_EQ(speaker.CanSpeak("xx-nowhere"), SpeechProblem::NoVoice);

    speaker.Speak("house", "en");
    speaker.WaitUntilQuiet();
    const long long english = speaker.SamplesMade();
    EXPECT_GT(english, 1000);
    speaker.Speak("\xC3\xB5un ja maja", "et");  // "õun ja maja" in UTF-8
    speaker.WaitUntilQuiet();
    EXPECT_GT(speaker.SamplesMade(), english + 1000);
    // A language without a voice is not spoken at all.
    const long long before = speaker.SamplesMade();
    speaker.Speak("qapla'", "xx-nowhere");
    speaker.WaitUntilQuiet();
    EXPECT_EQ(speaker.SamplesMade(), before);
}
#else
TEST(EspeakSpeaker, BuiltWithoutTheLibraryItSaysSo) {
    EspeakSpeaker speaker(SpeechOutput::Count);
    EXPECT_EQ(speaker.CanSpeak("en"), SpeechProblem::NoLibrary);
}
#endif
