#include "messages/MessageLanguage.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "text/TextEncoding.h"

namespace vadrel {

namespace {

std::atomic<MessageLanguage> g_language{MessageLanguage::English};

}  // namespace

MessageLanguage LanguageOfLocaleName(std::string_view name) {
    // The language is what comes before the territory, the code set and the
    // modifier: "et" in "et_EE.UTF-8@euro".
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    return language == "et" ? MessageLanguage::Estonian : MessageLanguage::English;
}

MessageLanguage LanguageOfEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return LanguageOfLocaleName(value);
    }
    return MessageLanguage::English;
}

MessageLanguage CurrentMessageLanguage() { return g_language.load(std::memory_order_relaxed); }

void SetMessageLanguage(MessageLanguage language) { g_language.store(language, std::memory_order_relaxed); }

const char* EstonianOf(std::string_view english) {
    static const std::unordered_map<std::string_view, const char*> index = [] {
        std::unordered_map<std::string_view, const char*> m;
        for (const CatalogueEntry& e : EstonianCatalogue()) m.emplace(e.english, e.estonian);
        return m;
    }();
    const auto it = index.find(english);
    return it == index.end() ? nullptr : it->second;
}

const char* Translated(const char* english) {
    if (CurrentMessageLanguage() != MessageLanguage::Estonian) return english;
    const char* estonian = EstonianOf(english);
    return estonian != nullptr ? estonian : english;
}

std::string TranslatedCp1252(const char* english) { return Utf8ToCp1252(Translated(english)); }

std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c != '%' || k + 1 == text.size()) {
            out += c;
            continue;
        }
        const char next = text[k + 1];
        if (next == '%') {
            out += '%';
            ++k;
        } else if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
            out += args.begin()[next - '1'];
            ++k;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace vadrel
