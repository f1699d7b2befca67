// The lookup cache: checking a full load against the file's records or lines,
// writing what was found, and reading the entries in place when it holds.

#include "storage/LookupCache.h"

#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "storage/DictionaryFiles.h"
#include "storage/FileIo.h"
#include "storage/Paths.h"

namespace vadrel {

namespace {

// The cache file's first bytes, and its layout's version: a cache of another
// version is made anew. Raise the version whenever what an entry's text is
// made from changes (the readers' widths, trimming or refusals).
constexpr char kMagic[8] = {'V', 'D', 'R', 'L', 'L', 'K', 'U', 'P'};
constexpr uint32_t kVersion = 1;
// What the cache says of the file: load it, or read its records or entry
// lines where they lie.
enum class Layout : uint32_t { kLoad = 0, kRecords = 1, kLines = 2 };
// An entry line's place in the index: its offset (8 bytes) and length (4).
constexpr std::size_t kIndexItem = 12;
constexpr std::size_t kMaxHeader = 1 << 14;

std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::string DigestHex(std::string_view bytes) {
    ContentDigest d;
    d.Add(bytes);
    const std::string print = d.Fingerprint();
    return print.substr(print.find(':') + 1);
}

// Everything the collation's comparison depends on, as one fingerprint.
std::string CollationPrint(const CollatedList& c) {
    std::string text;
    for (const std::string* s : {&c.Alphabet(), &c.Sortkey(), &c.Skipchars(), &c.StrBeg(), &c.StrEnd()}) {
        text += std::to_string(s->size()) + ':';
        text += *s;
    }
    text += std::to_string(c.Level()) + ',' + std::to_string(c.PosBeg()) + ',' + std::to_string(c.PosEnd()) + ',' +
            std::to_string(int{c.Reverse()}) + std::to_string(int{c.Decreasing()}) +
            std::to_string(int{c.Paragraph()});
    for (int b = 0; b < 256; ++b) {
        const auto u = static_cast<uint8_t>(b);
        text += static_cast<char>(c.PrimaryWeight(u));
        text += static_cast<char>(c.SecondaryWeight(u));
        text += static_cast<char>(c.TertiaryWeight(u));
        text += static_cast<char>(c.InSkipSet(u) ? 1 : 0);
    }
    return DigestHex(text);
}

// The cache's head: what it was made for and what it found.
struct Head {
    std::string path, stamp, collation;
    Layout layout = Layout::kLoad;
    uint64_t count = 0;
    uint64_t trailing = 0;
    uint64_t indexAt = 0;  // where the index of entry lines starts
};

void PutNumber(std::string& out, uint64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
void PutText(std::string& out, const std::string& s) {
    PutNumber(out, s.size());
    out += s;
}

std::string HeadBytes(const Head& h) {
    std::string out(kMagic, sizeof kMagic);
    PutNumber(out, kVersion);
    PutText(out, h.path);
    PutText(out, h.stamp);
    PutText(out, h.collation);
    PutNumber(out, static_cast<uint64_t>(h.layout));
    PutNumber(out, h.count);
    PutNumber(out, h.trailing);
    return out;
}

// Reads bytes of the head in turn; false once they run short.
class HeadReader {
public:
    explicit HeadReader(std::string_view bytes) : rest_(bytes) {}
    bool Number(uint64_t& v) {
        if (rest_.size() < sizeof v) return false;
        std::memcpy(&v, rest_.data(), sizeof v);
        rest_.remove_prefix(sizeof v);
        return true;
    }
    bool Text(std::string& s) {
        uint64_t n = 0;
        if (!Number(n) || n > rest_.size()) return false;
        s.assign(rest_.substr(0, n));
        rest_.remove_prefix(n);
        return true;
    }
    bool Skip(std::string_view expected) {
        if (rest_.substr(0, expected.size()) != expected) return false;
        rest_.remove_prefix(expected.size());
        return true;
    }
    std::size_t Left() const { return rest_.size(); }

private:
    std::string_view rest_;
};

bool ReadHead(InputFile& cache, Head& h) {
    std::string bytes(kMaxHeader, '\0');
    bytes.resize(cache.ReadAt(0, bytes.data(), bytes.size()));
    HeadReader r(bytes);
    uint64_t version = 0, layout = 0;
    if (!r.Skip({kMagic, sizeof kMagic}) || !r.Number(version) || version != kVersion) return false;
    if (!r.Text(h.path) || !r.Text(h.stamp) || !r.Text(h.collation)) return false;
    if (!r.Number(layout) || layout > static_cast<uint64_t>(Layout::kLines)) return false;
    if (!r.Number(h.count) || !r.Number(h.trailing)) return false;
    h.layout = static_cast<Layout>(layout);
    h.indexAt = bytes.size() - r.Left();
    if (h.count > static_cast<uint64_t>(INT32_MAX)) return false;
    const uint64_t indexBytes = h.layout == Layout::kLines ? h.count * kIndexItem : 0;
    return static_cast<uint64_t>(cache.Size()) == h.indexAt + indexBytes;
}

// The file's size as its stamp gives it ("DEV:INO:SIZE:...").
long long StampSize(const std::string& stamp) {
    const auto a = stamp.find(':');
    const auto b = a == std::string::npos ? a : stamp.find(':', a + 1);
    return b == std::string::npos ? -1 : std::atoll(stamp.c_str() + b + 1);
}

class RecordsInPlace final : public InPlaceDictionary {
public:
    RecordsInPlace(std::unique_ptr<InputFile> file, const CollatedList& collation, int32_t count, long long trailing)
        : file_(std::move(file)), collation_(collation), count_(count), trailing_(trailing) {}
    int32_t Count() const override { return count_; }
    std::string_view View(int32_t k) const override {
        text_.clear();
        if (k < 0 || k >= count_) return text_;
        char rec[kBinaryRecordSize + 16] = {};
        file_->ReadAt(static_cast<long long>(k) * static_cast<long long>(kBinaryRecordSize), rec, kBinaryRecordSize);
        BinaryRecordEntry(rec, text_);
        return text_;
    }
    const CollatedList& Collation() const override { return collation_; }
    long long TrailingBytes() const override { return trailing_; }

private:
    std::unique_ptr<InputFile> file_;
    const CollatedList& collation_;
    int32_t count_;
    long long trailing_;
    mutable std::string text_;
};

class LinesInPlace final : public InPlaceDictionary {
public:
    LinesInPlace(std::unique_ptr<InputFile> file, std::unique_ptr<InputFile> index, uint64_t indexAt,
                 const CollatedList& collation, int32_t count, long long fileSize)
        : file_(std::move(file)), index_(std::move(index)), indexAt_(indexAt), collation_(collation), count_(count),
          fileSize_(fileSize) {}
    int32_t Count() const override { return count_; }
    std::string_view View(int32_t k) const override {
        line_.clear();
        if (k < 0 || k >= count_) return line_;
        char item[kIndexItem] = {};
        if (index_->ReadAt(static_cast<long long>(indexAt_ + static_cast<uint64_t>(k) * kIndexItem), item,
                           kIndexItem) != kIndexItem)
            return line_;
        uint64_t at = 0;
        uint32_t size = 0;
        std::memcpy(&at, item, sizeof at);
        std::memcpy(&size, item + sizeof at, sizeof size);
        if (at > static_cast<uint64_t>(fileSize_) || size > static_cast<uint64_t>(fileSize_) - at) return line_;
        line_.resize(size);
        line_.resize(file_->ReadAt(static_cast<long long>(at), line_.data(), size));
        return TextLineEntry(TrimControl(line_), joined_);
    }
    const CollatedList& Collation() const override { return collation_; }
    long long TrailingBytes() const override { return 0; }

private:
    std::unique_ptr<InputFile> file_, index_;
    uint64_t indexAt_;
    const CollatedList& collation_;
    int32_t count_;
    long long fileSize_;
    mutable std::string line_, joined_;
};

// Whether the loaded entries are the .wb file's records in file order.
bool RecordsAreEntries(InputFile& file, const CollatedList& loaded, Head& h) {
    const long long size = file.Size();
    const long long n = size / static_cast<long long>(kBinaryRecordSize);
    if (n != loaded.Count()) return false;
    h.count = static_cast<uint64_t>(n);
    h.trailing = static_cast<uint64_t>(size % static_cast<long long>(kBinaryRecordSize));
    constexpr std::size_t kBatch = 512;
    std::vector<char> buf(kBatch * kBinaryRecordSize + 16);
    std::string entry;
    for (long long i = 0; i < n;) {
        const std::size_t want = static_cast<std::size_t>(std::min<long long>(n - i, kBatch));
        if (file.Read(buf.data(), want * kBinaryRecordSize) != want * kBinaryRecordSize) return false;
        for (std::size_t r = 0; r < want; ++r, ++i) {
            BinaryRecordEntry(buf.data() + r * kBinaryRecordSize, entry);
            if (entry != loaded.View(static_cast<int32_t>(i))) return false;
        }
    }
    return true;
}

// Whether the loaded entries are the .wbt file's entry lines in file order;
// where each lies goes to index.
bool LinesAreEntries(const std::string& path, const CollatedList& loaded, Head& h, std::string& index) {
    LineReader reader(path);
    std::string_view span;
    std::string joined;
    const int32_t count = loaded.Count();
    int32_t k = 0;
    bool same = true;
    while (same && reader.NextSpan(span, std::size_t{1} << 16)) {
        // A line held only in part, or cut by a byte 26, is not where the
        // span says it is.
        if (reader.LongLines() > 0 || reader.CutByByte26At() >= 0) return false;
        const long long base = reader.SpanStart();
        LineReader::EachLine(span, [&](std::string_view line) {
            const std::string_view trimmed = TrimControl(line);
            if (!same || trimmed.empty() || trimmed[0] == '#') return;
            if (k >= count || trimmed.size() > UINT32_MAX || TextLineEntry(trimmed, joined) != loaded.View(k)) {
                same = false;
                return;
            }
            PutNumber(index, static_cast<uint64_t>(base + (trimmed.data() - span.data())));
            const auto size = static_cast<uint32_t>(trimmed.size());
            index.append(reinterpret_cast<const char*>(&size), sizeof size);
            ++k;
        });
    }
    if (!same || k != count || reader.LongLines() > 0 || reader.CutByByte26At() >= 0) return false;
    h.count = static_cast<uint64_t>(count);
    return true;
}

}  // namespace

std::string LookupCacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/vadrel";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/vadrel";
    return {};
}

LookupCache::LookupCache(std::string dictionaryPath, const CollatedList& collation)
    : path_(std::move(dictionaryPath)), collation_(collation) {
    realPath_ = RealPath(path_);
    const std::string folder = LookupCacheFolder();
    if (realPath_.empty() || folder.empty()) return;
    // Never beside the dictionary: the cache is no file of its folder.
    const std::string realFolder = RealPath(folder);
    if ((realFolder.empty() ? folder : realFolder) == realPath_.substr(0, realPath_.rfind('/'))) return;
    cachePath_ = folder + "/lookup-" + DigestHex(realPath_) + ".idx";
    collationPrint_ = CollationPrint(collation);
}

LookupCache::~LookupCache() = default;

std::unique_ptr<InPlaceDictionary> LookupCache::OpenInPlace() {
    if (cachePath_.empty()) return nullptr;
    try {
        auto file = std::make_unique<InputFile>(path_);
        stampSeen_ = file->Stamp();
        if (!FileExists(cachePath_)) return nullptr;
        auto cache = std::make_unique<InputFile>(cachePath_);
        Head h;
        if (!ReadHead(*cache, h) || h.path != realPath_ || h.stamp != stampSeen_ || h.collation != collationPrint_)
            return nullptr;
        const long long size = StampSize(stampSeen_);
        const bool binary = LowerExt(path_) == ".wb";
        switch (h.layout) {
            case Layout::kLoad:
                current_ = true;
                return nullptr;
            case Layout::kRecords:
                if (!binary || h.count * kBinaryRecordSize + h.trailing != static_cast<uint64_t>(size)) return nullptr;
                current_ = true;
                return std::make_unique<RecordsInPlace>(std::move(file), collation_, static_cast<int32_t>(h.count),
                                                        static_cast<long long>(h.trailing));
            case Layout::kLines:
                if (binary) return nullptr;
                current_ = true;
                return std::make_unique<LinesInPlace>(std::move(file), std::move(cache), h.indexAt, collation_,
                                                      static_cast<int32_t>(h.count), size);
        }
    } catch (...) {  // no cache to use: the full load says what is wrong with the file
    }
    return nullptr;
}

void LookupCache::Remember(const MainState& loaded) {
    if (current_ || cachePath_.empty() || stampSeen_.empty()) return;
    try {
        InputFile file(path_);
        if (file.Stamp() != stampSeen_) return;
        Head h;
        h.path = realPath_;
        h.stamp = stampSeen_;
        h.collation = collationPrint_;
        std::string index;
        const bool binary = LowerExt(path_) == ".wb";
        // A refused line is a message the in-place lookup would not give.
        // A wide dictionary is always loaded.
        if (loaded.ReadRefusals.empty() && !loaded.IsWide() &&
            (binary ? RecordsAreEntries(file, loaded.entries, h) : LinesAreEntries(path_, loaded.entries, h, index))) {
            h.layout = binary ? Layout::kRecords : Layout::kLines;
        } else {
            h.layout = Layout::kLoad;
            h.count = h.trailing = 0;
            index.clear();
        }
        // The file must have stood still while it was compared.
        if (file.Stamp() != stampSeen_ || InputFile(path_).Stamp() != stampSeen_) return;
        const std::string folder = cachePath_.substr(0, cachePath_.rfind('/'));
        const std::string parent = folder.substr(0, folder.rfind('/'));
        ::mkdir(parent.c_str(), 0700);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
        WriteFileAtomically(cachePath_, HeadBytes(h) + index);
    } catch (...) {  // a cache that cannot be made is no cache
    }
}

}  // namespace vadrel
