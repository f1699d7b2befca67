// Splitting, finding and checking entries.

#include "dictionary/Entries.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

#include "messages/MessageLanguage.h"

namespace vadrel {

// Both results are views into entry's bytes, so they last only as long as that text does. Later
// TABs stay in the destination: "a TAB b TAB c" gives "a" and "b TAB c".
void SplitEntry(std::string_view entry, std::string_view& source, std::string_view& destination) {
    const auto tab = entry.find('\t');
    if (tab == std::string_view::npos) {
        source = {};
        destination = entry;
    } else {
        source = entry.substr(0, tab);
        destination = entry.substr(tab + 1);
    }
}

EntryRecord GetRecord(const MainState& s, int32_t i) {
    // A wide dictionary's rows show the whole of each field.
    if (s.IsWide()) {
        std::string_view source, destination;
        SplitEntry(s.entries.View(i), source, destination);
        return {std::string(source), std::string(destination)};
    }
    return GetRecord(LoadedEntries(s.entries), i);
}

EntryRecord GetRecord(const EntrySequence& entries, int32_t i) {
    std::string_view source, destination;
    SplitEntry(entries.View(i), source, destination);
    // The widths count bytes, and substr takes what there is when a field is shorter. The copies
    // are needed because a view from EntrySequence holds only until the next View call.
    return {std::string(source.substr(0, EntryRecord::kSourceWidth)),
            std::string(destination.substr(0, EntryRecord::kDestinationWidth))};
}

int32_t FindPosition(const MainState& s, std::string_view key) {
    return FindPosition(LoadedEntries(s.entries), s.LastIndex, key);
}

int32_t FindPosition(const EntrySequence& entries, int32_t lastIndex, std::string_view key) {
    // On a list in increasing order the search below ends at a place that
    // the counts of texts before and at key give at once: the halving stops
    // just before the first text after key (within 0..LastIndex - 1), and
    // the walk back stops at the first text not before key.
    int32_t less = 0, notAfter = 0;
    // The counts cover the whole sequence, so they serve only when lastIndex is its last entry;
    // lastIndex of at least 1 keeps the clamp's upper bound from falling below 0. With a, c, c, e
    // and key c, less is 1 and notAfter 3, giving min(2, 1) = 1, the first c. With key d both are
    // 3, giving 2, the entry before the gap.
    if (lastIndex >= 1 && lastIndex == entries.Count() - 1 && entries.CountBefore(key, less, notAfter))
        return std::min(std::clamp(notAfter - 1, 0, lastIndex - 1), less);
    const CollatedList& order = entries.Collation();
    int32_t lo = 0, hi = lastIndex;
    do {
        // With lastIndex -1 the sum is -1 and mid becomes 0, so the single pass reads View(0),
        // which is empty past the end, and lo stays 0. Rounding down would ask for entry -1.
        const int32_t mid = (lo + hi) / 2;  // truncates toward zero
        if (order.Compare(entries.View(mid), key) > 0)
            hi = mid;
        else
            lo = mid;
    } while (hi > lo + 1);
    while (lo > 0 && order.Compare(entries.View(lo - 1), key) >= 0) --lo;
    return lo;
}

int32_t TopIndexForWord(const MainState& s, std::string_view key) {
    return TopIndexForWord(LoadedEntries(s.entries), s.LastIndex, s.RowCount, key);
}

int32_t TopIndexForWord(const EntrySequence& entries, int32_t lastIndex, int32_t rowCount, std::string_view key) {
    // The highest top that still fills the rows: lastIndex 19 with 10 rows gives 10, showing
    // entries 10 to 19. A list shorter than the rows gives 0.
    const int32_t lastTop = std::max(lastIndex - rowCount + 1, 0);
    return std::max(0, std::min(FindPosition(entries, lastIndex, key), lastTop));
}

void GoToWord(MainState& s, std::string_view key) {
    s.TopIndex = TopIndexForWord(s, key);
    s.Refresh();
}

// The match is exact, so the marker with a space after it counts as defined.
bool IsUndefined(std::string_view destination) { return destination.empty() || destination == kUndefinedMarker; }

// A text without a TAB is all destination, so a bare word weighs 1 and an empty text 0.
int32_t DefinedWeight(std::string_view entry) {
    std::string_view source, destination;
    SplitEntry(entry, source, destination);
    return IsUndefined(destination) ? 0 : 1;
}

std::size_t FindControlByte(std::string_view text, bool lineEnds) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the bytes up to 31 and 127, less TAB (and
    // CR and LF when they are let through).
    const __m128i top = _mm_set1_epi8(31), del = _mm_set1_epi8(127), tab = _mm_set1_epi8('\t');
    // Without lineEnds both vectors hold TAB again, so the mask below needs no branch and lets
    // only TAB through.
    const __m128i cr = _mm_set1_epi8(lineEnds ? '\r' : '\t'), lf = _mm_set1_epi8(lineEnds ? '\n' : '\t');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // A byte equals its unsigned minimum with 31 exactly when it is 31 or less. A signed
        // comparison would also catch the bytes from 128 up, which are ordinary letters here.
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, top), v), _mm_cmpeq_epi8(v, del));
        const __m128i allowed =
            _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        hit = _mm_andnot_si128(allowed, hit);
        // Bit k of the mask stands for byte i + k, so the lowest set bit is the first hit: mask
        // 0x20 gives i + 5. The count of trailing zeros is undefined for 0, hence the test.
        if (const int mask = _mm_movemask_epi8(hit); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    // Takes the last bytes, fewer than sixteen, or the whole text where SSE2 is absent.
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '\t' || (lineEnds && (c == '\r' || c == '\n'))) continue;
        if (c < 32 || c == 127) return i;
    }
    return std::string_view::npos;
}

std::string ControlByteProblem(std::string_view text) {
    const std::size_t at = FindControlByte(text);
    if (at == std::string_view::npos) return {};
    const auto c = static_cast<unsigned char>(text[at]);
    // Messages count bytes from 1, so a hit at offset 0 is reported as byte 1.
    const std::size_t where = at + 1;
    switch (c) {
        case 0: return Msg("holds a NUL byte at byte %1", where);
        case 26: return Msg("holds byte 26, which ends a text file at byte %1", where);
        case '\r': return Msg("holds a CR, which ends a line at byte %1", where);
        case '\n': return Msg("holds an LF, which ends a line at byte %1", where);
        default: return Msg("holds the control byte %1 at byte %2", static_cast<int>(c), where);
    }
}

}  // namespace vadrel
