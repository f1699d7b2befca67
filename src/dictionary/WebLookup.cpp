// The URLs of the web lookups.

#include "dictionary/WebLookup.h"

#include "text/TextEncoding.h"

namespace vadrel {

namespace {

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // Left to right, never looking again at text that was put in.
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out.append(with);
        from = at + what.size();
    }
    if (from == 0) return;
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        char c = text[k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[k]) return false;
    }
    return true;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Web sites read the query as UTF-8 today; the code page's own bytes
    // would reach them as other letters or as nothing.
    for (const char ch : Cp1252ToUtf8(text)) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' || c == '_') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> BuildLookupUrl(std::string_view word, std::string_view templ) {
    // Only blanks are trimmed: a TAB in the word is looked up as %09.
    const auto first = word.find_first_not_of(' ');
    if (first == std::string_view::npos || templ.empty()) return std::nullopt;
    word = word.substr(first, word.find_last_not_of(' ') - first + 1);

    // Whatever is handed to the browser must be a web address; a file name
    // or another scheme would let a settings file start local programs.
    if (!StartsWithNoCase(templ, "http://") && !StartsWithNoCase(templ, "https://")) return std::nullopt;

    const std::string e = UrlEncode(word);
    // Every word of the phrase with an encoded plus sign before it.
    std::string allWords = e;
    ReplaceAll(allWords, "+", "+%2b");
    allWords.insert(0, "%2b");
    const auto plus = e.find('+');
    const std::string firstWord = plus == std::string::npos ? e : e.substr(0, plus + 1);

    std::string url(templ);
    ReplaceAll(url, "<1>", e);
    ReplaceAll(url, "<2>", allWords);
    ReplaceAll(url, "<3>", firstWord);
    return url;
}

}  // namespace vadrel
