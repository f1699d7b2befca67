// Reading dictd dictionaries and their definitions.

#include "formats/Dictd.h"

#include <algorithm>

#include "storage/IoError.h"

namespace vadrel {

namespace {

// Turns a dictd index and its data file into dictionary entries. ImportDictd walks the index line
// by line, decodes the base64 offset and length, and cuts that definition out of the data, which
// is held in memory. ParseDictdDefinition then sorts the definition's lines into translations and
// left-out lines, using the small text tests above it. The results go on to AddImportedEntry and
// the left-out lines to the report, so one bad index line does not stop the import.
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

// The most significant digit comes first: "BA" is 1 * 64 + 0 = 64. Ten digits carry 60 bits, so
// the sum cannot overflow uint64_t. After a bad digit value holds a partial result, so callers
// must look at the return value first.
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

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// Strips control characters as well as blanks. The cast to unsigned char matters: where char is
// signed, UTF-8 bytes above 127 would be negative and be trimmed away as well.
std::string_view TrimLine(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

// "12." and nothing else.
bool IsLoneSenseNumber(std::string_view t) {
    // At most three digits count, so "1234." is ordinary text.
    std::size_t k = 0;
    while (k < t.size() && k < 3 && t[k] >= '0' && t[k] <= '9') ++k;
    return k > 0 && k + 1 == t.size() && t[k] == '.';
}

// Nothing but bracketed groups: "[ugs.]", "(knives)", "[Am.] [ugs.]".
bool OnlyLabels(std::string_view t) {
    if (t.empty()) return false;
    // Each round takes off one group up to the first matching closer, so groups do not nest: "[a
    // [b] c]" leaves "c]" and fails. An unclosed bracket fails too.
    while (!t.empty()) {
        const char open = t.front();
        const char close = open == '[' ? ']' : open == '(' ? ')' : open == '<' ? '>' : 0;
        if (close == 0) return false;
        const auto end = t.find(close);
        if (end == std::string_view::npos) return false;
        t.remove_prefix(end + 1);
        while (!t.empty() && IsBlankChar(t.front())) t.remove_prefix(1);
    }
    return true;
}

// Where the head line's part of speech begins: the last " <" outside
// parentheses, or npos.
std::size_t PartOfSpeechAt(std::string_view head) {
    std::size_t at = std::string_view::npos;
    int depth = 0;
    // Runs to the end instead of stopping at the first hit, because the last match wins. A stray
    // ")" does not take the depth below 0, while an unclosed "(" hides each "<" after it. The
    // position returned is that of the blank, not of the "<".
    for (std::size_t k = 0; k < head.size(); ++k) {
        if (head[k] == '(') ++depth;
        else if (head[k] == ')' && depth > 0) --depth;
        else if (head[k] == '<' && depth == 0 && k > 0 && head[k - 1] == ' ') at = k - 1;
    }
    return at;
}

bool StartsWithWord(std::string_view t, std::string_view word) {
    return t.starts_with(word) && (t.size() == word.size() || IsBlankChar(t[word.size()]));
}

}  // namespace

// Works in two steps: the first non-blank line gives head word and part of speech, then each later
// line is classified. "knife /x/ <n>", "1. Messer", "2. Klinge" with index word "knife" gives that
// head word, "<n>" and the translations "Messer" and "Klinge".
DictdDefinition ParseDictdDefinition(std::string_view definition, std::string_view indexWord) {
    DictdDefinition out;
    out.headWord.assign(indexWord);
    // Views into definition, not copies; openSense and label below point there as well, so
    // whatever goes into out is copied to a string.
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos <= definition.size();) {
        auto nl = definition.find('\n', pos);
        if (nl == std::string_view::npos) nl = definition.size();
        std::string_view line = definition.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = nl + 1;
    }
    // A translation as the entry holds it.
    auto take = [&](std::string_view text) {
        // Text that cleaning empties without being a pronunciation, such as ";", is kept uncleaned
        // so that the sense is not lost.
        std::string t = CleanTranslation(text);
        if (t.empty() && !text.empty()) {
            if (text.front() == '/' && text.back() == '/') {
                out.leftOut.push_back({ImportLoss::Pronunciation, std::string(text)});
                return;
            }
            t.assign(text);
        }
        if (!t.empty()) out.translations.push_back(std::move(t));
    };
    std::size_t at = 0;
    while (at < lines.size() && TrimLine(lines[at]).empty()) ++at;
    // A blank definition still returns the index word, which ImportDictd adds as an entry without
    // a translation.
    if (at == lines.size()) return out;
    const std::string_view head = TrimLine(lines[at]);
    std::size_t next = at + 1;
    while (next < lines.size() && TrimLine(lines[next]).empty()) ++next;
    // A definition of one line has no head line: dictfmt was told to leave
    // it out.
    if (next == lines.size()) {
        take(head);
        return out;
    }
    // The part of speech follows the pronunciation and the inflected
    // forms: "baa /…/ (baaed /…/ <>, …) <v>".
    const auto lt = PartOfSpeechAt(head);
    if (lt != std::string_view::npos) {
        // In "baa <v>" lt is 3 (the blank) and gt is 6, so substr(4, 3) gives "<v>" with its
        // brackets.
        const auto gt = head.find('>', lt);
        if (gt != std::string_view::npos) out.partOfSpeech.assign(head.substr(lt + 1, gt - lt));
    }
    // The blank or end after the match keeps the index word "cat" from matching a head line
    // "cattle <n>". Case is folded for ASCII letters alone; a head word differing in the case of
    // other letters takes the branch below.
    if (!indexWord.empty() && StartsWithNoCase(head, indexWord) &&
        (head.size() == indexWord.size() || head[indexWord.size()] == ' ')) {
        out.headWord.assign(head.substr(0, indexWord.size()));
    } else {
        // The index holds the head word in a folded form (lower case,
        // punctuation taken out); the head line has it as written, before
        // the pronunciation and the part of speech.
        std::size_t end = std::min(head.find(" /"), lt);
        // npos is the largest value, so the minimum is whichever mark comes first, or the whole
        // line when both are absent. For "A.B. /x/ <n>" the marks are at 4 and 8, giving "A.B.".
        out.headWord.assign(TrimLine(head.substr(0, end)));
    }

    // Settled once, from the first line after the head. In an unnumbered definition a later
    // wrapped line that happens to start with "2. " is therefore not split off as a new sense.
    const bool numbered = [&] {
        const std::string_view first = TrimLine(lines[next]);
        return IsLoneSenseNumber(first) || SenseNumberLength(first) > 0;
    }();
    bool anyTranslation = false;   // a translation (or its label) was met
    std::string_view openSense;    // a lone sense number still without its translation
    std::string_view label;        // a first line of labels only, waiting for its translation
    auto closeSense = [&] {
        if (!openSense.empty()) out.leftOut.push_back({ImportLoss::EmptySense, std::string(openSense)});
        openSense = {};
    };
    auto flushLabel = [&] {
        if (!label.empty()) take(label);
        label = {};
    };
    for (std::size_t k = next; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        const std::string_view t = TrimLine(line);
        if (t.empty()) continue;
        // Must look at the untrimmed line, since trimming removes the indentation. t is not empty
        // here, so line has a first character.
        const bool indented = IsBlankChar(line.front());
        ImportLoss reason;
        // The marked kinds are tested before the general case so that they are not taken for a
        // translation. They leave openSense and label alone: an example between "1." and its
        // translation does not close the sense.
        if (t.starts_with("Note:")) {
            reason = ImportLoss::Note;
        } else if (t.starts_with("see:")) {
            reason = ImportLoss::CrossReference;
        } else if (StartsWithWord(t, "Synonym:") || StartsWithWord(t, "Synonyms:")) {
            reason = ImportLoss::SynonymList;
        } else if (indented && t.front() == '"') {
            reason = ImportLoss::Example;
        } else if (IsLoneSenseNumber(t)) {
            flushLabel();
            closeSense();
            openSense = t;
            // Set although no translation has come yet: from here an indented line can fill the
            // open sense, while an unindented one falls through to Gloss.
            anyTranslation = true;
            continue;
        } else if (numbered && SenseNumberLength(t) > 0) {
            flushLabel();
            closeSense();
            take(t.substr(SenseNumberLength(t)));
            anyTranslation = true;
            continue;
        } else if ((!anyTranslation || !label.empty()) || (!openSense.empty() && indented)) {
            // The label is held back and anyTranslation set; the non-empty label then lets the
            // next ordinary line in, indented or not. "[ugs.]" followed by "Messer" becomes
            // "[ugs.] Messer".
            if (label.empty() && !anyTranslation && OnlyLabels(t)) {
                label = t;
                anyTranslation = true;
                continue;
            }
            take(label.empty() ? std::string(t) : std::string(label) + " " + std::string(t));
            label = {};
            openSense = {};
            anyTranslation = true;
            continue;
        } else {
            reason = indented ? ImportLoss::Continuation : ImportLoss::Gloss;
        }
        out.leftOut.push_back({reason, std::string(t)});
    }
    // The last label or sense has no following line to settle it, so both are settled here.
    flushLabel();
    closeSense();
    return out;
}

void ImportDictd(MainState& s, const std::string& indexPath, const std::string& dictPath, ImportReport& r) {
    // Both files are read before anything is added, so an IoError leaves s and r as they were.
    const std::string index = ReadMaybeCompressed(indexPath);
    const std::string data = ReadMaybeCompressed(dictPath);
    std::size_t pos = 0;
    int64_t lineNo = 0;
    while (pos < index.size()) {
        auto end = index.find('\n', pos);
        if (end == std::string::npos) end = index.size();
        std::string_view line(index.data() + pos, end - pos);
        pos = end + 1;
        // Counted before blank lines are skipped, so the number in a report matches the line in
        // the index file.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        ++r.records;

        const auto t1 = line.find('\t');
        const auto t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        uint64_t offset = 0, length = 0;
        // Without a third tab the count wraps to a huge value and substr stops at the end of the
        // line, which is the length field wanted.
        const std::string_view lengthField =
            t2 == std::string_view::npos ? std::string_view{} : line.substr(t2 + 1, line.find('\t', t2 + 1) - t2 - 1);
        if (t2 == std::string_view::npos || !DecodeDictdNumber(line.substr(t1 + 1, t2 - t1 - 1), offset) ||
            !DecodeDictdNumber(lengthField, length)) {
            r.Reject(ImportLoss::Malformed, line.substr(0, t1), {},
                     indexPath + ":" + std::to_string(lineNo) + ": not a head word, offset and length");
            continue;
        }
        // The first test keeps the subtraction from wrapping below zero. With 100 bytes of data,
        // offset 90 and length 10 pass and length 11 is refused.
        if (offset > data.size() || length > data.size() - offset) {
            r.Reject(ImportLoss::Malformed, line.substr(0, t1), {},
                     indexPath + ":" + std::to_string(lineNo) + ": the definition lies past the end of " + dictPath);
            continue;
        }
        // A fourth field, where present, keeps the head word as written.
        const auto t3 = line.find('\t', t2 + 1);
        std::string word(t3 == std::string_view::npos ? line.substr(0, t1) : line.substr(t3 + 1));
        if (word.starts_with("00-database-") || word.starts_with("00database")) {
            ++r.notWords;
            continue;
        }
        const DictdDefinition d = ParseDictdDefinition(std::string_view(data.data() + offset, length), word);
        // Left-out lines are reported even when the definition also gives translations, which are
        // still added below.
        for (const DictdDefinition::LeftOut& x : d.leftOut)
            r.Reject(x.reason, d.headWord, x.line, indexPath + ":" + std::to_string(lineNo));
        if (d.translations.empty()) {
            // A head word without a translation is an entry all the same.
            AddImportedEntry(s, d.headWord, {}, r);
            continue;
        }
        // The 1 is the joining blank: with a destinationWidth of 50, a translation of 46
        // characters still takes "<n>" (46 + 1 + 3), while one of 47 goes in without it.
        for (const std::string& t : d.translations) {
            // The head line's part of speech goes with the translation
            // where it fits and the translation has none of its own.
            if (!d.partOfSpeech.empty() && t.find('<') == std::string::npos &&
                Utf8Length(t) + 1 + Utf8Length(d.partOfSpeech) <= r.destinationWidth)
                AddImportedEntry(s, d.headWord, t + " " + d.partOfSpeech, r);
            else
                AddImportedEntry(s, d.headWord, t, r);
        }
    }
}

}  // namespace vadrel
