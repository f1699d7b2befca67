// The imports' shared entry adding, report and file reading.

#include "formats/Import.h"

#include <zlib.h>

#include <algorithm>

#include "dictionary/Editing.h"
#include "storage/DictionaryFiles.h"
#include "storage/FileIo.h"
#include "storage/InputLimits.h"
#include "storage/WideFiles.h"
#include "messages/MessageLanguage.h"
#include "storage/Paths.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// "'ʃ' (U+0283)" for the UTF-8 bytes of one character (or a malformed
// sequence, shown by its bytes).
std::string NameCharacter(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    const auto b0 = bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]);
    uint32_t code = 0;
    const std::size_t n = bytes.size();
    if (n == 2 && (b0 & 0xE0) == 0xC0) code = b0 & 0x1F;
    else if (n == 3 && (b0 & 0xF0) == 0xE0) code = b0 & 0x0F;
    else if (n == 4 && (b0 & 0xF8) == 0xF0) code = b0 & 0x07;
    else {
        std::string out = "a malformed UTF-8 sequence (bytes";
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out += ' ';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
        return out + ")";
    }
    for (std::size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3F);
    std::string hex;
    for (int shift = code > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) hex += kHex[(code >> shift) & 15];
    return "'" + std::string(bytes) + "' (U+" + hex + ")";
}

enum class FieldResult { Whole, Cut, NotInCodePage };

// Converts a trimmed field to at most width characters of the code page;
// detail says what was cut or which character cannot be held, converted
// names the characters written as their stand-ins. A TAB stays where
// keepTab, other control characters become blanks.
FieldResult Field(std::string_view utf8, std::size_t width, bool keepTab, std::string& out, std::string& detail,
                  std::string& converted) {
    const std::string_view t = Trim(utf8);
    std::size_t pos = 0;
    FieldResult result = FieldResult::Whole;
    while (pos < t.size()) {
        if (out.size() >= width) {
            out.resize(width);
            detail = std::to_string(width + Utf8Length(t.substr(pos))) + " characters, " + std::to_string(width) +
                     " kept";
            result = FieldResult::Cut;
            break;
        }
        const std::size_t before = pos, had = out.size();
        bool standIn = false;
        if (!Utf8CharToCp1252OrStandIn(t, pos, out, standIn)) {
            detail = NameCharacter(t.substr(before, pos - before));
            return FieldResult::NotInCodePage;
        }
        if (standIn) {
            if (!converted.empty()) converted += ", ";
            converted += NameCharacter(t.substr(before, pos - before)) + " as '" +
                         Cp1252ToUtf8(std::string_view(out).substr(had)) + "'";
        }
        // Control characters (a TAB inside a head word) would split or end
        // the entry.
        if (out.size() > had && static_cast<unsigned char>(out.back()) < 32 && !(keepTab && out.back() == '\t'))
            out.back() = ' ';
    }
    // A blank just before the cut would be trimmed by the text reader.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return result;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether text is nothing but a pronunciation between slashes: "/ák/".
bool OnlyPronunciation(std::string_view text) {
    return text.size() >= 3 && text.front() == '/' && text.back() == '/' && text.find('/', 1) == text.size() - 1;
}

}  // namespace

const char* ImportLossName(ImportLoss reason) {
    switch (reason) {
        case ImportLoss::NotInCodePage: return MsgText("not in the code page");
        case ImportLoss::SourceCut: return MsgText("source cut");
        case ImportLoss::TranslationCut: return MsgText("translation cut");
        case ImportLoss::Duplicate: return MsgText("duplicate");
        case ImportLoss::Malformed: return MsgText("malformed line");
        case ImportLoss::NotReadBack: return MsgText("not kept by the text format");
        case ImportLoss::Example: return MsgText("example");
        case ImportLoss::Note: return MsgText("note");
        case ImportLoss::CrossReference: return MsgText("cross-reference");
        case ImportLoss::SynonymList: return MsgText("synonym list");
        case ImportLoss::Gloss: return MsgText("gloss");
        case ImportLoss::Continuation: return MsgText("continuation");
        case ImportLoss::EmptySense: return MsgText("sense without a translation");
        case ImportLoss::Pronunciation: return MsgText("pronunciation");
        case ImportLoss::SenseNumber: return MsgText("sense number taken out");
        case ImportLoss::Converted: return MsgText("converted");
        case ImportLoss::NoSource: return MsgText("no source word");
        case ImportLoss::NoTranslation: return MsgText("no translation");
    }
    return "";
}

bool IsLoss(ImportLoss reason) { return reason != ImportLoss::Converted; }

bool ImportReport::AnyLoss() const {
    for (std::size_t k = 0; k < kImportLossKinds; ++k)
        if (counts[k] != 0 && IsLoss(static_cast<ImportLoss>(k))) return true;
    return false;
}

void ImportReport::Reject(ImportLoss reason, std::string_view word, std::string_view translation, std::string detail) {
    // Every loss is counted; the first few of each reason are kept to be
    // listed, when a listing was asked for.
    if (++counts[static_cast<std::size_t>(reason)] > kListedPerReason || !keepRejected) return;
    rejected.push_back({reason, std::string(word), std::string(translation), std::move(detail)});
}

void SetImportWidths(ImportReport& r, const std::string& path) {
    if (LowerExt(path) == kWideTextExtension) {
        r.sourceWidth = r.destinationWidth = kMaxWideFieldBytes;
        return;
    }
    const bool binary = LowerExt(path) == ".wb";
    r.sourceWidth = binary ? kBinarySourceWidth : kTextSourceWidth;
    r.destinationWidth = binary ? kBinaryDestinationWidth : kTextDestinationWidth;
}

std::string CleanTranslation(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A pronunciation: "/" after a blank (or at the start), text that
        // neither starts nor ends with a blank, "/" before a blank, a
        // punctuation mark or the end.
        if (c == '/' && (i == 0 || IsBlank(text[i - 1]))) {
            const auto close = text.find('/', i + 1);
            if (close != std::string_view::npos && close > i + 1 && !IsBlank(text[i + 1]) &&
                !IsBlank(text[close - 1]) &&
                (close + 1 == text.size() || IsBlank(text[close + 1]) ||
                 std::string_view(",;.)").find(text[close + 1]) != std::string_view::npos)) {
                i = close;
                continue;
            }
        }
        if (IsBlank(c)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        out += c;
    }
    for (;;) {
        while (!out.empty() && (out.back() == ' ' || out.back() == ',' || out.back() == ';')) out.pop_back();
        // A sense number that the next sense's lines left behind: " 2.".
        std::size_t k = out.size();
        if (k >= 3 && out[k - 1] == '.' && IsDigit(out[k - 2])) {
            std::size_t d = k - 2;
            while (d > 0 && IsDigit(out[d - 1])) --d;
            if (d > 0 && out[d - 1] == ' ') {
                out.resize(d - 1);
                continue;
            }
        }
        break;
    }
    if (OnlyPronunciation(out)) out.clear();
    return out;
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::size_t SenseNumberLength(std::string_view line) {
    std::size_t k = 0;
    while (k < line.size() && k < 3 && IsDigit(line[k])) ++k;
    if (k == 0 || k + 1 >= line.size() || line[k] != '.' || line[k + 1] != ' ') return 0;
    return k + 2;
}

std::string_view FirstLine(std::string_view text) {
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view line = Trim(text.substr(0, nl));
        if (!line.empty()) return line;
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return {};
}

namespace {

// A field of a wide dictionary's entry: trimmed, control characters but a
// TAB in a translation as blanks, cut at a character to width (true then).
bool WideField(std::string_view text, std::size_t width, bool keepTab, std::string& out) {
    text = Trim(text);
    out.clear();
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out += (b < 32 && !(keepTab && c == '\t')) || b == 127 ? ' ' : c;
    }
    if (out.size() <= width) return false;
    std::size_t cut = width;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    return true;
}

// AddImportedEntry for a wide dictionary: the texts stay UTF-8.
void AddWideImportedEntry(MainState& s, std::string_view word, std::string_view translation, ImportReport& r) {
    if (!IsUtf8(word) || !IsUtf8(translation)) {
        r.Reject(ImportLoss::Malformed, word, translation, "not UTF-8");
        return;
    }
    std::string entry, destination;
    const bool sourceCut = WideField(word, r.sourceWidth, false, entry);
    const bool targetCut = WideField(translation, r.destinationWidth, true, destination);
    if (entry.empty()) {
        r.Reject(ImportLoss::Malformed, Trim(word), Trim(translation), "no head word");
        return;
    }
    if (sourceCut) r.Reject(ImportLoss::SourceCut, Trim(word), Trim(translation), "head word cut");
    if (targetCut) r.Reject(ImportLoss::TranslationCut, Trim(word), Trim(translation), "translation cut");
    entry += '\t';
    entry += destination;
    if (!r.seen.insert(entry).second) {
        r.Reject(ImportLoss::Duplicate, Trim(word), Trim(translation), "the same entry came before");
        return;
    }
    InsertAfterEqual(s, entry);
    s.LastIndex = s.entries.Count() - 1;
    ++r.added;
}

}  // namespace

void AddImportedEntry(MainState& s, std::string_view word, std::string_view translation, ImportReport& r) {
    if (s.IsWide()) {
        ++r.read;
        AddWideImportedEntry(s, word, translation, r);
        return;
    }
    ++r.read;
    std::string entry, destination, sourceDetail, destinationDetail, sourceConverted, destinationConverted;
    const FieldResult source = Field(word, r.sourceWidth, false, entry, sourceDetail, sourceConverted);
    if (source == FieldResult::NotInCodePage) {
        r.Reject(ImportLoss::NotInCodePage, Trim(word), Trim(translation), "head word: " + sourceDetail);
        return;
    }
    const FieldResult target =
        Field(translation, r.destinationWidth, true, destination, destinationDetail, destinationConverted);
    if (target == FieldResult::NotInCodePage) {
        r.Reject(ImportLoss::NotInCodePage, Trim(word), Trim(translation), "translation: " + destinationDetail);
        return;
    }
    if (entry.empty()) {
        r.Reject(ImportLoss::Malformed, Trim(word), Trim(translation), "no head word");
        return;
    }
    // What was cut or converted is said first, also of an entry that only
    // the cut or the conversion made the same as one before it.
    if (source == FieldResult::Cut) r.Reject(ImportLoss::SourceCut, Trim(word), Trim(translation), sourceDetail);
    if (target == FieldResult::Cut)
        r.Reject(ImportLoss::TranslationCut, Trim(word), Trim(translation), destinationDetail);
    if (!sourceConverted.empty() || !destinationConverted.empty()) {
        std::string detail;
        if (!sourceConverted.empty()) detail = "head word: " + sourceConverted;
        if (!destinationConverted.empty())
            detail += (detail.empty() ? "translation: " : "; translation: ") + destinationConverted;
        r.Reject(ImportLoss::Converted, Trim(word), Trim(translation), detail);
    }
    entry += '\t';
    entry += destination;
    if (!r.seen.insert(entry).second) {
        r.Reject(ImportLoss::Duplicate, Trim(word), Trim(translation), "the same entry came before");
        return;
    }
    InsertAfterEqual(s, entry);
    s.LastIndex = s.entries.Count() - 1;
    ++r.added;
}

std::string ReadAllBytes(const std::string& path, long long maxBytes) {
    InputFile f(path);
    const long long size = f.Size();
    if (size > maxBytes) throw InputTooLarge(path, MsgText("holds"), maxBytes);
    std::string out;
    out.reserve(static_cast<std::size_t>(size));
    char buf[1 << 16];
    while (const std::size_t n = f.Read(buf, sizeof buf)) {
        // A file that grows while it is read.
        if (static_cast<long long>(out.size() + n) > maxBytes) throw InputTooLarge(path, MsgText("holds"), maxBytes);
        out.append(buf, n);
    }
    return out;
}

namespace {

// Inflates every gzip member of raw in turn, handing each piece of output to
// take; stops at the end of the data, or when take returns false. Throws
// IoError for damaged data.
template <typename Take>
void Inflate(const std::string& path, const std::string& raw, Take take) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw IoError(path, Msg("cannot start zlib"));
    std::size_t fed = 0;
    std::string chunk(1 << 20, '\0');
    auto fail = [&](const std::string& why) {
        inflateEnd(&z);
        throw IoError(path, Msg("bad compressed data: %1", why));
    };
    for (;;) {
        if (z.avail_in == 0 && fed < raw.size()) {
            // zlib counts in 32 bits; larger files go in by parts.
            const std::size_t part = std::min<std::size_t>(raw.size() - fed, 1u << 30);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()) + fed);
            z.avail_in = static_cast<uInt>(part);
            fed += part;
        }
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - z.avail_out;
        bool more = true;
        try {
            more = take(std::string_view(chunk.data(), produced));
        } catch (...) {
            inflateEnd(&z);
            throw;
        }
        if (!more) break;
        if (rc == Z_STREAM_END) {
            // gzip allows several members one after another.
            if (z.avail_in == 0 && fed == raw.size()) break;
            inflateReset(&z);
            continue;
        }
        if (rc != Z_OK) fail(z.msg ? z.msg : "damaged");
        if (z.avail_in == 0 && fed == raw.size() && z.avail_out != 0) fail("cut short");
    }
    inflateEnd(&z);
}

}  // namespace

std::string ReadMaybeCompressed(const std::string& path, long long maxBytes) {
    std::string raw = ReadAllBytes(path, maxBytes);
    if (raw.size() < 2 || static_cast<unsigned char>(raw[0]) != 0x1F || static_cast<unsigned char>(raw[1]) != 0x8B)
        return raw;

    // The memory for the output is taken only once its size is known to be
    // within the cap. The gzip trailer gives the size (of the last member):
    // that much is taken at once. Output beyond it (several members, a
    // trailer that lies or a file cut short) is first measured by inflating
    // it without keeping it, and refused when it passes the cap.
    const auto tooLarge = [&] { return InputTooLarge(path, MsgText("inflates to"), maxBytes); };
    uint32_t claimed = 0;
    if (raw.size() >= 18)
        for (int k = 1; k <= 4; ++k) claimed = (claimed << 8) | static_cast<unsigned char>(raw[raw.size() - k]);
    // Deflate makes at most 1032 bytes of one; a trailer claiming more is
    // not trusted with memory.
    std::string out;
    if (static_cast<long long>(claimed) <= maxBytes) out.reserve(std::min<std::size_t>(claimed, raw.size() * 1032));
    bool measured = false;
    Inflate(path, raw, [&](std::string_view piece) {
        if (out.size() + piece.size() > out.capacity() && !measured) {
            long long total = 0;
            Inflate(path, raw, [&](std::string_view p) {
                total += static_cast<long long>(p.size());
                if (total > maxBytes) throw tooLarge();
                return true;
            });
            out.reserve(static_cast<std::size_t>(total));
            measured = true;
        }
        if (static_cast<long long>(out.size() + piece.size()) > maxBytes) throw tooLarge();
        out.append(piece);
        return true;
    });
    return out;
}

}  // namespace vadrel
