#include "formats/Import.h"

#include <zlib.h>

#include <algorithm>

#include "dictionary/DictionaryFiles.h"
#include "dictionary/FileIo.h"
#include "dictionary/TextEncoding.h"

namespace vadrel {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Converts at most width characters of a trimmed field; false when one of
// them cannot be held.
bool Field(std::string_view utf8, std::size_t width, std::string& out) {
    const std::string_view t = Trim(utf8);
    std::size_t pos = 0;
    while (pos < t.size() && out.size() < width) {
        if (!Utf8CharToCp1252(t, pos, out)) return false;
        // Control characters (a TAB inside a head word) would split or end
        // the entry.
        if (static_cast<unsigned char>(out.back()) < 32) out.back() = ' ';
    }
    // A blank just before the cut would be trimmed by the text reader.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return true;
}

}  // namespace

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

void AddImportedEntry(MainState& s, std::string_view word, std::string_view translation, ImportReport& r) {
    ++r.read;
    std::string entry, destination;
    const bool ok = Field(word, kTextSourceWidth, entry) && Field(translation, kTextDestinationWidth, destination);
    if (ok && entry.empty()) {
        ++r.skipped;
        return;
    }
    if (!ok) {
        ++r.leftOut;
        r.leftOutWords.emplace_back(Trim(word));
        return;
    }
    entry += '\t';
    entry += destination;
    s.entries.Add(entry);
    s.LastIndex = s.entries.Count() - 1;
    if (!destination.empty()) ++s.DefinedCount;
    ++r.added;
}

std::string ReadAllBytes(const std::string& path) {
    InputFile f(path);
    std::string out;
    char buf[1 << 16];
    while (const std::size_t n = f.Read(buf, sizeof buf)) out.append(buf, n);
    return out;
}

std::string ReadMaybeCompressed(const std::string& path) {
    std::string raw = ReadAllBytes(path);
    if (raw.size() < 2 || static_cast<unsigned char>(raw[0]) != 0x1F || static_cast<unsigned char>(raw[1]) != 0x8B)
        return raw;

    std::string out;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw IoError(path, "cannot start zlib");
    std::size_t fed = 0;
    std::string chunk(1 << 20, '\0');
    auto fail = [&](const std::string& why) {
        inflateEnd(&z);
        throw IoError(path, "bad compressed data: " + why);
    };
    for (;;) {
        if (z.avail_in == 0 && fed < raw.size()) {
            // zlib counts in 32 bits; larger files go in by parts.
            const std::size_t part = std::min<std::size_t>(raw.size() - fed, 1u << 30);
            z.next_in = reinterpret_cast<Bytef*>(raw.data() + fed);
            z.avail_in = static_cast<uInt>(part);
            fed += part;
        }
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.append(chunk.data(), chunk.size() - z.avail_out);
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
    return out;
}

}  // namespace vadrel
