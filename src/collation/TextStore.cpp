// The text arena and the block sequence of the collated list.

#include "collation/TextStore.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vadrel {

namespace {

std::size_t PrefixLength(std::size_t n) {
    std::size_t k = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++k;
    }
    return k;
}

}  // namespace

unsigned char* TextArena::NewChunk(std::size_t size) {
    // A ref has room for this many chunks; past them the list is over 4 GiB.
    if (chunks_.size() >= kMaxChunks) throw std::length_error("text list too large");
    chunks_.emplace_back(new unsigned char[size]);
    fill_.push_back(0);
    reserved_ += size;
    return chunks_.back().get();
}

unsigned char* TextArena::ReserveSlowly(std::size_t n, TextRef& ref) {
    const std::size_t need = PrefixLength(n) + n;
    unsigned char* dst;
    if (need > kChunk / 4) {
        // A large text gets a chunk of its own so it does not waste the tail
        // of the current one.
        dst = NewChunk(need);
        ref = static_cast<TextRef>((chunks_.size() - 1) << kOffsetBits);
    } else {
        if (need > left_) {
            cur_ = NewChunk(kChunkBytes);
            left_ = kChunkBytes;
            curIndex_ = chunks_.size() - 1;
        }
        dst = cur_;
        ref = static_cast<TextRef>((curIndex_ << kOffsetBits) | (kChunkBytes - left_));
        cur_ += need;
        left_ -= need;
    }
    while (n >= 0x80) {
        *dst++ = static_cast<unsigned char>(n | 0x80);
        n >>= 7;
    }
    *dst++ = static_cast<unsigned char>(n);
    fill_[ref >> kOffsetBits] = (ref & kOffsetMask) + need;
    used_ += need;
    return dst;
}

void TextArena::Release(TextRef r) { Release(Text(r).size()); }

void TextArena::Release(std::size_t n) { wasted_ += PrefixLength(n) + n; }

void TextArena::Clear() {
    chunks_.clear();
    fill_.clear();
    cur_ = nullptr;
    left_ = 0;
    curIndex_ = 0;
    reserved_ = used_ = wasted_ = 0;
}

std::size_t TextSequence::Search(int32_t i, std::size_t from, std::size_t to) const {
    // Last block whose start is at or before i.
    const uint32_t* base = starts_.data() + from;
    std::size_t n = to - from;
    while (n > 1) {
        const std::size_t half = n / 2;
        base = static_cast<int32_t>(base[half] + base_) <= i ? base + half : base;
        n -= half;
    }
    return static_cast<std::size_t>(base - starts_.data());
}

void TextSequence::RenumberBlocks() const {
    std::size_t k = validStarts_;
    if (k == 0) {
        starts_[0] = 0u - base_;
        k = 1;
    }
    for (const std::size_t n = blocks_.size(); k < n; ++k) starts_[k] = starts_[k - 1] + static_cast<uint32_t>(blocks_[k - 1].size());
    validStarts_ = blocks_.size();
}

void TextSequence::ShiftAfter(std::size_t k, int32_t by) {
    // Either the blocks after k move, or all move through the common base
    // and the ones up to k move back: whichever are fewer.
    uint32_t* s = starts_.data();
    const std::size_t n = starts_.size();
    const auto d = static_cast<uint32_t>(by);
    if (k + 1 < n - k - 1) {
        base_ += d;
        for (std::size_t j = 0; j <= k; ++j) s[j] -= d;
    } else {
        for (std::size_t j = k + 1; j < n; ++j) s[j] += d;
    }
}

void TextSequence::PushBackToNewBlock(TextSlot s) {
    if (blocks_.empty() || blocks_.back().size() >= kMaxBlock) {
        FixStarts();
        blocks_.emplace_back();
        blocks_.back().reserve(kMaxBlock);
        starts_.push_back(static_cast<uint32_t>(size_) - base_);
        heads_.push_back(s);
        validStarts_ = blocks_.size();
    }
    blocks_.back().push_back(s);
    ++size_;
}

void TextSequence::InsertAt(int32_t i, TextSlot s) {
    if (i >= size_) {
        PushBack(s);
        return;
    }
    const std::size_t k = Locate(i);
    // Edits by index come one at a time with lookups between them, so the
    // starts are kept true right away: a shift is cheaper than renumbering.
    Insert({k, static_cast<std::size_t>(i - Start(k))}, s, true);
}

void TextSequence::Insert(Place p, TextSlot s) {
    // Insertions by place with lookups by index between them (a merge)
    // keep the starts true as edits by index do; a run of them without
    // (reading a file) leaves the renumbering to the next lookup.
    const bool renumber = indexUsed_;
    indexUsed_ = false;
    Insert(p, s, renumber);
}

void TextSequence::Insert(Place p, TextSlot s, bool renumber) {
    std::size_t k = p.block, off = p.offset;
    if (blocks_[k].size() >= kMaxBlock) {
        // Split the full block in two halves, each with room to grow a little.
        const bool allTrue = validStarts_ == blocks_.size();
        std::vector<TextSlot> head, tail;
        head.reserve(kMaxBlock / 2 + kGrowth);
        tail.reserve(kMaxBlock / 2 + kGrowth);
        head.assign(blocks_[k].begin(), blocks_[k].begin() + kMaxBlock / 2);
        tail.assign(blocks_[k].begin() + kMaxBlock / 2, blocks_[k].end());
        blocks_[k] = std::move(head);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                       starts_[k] + static_cast<uint32_t>(kMaxBlock / 2));
        heads_.insert(heads_.begin() + static_cast<std::ptrdiff_t>(k) + 1, blocks_[k + 1].front());
        if (allTrue) validStarts_ = blocks_.size();
        if (off >= kMaxBlock / 2) {
            off -= kMaxBlock / 2;
            ++k;
        }
    }
    auto& block = blocks_[k];
    // Grow in small steps: blocks filled by random insertion stay about
    // three quarters full, and doubling would leave the rest of them empty.
    if (block.size() == block.capacity()) block.reserve(std::min(kMaxBlock, block.size() + kGrowth));
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(off), s);
    if (off == 0) heads_[k] = s;
    if (renumber && validStarts_ == blocks_.size())
        ShiftAfter(k, 1);
    else
        StartsChangedFrom(k + 1);
    lastBlock_ = k;
    ++size_;
}

void TextSequence::InsertSorted(const std::vector<std::pair<int32_t, TextSlot>>& slots) {
    if (slots.empty()) return;
    if (blocks_.empty()) {
        for (const auto& item : slots) PushBack(item.second);
        return;
    }
    FixStarts();
    const std::size_t nb = blocks_.size();
    std::vector<std::vector<TextSlot>> out;
    out.reserve(nb + slots.size() / (kMaxBlock / 2) + 1);
    std::size_t j = 0;
    for (std::size_t k = 0; k < nb; ++k) {
        std::vector<TextSlot>& b = blocks_[k];
        const int32_t start = Start(k);
        const auto end = static_cast<int32_t>(start + static_cast<int32_t>(b.size()));
        const bool last = k + 1 == nb;
        std::size_t stop = j;
        while (stop < slots.size() && (last || slots[stop].first < end)) ++stop;
        if (stop == j) {
            out.push_back(std::move(b));
            continue;
        }
        // Blocks about three quarters full, as random insertion leaves them,
        // each with room to grow a little; filled straight from the block
        // and the slots in between.
        const std::size_t total = b.size() + (stop - j);
        const std::size_t pieces = total <= kMaxBlock ? 1 : (total + kMaxBlock * 3 / 4 - 1) / (kMaxBlock * 3 / 4);
        std::size_t taken = 0;
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t count = total * (p + 1) / pieces - total * p / pieces;
            std::vector<TextSlot> piece;
            piece.reserve(std::min(kMaxBlock, count + kGrowth));
            while (piece.size() < count) {
                const std::size_t next =
                    j < stop ? std::min(b.size(), static_cast<std::size_t>(slots[j].first - start)) : b.size();
                if (taken == next && j < stop) {
                    piece.push_back(slots[j++].second);
                } else {
                    const std::size_t n = std::min(next - taken, count - piece.size());
                    piece.insert(piece.end(), b.begin() + static_cast<std::ptrdiff_t>(taken),
                                 b.begin() + static_cast<std::ptrdiff_t>(taken + n));
                    taken += n;
                }
            }
            out.push_back(std::move(piece));
        }
        std::vector<TextSlot>().swap(b);
    }
    blocks_ = std::move(out);
    heads_.resize(blocks_.size());
    RefreshHeads();
    starts_.resize(blocks_.size());
    validStarts_ = 0;
    lastBlock_ = 0;
    size_ += static_cast<int32_t>(slots.size());
    FixStarts();
}

TextSlot TextSequence::EraseAt(int32_t i) {
    const std::size_t k = Locate(i);
    auto& block = blocks_[k];
    const std::size_t off = static_cast<std::size_t>(i - Start(k));
    const TextSlot s = block[off];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(off));
    ShiftAfter(k, -1);  // Locate made all starts true
    if (block.empty()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k));
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(k));
        heads_.erase(heads_.begin() + static_cast<std::ptrdiff_t>(k));
        validStarts_ = blocks_.size();
        lastBlock_ = 0;
        --size_;
        return s;
    }
    if (off == 0) heads_[k] = block.front();
    if (k + 1 < blocks_.size() && block.size() + blocks_[k + 1].size() <= kMaxBlock / 2) {
        // Merge small neighbours so the number of blocks stays bounded.
        block.insert(block.end(), blocks_[k + 1].begin(), blocks_[k + 1].end());
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        heads_.erase(heads_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        validStarts_ = blocks_.size();
    }
    lastBlock_ = 0;
    --size_;
    return s;
}

void TextSequence::Clear() {
    blocks_.clear();
    starts_.clear();
    heads_.clear();
    base_ = 0;
    validStarts_ = 0;
    lastBlock_ = 0;
    size_ = 0;
}

}  // namespace vadrel
