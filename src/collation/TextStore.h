// How the collated list stores its texts: an arena of chunks that holds the
// bytes, slots that pair each text with its key, and the sequence of blocks
// of slots that makes inserting into a long list cheap. Private to the list;
// nothing outside this folder uses it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vadrel {

// The first occurrence of the k bytes at needle (k >= 1) in the n bytes at
// hay, or null. Where the first and the last byte of the needle both stand
// in place is tested for 16 places at once; only those are compared whole.
inline const unsigned char* FindBytes(const unsigned char* hay, std::size_t n, const unsigned char* needle,
                                      std::size_t k) {
    if (k > n) return nullptr;
    if (k == 1) return static_cast<const unsigned char*>(std::memchr(hay, needle[0], n));
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(static_cast<char>(needle[0]));
    const __m128i last = _mm_set1_epi8(static_cast<char>(needle[k - 1]));
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + k - 1));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (k == 2 || std::memcmp(hay + at + 1, needle + 1, k - 2) == 0) return hay + at;
            mask &= mask - 1;
        }
    }
#endif
    const void* rest = ::memmem(hay + i, n - i, needle, k);
    return static_cast<const unsigned char*>(rest);
}

// Where a text's bytes live in its arena: chunk number in the high bits,
// offset in the chunk in the low ones, kTextRefBits in all. The bytes are a
// length prefix (LEB128) followed by the text.
using TextRef = uint32_t;
inline constexpr unsigned kTextRefBits = 30;

// Chunked byte arena for the texts of one list. Chunks never move, so refs
// stay valid until Clear or until the owner compacts into a new arena.
class TextArena {
public:
    // The table of chunks never moves, so a text may be read on one thread
    // while another stores new ones.
    TextArena() { chunks_.reserve(kMaxChunks); }
    TextRef Store(std::string_view s) {
        TextRef ref;
        unsigned char* p = Reserve(s.size(), ref);
        if (!s.empty()) std::memcpy(p, s.data(), s.size());
        return ref;
    }
    // Stores the text a + sep + b without making it first.
    TextRef Store(std::string_view a, char sep, std::string_view b) {
        TextRef ref;
        unsigned char* p = Reserve(a.size() + 1 + b.size(), ref);
        if (!a.empty()) std::memcpy(p, a.data(), a.size());
        p[a.size()] = static_cast<unsigned char>(sep);
        if (!b.empty()) std::memcpy(p + a.size() + 1, b.data(), b.size());
        return ref;
    }
    std::string_view Text(TextRef r) const {
        // Through data(): another thread may be storing meanwhile (see the
        // constructor), and the table's size is that thread's to change.
        const unsigned char* h = chunks_.data()[r >> kOffsetBits].get() + (r & kOffsetMask);
        std::size_t n = *h++;
        if (n & 0x80) {
            n &= 0x7F;
            int shift = 7;
            unsigned char b;
            do {
                b = *h++;
                n |= std::size_t{b & 0x7Fu} << shift;
                shift += 7;
            } while (b & 0x80);
        }
        return {reinterpret_cast<const char*>(h), n};
    }
    // Asks the processor to fetch the start of a text ahead of its use.
    void Prefetch(TextRef r) const { __builtin_prefetch(chunks_.data()[r >> kOffsetBits].get() + (r & kOffsetMask)); }
    // Marks a text's bytes as no longer used (they stay until compaction).
    void Release(TextRef r);
    // The same for a text known to be n bytes long, without reading it.
    void Release(std::size_t n);
    // Calls f(ref) for every stored text whose bytes contain needle (not
    // empty), released ones included, chunk by chunk in storing order; the
    // bytes are searched a whole chunk at a time. Stops when f returns false.
    template <class F> void ForEachContaining(std::string_view needle, F&& f) const;
    void Clear();

    std::size_t Reserved() const { return reserved_; }
    std::size_t Wasted() const { return wasted_; }
    std::size_t Used() const { return used_; }

private:
    static constexpr unsigned kOffsetBits = 20;
    static constexpr std::size_t kChunk = std::size_t{1} << kOffsetBits;
    // The bytes of a shared chunk: a little less than its offsets reach, so
    // that the block the allocator maps for it, its header included, ends
    // at a page boundary instead of just past one.
    static constexpr std::size_t kChunkBytes = kChunk - 64;
    static constexpr uint32_t kOffsetMask = (uint32_t{1} << kOffsetBits) - 1;
    static constexpr std::size_t kMaxChunks = std::size_t{1} << (kTextRefBits - kOffsetBits);
    unsigned char* NewChunk(std::size_t size);
    // Room for a text of n bytes and its length prefix; returns where the
    // text's bytes go and sets ref.
    unsigned char* Reserve(std::size_t n, TextRef& ref) {
        if (n < 0x80 && n + 1 <= left_) [[likely]] {
            // A short text in the current chunk: one byte of length.
            unsigned char* dst = cur_;
            ref = static_cast<TextRef>((curIndex_ << kOffsetBits) | (kChunkBytes - left_));
            cur_ += n + 1;
            left_ -= n + 1;
            *dst = static_cast<unsigned char>(n);
            fill_[curIndex_] = kChunkBytes - left_;
            used_ += n + 1;
            return dst + 1;
        }
        return ReserveSlowly(n, ref);
    }
    unsigned char* ReserveSlowly(std::size_t n, TextRef& ref);

    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    std::vector<std::size_t> fill_;  // bytes stored in each chunk
    unsigned char* cur_ = nullptr;
    std::size_t left_ = 0;
    std::size_t curIndex_ = 0;
    std::size_t reserved_ = 0, used_ = 0, wasted_ = 0;
};

template <class F> void TextArena::ForEachContaining(std::string_view needle, F&& f) const {
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        const unsigned char* base = chunks_[c].get();
        const std::size_t end = fill_[c];
        std::size_t record = 0;  // a text's length prefix at or before every hit
        std::size_t from = 0;
        while (from < end) {
            const unsigned char* hit = FindBytes(base + from, end - from,
                                                 reinterpret_cast<const unsigned char*>(needle.data()), needle.size());
            if (hit == nullptr) break;
            const auto at = static_cast<std::size_t>(hit - base);
            // Walk the texts up to the one the hit starts in.
            std::string_view text;
            for (;;) {
                text = Text(static_cast<TextRef>((c << kOffsetBits) | record));
                const auto textEnd = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(text.data()) - base) + text.size();
                if (at < textEnd) break;
                record = textEnd;
            }
            const auto textBegin = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(text.data()) - base);
            const std::size_t textEnd = textBegin + text.size();
            if (at >= textBegin && at + needle.size() <= textEnd) {
                // Found in this text: go on after it.
                if (!f(static_cast<TextRef>((c << kOffsetBits) | record))) return;
                from = textEnd;
            } else {
                // The hit runs over a length prefix or into the next text.
                from = at + 1;
            }
        }
    }
}

class FullBlocksIterator;

// One entry of the list: where its text is, and a 34-bit prefix of its
// first-level weights that orders like the texts themselves (see CollatedList), so
// most comparisons in a search never touch the text. Packed into eight
// bytes, the key above the ref.
class TextSlot {
public:
    static constexpr unsigned kKeyBits = 34;
    static constexpr unsigned kRefBits = kTextRefBits;
    TextSlot() = default;
    TextSlot(TextRef ref, uint64_t key) : bits_((key & kKeyMask) << kRefBits | ref) {}
    uint64_t Key() const { return bits_ >> kRefBits; }
    TextRef Ref() const { return static_cast<TextRef>(bits_ & kRefMask); }
    void SetKey(uint64_t key) { bits_ = (key & kKeyMask) << kRefBits | (bits_ & kRefMask); }
    void SetRef(TextRef ref) { bits_ = (bits_ & ~kRefMask) | ref; }

private:
    static_assert(kKeyBits + kRefBits == 64);
    static constexpr uint64_t kKeyMask = (uint64_t{1} << kKeyBits) - 1;
    static constexpr uint64_t kRefMask = (uint64_t{1} << kRefBits) - 1;
    uint64_t bits_ = 0;
};

// An indexable sequence of slots stored as blocks of at most kMaxBlock
// entries, with a table of block starts for lookup by index. A run of
// insertions by place with no lookup between them (the sorted Add while a
// file is read) leaves the table to be renumbered at the next lookup instead
// of shifting it each time.
class TextSequence {
public:
    // The gap before slot `offset` of block `block`; the offset may be the
    // block's size.
    struct Place {
        std::size_t block = 0, offset = 0;
    };

    int32_t Size() const { return size_; }
    const TextSlot& At(int32_t i) const {
        const std::size_t k = Locate(i);
        return blocks_[k][static_cast<std::size_t>(i - Start(k))];
    }
    void Set(int32_t i, TextSlot s) {
        const std::size_t k = Locate(i);
        const auto off = static_cast<std::size_t>(i - Start(k));
        blocks_[k][off] = s;
        if (off == 0) heads_[k] = s;
    }
    const TextSlot& Front() const { return blocks_.front().front(); }
    const TextSlot& Back() const { return blocks_.back().back(); }
    // Asks the processor to fetch slot i ahead of its use.
    void Prefetch(int32_t i) const {
        const std::size_t k = Locate(i);
        __builtin_prefetch(&blocks_[k][static_cast<std::size_t>(i - Start(k))]);
    }
    // The binary search of the sorted insertion: from lo and hi, repeat at
    // least once: mid := (lo + hi) / 2; hi := mid when atOrAfter(slot at
    // mid), else lo := mid; while lo + 1 < hi. Returns hi. Exactly those
    // slots are tested, in that order; the walk only finds them faster, and
    // fetches both possible next slots while the current one is tested.
    template <class Pred> int32_t Bisect(int32_t lo, int32_t hi, Pred&& atOrAfter) const {
        FixStarts();
        std::size_t kLo = Search(lo, 0, blocks_.size());
        std::size_t kHi = Search(hi, kLo, blocks_.size());
        int32_t mid = (lo + hi) / 2;
        std::size_t k = Search(mid, kLo, kHi + 1);
        while (kLo != kHi) {
            const int32_t m1 = (lo + mid) / 2, m2 = (mid + hi) / 2;
            const std::size_t k1 = Search(m1, kLo, k + 1), k2 = Search(m2, k, kHi + 1);
            __builtin_prefetch(&blocks_[k1][static_cast<std::size_t>(m1 - Start(k1))]);
            __builtin_prefetch(&blocks_[k2][static_cast<std::size_t>(m2 - Start(k2))]);
            if (atOrAfter(blocks_[k][static_cast<std::size_t>(mid - Start(k))])) {
                hi = mid;
                kHi = k;
                mid = m1;
                k = k1;
            } else {
                lo = mid;
                kLo = k;
                mid = m2;
                k = k2;
            }
            if (lo + 1 >= hi) {
                lastBlock_ = kHi;
                return hi;
            }
        }
        // Both ends in one block: index it directly.
        const TextSlot* p = blocks_[kLo].data();
        lo -= Start(kLo);
        hi -= Start(kLo);
        do {
            mid = (lo + hi) / 2;
            __builtin_prefetch(p + (lo + mid) / 2);
            __builtin_prefetch(p + (mid + hi) / 2);
            if (atOrAfter(p[mid]))
                hi = mid;
            else
                lo = mid;
        } while (lo + 1 < hi);
        lastBlock_ = kLo;
        return Start(kLo) + hi;
    }
    // For a sequence in which `before` holds for a first run of slots and
    // for none after it: the place right before the first slot for which it
    // fails ({0, 0} when it fails for the first slot, the end of the last
    // block when it holds for all). Looks at the first slot of each block
    // (through a copy of it), then inside one block.
    template <class Pred> Place FirstNotBefore(Pred&& before) const {
        return FirstNotBefore(before, [](const TextSlot*, std::size_t) {});
    }
    // The same; near its end, the search inside the block hands the few
    // slots left to ahead(first, n), which may fetch what it will need.
    template <class Pred, class Ahead> Place FirstNotBefore(Pred&& before, Ahead&& ahead) const {
        // The block heads lie side by side, so this part stays in the cache.
        const std::size_t k = PartitionPoint(heads_.data(), heads_.size(), before, [](const TextSlot*, std::size_t) {});
        if (k == 0) return {};
        const std::vector<TextSlot>& b = blocks_[k - 1];
        return {k - 1, 1 + PartitionPoint(b.data() + 1, b.size() - 1, before, ahead)};  // b[0] is before
    }
    // The same for a search that goes on from an earlier one: `before`
    // holds for every slot ahead of `from`. It looks at the next few slots
    // one by one, then at 1, 2, 4, ... slots (or blocks) from there before
    // it halves, so a run of searches for places close together reads the
    // blocks about in order.
    template <class Pred> Place FirstNotBeforeFrom(Place from, Pred&& before) const {
        const std::size_t nb = blocks_.size();
        if (from.block >= nb) return from;
        const std::vector<TextSlot>& v = blocks_[from.block];
        if (from.offset < v.size() && !before(v.back())) {
            const TextSlot* a = v.data() + from.offset;
            const std::size_t n = v.size() - from.offset, near = std::min(n, kNearSlots);
            for (std::size_t i = 0; i < near; ++i)
                if (!before(a[i])) return {from.block, from.offset + i};
            return {from.block, from.offset + near + Gallop(a + near, n - near, before)};
        }
        // The rest of this block is before: the place is in the last block
        // whose head is before.
        const std::size_t k = from.block + 1 + Gallop(heads_.data() + from.block + 1, nb - from.block - 1, before);
        if (k - 1 == from.block) return {from.block, v.size()};
        const std::vector<TextSlot>& w = blocks_[k - 1];
        return {k - 1, 1 + Gallop(w.data() + 1, w.size() - 1, before)};
    }
    // The slot right after a place, null at the end.
    const TextSlot* After(Place p) const {
        if (p.block >= blocks_.size()) return nullptr;
        if (p.offset < blocks_[p.block].size()) return &blocks_[p.block][p.offset];
        return p.block + 1 < blocks_.size() ? &blocks_[p.block + 1][0] : nullptr;
    }
    // The place after the slot that After(p) gives.
    Place Next(Place p) const {
        return p.offset < blocks_[p.block].size() ? Place{p.block, p.offset + 1} : Place{p.block + 1, 1};
    }
    // The index of the slot after a place.
    int32_t IndexOf(Place p) const {
        FixStarts();
        return blocks_.empty() ? 0 : Start(p.block) + static_cast<int32_t>(p.offset);
    }
    // The same while the starts are known to be current (IndexOf was
    // called after the last change): writes nothing, so threads may share it.
    int32_t IndexOfCurrent(Place p) const {
        return blocks_.empty() ? 0 : Start(p.block) + static_cast<int32_t>(p.offset);
    }
    void InsertAt(int32_t i, TextSlot s);
    // Inserts each slot before the one at its index in the sequence as it
    // was (the size appends); the indices do not decrease, and slots at one
    // index keep the order given. One pass over the blocks it touches.
    void InsertSorted(const std::vector<std::pair<int32_t, TextSlot>>& slots);
    // Inserts at a place of a sequence that is not empty.
    void Insert(Place p, TextSlot s);
    void PushBack(TextSlot s) {
        if (!blocks_.empty() && blocks_.back().size() < kMaxBlock) [[likely]] {
            blocks_.back().push_back(s);
            ++size_;
            return;
        }
        PushBackToNewBlock(s);
    }
    TextSlot EraseAt(int32_t i);
    void Clear();

    template <class F> void ForEach(F&& f) {
        ForEachInBlocks(0, blocks_.size(), f);
        RefreshHeads();
    }
    // f(slot) for the slots of blocks [first, end), which f may change but
    // not reorder; the blocks' heads are then out of date until
    // RefreshHeads. Calls on different blocks may run at the same time.
    template <class F> void ForEachInBlocks(std::size_t first, std::size_t end, F&& f) {
        for (std::size_t k = first; k < end; ++k)
            for (auto& s : blocks_[k]) f(s);
    }
    void RefreshHeads() {
        for (std::size_t k = 0; k < blocks_.size(); ++k) heads_[k] = blocks_[k].front();
    }
    std::size_t BlockCount() const { return blocks_.size(); }
    std::size_t BlockSize(std::size_t k) const { return blocks_[k].size(); }
    // The slots of block k; they stay where they are while slots are only
    // appended to later blocks.
    TextSlot* BlockData(std::size_t k) { return blocks_[k].data(); }
    // The size of a full block: appending starts a new one after it.
    static constexpr std::size_t kFullBlock = 512;
    // f(index, slot) for every slot in order.
    template <class F> void ForEachIndexed(F&& f) const {
        int32_t i = 0;
        for (const auto& b : blocks_)
            for (const auto& s : b) f(i++, s);
    }
    // Sorts the slots of a sequence made by PushBack alone (every block but
    // the last one full) by less, in place: first into `buckets` runs by
    // bucket(slot), which must order slots as less does where they differ,
    // then each run by less.
    template <class Bucket, class Less> void Sort(Bucket&& bucket, uint32_t buckets, Less&& less);
    // The slots of a sequence made by PushBack alone, as one array that the
    // caller may reorder in place; RefreshHeads afterwards.
    FullBlocksIterator FullBlocks();

private:
    // The first of the n slots at a for which `before` fails, where it holds
    // for a first run of them and for none after. The halving does not
    // branch on the outcome, which a processor could not predict anyway;
    // both slots the next step may test are fetched ahead instead.
    template <class Pred, class Ahead>
    static std::size_t PartitionPoint(const TextSlot* a, std::size_t n, Pred& before, Ahead&& ahead) {
        if (n == 0) return 0;
        const TextSlot* base = a;
        bool told = false;
        while (n > 1) {
            if (n <= kAheadSlots && !told) {
                ahead(base, n);
                told = true;
            }
            const std::size_t half = n / 2, next = (n - half) / 2;
            __builtin_prefetch(base + next);
            __builtin_prefetch(base + half + next);
            base += half * static_cast<std::size_t>(before(base[half]));
            n -= half;
        }
        return static_cast<std::size_t>(base - a) + static_cast<std::size_t>(before(*base));
    }

    // The same as PartitionPoint, looking at the slots 0, 1, 3, 7, ... first.
    template <class Pred> static std::size_t Gallop(const TextSlot* a, std::size_t n, Pred& before) {
        std::size_t start = 0, bound = 1;
        while (bound <= n && before(a[bound - 1])) {
            start = bound;
            bound = 2 * bound + 1;
        }
        const std::size_t end = std::min(bound, n);
        return start + PartitionPoint(a + start, end - start, before, [](const TextSlot*, std::size_t) {});
    }

    static constexpr std::size_t kMaxBlock = kFullBlock;
    // Slots left when a search inside a block says what it will look at.
    static constexpr std::size_t kAheadSlots = 16;
    // Slots that a search going on from an earlier one looks at one by one.
    static constexpr std::size_t kNearSlots = 16;
    static constexpr std::size_t kGrowth = kMaxBlock / 64;
    // Index of the block that holds entry i.
    std::size_t Locate(int32_t i) const {
        FixStarts();
        const std::size_t k = lastBlock_;
        if (k < blocks_.size() && Start(k) <= i && i < Start(k) + static_cast<int32_t>(blocks_[k].size()))
            return k;
        return lastBlock_ = Search(i, 0, blocks_.size());
    }
    // The block of entry i, knowing that it is one of the blocks [from, to).
    std::size_t Search(int32_t i, std::size_t from, std::size_t to) const;
    // Makes every block start true again.
    void FixStarts() const {
        indexUsed_ = true;
        if (validStarts_ < blocks_.size()) RenumberBlocks();
    }
    void RenumberBlocks() const;
    // The start of block k and all after it may have changed.
    void StartsChangedFrom(std::size_t k) { validStarts_ = std::min(validStarts_, k); }
    int32_t Start(std::size_t k) const { return static_cast<int32_t>(starts_[k] + base_); }
    // Moves the starts of the blocks after k, when all are true.
    void ShiftAfter(std::size_t k, int32_t by);
    void Insert(Place p, TextSlot s, bool renumber);
    void PushBackToNewBlock(TextSlot s);

    std::vector<std::vector<TextSlot>> blocks_;
    std::vector<TextSlot> heads_;        // heads_[k] = blocks_[k][0]
    // starts_[k] + base_ = index of blocks_[k][0], for k < validStarts_;
    // unsigned, so that the sum may wrap.
    mutable std::vector<uint32_t> starts_;
    uint32_t base_ = 0;
    mutable std::size_t validStarts_ = 0;
    // Whether an index was looked up since the last insertion by place.
    mutable bool indexUsed_ = true;
    mutable std::size_t lastBlock_ = 0;  // lookup cache for runs of nearby indices
    int32_t size_ = 0;
};

// Walks the slots of a sequence whose blocks are all full but the last one,
// as one array.
class FullBlocksIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TextSlot;
    using difference_type = std::ptrdiff_t;
    using pointer = TextSlot*;
    using reference = TextSlot&;
    static constexpr unsigned kShift = 9;  // log2 of a full block's size
    static constexpr difference_type kMask = (difference_type{1} << kShift) - 1;

    FullBlocksIterator() = default;
    FullBlocksIterator(std::vector<TextSlot>* blocks, difference_type i) : blocks_(blocks), i_(i) {}
    reference operator*() const { return blocks_[i_ >> kShift][static_cast<std::size_t>(i_ & kMask)]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type d) const { return *(*this + d); }
    FullBlocksIterator& operator++() { ++i_; return *this; }
    FullBlocksIterator operator++(int) { auto t = *this; ++i_; return t; }
    FullBlocksIterator& operator--() { --i_; return *this; }
    FullBlocksIterator operator--(int) { auto t = *this; --i_; return t; }
    FullBlocksIterator& operator+=(difference_type d) { i_ += d; return *this; }
    FullBlocksIterator& operator-=(difference_type d) { i_ -= d; return *this; }
    friend FullBlocksIterator operator+(FullBlocksIterator a, difference_type d) { return a += d; }
    friend FullBlocksIterator operator+(difference_type d, FullBlocksIterator a) { return a += d; }
    friend FullBlocksIterator operator-(FullBlocksIterator a, difference_type d) { return a -= d; }
    friend difference_type operator-(const FullBlocksIterator& a, const FullBlocksIterator& b) { return a.i_ - b.i_; }
    friend bool operator==(const FullBlocksIterator& a, const FullBlocksIterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const FullBlocksIterator& a, const FullBlocksIterator& b) { return a.i_ <=> b.i_; }

private:
    std::vector<TextSlot>* blocks_ = nullptr;
    difference_type i_ = 0;
};

inline FullBlocksIterator TextSequence::FullBlocks() {
    static_assert(std::size_t{1} << FullBlocksIterator::kShift == kMaxBlock);
    for (std::size_t k = 0; k + 1 < blocks_.size(); ++k)
        if (blocks_[k].size() != kMaxBlock) throw std::logic_error("TextSequence::FullBlocks needs full blocks");
    return FullBlocksIterator(blocks_.data(), 0);
}

template <class Bucket, class Less> void TextSequence::Sort(Bucket&& bucket, uint32_t buckets, Less&& less) {
    static_assert(std::size_t{1} << FullBlocksIterator::kShift == kMaxBlock);
    for (std::size_t k = 0; k + 1 < blocks_.size(); ++k)
        if (blocks_[k].size() != kMaxBlock) throw std::logic_error("TextSequence::Sort needs full blocks");
    const FullBlocksIterator a(blocks_.data(), 0);
    // The runs in place: each slot is swapped straight to the next free
    // place of its run.
    std::vector<uint32_t> next(buckets + 1, 0), end(buckets, 0);
    for (int32_t i = 0; i < size_; ++i) ++next[bucket(a[i]) + 1];
    for (uint32_t b = 0; b < buckets; ++b) {
        next[b + 1] += next[b];
        end[b] = next[b + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) {
        while (next[b] < end[b]) {
            TextSlot v = a[next[b]];
            for (uint32_t d = bucket(v); d != b; d = bucket(v)) std::swap(v, a[next[d]++]);
            a[next[b]++] = v;
        }
    }
    uint32_t from = 0;
    for (uint32_t b = 0; b < buckets; ++b) {
        if (end[b] - from > 1) std::sort(a + from, a + end[b], less);
        from = end[b];
    }
    RefreshHeads();
}

}  // namespace vadrel
