// Looking a word up on the web: the URL made from a word and a lookup
// template (the "Google" item's or one of the settings' lookup items).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vadrel {

// The built-in template of the "Google" item.
inline constexpr const char* kGoogleTemplate =
    "http://www.google.com/search?num=20&hl=en&lr=lang_et%7Clang_en&q=%22<1>%22+<2>";

// The query form of a word in the dictionary's code page: letters, "-",
// "." and "_" stay, a blank becomes "+", every other character is written
// as the percent escapes of its UTF-8 bytes (so "\xF5" becomes "%C3%B5").
std::string UrlEncode(std::string_view text);

// The URL for word and template, or nothing when the word (trimmed of
// blanks) or the template is empty, or the template is not http:// or
// https://.
std::optional<std::string> BuildLookupUrl(std::string_view word, std::string_view templ);

}  // namespace vadrel
