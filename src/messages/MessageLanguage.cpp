#include "messages/MessageLanguage.h"

#include <libintl.h>
#include <locale.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "text/TextEncoding.h"

#ifndef VADREL_LOCALE_DIR_FROM_BIN
#error "VADREL_LOCALE_DIR_FROM_BIN must be defined by the build"
#endif
#ifndef VADREL_BUILD_LOCALE_DIR
#error "VADREL_BUILD_LOCALE_DIR must be defined by the build"
#endif

namespace vadrel {

namespace {

constexpr const char* kDomain = "vadrel";

std::atomic<MessageLanguage> g_language{MessageLanguage::English};

// Guards the environment's LANGUAGE and the lookups that read it.
std::mutex g_lookup;
// Whether LANGUAGE is ours ("et"), and the user's own value it replaced.
bool g_languageReplaced = false;
std::optional<std::string> g_userLanguage;

// gettext picks the catalogue by the name of the messages locale, and takes
// none at all while that name is "C" or "POSIX", whatever LANGUAGE says.
// The lookups therefore run in a locale of their own (on their thread only)
// whose messages category is C.UTF-8, which every glibc has, while
// LANGUAGE=et names the catalogue: Estonian comes out the same under
// LC_ALL=C, in the window's setting and in an Estonian locale the system
// has not generated, and nothing else in the process changes its locale.
struct Catalogue {
    locale_t messages = locale_t(nullptr);  // none: every message stays English
};

const Catalogue& OpenCatalogue() {
    static const Catalogue catalogue = [] {
        Catalogue c;
        bindtextdomain(kDomain, MessageCatalogueFolder().c_str());
        // Translations come out in UTF-8 whatever the locale's code set.
        bind_textdomain_codeset(kDomain, "UTF-8");
        for (const char* name : {"C.UTF-8", "C.utf8"}) {
            c.messages = newlocale(LC_MESSAGES_MASK, name, locale_t(nullptr));
            if (c.messages != locale_t(nullptr)) break;
        }
        return c;
    }();
    return catalogue;
}

void SetEnvironmentLanguage(const std::optional<std::string>& value) {
    if (value)
        ::setenv("LANGUAGE", value->c_str(), 1);
    else
        ::unsetenv("LANGUAGE");
    // Tells gettext that its environment changed, so that it forgets the
    // translations it found before.
    textdomain(textdomain(nullptr));
}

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

void SetMessageLanguage(MessageLanguage language) {
    const std::lock_guard<std::mutex> lock(g_lookup);
    if (language == MessageLanguage::Estonian) {
        const char* now = std::getenv("LANGUAGE");
        if (!g_languageReplaced) {
            g_userLanguage = now != nullptr ? std::optional<std::string>(now) : std::nullopt;
            g_languageReplaced = true;
        }
        if (now == nullptr || std::strcmp(now, "et") != 0) SetEnvironmentLanguage("et");
    } else if (g_languageReplaced) {
        g_languageReplaced = false;
        SetEnvironmentLanguage(g_userLanguage);
    }
    g_language.store(language, std::memory_order_relaxed);
}

const std::string& MessageCatalogueFolder() {
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path program = fs::read_symlink("/proc/self/exe", error);
        if (!error) {
            const fs::path installed = (program.parent_path() / VADREL_LOCALE_DIR_FROM_BIN).lexically_normal();
            if (fs::is_regular_file(installed / "et" / "LC_MESSAGES" / "vadrel.mo", error)) return installed.string();
        }
        return std::string(VADREL_BUILD_LOCALE_DIR);
    }();
    return folder;
}

const char* Translated(const char* english) {
    // English is the message itself; "" would give the catalogue's header.
    if (CurrentMessageLanguage() != MessageLanguage::Estonian || english == nullptr || *english == '\0')
        return english;
    const Catalogue& catalogue = OpenCatalogue();
    if (catalogue.messages == locale_t(nullptr)) return english;
    const std::lock_guard<std::mutex> lock(g_lookup);
    const locale_t before = uselocale(catalogue.messages);
    const char* estonian = dgettext(kDomain, english);
    uselocale(before);
    return estonian;
}

const char* TranslatedPlural(const char* singular, const char* plural, unsigned long n) {
    if (CurrentMessageLanguage() != MessageLanguage::Estonian) return n == 1 ? singular : plural;
    const Catalogue& catalogue = OpenCatalogue();
    if (catalogue.messages == locale_t(nullptr)) return n == 1 ? singular : plural;
    const std::lock_guard<std::mutex> lock(g_lookup);
    const locale_t before = uselocale(catalogue.messages);
    const char* estonian = dngettext(kDomain, singular, plural, n);
    uselocale(before);
    return estonian;
}

std::string TranslatedCp1252(const char* english) { return Utf8ToCp1252(Translated(english)); }

std::string TranslatedPluralCp1252(const char* singular, const char* plural, unsigned long n) {
    return Utf8ToCp1252(TranslatedPlural(singular, plural, n));
}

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
