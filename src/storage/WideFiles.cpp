// Reading and writing the wide text dictionary (.wdt), telling a dictionary
// file's kind by its content, and converting between the two kinds.

#include "storage/WideFiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "dictionary/DictionaryKind.h"
#include "dictionary/Entries.h"
#include "dictionary/FlagScope.h"
#include "messages/MessageLanguage.h"
#include "storage/FileIo.h"
#include "storage/InputLimits.h"
#include "storage/Paths.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

// The longest line the reader takes: two fields at their bound, each byte
// escaped, and the TAB.
constexpr std::size_t kMaxWideLineBytes = 4 * kMaxWideFieldBytes + 1;

// Loads into a list while it lives (see DictionaryFiles.cpp).
class WideLoad {
public:
    // The list stays in loading mode until Finish or the destructor. The list must outlive this
    // object, which holds only a reference.
    explicit WideLoad(CollatedList& t) : t_(t) { t_.BeginLoad(); }
    ~WideLoad() {
        // Runs also while an exception from the reader is unwinding, where a second one escaping
        // would end the program. After Finish this is a second EndLoad, so EndLoad has to bear
        // being called again.
        try {
            t_.EndLoad();
        } catch (...) {
        }
    }
    WideLoad(const WideLoad&) = delete;
    WideLoad& operator=(const WideLoad&) = delete;
    // Called on the way out of a successful read, so that a failure of EndLoad reaches the caller;
    // the destructor would swallow it.
    void Finish() { t_.EndLoad(); }

private:
    CollatedList& t_;
};

// The signature line's languages: "VADREL-WIDE 1 ru en" gives ru and en.
// False when line is no signature.
bool ParseSignature(std::string_view line, std::string& source, std::string& target) {
    if (!line.starts_with(kWideTextSignature)) return false;
    line.remove_prefix(kWideTextSignature.size());
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The signature must end here or be followed by a space, so "VADREL-WIDE 10" is not taken for
    // "VADREL-WIDE 1".
    if (!line.empty() && line[0] != ' ') return false;
    std::vector<std::string_view> words;
    while (!line.empty()) {
        // With only spaces left find_first_not_of gives npos; the min turns that into the whole
        // rest, which ends the loop without an empty word.
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        const std::size_t end = std::min(line.find(' '), line.size());
        if (end > 0) words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    // Without languages the source is the default and the target empty; words after the second are
    // ignored.
    source = words.empty() ? std::string(kDefaultSourceLanguage) : std::string(words[0]);
    target = words.size() > 1 ? std::string(words[1]) : std::string();
    return true;
}

// Why a line of the form is not read; empty when it is. Fills the entry
// text word TAB translation.
std::string ParseWideLine(std::string_view line, std::string& entry, std::string& word, std::string& translation) {
    if (!IsUtf8(line)) return MsgText("is not UTF-8 text");
    const auto tab = line.find('\t');
    // Only the first raw TAB divides. A line without one is a word with an empty translation, and
    // in "a", TAB, "b", TAB, "c" the translation keeps the second TAB.
    const std::string_view rawWord = line.substr(0, tab);
    const std::string_view rawTranslation = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
    if (!UnescapeWideField(rawWord, word) || !UnescapeWideField(rawTranslation, translation))
        return MsgText("holds a backslash that starts no escape (\\\\, \\n, \\r, \\t or \\#)");
    // Measured after unescaping, so the bound holds for the text itself and not for its longer
    // escaped form.
    if (word.size() > kMaxWideFieldBytes || translation.size() > kMaxWideFieldBytes)
        return MsgText("has a field over 65536 bytes, the most a wide dictionary holds");
    entry.assign(word);
    entry += '\t';
    entry += translation;
    return {};
}

}  // namespace

bool HasClassicExtension(const std::string& path) {
    // Lower-cased first, so "WORDS.WB" counts as classic too.
    const std::string ext = LowerExt(path);
    return ext == ".wb" || ext == ".wbt";
}

std::string EscapeWideField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // "#" is left alone here because it means something only at the start of a line; the writer
    // escapes it there.
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

bool UnescapeWideField(std::string_view field, std::string& out) {
    out.clear();
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash. A backslash at the very end has none, and
        // the field is refused; out then holds only the part before it.
        if (++i == field.size()) return false;
        switch (field[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '#': out += '#'; break;
            default: return false;
        }
    }
    return true;
}

void ReadWideTextDictionary(MainState& s, const std::string& path) {
    InputFile file(path);
    // Tested before anything in s is touched, so a file that is too large leaves the dictionary in
    // memory as it was.
    if (file.Size() > kMaxTextDictionaryBytes) throw InputTooLarge(path, MsgText("holds"), kMaxTextDictionaryBytes);
    // The writer calls this hook before it replaces a file; one set for the dictionary held until
    // now must not be called for the new one.
    s.BeforeDictionaryReplaced = nullptr;
    s.DefinedCount = 0;
    s.TextHeader.clear();
    s.ReadRefusals.clear();
    s.TrailingBytes = 0;
    // Gathered here and handed to s at the very end, so a read that throws leaves ReadRefusals
    // empty.
    std::vector<std::string> refusals;
    std::string pending;  // the part of a line read so far
    bool overLong = false;  // the line being read is past kMaxWideLineBytes
    long long lineNumber = 0, entries = 0;
    bool signed_ = false;
    std::string entry, word, translation;
    std::vector<char> buf(std::size_t{1} << 20);
    std::unique_ptr<WideLoad> load;
    auto refuse = [&](const std::string& reason) {
        refusals.push_back(path + ":" + std::to_string(lineNumber) + ": " + Translated(reason.c_str()));
    };
    auto takeLine = [&](std::string_view line) {
        // Counts every line, also the signature, blank and "#" lines, so that the numbers in
        // refusals match those of a text editor.
        ++lineNumber;
        if (!signed_) {
            std::string source, target;
            if (!ParseSignature(line, source, target))
                throw IoError(path, Msg("is no wide dictionary: its first line is not \"%1\"", kWideTextSignature));
            signed_ = true;
            s.TargetLanguage = target;
            // The old entries go only now, once the signature has been accepted. The kind and its
            // language are set before loading starts, since they decide the order the entries are
            // kept in. An implausible source language falls back to the default.
            SetDictionaryKind(s, DictionaryKind::Wide, PlausibleLanguageTag(source) ? source : kDefaultSourceLanguage);
            s.entries.Clear();
            load = std::make_unique<WideLoad>(s.entries);
            return;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The text of such a line has been dropped by the loop below and comes in empty, so this
        // must be asked before the blank-line test or the line would vanish without a refusal. An
        // over-long first line fails the signature test above instead.
        if (overLong) {
            refuse(MsgText("has a field over 65536 bytes, the most a wide dictionary holds"));
            return;
        }
        if (line.empty()) return;  // a blank line holds nothing
        // Looks at the raw line, before unescaping: a word that begins with "#" is stored as "\#"
        // and does not land here.
        if (line[0] == '#') {
            // Only "#" lines ahead of the first accepted entry become the header; later ones are
            // skipped and are not written back. A refused line does not count as an entry, so the
            // header may go on after it.
            if (entries == 0) {
                if (!IsUtf8(line)) {
                    refuse(MsgText("is not UTF-8 text"));
                    return;
                }
                s.TextHeader.append(line);
                s.TextHeader += '\n';
            }
            return;
        }
        if (const std::string problem = ParseWideLine(line, entry, word, translation); !problem.empty()) {
            refuse(problem);
            return;
        }
        s.entries.LoadText(entry);
        if (!IsUndefined(translation)) ++s.DefinedCount;
        // Lets messages run at entry 1, 1001, 2001 and so on.
        if (++entries % 1000 == 1) s.LetMessagesRun();
    };
    for (;;) {
        const std::size_t got = file.Read(buf.data(), buf.size());
        if (got == 0) break;
        std::string_view chunk(buf.data(), got);
        while (!chunk.empty()) {
            // Lines are cut at LF, and one that crosses a buffer's end is put together in pending:
            // "ab" at the end of one read and "c", LF at the start of the next give "abc".
            const void* lf = std::memchr(chunk.data(), '\n', chunk.size());
            const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - chunk.data()) : chunk.size();
            if (!overLong) {
                // Checked before appending, so a file without line ends cannot grow pending past
                // the bound. The rest of the line is skipped up to its LF.
                if (pending.size() + end > kMaxWideLineBytes) {
                    overLong = true;
                    pending.clear();
                } else {
                    pending.append(chunk.substr(0, end));
                }
            }
            if (!lf) break;
            takeLine(pending);
            pending.clear();
            overLong = false;
            chunk.remove_prefix(end + 1);
        }
    }
    // Reached unsigned only when no LF was found at all, as in an empty file; otherwise takeLine
    // has already judged the first line.
    if (!signed_) throw IoError(path, Msg("is no wide dictionary: its first line is not \"%1\"", kWideTextSignature));
    // The last piece is refused and not loaded, since half a translation would look like a whole
    // one. The writer ends every line with LF.
    if (!pending.empty() || overLong) {
        ++lineNumber;
        refuse(MsgText("ends without its line end: the file may have been cut short"));
    }
    if (load) load->Finish();
    s.ReadRefusals = std::move(refusals);
}

bool WriteWideTextDictionary(MainState& s, const std::string& path, std::vector<TextLoss>* losses) {
    if (HasClassicExtension(path))
        throw IoError(path, Msg("is a classic dictionary's name (.wb, .wbt); a wide dictionary is written as %1",
                                kWideTextExtension));
    if (!s.IsWide()) throw IoError(path, Msg("a classic dictionary is not written as a wide one unconverted"));
    // The only case that gives false; other failures throw.
    if (s.Busy) return false;
    std::vector<TextLoss> found;
    {
        // Messages run during the loop below and may lead back here; the flag turns such a nested
        // write away. The block ends before the losses are shown, so the flag is down again by
        // then.
        FlagScope busy(s.Busy);
        AtomicFile out(path);
        if (s.BeforeDictionaryReplaced)
            out.BeforeReplace([&](const std::string& fingerprint) { s.BeforeDictionaryReplaced(path, fingerprint); });
        std::string line(kWideTextSignature);
        line += ' ';
        line += s.SourceLanguage.empty() ? kDefaultSourceLanguage : s.SourceLanguage;
        if (!s.TargetLanguage.empty()) line += ' ' + s.TargetLanguage;
        line += '\n';
        out.Write(line);
        // The header: "#" lines only, each on its own line.
        std::string_view header = s.TextHeader;
        while (!header.empty()) {
            const std::size_t end = std::min(header.find('\n'), header.size());
            std::string_view h = header.substr(0, end);
            if (!h.empty() && h.back() == '\r') h.remove_suffix(1);
            // Anything else in the header is dropped, because the reader would take it for an
            // entry.
            if (!h.empty() && h[0] == '#') {
                out.Write(h);
                out.Write("\n");
            }
            header.remove_prefix(std::min(end + 1, header.size()));
        }
        // Counted once, so the list must not shrink while messages run.
        const int32_t c = s.entries.Count();
        for (int32_t k = 0; k < c; ++k) {
            if (k % 1000 == 0) s.LetMessagesRun();
            // Fetched after messages have run, so that no view into the list is held across them.
            const std::string_view e = s.entries.View(k);
            const auto tab = e.find('\t');
            const std::string_view word = e.substr(0, tab);
            const std::string_view translation = tab == std::string_view::npos ? std::string_view{} : e.substr(tab + 1);
            // Entries left out by this setting are not reported as losses.
            if (!s.ExportEmpty && (word.empty() || translation.empty())) continue;
            if (word.size() > kMaxWideFieldBytes || translation.size() > kMaxWideFieldBytes) {
                // The entry is skipped whole, not shortened. When both fields are too long, it is
                // reported under the source.
                found.push_back({k, std::string(e),
                                 MsgText("has a field over 65536 bytes, the most a wide dictionary holds: left out"),
                                 word.size() > kMaxWideFieldBytes ? TextLoss::kSourceCut : TextLoss::kDestinationCut, true});
                continue;
            }
            line = EscapeWideField(word);
            // Without the backslash the reader would take a word such as "#1" for a comment line;
            // it is written as "\#1".
            if (!line.empty() && line[0] == '#') line.insert(0, "\\");
            line += '\t';
            line += EscapeWideField(translation);
            line += '\n';
            out.Write(line);
        }
        // Last, after every line is written: an exception before this point leaves the new text
        // uncommitted.
        out.Commit();
    }
    if (losses != nullptr)
        *losses = std::move(found);
    else if (!found.empty())
        s.Message(TextLossMessage(found));
    return true;
}

uint8_t DetectDictionaryFile(const std::string& path) {
    InputFile file(path);
    char head[4096];
    std::size_t got = 0;
    // A read may give fewer bytes than asked, so it goes on until the buffer is full or the file
    // ends.
    while (got < sizeof head) {
        const std::size_t n = file.Read(head + got, sizeof head - got);
        if (n == 0) break;
        got += n;
    }
    const std::string_view start(head, got);
    std::string source, target;
    // The signature is looked for before the name, so a signed file counts as wide even when it is
    // called ".wb".
    const std::string_view first = start.substr(0, std::min(start.find('\n'), start.size()));
    if (ParseSignature(first, source, target)) return kWideTextFile;
    // A classic name keeps its kind, as it always has: a .wbt may hold a
    // NUL in a line it refuses, and a .wb of full records has none.
    const std::string ext = LowerExt(path);
    if (ext == ".wb") return kBinaryFile;
    if (ext == ".wbt") return kTextFile;
    // For other names a NUL among the first 4096 bytes decides for binary; an empty file counts as
    // text.
    return start.find('\0') != std::string_view::npos ? kBinaryFile : kTextFile;
}

uint8_t ReadDictionaryByContent(MainState& s, const std::string& path) {
    const uint8_t kind = DetectDictionaryFile(path);
    if (kind == kWideTextFile) {
        // Sets the kind itself, after it has checked the signature.
        ReadWideTextDictionary(s, path);
        return kind;
    }
    // The classic readers do not get to see a list still set up as wide.
    if (s.IsWide()) SetDictionaryKind(s, DictionaryKind::Classic);
    if (kind == kBinaryFile)
        ReadBinaryDictionary(s, path);
    else
        ReadTextDictionary(s, path);
    return kind;
}

void ConvertToWide(MainState& s, const std::string& language) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(s.entries.Count()));
    // Copied out in full first, because the list is cleared below before it is filled again.
    for (int32_t k = 0; k < s.entries.Count(); ++k) texts.push_back(Cp1252ToUtf8(s.entries.View(k)));
    std::string header = Cp1252ToUtf8(s.TextHeader);
    std::string lf;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (!(header[i] == '\r' && i + 1 < header.size() && header[i + 1] == '\n')) lf += header[i];
    s.TextHeader = std::move(lf);
    s.entries.Clear();
    // Switched while the list is empty, so that the converted texts are loaded straight into the
    // new language's order and none is held under the wrong kind.
    SetDictionaryKind(s, DictionaryKind::Wide, language);
    s.entries.BeginLoad();
    for (const std::string& t : texts) s.entries.LoadText(t);
    s.entries.EndLoad();
}

std::vector<TextLoss> ConvertToClassic(MainState& s) {
    std::vector<TextLoss> losses;
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(s.entries.Count()));
    for (int32_t k = 0; k < s.entries.Count(); ++k) {
        const std::string_view e = s.entries.View(k);
        std::string joined;
        bool lines = false;
        for (std::size_t i = 0; i < e.size(); ++i) {
            // Skips the CR of a CR LF pair so that the pair gives one separator: "a", CR, LF, "b"
            // becomes "a; b". A lone CR or LF gives one as well.
            if (e[i] == '\r' && i + 1 < e.size() && e[i + 1] == '\n') continue;
            if (e[i] == '\n' || e[i] == '\r') {
                joined += "; ";
                lines = true;
            } else {
                joined += e[i];
            }
        }
        std::string classic;
        if (!Utf8ToCp1252(joined, classic)) {
            // This entry is dropped from the result, while one with joined lines is reported below
            // and kept. An entry with both troubles is reported only here. The index k is the row
            // in the wide list, not in the classic one that replaces it.
            losses.push_back({k, std::string(e), MsgText("holds a character Windows-1252 cannot hold: left out"),
                              TextLoss::kNotInCodePage, true});
            continue;
        }
        if (lines)
            losses.push_back({k, std::string(e), MsgText("has a translation of several lines, joined with \"; \""),
                              TextLoss::kDestinationCut, true});
        texts.push_back(std::move(classic));
    }
    std::string header;
    Utf8ToCp1252(s.TextHeader, header);
    std::string crlf;
    for (const char c : header) {
        // The classic header ends its lines with CR LF, the wide one with LF.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    s.TextHeader = std::move(crlf);
    // Same order as in ConvertToWide: empty the list, switch the kind, then load.
    s.entries.Clear();
    SetDictionaryKind(s, DictionaryKind::Classic);
    s.entries.BeginLoad();
    for (const std::string& t : texts) s.entries.LoadText(t);
    s.entries.EndLoad();
    return losses;
}

}  // namespace vadrel
