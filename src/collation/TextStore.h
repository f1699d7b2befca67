#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace vadrel {

// Where a text's bytes live in its arena: chunk number in the high bits,
// offset in the chunk in the low ones. The bytes are a length prefix (LEB128)
// followed by the text.
using TextRef = uint32_t;

// Chunked byte arena for the texts of one list. Chunks never move, so refs
// stay valid until Clear or until the owner compacts into a new arena.
class TextArena {
public:
    TextRef Store(std::string_view s);
    std::string_view Text(TextRef r) const {
        const unsigned char* h = chunks_[r >> kOffsetBits].get() + (r & kOffsetMask);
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
    // Marks a text's bytes as no longer used (they stay until compaction).
    void Release(TextRef r);
    void Clear();

    std::size_t Reserved() const { return reserved_; }
    std::size_t Wasted() const { return wasted_; }
    std::size_t Used() const { return used_; }

private:
    static constexpr unsigned kOffsetBits = 20;
    static constexpr std::size_t kChunk = std::size_t{1} << kOffsetBits;
    static constexpr uint32_t kOffsetMask = (uint32_t{1} << kOffsetBits) - 1;
    static constexpr std::size_t kMaxChunks = std::size_t{1} << (32 - kOffsetBits);
    unsigned char* NewChunk(std::size_t size);

    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    unsigned char* cur_ = nullptr;
    std::size_t left_ = 0;
    std::size_t curIndex_ = 0;
    std::size_t reserved_ = 0, used_ = 0, wasted_ = 0;
};

// One entry of the list: where its text is, and a 48-bit prefix of its
// first-level weights that orders like the texts themselves (see Tsrt), so
// most comparisons in a search never touch the text. Packed into ten bytes.
class TextSlot {
public:
    static constexpr unsigned kKeyBits = 48;
    TextSlot() = default;
    TextSlot(TextRef ref, uint64_t key) {
        SetKey(key);
        SetRef(ref);
    }
    uint64_t Key() const {
        uint64_t v;
        std::memcpy(&v, bytes_, sizeof v);  // the ref's first bytes are masked off
        return v & kKeyMask;
    }
    TextRef Ref() const {
        TextRef r;
        std::memcpy(&r, bytes_ + kKeyBytes, sizeof r);
        return r;
    }
    void SetKey(uint64_t key) { std::memcpy(bytes_, &key, kKeyBytes); }
    void SetRef(TextRef ref) { std::memcpy(bytes_ + kKeyBytes, &ref, sizeof ref); }

private:
    static_assert(std::endian::native == std::endian::little, "keys are kept in the low bytes");
    static constexpr std::size_t kKeyBytes = kKeyBits / 8;
    static constexpr uint64_t kKeyMask = (uint64_t{1} << kKeyBits) - 1;
    unsigned char bytes_[kKeyBytes + sizeof(TextRef)];
};

// An indexable sequence of slots stored as blocks of at most kMaxBlock
// entries, with a table of block starts for lookup by index.
class TextSequence {
public:
    int32_t Size() const { return size_; }
    const TextSlot& At(int32_t i) const {
        const std::size_t k = Locate(i);
        return blocks_[k][static_cast<std::size_t>(i - starts_[k])];
    }
    TextSlot& At(int32_t i) {
        const std::size_t k = Locate(i);
        return blocks_[k][static_cast<std::size_t>(i - starts_[k])];
    }
    const TextSlot& Front() const { return blocks_.front().front(); }
    const TextSlot& Back() const { return blocks_.back().back(); }
    // Asks the processor to fetch slot i ahead of its use.
    void Prefetch(int32_t i) const {
        const std::size_t k = Locate(i);
        __builtin_prefetch(&blocks_[k][static_cast<std::size_t>(i - starts_[k])]);
    }
    // The binary search of the sorted insertion: from lo and hi, repeat at
    // least once: mid := (lo + hi) / 2; hi := mid when atOrAfter(slot at
    // mid), else lo := mid; while lo + 1 < hi. Returns hi. Exactly those
    // slots are tested, in that order; the walk only finds them faster, and
    // fetches both possible next slots while the current one is tested.
    template <class Pred> int32_t Bisect(int32_t lo, int32_t hi, Pred&& atOrAfter) const {
        std::size_t kLo = Search(lo, 0, blocks_.size());
        std::size_t kHi = Search(hi, kLo, blocks_.size());
        int32_t mid = (lo + hi) / 2;
        std::size_t k = Search(mid, kLo, kHi + 1);
        while (kLo != kHi) {
            const int32_t m1 = (lo + mid) / 2, m2 = (mid + hi) / 2;
            const std::size_t k1 = Search(m1, kLo, k + 1), k2 = Search(m2, k, kHi + 1);
            __builtin_prefetch(&blocks_[k1][static_cast<std::size_t>(m1 - starts_[k1])]);
            __builtin_prefetch(&blocks_[k2][static_cast<std::size_t>(m2 - starts_[k2])]);
            if (atOrAfter(blocks_[k][static_cast<std::size_t>(mid - starts_[k])])) {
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
        lo -= starts_[kLo];
        hi -= starts_[kLo];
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
        return starts_[kLo] + hi;
    }
    // For a sequence in which `before` holds for a first run of slots and
    // for none after it: the index of the first slot for which it fails.
    // Looks at the first slot of each block, then inside one block.
    template <class Pred> int32_t FirstNotBefore(Pred&& before) const {
        std::size_t k = 0, len = blocks_.size();
        while (len > 0) {
            const std::size_t half = len / 2;
            __builtin_prefetch(blocks_[k + half / 2].data());
            if (const std::size_t right = k + half + 1 + (len - half - 1) / 2; right < blocks_.size())
                __builtin_prefetch(blocks_[right].data());
            if (before(blocks_[k + half].front())) {
                k += half + 1;
                len -= half + 1;
            } else {
                len = half;
            }
        }
        if (k == 0) return 0;  // not even the first slot is before
        const TextSlot* b = blocks_[k - 1].data();
        std::size_t at = 1;  // b[0] is before
        len = blocks_[k - 1].size() - 1;
        while (len > 0) {
            const std::size_t half = len / 2;
            __builtin_prefetch(b + at + half / 2);
            __builtin_prefetch(b + at + half + 1 + (len - half - 1) / 2);
            if (before(b[at + half])) {
                at += half + 1;
                len -= half + 1;
            } else {
                len = half;
            }
        }
        lastBlock_ = at < blocks_[k - 1].size() ? k - 1 : k;
        return starts_[k - 1] + static_cast<int32_t>(at);
    }
    void InsertAt(int32_t i, TextSlot s);
    void PushBack(TextSlot s);
    TextSlot EraseAt(int32_t i);
    void Clear();

    template <class F> void ForEach(F&& f) {
        for (auto& b : blocks_)
            for (auto& s : b) f(s);
    }

private:
    static constexpr std::size_t kMaxBlock = 1024;
    static constexpr std::size_t kGrowth = kMaxBlock / 64;
    // Index of the block that holds entry i.
    std::size_t Locate(int32_t i) const {
        const std::size_t k = lastBlock_;
        if (k < blocks_.size() && starts_[k] <= i && i < starts_[k] + static_cast<int32_t>(blocks_[k].size()))
            return k;
        return lastBlock_ = Search(i, 0, blocks_.size());
    }
    // The block of entry i, knowing that it is one of the blocks [from, to).
    std::size_t Search(int32_t i, std::size_t from, std::size_t to) const;
    void Shift(std::size_t from, int32_t by);

    std::vector<std::vector<TextSlot>> blocks_;
    std::vector<int32_t> starts_;        // starts_[k] = index of blocks_[k][0]
    mutable std::size_t lastBlock_ = 0;  // lookup cache for runs of nearby indices
    int32_t size_ = 0;
};

}  // namespace vadrel
