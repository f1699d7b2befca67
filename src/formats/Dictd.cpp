#include "formats/Dictd.h"

#include "dictionary/IoError.h"

namespace vadrel {

namespace {

int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (AsciiLower(s[k]) != AsciiLower(prefix[k])) return false;
    return true;
}

}  // namespace

bool DecodeDictdNumber(std::string_view digits, uint64_t& value) {
    if (digits.empty() || digits.size() > 10) return false;
    value = 0;
    for (char c : digits) {
        const int d = Base64Digit(c);
        if (d < 0) return false;
        value = value * 64 + static_cast<uint64_t>(d);
    }
    return true;
}

std::string_view DictdTranslation(std::string_view definition, std::string& headWord) {
    const auto nl = definition.find('\n');
    const std::string_view after = nl == std::string_view::npos ? std::string_view{} : definition.substr(nl + 1);
    std::string_view head = FirstLine(definition.substr(0, nl));
    // A definition of one line has no head line: dictfmt was told to leave
    // it out.
    if (FirstLine(after).empty()) return head;
    if (!headWord.empty() && StartsWithNoCase(head, headWord) &&
        (head.size() == headWord.size() || head[headWord.size()] == ' ')) {
        headWord.assign(head.substr(0, headWord.size()));
    } else {
        // The index holds the head word in a folded form (lower case,
        // punctuation taken out); the head line has it as written, before
        // the pronunciation.
        const auto slash = head.find(" /");
        headWord.assign(head.substr(0, slash));
    }
    return FirstLine(after);
}

void ImportDictd(MainState& s, const std::string& indexPath, const std::string& dictPath, ImportReport& r) {
    const std::string index = ReadMaybeCompressed(indexPath);
    const std::string data = ReadMaybeCompressed(dictPath);
    std::size_t pos = 0;
    int64_t lineNo = 0;
    while (pos < index.size()) {
        auto end = index.find('\n', pos);
        if (end == std::string::npos) end = index.size();
        std::string_view line(index.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;

        const auto t1 = line.find('\t');
        const auto t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        uint64_t offset = 0, length = 0;
        const std::string_view lengthField =
            t2 == std::string_view::npos ? std::string_view{} : line.substr(t2 + 1, line.find('\t', t2 + 1) - t2 - 1);
        if (t2 == std::string_view::npos || !DecodeDictdNumber(line.substr(t1 + 1, t2 - t1 - 1), offset) ||
            !DecodeDictdNumber(lengthField, length)) {
            r.problems.push_back(indexPath + ":" + std::to_string(lineNo) + ": not a head word, offset and length");
            continue;
        }
        if (offset > data.size() || length > data.size() - offset) {
            r.problems.push_back(indexPath + ":" + std::to_string(lineNo) + ": the definition lies past the end of " +
                                 dictPath);
            continue;
        }
        // A fourth field, where present, keeps the head word as written.
        const auto t3 = line.find('\t', t2 + 1);
        std::string word(t3 == std::string_view::npos ? line.substr(0, t1) : line.substr(t3 + 1));
        if (word.starts_with("00-database-") || word.starts_with("00database")) continue;
        const std::string_view definition(data.data() + offset, length);
        const std::string_view translation = DictdTranslation(definition, word);
        AddImportedEntry(s, word, translation, r);
    }
}

}  // namespace vadrel
