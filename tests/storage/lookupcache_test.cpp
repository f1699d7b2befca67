// Tests of the lookup cache: a dictionary searched where it lies answers every
// key exactly as the loaded dictionary does, on the first run and the later
// ones, after the file changes under the cache, and whatever state the cache
// itself is in.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "dictionary/Entries.h"
#include "dictionary/Suggest.h"
#include "storage/DictionaryFiles.h"
#include "storage/FileIo.h"
#include "storage/LookupCache.h"
#include "storage/Paths.h"

using namespace vadrel;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

// What the tool's lookup prints for key, from any entries.
std::string Answer(const EntrySequence& entries, std::string_view key) {
    // An empty dictionary gives last = -1. A match index of 0 is then already past the end, and
    // the answer gets " none".
    const int32_t last = entries.Count() - 1;
    const int32_t top = TopIndexForWord(entries, last, 10, key);
    const int32_t match = MatchingIndex(entries, last, 10, key);
    std::string out = std::to_string(FindPosition(entries, last, key)) + " " + std::to_string(top) + " " +
                      std::to_string(match);
    // The index is checked before the text, so View is not asked for an entry past the end.
    if (match > last || !BeginsWithAsCollated(entries.Collation(), entries.View(match), key)) out += " none";
    // Near the end of a short dictionary top + r can run past the last entry, so what GetRecord
    // gives there is compared too.
    for (int r = 0; r < 10; ++r) {
        const EntryRecord rec = GetRecord(entries, top + r);
        out += "|" + rec.Source + "\t" + rec.Destination;
    }
    return out;
}

// The same from the dictionary loaded whole, through the view's own calls.
std::string LoadedAnswer(MainState& s, std::string_view key) {
    // The string has the same layout as in Answer, since the tests compare the two byte for byte.
    // TopIndex is read after GoToWord, whose result it holds.
    const int32_t position = FindPosition(s, key);
    GoToWord(s, key);
    const int32_t match = MatchingIndex(s, key);
    std::string out =
        std::to_string(position) + " " + std::to_string(s.TopIndex) + " " + std::to_string(match);
    if (match > s.LastIndex || !BeginsWithAsCollated(s.entries, s.entries.View(match), key)) out += " none";
    for (int r = 0; r < 10; ++r) {
        const EntryRecord rec = GetRecord(s, s.TopIndex + r);
        out += "|" + rec.Source + "\t" + rec.Destination;
    }
    return out;
}

// LastIndex and TopIndex are set by hand because LoadedAnswer reads both. LastIndex is -1 for an
// empty dictionary.
void LoadWhole(MainState& s, const std::string& path) {
    ReadDictionaryByExtension(s, path);
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
}

// Answers for keys as the tool gives them with the cache: in place when the
// cache allows, else from a load that the cache then learns from.
struct CachedRun {
    std::vector<std::string> answers;
    // True when OpenInPlace gave entries, so that no load took place.
    bool inPlace = false;
    long long trailing = 0;
};
// Each call makes its own MainState and LookupCache, so neither object carries anything over to
// the next run. Two calls for one path play two starts of the tool: the first loads and remembers,
// the second may answer in place.
CachedRun RunWithCache(const std::string& path, const std::vector<std::string>& keys) {
    CachedRun run;
    MainState s;
    LookupCache cache(path, s.entries);
    const auto inPlace = cache.OpenInPlace();
    run.inPlace = inPlace != nullptr;
    if (inPlace) {
        run.trailing = inPlace->TrailingBytes();
        for (const auto& k : keys) run.answers.push_back(Answer(*inPlace, k));
    } else {
        LoadWhole(s, path);
        cache.Remember(s);
        run.trailing = s.TrailingBytes;
        // LoadedEntries puts the loaded list behind the interface Answer takes. Both branches then
        // share that code, and a difference in the answers comes from the entries.
        for (const auto& k : keys) run.answers.push_back(Answer(LoadedEntries(s.entries), k));
    }
    return run;
}

// The reference answers: a plain load, with no LookupCache made. One state serves all keys, so
// each GoToWord starts from the TopIndex that the key before it left.
std::vector<std::string> LoadedAnswers(const std::string& path, const std::vector<std::string>& keys) {
    MainState s;
    LoadWhole(s, path);
    std::vector<std::string> out;
    for (const auto& k : keys) out.push_back(LoadedAnswer(s, k));
    return out;
}

// Words that collide under the collation: case, accents (Windows-1252),
// blanks and hyphens, some alike byte for byte.
std::string RandomWord(std::mt19937& rng, std::size_t maxLength) {
    // Only \xE9 and \xC9 are one letter in two cases; a, e and o also stand beside an accented
    // form. a and e are listed twice and so come up twice as often.
    static const std::string kLetters = "aabcdeeHIkLmosTu\xE9\xC9\xF5\xE4- '";
    std::string w;
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, maxLength)(rng);
    for (std::size_t i = 0; i < n; ++i) w += kLetters[rng() % kLetters.size()];
    return w;
}

// kRefusal adds its bytes to text files only, so a .wb file of that shape is like a sorted one.
// kOutOfOrder changes nothing in a file of three lines or fewer.
enum class Shape { kSorted, kTrailingBytes, kOutOfOrder, kRefusal };

// A dictionary of random entries in the order the load gives them, as .wb
// records or .wbt lines (blanks and control bytes around them, fields longer
// than the reader keeps, comment lines), then bent to shape.
std::string MakeDictionary(const std::string& path, std::mt19937& rng, Shape shape, std::vector<std::string>& words) {
    // The lines are drawn at random, put into the order a load gives them, bent to shape and
    // turned into bytes. Ordering them through MainState keeps a second idea of the collation out
    // of the test.
    const bool binary = LowerExt(path) == ".wb";
    std::vector<std::string> lines;
    // 0 is in the range, so an empty dictionary occurs as well.
    const int n = std::uniform_int_distribution<int>(0, 400)(rng);
    for (int i = 0; i < n; ++i) {
        std::string source = RandomWord(rng, rng() % 8 == 0 ? 40 : 9);
        if (!words.empty() && rng() % 5 == 0) source = words[rng() % words.size()];  // duplicates
        // The word is kept whole, before the cut to kBinarySourceWidth below, so a key taken from
        // words may be longer than the field in the record.
        words.push_back(source);
        std::string dest = rng() % 6 == 0 ? "" : rng() % 9 == 0 ? "???" : RandomWord(rng, rng() % 8 == 0 ? 70 : 12);
        if (binary) {
            // std::min lets resize only shorten. Padding here would put NUL bytes into the text
            // given to s.entries; the record gets its padding when the bytes are put together.
            source.resize(std::min(source.size(), kBinarySourceWidth));
            dest.resize(std::min(dest.size(), kBinaryDestinationWidth));
            lines.push_back(source + '\t' + dest);
        } else {
            // The pad holds a tab, the byte that also divides the fields, so entryOf has to trim a
            // line before it takes the entry from it.
            std::string pad = rng() % 4 == 0 ? std::string(" \x01\t ") : "";
            lines.push_back(pad + source + (rng() % 7 == 0 ? std::string("") : "\t" + dest) + pad);
        }
    }
    // The load's order: each line where the loaded list has its entry.
    const auto entryOf = [&](const std::string& line) {
        // TextLineEntry may use scratch for its result, so the text is copied into a string before
        // scratch goes out of scope.
        std::string scratch;
        return binary ? line : std::string(TextLineEntry(TrimControl(line), scratch));
    };
    // Nothing is left of some lines after trimming, such as an empty source with an empty
    // destination. They go before the load below, so that each remaining line has its entry in the
    // list.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return TrimControl(l).empty() || TrimControl(l)[0] == '#'; }),
                lines.end());
    MainState s;
    s.entries.BeginLoad();
    // Each entry has a list of lines, since different lines can give the same entry: "a\tb" with
    // its pad and without it, or a plain duplicate.
    std::map<std::string, std::vector<std::string>> byEntry;
    for (const auto& l : lines) {
        s.entries.LoadText(entryOf(l));
        byEntry[entryOf(l)].push_back(l);
    }
    s.entries.EndLoad();
    std::vector<std::string> ordered;
    // Walks the loaded order and uses up one line for each entry. View(k) has to give back the
    // very bytes LoadText was given: any other text would find an empty list, and back() needs a
    // line there.
    for (int32_t k = 0; k < s.entries.Count(); ++k) {
        auto& same = byEntry[std::string(s.entries.View(k))];
        ordered.push_back(same.back());
        same.pop_back();
    }
    if (shape == Shape::kOutOfOrder && ordered.size() > 3)
        for (int swaps = 0; swaps < 3; ++swaps) std::swap(ordered[rng() % ordered.size()], ordered[rng() % ordered.size()]);
    std::string bytes = binary ? "" : "# a header\r\n\r\n";
    for (std::size_t k = 0; k < ordered.size(); ++k) {
        if (binary) {
            // Neither field can hold a tab, so the first one is the divider. It is not written: a
            // record is the two fields, each filled with NUL bytes to its fixed width.
            const auto tab = ordered[k].find('\t');
            std::string rec = ordered[k].substr(0, tab);
            rec.resize(kBinarySourceWidth, '\0');
            std::string dest = ordered[k].substr(tab + 1);
            dest.resize(kBinaryDestinationWidth, '\0');
            bytes += rec + dest;
        } else {
            bytes += ordered[k] + (k % 3 == 0 ? "\n" : "\r\n");
            if (k % 50 == 7) bytes += "# a comment\n\n";
        }
    }
    if (shape == Shape::kTrailingBytes) bytes += binary ? std::string("tail") : std::string("# no line end \x01 ");
    if (shape == Shape::kRefusal && !binary) bytes += "with\0nul\tline\r\n" + std::string("after\tit\r\n");
    WriteFile(path, bytes);
    // The bytes are returned too, so that a test can make a changed file out of them.
    return bytes;
}

std::vector<std::string> RandomKeys(std::mt19937& rng, const std::vector<std::string>& words) {
    std::vector<std::string> keys = {"", "a", "zzzz", "\xFF", " ", "-"};
    for (int i = 0; i < 60; ++i) {
        std::string k = words.empty() || rng() % 4 == 0 ? RandomWord(rng, 6) : words[rng() % words.size()];
        // The length is drawn from 0 to k.size(), both included. The + 1 also keeps the modulus
        // from being 0 for an empty key.
        if (rng() % 3 == 0) k = k.substr(0, rng() % (k.size() + 1));
        // toupper is undefined for a negative char, which bytes from 0x80 up can be without the
        // cast.
        if (rng() % 5 == 0 && !k.empty()) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
        // With a tab the key runs on past the source into the destination.
        if (rng() % 9 == 0) k += "\t" + RandomWord(rng, 4);
        keys.push_back(k);
    }
    return keys;
}

// A private cache folder for each test.
class LookupCacheTest : public ::testing::Test {
protected:
    // The old value is copied at once, because the pointer from getenv need not stay valid after
    // setenv. hadOld_ tells an unset variable from an empty one, so that TearDown can put back
    // either.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) {
            saved_ = old;
            hadOld_ = true;
        }
        ::setenv("XDG_CACHE_HOME", cacheHome_.Path().c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_)
            ::setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        // With an error_code, a folder that does not exist yet gives an empty list and no
        // exception.
        for (const auto& e : std::filesystem::directory_iterator(cacheHome_.Path() / "vadrel", ec))
            out.push_back(e.path().string());
        return out;
    }
    TempDir cacheHome_, dicts_;
    std::string saved_;
    bool hadOld_ = false;
};

struct ShapeCase {
    const char* name;
    Shape shape;
    // Whether the second run is expected to answer without a load, for each of the two formats.
    bool inPlaceWb, inPlaceWbt;
};
const ShapeCase kShapes[] = {
    {"sorted", Shape::kSorted, true, true},
    {"trailing bytes", Shape::kTrailingBytes, true, true},
    {"out of order", Shape::kOutOfOrder, false, false},
    {"refused line", Shape::kRefusal, true, false},
};

TEST_F(LookupCacheTest, AnswersAsTheLoadColdAndWarm) {
    std::mt19937 rng(20261218);
    for (const ShapeCase& c : kShapes) {
        for (const char* ext : {".wb", ".wbt"}) {
            for (int round = 0; round < 6; ++round) {
                SCOPED_TRACE(std::string(c.name) + " " + ext + " round " + std::to_string(round));
                // The names d0 to d5 are used again by each shape. From the second shape on, the
                // cold run finds a cache made for other content at the same path, and has to load
                // all the same.
                const std::string path = dicts_.File("d" + std::to_string(round) + ext);
                std::vector<std::string> words;
                MakeDictionary(path, rng, c.shape, words);
                const auto keys = RandomKeys(rng, words);
                const auto expected = LoadedAnswers(path, keys);
                const CachedRun cold = RunWithCache(path, keys);
                EXPECT_FALSE(cold.inPlace);
                EXPECT_EQ(cold.answers, expected);
                const CachedRun warm = RunWithCache(path, keys);
                MainState s;
                LoadWhole(s, path);
                // An out-of-order shuffle may happen to keep the order.
                const bool mayBeInPlace = std::string(ext) == ".wb" ? c.inPlaceWb : c.inPlaceWbt;
                if (c.shape != Shape::kOutOfOrder) {
                    EXPECT_EQ(warm.inPlace, mayBeInPlace);
                }
                EXPECT_EQ(warm.answers, expected);
                EXPECT_EQ(warm.trailing, s.TrailingBytes);
                EXPECT_EQ(RunWithCache(path, keys).answers, expected);
            }
        }
    }
}

// Sets a file's modification time back to what another stamp had.
void SetModificationTime(const std::string& path, const struct stat& before) {
    // utimensat takes the access time first, then the modification time. The status-change time
    // cannot be set: this very call moves it on, so it can still tell the changed file from the
    // old one.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(LookupCacheTest, ChangedFileIsNeverAnsweredFromTheOldCache) {
    enum Change { kNewContentNewTime, kOtherSize, kRenamedOver, kSameSizeTimeSetBack };
    std::mt19937 rng(7);
    for (const char* ext : {".wb", ".wbt"}) {
        for (const Change change : {kNewContentNewTime, kOtherSize, kRenamedOver, kSameSizeTimeSetBack}) {
            SCOPED_TRACE(std::string(ext) + " change " + std::to_string(change));
            const std::string path = dicts_.File(std::string("c") + std::to_string(change) + ext);
            std::vector<std::string> words;
            std::string bytes;
            // Files under 2000 bytes are drawn again, so that there is enough to cut and rotate
            // below. words is cleared each time because MakeDictionary appends to it.
            do {
                words.clear();
                bytes = MakeDictionary(path, rng, Shape::kSorted, words);
            } while (bytes.size() < 2000);
            const auto keys = RandomKeys(rng, words);
            RunWithCache(path, keys);
            // Unless the cache is in use here, the checks after the change would prove nothing.
            ASSERT_TRUE(RunWithCache(path, keys).inPlace);
            struct stat before {};
            ASSERT_EQ(::stat(path.c_str(), &before), 0);
            // The new content: the entries shifted by one place, as a change
            // in the middle of the file would shift them.
            std::string changed = bytes;
            // One record for .wb, else the place after the first line end from byte 20 on. The
            // text header takes 14 bytes, 12 for the comment line and 2 for the empty one. cut is
            // at least 21 there, behind the rotation's start at 15.
            const std::size_t cut = std::string(ext) == ".wb" ? kBinaryRecordSize : changed.find('\n', 20) + 1;
            if (change == kOtherSize) {
                // Dividing and multiplying by the record size rounds the middle down to the start
                // of a record, so a .wb file loses exactly one whole record. In a text file cut
                // serves as a plain count of bytes.
                changed.erase(changed.size() / 2 / kBinaryRecordSize * kBinaryRecordSize, cut);
            } else {
                // A rotation keeps the length, so the size does not give the change away. In a .wb
                // file the first record becomes the last.
                std::rotate(changed.begin() + static_cast<long>(std::string(ext) == ".wb" ? 0 : 15),
                            changed.begin() + static_cast<long>(cut), changed.end());
            }
            if (change == kRenamedOver) {
                WriteFileAtomically(path, changed);
            } else {
                // Written in place: the same inode.
                const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, changed.data(), changed.size()), static_cast<ssize_t>(changed.size()));
                ::close(fd);
                if (change == kSameSizeTimeSetBack) SetModificationTime(path, before);
            }
            const auto expected = LoadedAnswers(path, keys);
            EXPECT_EQ(RunWithCache(path, keys).answers, expected);
            // The first run meets the old cache, this one whatever the first left behind. inPlace
            // is not checked, since the shifted entries may be out of order.
            EXPECT_EQ(RunWithCache(path, keys).answers, expected);
        }
    }
}

TEST_F(LookupCacheTest, BrokenCacheIsMadeAnew) {
    std::mt19937 rng(11);
    for (const char* ext : {".wb", ".wbt"}) {
        const std::string path = dicts_.File(std::string("b") + ext);
        std::vector<std::string> words;
        MakeDictionary(path, rng, Shape::kSorted, words);
        const auto keys = RandomKeys(rng, words);
        const auto expected = LoadedAnswers(path, keys);
        RunWithCache(path, keys);
        const auto files = CacheFiles();
        ASSERT_EQ(files.size(), 1u);
        const std::string good = vadrel::test::ReadFile(files[0]);
        // "foreign" and "other version" keep the right length, so the size alone does not show
        // them. The latter changes a single byte, the one at offset 8.
        struct Breakage {
            const char* name;
            std::string bytes;
        } breakages[] = {
            {"empty", ""},
            {"cut in the head", good.substr(0, 30)},
            {"cut in the index", good.substr(0, good.size() - 5)},
            {"foreign", std::string(good.size(), 'x')},
            {"longer", good + "more"},
            {"other version", good.substr(0, 8) + '\x7F' + good.substr(9)},
        };
        for (const Breakage& b : breakages) {
            SCOPED_TRACE(std::string(ext) + " " + b.name);
            WriteFile(files[0], b.bytes);
            const CachedRun broken = RunWithCache(path, keys);
            EXPECT_FALSE(broken.inPlace);
            EXPECT_EQ(broken.answers, expected);
            // The new cache equals the first byte for byte, so nothing that differs from run to
            // run may be stored in it.
            EXPECT_EQ(vadrel::test::ReadFile(files[0]), good);  // made anew
            EXPECT_TRUE(RunWithCache(path, keys).inPlace);
        }
        // Keeps the count of one cache file true for the next extension.
        std::filesystem::remove(files[0]);
    }
}

TEST_F(LookupCacheTest, NoCacheWhereNoneMayBeWritten) {
    std::mt19937 rng(3);
    // A cache folder that cannot be made (under a file); and one that would
    // be the dictionary's own folder.
    const std::string blocker = dicts_.File("plain-file");
    WriteFile(blocker, "x");
    // With XDG_CACHE_HOME at dicts_, this is both the cache's folder and the one where own.wb
    // lies.
    std::filesystem::create_directories(dicts_.Path() / "vadrel");
    struct Place {
        std::string cacheHome, dictionary;
    } places[] = {
        {blocker + "/below", dicts_.File("u.wb")},
        {dicts_.Path().string(), dicts_.File("vadrel/own.wb")},
        {"relative/cache", dicts_.File("r.wbt")},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.cacheHome);
        ::setenv("XDG_CACHE_HOME", p.cacheHome.c_str(), 1);
        const char* home = std::getenv("HOME");
        const std::string savedHome = home ? home : "";
        ::setenv("HOME", cacheHome_.Path().c_str(), 1);  // a relative XDG_CACHE_HOME falls back here
        std::vector<std::string> words;
        MakeDictionary(p.dictionary, rng, Shape::kSorted, words);
        const auto keys = RandomKeys(rng, words);
        const auto expected = LoadedAnswers(p.dictionary, keys);
        const auto listing = [&] {
            std::vector<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(p.dictionary).parent_path()))
                names.push_back(e.path().filename().string());
            // The order of a directory_iterator is unspecified, so the names are sorted to be
            // compared.
            std::sort(names.begin(), names.end());
            return names;
        };
        // Taken after the dictionary is written and before the first run, so a name added later is
        // a file that a run left beside it.
        const auto namesBefore = listing();
        EXPECT_EQ(RunWithCache(p.dictionary, keys).answers, expected);
        EXPECT_EQ(RunWithCache(p.dictionary, keys).answers, expected);
        EXPECT_EQ(listing(), namesBefore);
        ::setenv("HOME", savedHome.c_str(), 1);
    }
    // The relative XDG_CACHE_HOME was passed over for $HOME/.cache.
    EXPECT_TRUE(std::filesystem::exists(cacheHome_.Path() / ".cache" / "vadrel"));
}

}  // namespace
