// Reading and writing the binary (.wb) and text (.wbt) dictionaries.

#include "storage/DictionaryFiles.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "dictionary/Entries.h"
#include "storage/FileIo.h"
#include "dictionary/FlagScope.h"
#include "messages/MessageLanguage.h"
#include "storage/Paths.h"

namespace vadrel {

namespace {

// The text of a NUL-padded field, which may be read 16 bytes at a time up
// to the next multiple of 16 past its end.
std::string_view PaddedFieldText(const char* field, std::size_t width) {
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t k = 0; k < width; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + k));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))))
            return {field, std::min(width, k + static_cast<std::size_t>(__builtin_ctz(mask)))};
    }
    return {field, width};
#else
    const void* nul = std::memchr(field, 0, width);
    return {field, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width};
#endif
}

// Loads into a list for as long as it lives. Finish ends the load; when an
// error ends the reading first, the texts read so far still go to the list.
class LoadScope {
public:
    explicit LoadScope(CollatedList& t) : t_(t) { t_.BeginLoad(); }
    ~LoadScope() {
        try {
            t_.EndLoad();
        } catch (...) {  // the error that ends the reading is the one to report
        }
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
    void Finish() { t_.EndLoad(); }

private:
    CollatedList& t_;
};

}  // namespace

void BinaryRecordEntry(const char* record, std::string& entry) {
    entry.assign(PaddedFieldText(record, kBinarySourceWidth));
    entry += '\t';
    entry += PaddedFieldText(record + kBinarySourceWidth, kBinaryDestinationWidth);
}

void ReadBinaryDictionary(MainState& s, const std::string& path) {
    InputFile file(path);
    // A dictionary read anew holds no merge that a save could seal.
    s.BeforeDictionaryReplaced = nullptr;
    s.DefinedCount = 0;
    s.TextHeader.clear();
    s.ReadRefusals.clear();
    const long long size = file.Size();
    const long long n = size / static_cast<long long>(kBinaryRecordSize);
    s.TrailingBytes = size % static_cast<long long>(kBinaryRecordSize);
    constexpr std::size_t kBatch = 512;
    // The fields are scanned 16 bytes at a time, which may read up to 11
    // bytes past the last record.
    std::vector<char> buf(kBatch * kBinaryRecordSize + 16);
    LoadScope load(s.entries);
    long long i = 0;
    while (i < n) {
        const std::size_t want = static_cast<std::size_t>(std::min<long long>(n - i, kBatch));
        const std::size_t got = file.Read(buf.data(), want * kBinaryRecordSize) / kBinaryRecordSize;
        if (got == 0) break;  // the file shrank while we read it
        for (std::size_t r = 0; r < got; ++r, ++i) {
            if (i % 100 == 0) s.LetMessagesRun();
            const char* rec = buf.data() + r * kBinaryRecordSize;
            const std::string_view dest = PaddedFieldText(rec + kBinarySourceWidth, kBinaryDestinationWidth);
            if (!IsUndefined(dest)) ++s.DefinedCount;
            s.entries.LoadText(PaddedFieldText(rec, kBinarySourceWidth), '\t', dest);
        }
        if (got < want) break;
    }
    load.Finish();
}

bool WriteBinaryDictionary(MainState& s, const std::string& path) {
    if (s.Busy) return false;
    FlagScope busy(s.Busy);
    AtomicFile out(path);
    if (s.BeforeDictionaryReplaced)
        out.BeforeReplace([&](const std::string& fingerprint) { s.BeforeDictionaryReplaced(path, fingerprint); });
    const int32_t c = s.entries.Count();
    char rec[kBinaryRecordSize];
    for (int32_t k = 0; k < c; ++k) {
        if (k % 100 == 0) s.LetMessagesRun();
        std::string_view e = s.entries.View(k);
        std::memset(rec, 0, sizeof rec);
        const auto tab = e.find('\t');
        const std::string_view source = e.substr(0, tab == std::string_view::npos ? e.size() : tab);
        std::memcpy(rec, source.data(), std::min(source.size(), kBinarySourceWidth));
        if (tab != std::string_view::npos) e.remove_prefix(tab + 1);
        if (!s.ExportEmpty && e.empty()) continue;
        std::memcpy(rec + kBinarySourceWidth, e.data(), std::min(e.size(), kBinaryDestinationWidth));
        out.Write({rec, sizeof rec});
    }
    out.Commit();
    s.Modified = false;
    return true;
}

bool ParseTextLine(std::string_view line, std::string& source, std::string& destination) {
    line = TrimControl(line);
    if (line.empty() || line[0] == '#') return false;
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) {
        source.assign(line.substr(0, kTextSourceWidth));
        destination.clear();
    } else {
        source.assign(line.substr(0, std::min(tab, kTextSourceWidth)));
        destination.assign(line.substr(tab + 1, kTextDestinationWidth));
    }
    return true;
}

std::string_view TextLineEntry(std::string_view line, std::string& scratch) {
    const auto tab = line.find('\t');
    if (tab != std::string_view::npos && tab <= kTextSourceWidth)
        return line.substr(0, tab + 1 + std::min(line.size() - tab - 1, kTextDestinationWidth));
    std::string source, destination;
    ParseTextLine(line, source, destination);
    scratch.assign(source);
    scratch += '\t';
    scratch += destination;
    return scratch;
}

void ReadTextDictionary(MainState& s, const std::string& path) {
    LineReader reader(path);
    s.BeforeDictionaryReplaced = nullptr;  // as for a binary dictionary
    if (reader.FileSize() > kMaxTextDictionaryBytes)
        throw InputTooLarge(path, MsgText("holds"), kMaxTextDictionaryBytes);
    s.DefinedCount = 0;
    s.TextHeader.clear();
    s.ReadRefusals.clear();
    // Lines not read, by their number or (byte 26) their place in the file.
    std::vector<std::pair<long long, std::string>> refusedLines;
    long long lineNumber = 0;
    std::string_view line;
    std::string joined;
    std::size_t headerEnd = 0;  // past the header's last comment line
    LoadScope load(s.entries);
    long long lines = 0;
    while (reader.Next(line)) {
        ++lineNumber;
        // The entry of ParseTextLine, source TAB destination. When the line
        // has its TAB and the source is not cut, that is the line's own
        // beginning, so it is added from the reader's buffer as it stands.
        const std::string_view raw = line;
        line = TrimControl(line);
        if (line.empty() || line[0] == '#') {
            // Before the first entry the lines are the file's header, kept
            // as they stand; blank lines after its last comment are not.
            if (lines == 0) {
                s.TextHeader.append(raw);
                s.TextHeader += "\r\n";
                if (!line.empty()) headerEnd = s.TextHeader.size();
            }
            continue;
        }
        if (lines == 0) s.TextHeader.resize(headerEnd);
        const auto tab = line.find('\t');
        // A NUL would end its field in a binary dictionary and in every
        // program that takes the text as a C string: the line is refused,
        // as a merge refuses it.
        if (line.find('\0') != std::string_view::npos) {
            const std::string_view word = line.substr(0, tab);
            const std::string_view translation = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
            refusedLines.emplace_back(lineNumber, word.find('\0') != std::string_view::npos
                                                      ? Msg("its source %1", ControlByteProblem(word))
                                                      : Msg("its translation %1", ControlByteProblem(translation)));
            continue;
        }
        const std::string_view entry = TextLineEntry(line, joined);
        s.entries.LoadText(entry);
        if (DefinedWeight(entry) != 0) ++s.DefinedCount;
        if (++lines % 100 == 1) s.LetMessagesRun();
    }
    if (lines == 0) s.TextHeader.resize(headerEnd);
    load.Finish();
    for (const auto& [number, reason] : refusedLines)
        s.ReadRefusals.push_back(path + ":" + std::to_string(number) + ": " + reason);
    if (const long long cut = reader.CutByByte26At(); cut >= 0)
        s.ReadRefusals.push_back(path + ":" + std::to_string(LineNumbersAt(path, {cut}).front()) + ": " +
                                 Msg("byte 26 ends the text here: the rest of the file is not read"));
}

std::string TextRoundTripProblem(std::string_view entry) {
    TextLoss::Kind kind = TextLoss::kOther;
    return TextRoundTripProblem(entry, kind);
}

std::string TextRoundTripProblem(std::string_view entry, TextLoss::Kind& kind) {
    kind = TextLoss::kOther;
    // What the reader does to the line, step by step (see ReadTextDictionary
    // and LineReader). The reasons stay English here, for a rejects file;
    // TextLossMessage gives them in the reader's language.
    if (entry.find('\x1A') != std::string_view::npos)
        return MsgText("holds byte 26, which ends the file for its reader: it and every later entry are lost");
    if (entry.find('\r') != std::string_view::npos) return MsgText("holds a CR, which splits it into two lines");
    if (entry.find('\n') != std::string_view::npos) return MsgText("holds an LF, which splits it into two lines");
    const std::string_view trimmed = TrimControl(entry);
    if (trimmed.empty()) return MsgText("is blank, and a blank line is skipped");
    if (trimmed[0] == '#') return MsgText("begins with \"#\", which makes its line a comment");
    std::string source, destination;
    ParseTextLine(entry, source, destination);
    const bool hasTab = entry.find('\t') != std::string_view::npos;
    std::string held(entry);
    if (!hasTab) held += '\t';  // how the reader holds a line without a TAB
    if (held.size() == source.size() + 1 + destination.size() && held.starts_with(source) &&
        held[source.size()] == '\t' && held.ends_with(destination))
        return {};
    if (trimmed.size() != entry.size()) return MsgText("has blanks or control characters at an end, which are trimmed");
    if (hasTab && entry.find('\t') > kTextSourceWidth) {
        kind = TextLoss::kSourceCut;
        return MsgText("has a source longer than 32 characters, which is cut");
    }
    if (!hasTab) {
        kind = TextLoss::kSourceCut;
        return MsgText("is longer than 32 characters, which is cut");
    }
    kind = TextLoss::kDestinationCut;
    return MsgText("has a destination longer than 52 characters, which is cut");
}

std::string BinaryRoundTripProblem(std::string_view entry, TextLoss::Kind& kind) {
    kind = TextLoss::kOther;
    const auto tab = entry.find('\t');
    const std::size_t source = tab == std::string_view::npos ? entry.size() : tab;
    const std::size_t destination = tab == std::string_view::npos ? 0 : entry.size() - tab - 1;
    if (source > kBinarySourceWidth) {
        kind = TextLoss::kSourceCut;
        return "has a source of " + std::to_string(source) + " characters, cut to 31";
    }
    if (destination > kBinaryDestinationWidth) {
        kind = TextLoss::kDestinationCut;
        return "has a destination of " + std::to_string(destination) + " characters, cut to 53";
    }
    return {};
}

std::string TextLossMessage(const std::vector<TextLoss>& losses, std::size_t shown) {
    std::string text = MsgCp1252N("%1 entry will not read back the same from the text file:",
                                  "%1 entries will not read back the same from the text file:", losses.size(),
                                  losses.size());
    for (std::size_t k = 0; k < losses.size() && k < shown; ++k) {
        std::string printable;
        for (const char c : losses[k].entry) {
            const auto b = static_cast<unsigned char>(c);
            if (c == '\t') {
                printable += " -- ";
            } else if (b < 32) {
                static const char kHex[] = "0123456789ABCDEF";
                printable += "\\x";
                printable += kHex[b >> 4];
                printable += kHex[b & 15];
            } else {
                printable += c;
            }
        }
        text += "\r\n\"" + printable + "\" " + TranslatedCp1252(losses[k].reason.c_str());
    }
    if (losses.size() > shown) text += "\r\n...";
    return text;
}

bool WriteTextDictionary(MainState& s, const std::string& path, std::vector<TextLoss>* losses) {
    if (s.Busy) return false;
    std::vector<TextLoss> found;
    {
        FlagScope busy(s.Busy);
        AtomicFile out(path);
        if (s.BeforeDictionaryReplaced)
            out.BeforeReplace([&](const std::string& fingerprint) { s.BeforeDictionaryReplaced(path, fingerprint); });
        out.Write(s.TextHeader);
        const int32_t c = s.entries.Count();
        for (int32_t k = 0; k < c; ++k) {
            const std::string_view e = s.entries.View(k);
            if (!s.ExportEmpty) {
                const auto tab = e.find('\t');
                if (e.size() < 3 || tab == std::string_view::npos || tab == 0 || tab == e.size() - 1) continue;
            }
            TextLoss::Kind kind = TextLoss::kOther;
            std::string problem = TextRoundTripProblem(e, kind);
            if (!problem.empty()) found.push_back({k, std::string(e), std::move(problem), kind});
            out.Write(e);
            out.Write("\r\n");
        }
        out.Commit();
    }
    if (losses != nullptr)
        *losses = std::move(found);
    else if (!found.empty())
        s.Message(TextLossMessage(found));
    return true;
}

uint8_t ReadDictionaryByExtension(MainState& s, const std::string& path) {
    const std::string ext = LowerExt(path);
    if (ext == ".wb") {
        ReadBinaryDictionary(s, path);
        return kBinaryFile;
    }
    if (ext == ".wbt") {
        ReadTextDictionary(s, path);
        return kTextFile;
    }
    return kNoFile;
}

std::vector<TextLoss> BinaryLosses(const MainState& s, bool withEmpty) {
    std::vector<TextLoss> losses;
    for (int32_t k = 0; k < s.entries.Count(); ++k) {
        const std::string_view e = s.entries.View(k);
        if (!withEmpty && (e.find('\t') == std::string_view::npos || e.back() == '\t')) continue;
        TextLoss::Kind kind = TextLoss::kOther;
        std::string problem = BinaryRoundTripProblem(e, kind);
        if (!problem.empty()) losses.push_back({k, std::string(e), std::move(problem), kind});
    }
    return losses;
}

bool WriteDictionaryByExtension(MainState& s, const std::string& path, std::vector<TextLoss>* losses) {
    if (LowerExt(path) == ".wb") {
        if (losses != nullptr) *losses = BinaryLosses(s, s.ExportEmpty);
        return WriteBinaryDictionary(s, path);
    }
    return WriteTextDictionary(s, path, losses);
}

}  // namespace vadrel
