// The voice a dictionary's language name asks for.

#include <algorithm>
#include <cctype>
#include <string>

#include "speech/Speaker.h"

namespace vadrel {

namespace {

std::string Lowered(std::string_view text) {
    std::string out;
    for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct NamedLanguage {
    const char* name;  // lower case, as the name begins
    const char* code;
};

// Names in English and in Estonian (in Windows-1252, as the settings keep
// them); a name matches when it begins with one ("English (UK)", "eesti keel").
constexpr NamedLanguage kNames[] = {
    {"english", "en"},    {"inglise", "en"},   {"estonian", "et"},  {"eesti", "et"},      {"german", "de"},
    {"saksa", "de"},      {"french", "fr"},    {"prantsuse", "fr"}, {"finnish", "fi"},    {"soome", "fi"},
    {"russian", "ru"},    {"vene", "ru"},      {"swedish", "sv"},   {"rootsi", "sv"},     {"spanish", "es"},
    {"hispaania", "es"},  {"latvian", "lv"},   {"l\xE4ti", "lv"},   {"lithuanian", "lt"}, {"leedu", "lt"},
    {"italian", "it"},    {"itaalia", "it"},   {"polish", "pl"},    {"poola", "pl"},      {"dutch", "nl"},
    {"hollandi", "nl"},   {"danish", "da"},    {"taani", "da"},     {"norwegian", "nb"},  {"norra", "nb"},
    {"portuguese", "pt"}, {"portugali", "pt"}, {"czech", "cs"},     {"t\x9Ahehhi", "cs"}, {"greek", "el"},
    {"kreeka", "el"},     {"hungarian", "hu"}, {"ungari", "hu"},
};

// "et", "en-gb", "pt-br": two or three letters, then parts of letters and
// digits after hyphens.
bool LooksLikeCode(const std::string& text) {
    const std::size_t first = text.find('-');
    const std::size_t head = first == std::string::npos ? text.size() : first;
    if (head < 2 || head > 3) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == '-' || std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z');
    });
}

}  // namespace

std::string VoiceForLanguageName(std::string_view name, std::string_view fallback) {
    std::string lowered = Lowered(name);
    lowered.erase(0, lowered.find_first_not_of(" \t"));
    lowered.erase(lowered.find_last_not_of(" \t") + 1);
    if (lowered.empty()) return std::string(fallback);
    for (const NamedLanguage& n : kNames)
        if (lowered.rfind(n.name, 0) == 0) return n.code;
    std::replace(lowered.begin(), lowered.end(), '_', '-');
    if (LooksLikeCode(lowered)) return lowered;
    return std::string(fallback);
}

}  // namespace vadrel
