// Reading and writing StarDict dictionaries.

#include "formats/StarDict.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <vector>

#include "storage/FileIo.h"
#include "storage/IoError.h"
#include "messages/MessageLanguage.h"
#include "storage/Paths.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 characters outside ASCII pass
// through unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Shifts in one byte at a time, high byte first: 00 00 01 2C gives 300. The cast to unsigned keeps
// a byte of 0x80 or more from being sign-extended over the higher bits. There is no bounds check
// here, so callers first make sure that pos + bytes lies within b.
uint64_t ReadBigEndian(const std::string& b, std::size_t pos, int bytes) {
    uint64_t v = 0;
    for (int k = 0; k < bytes; ++k) v = (v << 8) | static_cast<unsigned char>(b[pos + k]);
    return v;
}

// The inverse of ReadBigEndian with four bytes: 300 is appended as 00 00 01 2C.
void AppendBigEndian32(std::string& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
}

// The first existing file among base + each suffix.
std::string FindBeside(const std::string& base, std::initializer_list<const char*> suffixes) {
    // The order of the suffixes is the preference: callers name the plain file first, so it wins
    // when a compressed one lies beside it. An empty result means none exists.
    for (const char* s : suffixes)
        if (FileExists(base + s)) return base + s;
    return {};
}

bool IsTextType(char t) { return t == 'm' || t == 'l' || t == 'g' || t == 'x' || t == 'h' || t == 'k' || t == 'w'; }
// These types must also be in IsTextType, since FirstTextField asks about markup only after a
// field has passed as text.
bool IsMarkupType(char t) { return t == 'g' || t == 'x' || t == 'h' || t == 'k'; }

// The first text field of one article; false when the article is damaged.
bool FirstTextField(std::string_view article, const std::string& sameTypes, std::string& text) {
    // Without sameTypes each field starts with its own type byte; with it the types come from that
    // string and the article holds data only. For "tm" and the article "abc", NUL, "def", field t
    // ends at the NUL and is passed over, then m, being last, takes "def".
    std::size_t pos = 0;
    for (std::size_t field = 0;; ++field) {
        // Running out of fields is not damage: text stays as the caller gave it, and the word goes
        // on as one without a translation.
        if (sameTypes.empty() ? pos >= article.size() : field >= sameTypes.size()) return true;
        char type;
        if (sameTypes.empty()) {
            type = article[pos++];
        } else {
            type = sameTypes[field];
        }
        // Only a shared type sequence lets the last field go without a terminator or a length; the
        // article's size in the index ends it.
        const bool last = !sameTypes.empty() && field + 1 == sameTypes.size();
        std::string_view data;
        if (last) {
            data = article.substr(pos);
            pos = article.size();
        } else if (type >= 'a' && type <= 'z') {
            // Lower-case types end at a NUL, which is skipped but not part of the data.
            const auto nul = article.find('\0', pos);
            if (nul == std::string_view::npos) return false;
            data = article.substr(pos, nul - pos);
            pos = nul + 1;
        } else {
            // Other types carry a four-byte length first. pos never exceeds the article's size, so
            // the subtractions here cannot wrap, and comparing n with what remains avoids an
            // overflowing sum.
            if (article.size() - pos < 4) return false;
            const uint64_t n = ReadBigEndian(std::string(article.substr(pos, 4)), 0, 4);
            pos += 4;
            if (n > article.size() - pos) return false;
            data = article.substr(pos, n);
            pos += n;
        }
        if (IsTextType(type)) {
            text = IsMarkupType(type) ? StripMarkup(data) : std::string(data);
            return true;
        }
    }
}

// Whether a line of an article is nothing but a pronunciation: "[ák]" or
// "/ák/".
bool OnlyPronunciation(std::string_view t) {
    // Shorter than three characters means nothing stands between the marks, as in "[]" or "//".
    if (t.size() < 3) return false;
    const char open = t.front(), close = open == '[' ? ']' : open == '/' ? '/' : 0;
    // The first closing mark after the opening one must be the last character, so "/a/ or /b/" is
    // not taken for a pronunciation. Searching from 1 skips the opening slash, which is the same
    // character as the closing one.
    return close != 0 && t.back() == close && t.find(close, 1) == t.size() - 1;
}

// One entry per line of an article, its text as it is: the export writes
// the translations of one word as the lines of its article. Other
// dictionaries number their senses ("1. ...", "2. ..."): the numbers are
// taken out, each counted; and they give a pronunciation on a line of its
// own before the translations ("[ák]"), which is left out, counted, when a
// translation follows it (alone it is the translation: "[sic]").
void AddArticle(MainState& s, std::string_view word, std::string_view text, ImportReport& r) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view line = FirstLine(text.substr(0, nl));
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty()) lines.push_back(line);
    }
    std::size_t first = 0;
    // Stops before the last line, so at least one line is left as the translation: "[ák]", "[sic]"
    // loses the first and keeps the second.
    while (first + 1 < lines.size() && OnlyPronunciation(lines[first])) {
        r.Reject(ImportLoss::Pronunciation, word, lines[first], {});
        ++first;
    }
    // Numbered when the first translation is sense 1.
    const bool numbered = first < lines.size() && lines[first].starts_with("1. ");
    for (std::size_t k = first; k < lines.size(); ++k) {
        std::string_view line = lines[k];
        // Numbers are looked for only when the first translation starts with "1. ", so an article
        // whose only line is "3. Oktober" keeps its text. In a numbered article, a line without a
        // number gives 0 and is added as it is.
        if (const std::size_t n = numbered ? SenseNumberLength(line) : 0; n != 0) {
            r.Reject(ImportLoss::SenseNumber, word, line, {});
            line.remove_prefix(n);
        }
        AddImportedEntry(s, word, line, r);
    }
    // The loop above added nothing, so the word is still passed on once and AddImportedEntry
    // decides what becomes of it.
    if (lines.empty()) AddImportedEntry(s, word, {}, r);
}

}  // namespace

// "apple" sorts before "Apples" because it is the shorter; "Apple" and "apple" tie without case,
// and the byte comparison puts "Apple" first (65 before 97). The result is 0 only for identical
// strings, which the export's map relies on to keep such words apart.
int StarDictCompare(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[k])), y = static_cast<unsigned char>(AsciiLower(b[k]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            const auto close = text.find('>', i);
            // A "<" that is never closed drops the rest of the text.
            if (close == std::string_view::npos) break;
            std::string tag;
            // Four lower-cased characters are enough for the longest name tested, "/div";
            // attributes and the slash of "<br/>" do not matter.
            for (std::size_t k = i + 1; k < close && tag.size() < 4; ++k) tag += AsciiLower(text[k]);
            if (tag.starts_with("br") || tag.starts_with("/p") || tag.starts_with("/div")) out += '\n';
            i = close;
        } else if (c == '&') {
            static const std::pair<const char*, char> kEntities[] = {
                {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool done = false;
            for (const auto& [name, ch] : kEntities) {
                if (text.substr(i).starts_with(name)) {
                    out += ch;
                    // Stops on the entity's last character, as the loop's own step moves past it.
                    // Decoded text is not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
                    i += std::string_view(name).size() - 1;
                    done = true;
                    break;
                }
            }
            if (!done) out += c;
        } else {
            out += c;
        }
    }
    return out;
}

void ImportStarDict(MainState& s, const std::string& ifoPath, ImportReport& r) {
    const std::string ifo = ReadAllBytes(ifoPath);
    if (!ifo.starts_with("StarDict's dict ifo file")) throw IoError(ifoPath, Msg("not a StarDict .ifo file"));
    std::map<std::string, std::string> keys;
    std::size_t pos = 0;
    while (pos < ifo.size()) {
        auto end = ifo.find('\n', pos);
        if (end == std::string::npos) end = ifo.size();
        std::string line = ifo.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto eq = line.find('=');
        // Splits at the first "=", so a value may contain more of them; a key given twice keeps
        // its last value.
        if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    const int offsetBytes = keys["idxoffsetbits"] == "64" ? 8 : 4;
    const std::string sameTypes = keys["sametypesequence"];

    const std::string base = ChangeExt(ifoPath, "");
    const std::string idxPath = FindBeside(base, {".idx", ".idx.gz"});
    const std::string dictPath = FindBeside(base, {".dict", ".dict.dz"});
    if (idxPath.empty()) throw IoError(base + ".idx", Msg("no such file"));
    if (dictPath.empty()) throw IoError(base + ".dict", Msg("no such file"));
    // Both files are read whole before the first entry is added, so an IoError from here leaves s
    // as it was.
    const std::string idx = ReadMaybeCompressed(idxPath);
    const std::string dict = ReadMaybeCompressed(dictPath);

    pos = 0;
    int64_t number = 0;
    while (pos < idx.size()) {
        ++number;
        ++r.records;
        const auto nul = idx.find('\0', pos);
        // After the word's NUL come the offset and a four-byte size, 8 or 12 bytes together. The
        // test for a missing NUL must come first, as the subtraction makes sense only with one.
        if (nul == std::string::npos || idx.size() - nul - 1 < static_cast<std::size_t>(offsetBytes + 4)) {
            r.Reject(ImportLoss::Malformed, std::string_view(idx).substr(pos, std::min<std::size_t>(nul, idx.size()) - pos),
                     {}, idxPath + ": entry " + std::to_string(number) + " is cut short");
            // Without a whole record there is no telling where the next begins, so reading ends
            // here. A record with bad article data is only skipped, because pos has already moved
            // past it.
            break;
        }
        const std::string word = idx.substr(pos, nul - pos);
        const uint64_t offset = ReadBigEndian(idx, nul + 1, offsetBytes);
        const uint64_t size = ReadBigEndian(idx, nul + 1 + offsetBytes, 4);
        pos = nul + 1 + offsetBytes + 4;
        std::string text;
        // The offset is checked first so that dict.size() - offset cannot wrap; adding offset and
        // size instead could overflow with 64-bit offsets.
        if (offset > dict.size() || size > dict.size() - offset ||
            !FirstTextField(std::string_view(dict).substr(offset, size), sameTypes, text)) {
            r.Reject(ImportLoss::Malformed, word, {},
                     idxPath + ": entry " + std::to_string(number) + " points at damaged data in " + dictPath);
            continue;
        }
        AddArticle(s, word, text, r);
    }
}

StarDictExport ExportStarDict(const MainState& s, const std::string& dir, const std::string& name,
                              const std::string& description) {
    StarDictExport out;
    // Word -> its translations, in the dictionary's order.
    std::map<std::string, std::vector<std::string>,
             decltype([](const std::string& a, const std::string& b) { return StarDictCompare(a, b) < 0; })>
        words;
    // A wide dictionary's texts are UTF-8 already.
    const auto utf8 = [&](std::string_view t) { return s.IsWide() ? std::string(t) : Cp1252ToUtf8(t); };
    for (int32_t i = 0; i < s.entries.Count(); ++i) {
        const std::string_view e = s.entries.View(i);
        const auto tab = e.find('\t');
        // Catches an entry without a TAB, with nothing before it, or with nothing after it. An
        // entry that is only a TAB counts as NoSource, since the source is tested first.
        if (tab == std::string_view::npos || tab == 0 || tab + 1 == e.size()) {
            ++out.empty;
            const std::string_view source = e.substr(0, tab);
            const std::string_view translation = tab == std::string_view::npos ? std::string_view{} : e.substr(tab + 1);
            out.leftOut.Reject(source.empty() ? ImportLoss::NoSource : ImportLoss::NoTranslation, utf8(source),
                               utf8(translation), "entry " + std::to_string(i));
            continue;
        }
        // The map's order becomes the order of the .idx, and the order of push_back becomes the
        // order of lines in the article.
        words[utf8(e.substr(0, tab))].push_back(utf8(e.substr(tab + 1)));
        ++out.entries;
    }
    std::string dict, idx;
    for (const auto& [word, translations] : words) {
        std::string article;
        for (const std::string& t : translations) {
            if (!article.empty()) article += '\n';
            article += t;
        }
        // Checking the end of the article keeps both its offset and its size within the index's
        // 32-bit fields. It throws before any file is written.
        if (dict.size() + article.size() > UINT32_MAX)
            throw IoError(dir, Msg("the dictionary is too large for StarDict"));
        idx += word;
        idx += '\0';
        // The offset is the length of dict before this article, so it must be taken before the
        // article is appended.
        AppendBigEndian32(idx, static_cast<uint32_t>(dict.size()));
        AppendBigEndian32(idx, static_cast<uint32_t>(article.size()));
        dict += article;
    }
    out.words = static_cast<int64_t>(words.size());

    const std::string base = dir + "/" + name;
    WriteFileAtomically(base + ".dict", dict);
    WriteFileAtomically(base + ".idx", idx);
    // The .ifo is read line by line: a line end in the description would
    // end it.
    std::string about = description.empty() ? std::to_string(out.entries) + " entries" : description;
    // The cast matters where char is signed: bytes of UTF-8 characters would be negative, count as
    // less than 32 and be blanked.
    for (char& c : about)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    // With sametypesequence=m each article is one last field, so it needs no type byte or
    // terminator and its size in the index is that of the text alone. No idxoffsetbits is written,
    // which ImportStarDict reads as four-byte offsets, matching the index.
    WriteFileAtomically(base + ".ifo", "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" +
                                           std::to_string(words.size()) + "\nidxfilesize=" + std::to_string(idx.size()) +
                                           "\nbookname=" + name + "\ndescription=" + about + "\ndate=" + date +
                                           "\nsametypesequence=m\n");
    return out;
}

}  // namespace vadrel
