// The kind of a dictionary in memory, language codes and UTF-8 stepping.

#include "dictionary/DictionaryKind.h"

#include <algorithm>
#include <vector>

namespace vadrel {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool PlausibleLanguageTag(std::string_view code) {
    std::size_t start = 0;
    bool first = true;
    // The bound is inclusive so that a trailing "-" is seen: for "de-" start reaches 3, the size,
    // and the empty part there is refused. An empty code fails the same way in the first round.
    while (start <= code.size()) {
        const std::size_t end = std::min(code.find('-', start), code.size());
        const std::string_view part = code.substr(start, end - start);
        if (part.empty() || part.size() > 8) return false;
        for (const char c : part)
            if (!IsAsciiLetter(c) && !(IsAsciiDigit(c) && !first)) return false;
        if (first && part.size() == 4) return false;  // four letters are a script, not a language
        if (first && part.size() < 2) return false;
        first = false;
        start = end + 1;
        if (end == code.size()) break;
    }
    return !first;
}

void SetDictionaryKind(MainState& s, DictionaryKind kind, const std::string& sourceLanguage) {
    // Texts held are put in the new order: taken out and loaded again.
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(s.entries.Count()));
    for (int32_t k = 0; k < s.entries.Count(); ++k) texts.push_back(s.entries.Get(k));
    // The list is emptied before its collation changes, so no text stays placed by the old order;
    // the copies in texts are the only ones until the reload below.
    s.entries.Clear();
    s.Kind = kind;
    if (kind == DictionaryKind::Wide) {
        if (!sourceLanguage.empty()) s.SourceLanguage = sourceLanguage;
        // An empty argument keeps the language s already has; the default is used only when there
        // is none.
        if (s.SourceLanguage.empty()) s.SourceLanguage = kDefaultSourceLanguage;
        s.entries.SetWide(s.SourceLanguage);
    } else {
        s.entries.SetClassic();
    }
    if (texts.empty()) return;
    s.entries.BeginLoad();
    for (const std::string& t : texts) s.entries.LoadText(t);
    s.entries.EndLoad();
}

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    // Bytes 0x80 to 0xC1 and from 0xF5 up cannot lead a character and count as 1. pos must be
    // below the text's size, as the lead is read unchecked.
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                                    : lead >= 0xF0 && lead < 0xF5 ? 4 : 1;
    // A character cut off by the end of the text is passed byte by byte, so no step runs beyond
    // the end.
    if (pos + n > text.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) return 1;
    return n;
}

std::size_t Utf8CharCount(std::string_view text) {
    std::size_t count = 0;
    // Ends because each step is at least 1. A cut-off E2 82 counts as two characters.
    for (std::size_t i = 0; i < text.size(); i += Utf8CharLength(text, i)) ++count;
    return count;
}

}  // namespace vadrel
