// The speaker on eSpeak NG: its one worker thread, the voices it has, and
// a stand-in that says so when the program was built without the library.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "speech/Speaker.h"

#ifdef VADREL_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace vadrel {

// Speaks texts through eSpeak on one worker thread, so that callers don't wait for the sound.
// Start loads the library and collects the languages before the thread exists; from then on these
// are only read, and so need no lock. Speak leaves a text in a single slot, Run takes it out and
// SpeakNow blocks until it is spoken, while mutex guards the slot and the two flags. The
// destructor stops and joins the thread before it calls Finish, so the library is not shut down in
// the middle of a text.
struct EspeakSpeaker::Worker {
    struct Request {
        std::string text;
        std::string language;
    };

    SpeechOutput output;
    SpeechProblem startProblem = SpeechProblem::None;
    std::set<std::string> languages;  // every language some voice speaks
    std::atomic<bool> soundFailed{false};
    std::atomic<long long> samples{0};

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Request> waiting;
    bool speaking = false;
    bool stopping = false;
    std::thread thread;

    explicit Worker(SpeechOutput out) : output(out) {}

    // The set is sorted, so one lookup is enough: with "el", "en-gb" and "eo" held, "en" lands on
    // "en-gb" and matches by its "en-" start. The reverse fails: "en-gb" finds nothing when only
    // "en" is held.
    bool HasVoice(const std::string& language) const {
        // "en" is spoken by a voice for "en" or for one of its kinds ("en-gb").
        const auto it = languages.lower_bound(language);
        return it != languages.end() && (*it == language || it->rfind(language + "-", 0) == 0);
    }

    void Run() {
        for (;;) {
            Request request;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return stopping || waiting; });
                // Tested before the slot is read, so a stop drops a waiting text.
                if (stopping) return;
                request = std::move(*waiting);
                waiting.reset();
                // Set under the same lock that empties the slot; otherwise WaitUntilQuiet could
                // see both clear just before the text is spoken.
                speaking = true;
            }
            // Runs without the lock, so Speak can replace the waiting text meanwhile.
            SpeakNow(request);
            {
                std::lock_guard lock(mutex);
                speaking = false;
            }
            changed.notify_all();
        }
    }

#ifdef VADREL_HAVE_ESPEAK
    static int CountSamples(short*, int count, espeak_EVENT* events) {
        // user_data is the Worker that SpeakNow passes to espeak_Synth. Returning 0 lets the
        // synthesis go on.
        auto* self = static_cast<Worker*>(events->user_data);
        if (self != nullptr && count > 0) self->samples += count;
        return 0;
    }

    void Start() {
        // DONT_EXIT: missing data must not end the program from inside the library.
        const espeak_AUDIO_OUTPUT mode =
            output == SpeechOutput::Play ? AUDIO_OUTPUT_SYNCH_PLAYBACK : AUDIO_OUTPUT_SYNCHRONOUS;
        if (espeak_Initialize(mode, 0, nullptr, espeakINITIALIZE_DONT_EXIT) < 0) {
            startProblem = SpeechProblem::NoSpeechData;
            return;
        }
        if (output == SpeechOutput::Count) espeak_SetSynthCallback(&Worker::CountSamples);
        const espeak_VOICE** voices = espeak_ListVoices(nullptr);
        for (; voices != nullptr && *voices != nullptr; ++voices) {
            // languages: a priority byte, then a name ending in NUL, and so
            // on until a priority of 0.
            for (const char* p = (*voices)->languages; p != nullptr && *p != 0;) {
                // For the bytes 5 "en-gb" 0 2 "en" 0 0, the first step takes "en-gb" and moves 6
                // on to the 2, the second takes "en" and moves 3 on to the closing 0.
                ++p;
                const std::string name(p);
                languages.insert(name);
                p += name.size() + 1;
            }
        }
        if (languages.empty()) startProblem = SpeechProblem::NoSpeechData;
    }

    void SpeakNow(const Request& request) {
        if (espeak_SetVoiceByName(request.language.c_str()) != EE_OK) {
            // "et" names a language; the voice of that name may be missing.
            espeak_VOICE wanted{};
            wanted.languages = request.language.c_str();
            if (espeak_SetVoiceByProperties(&wanted) != EE_OK) return;
        }
        const espeak_ERROR result = espeak_Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0,
                                                 espeakCHARS_UTF8, nullptr, this);
        if (result != EE_OK) soundFailed = true;
        // Waits for the sound to end, so speaking stays true until then.
        espeak_Synchronize();
    }

    void Finish() { espeak_Terminate(); }
#else
    // This problem keeps the constructor from starting a thread, so the two empty functions below
    // are never reached.
    void Start() { startProblem = SpeechProblem::NoLibrary; }
    void SpeakNow(const Request&) {}
    void Finish() {}
#endif
};

EspeakSpeaker::EspeakSpeaker(SpeechOutput output) : worker_(std::make_unique<Worker>(output)) {
    worker_->Start();
    // The thread's bare pointer stays valid because the destructor joins before worker_ is freed.
    if (worker_->startProblem == SpeechProblem::None) worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
}

EspeakSpeaker::~EspeakSpeaker() {
    if (worker_->thread.joinable()) {
        {
            std::lock_guard lock(worker_->mutex);
            worker_->stopping = true;
            worker_->waiting.reset();
        }
        worker_->changed.notify_all();
        worker_->thread.join();
        worker_->Finish();
    }
}

SpeechProblem EspeakSpeaker::CanSpeak(const std::string& language) {
    if (worker_->startProblem != SpeechProblem::None) return worker_->startProblem;
    if (!worker_->HasVoice(language)) return SpeechProblem::NoVoice;
    if (worker_->soundFailed) return SpeechProblem::NoSound;
    return SpeechProblem::None;
}

void EspeakSpeaker::Speak(const std::string& utf8Text, const std::string& language) {
    if (CanSpeak(language) != SpeechProblem::None) return;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->waiting = Worker::Request{utf8Text, language};
    }
    // Wakes all, since a WaitUntilQuiet caller shares this condition and a single wake-up could go
    // to it instead of the worker.
    worker_->changed.notify_all();
}

void EspeakSpeaker::WaitUntilQuiet() {
    std::unique_lock lock(worker_->mutex);
    worker_->changed.wait(lock, [this] { return !worker_->waiting && !worker_->speaking; });
}

long long EspeakSpeaker::SamplesMade() const { return worker_->samples; }

Speaker& SystemSpeaker() {
    // Made by the first call, even when several threads make it at once; its destructor joins the
    // worker at program exit.
    static EspeakSpeaker speaker;
    return speaker;
}

}  // namespace vadrel
