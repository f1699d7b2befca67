#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vadrel {

// The language of the messages that the core and the tool write for people
// (not of dictionary texts, file formats or anything a program reads).
// English is the source: every message is written in English in the code,
// and GNU gettext's catalogue of the text domain "vadrel" (po/et.po, built
// into et/LC_MESSAGES/vadrel.mo) gives its Estonian, in UTF-8; a message
// without an entry there stays English.
enum class MessageLanguage { English, Estonian };

// The language a locale name stands for: "et", "et_EE", "et_EE.UTF-8",
// "et_EE@euro"... are Estonian; anything else ("C", "POSIX", "en_US",
// empty) English.
MessageLanguage LanguageOfLocaleName(std::string_view name);

// The language of the environment's locale as gettext reads it: the first
// non-empty of LC_ALL, LC_MESSAGES and LANG. Only the names count, so an
// Estonian locale that the system has not generated is Estonian all the same.
MessageLanguage LanguageOfEnvironment();

// The language messages are given in; English until it is set. The tool
// sets it from the environment, the window from its interface's language.
// Estonian sets LANGUAGE=et in the process's environment (gettext's list
// of languages; the user's own value comes back with English), so it is
// set from one thread while no other is giving messages, as both do at
// their start and the window on a change of its language.
MessageLanguage CurrentMessageLanguage();
void SetMessageLanguage(MessageLanguage language);

// Marks a message kept in a table or a constant, to be given in the current
// language where it is used (through Translated or Msg); xgettext finds it
// by this name (po/extract.sh).
constexpr const char* MsgText(const char* english) { return english; }

// The message in the current language (UTF-8): in Estonian its translation
// in the catalogue, else (and always in English) the English itself. The
// text lives as long as the process.
const char* Translated(const char* english);

// The same for a message that says a number n: singular when n is 1 in
// English, else plural; in Estonian the catalogue's form for n.
const char* TranslatedPlural(const char* singular, const char* plural, unsigned long n);

// The folder the catalogue is read from, holding et/LC_MESSAGES/vadrel.mo:
// the installed one beside the program (share/locale from its bin folder)
// when it is there, else the build's.
const std::string& MessageCatalogueFolder();

// Replaces %1 ... %9 in text by the arguments in that order of number, so
// that a translation can put them where its sentence needs them; "%%" is
// one "%". A placeholder without its argument stays as it is.
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args);

namespace detail {
inline std::string MessageArg(std::string_view s) { return std::string(s); }
inline std::string MessageArg(const std::string& s) { return s; }
inline std::string MessageArg(const char* s) { return s ? s : ""; }
inline std::string MessageArg(char c) { return std::string(1, c); }
template <std::integral N>
requires(!std::same_as<N, char> && !std::same_as<N, bool>) std::string MessageArg(N n) { return std::to_string(n); }

// FillPlaceholders with arguments of any of the kinds above.
template <typename... A>
std::string Fill(std::string_view text, const A&... args) {
    const std::string values[] = {MessageArg(args)...};
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return FillPlaceholders(text, {std::string_view(values[I])...});
    }
    (std::index_sequence_for<A...>{});
}
inline std::string Fill(std::string_view text) { return FillPlaceholders(text, {}); }
}  // namespace detail

// A message in the current language with its placeholders filled (UTF-8 for
// the message's own words; the arguments are put in as they are).
template <typename... A>
std::string Msg(const char* english, const A&... args) {
    return detail::Fill(Translated(english), args...);
}

// The same for a message that says a number n, in the form n asks for (the
// number itself is one of the arguments, where the text says %N).
template <typename... A>
std::string MsgN(const char* singular, const char* plural, unsigned long n, const A&... args) {
    return detail::Fill(TranslatedPlural(singular, plural, n), args...);
}

// The same for a message that goes into the exchange's and the merge's
// texts, which are Windows-1252 (a letter the code page lacks becomes "?").
std::string TranslatedCp1252(const char* english);
template <typename... A>
std::string MsgCp1252(const char* english, const A&... args) {
    return detail::Fill(TranslatedCp1252(english), args...);
}

std::string TranslatedPluralCp1252(const char* singular, const char* plural, unsigned long n);
template <typename... A>
std::string MsgCp1252N(const char* singular, const char* plural, unsigned long n, const A&... args) {
    return detail::Fill(TranslatedPluralCp1252(singular, plural, n), args...);
}

}  // namespace vadrel
