// The settings file on any bytes: loading, saving and loading again gives
// the same values, and the written text parses to itself.
#include <cstdio>

#include "FuzzUtil.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"

using namespace vadrel;

namespace {

// Fields are compared one at a time because FUZZ_CHECK prints its condition, so a failed run names
// the setting that changed.
void CheckSame(const MainState& a, const MainState& b) {
    FUZZ_CHECK(a.Dicver == b.Dicver);
    FUZZ_CHECK(a.UpdatePolicy == b.UpdatePolicy);
    FUZZ_CHECK(a.BookmarkIndex == b.BookmarkIndex);
    FUZZ_CHECK(a.EditMode == b.EditMode);
    FUZZ_CHECK(a.ListenClipboard == b.ListenClipboard);
    FUZZ_CHECK(a.StayOnTop == b.StayOnTop);
    FUZZ_CHECK(a.SourceLangName == b.SourceLangName);
    FUZZ_CHECK(a.DestLangName == b.DestLangName);
    FUZZ_CHECK(a.SourceFont == b.SourceFont);
    FUZZ_CHECK(a.DestFont == b.DestFont);
    FUZZ_CHECK(a.WebNames == b.WebNames);
    FUZZ_CHECK(a.WebUrls == b.WebUrls);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::ScratchPath("s.ini");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    IniFile ini;
    ini.Load(bytes);
    const std::string text = ini.Text();
    IniFile again;
    again.Parse(text);
    // The text is compared with itself after a second parse, not with the raw input, which may be
    // laid out differently.
    FUZZ_CHECK(again.Text() == text);
    IniFile reloaded;
    // Bytes goes back through Load, the way the fuzzed input came in, and must give the same text.
    reloaded.Load(ini.Bytes());
    FUZZ_CHECK(reloaded.Text() == text);

    fuzz::WriteBytes(path, bytes);
    MainState first;
    first.SettingsFile = path;
    LoadSettingsValues(first);
    // This saves over the fuzzed file, so the second load reads what the first state wrote rather
    // than the input.
    SaveSettingsValues(first);
    MainState second;
    second.SettingsFile = path;
    LoadSettingsValues(second);
    CheckSame(first, second);
    // A second save changes nothing more.
    std::string saved;
    {
        // Taken before the next save, which goes to the same path; afterwards there would be
        // nothing left to compare with.
        IniFile f(path);
        saved = f.Bytes();
    }
    SaveSettingsValues(second);
    IniFile f(path);
    FUZZ_CHECK(f.Bytes() == saved);
    std::remove(path.c_str());
    return 0;
}
