#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vadrel {

// Where a text's bytes live: a pointer to a length prefix (LEB128) followed by
// the bytes. Eight bytes per text in the list, no heap block of its own.
using TextHandle = const unsigned char*;

// Chunked byte arena for the texts of one list. Chunks never move, so handles
// stay valid until Clear or until the owner compacts into a new arena.
class TextArena {
public:
    TextHandle Store(std::string_view s);
    static std::string_view Text(TextHandle h);
    // Marks a text's bytes as no longer used (they stay until compaction).
    void Release(TextHandle h);
    void Clear();

    std::size_t Reserved() const { return reserved_; }
    std::size_t Wasted() const { return wasted_; }
    std::size_t Used() const { return used_; }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    unsigned char* cur_ = nullptr;
    std::size_t left_ = 0;
    std::size_t reserved_ = 0, used_ = 0, wasted_ = 0;
};

// An indexable sequence of handles stored as blocks of at most kMaxBlock
// entries, with a table of block starts for lookup by index.
class TextSequence {
public:
    int32_t Size() const { return size_; }
    TextHandle At(int32_t i) const;
    void Set(int32_t i, TextHandle h);
    void InsertAt(int32_t i, TextHandle h);
    void PushBack(TextHandle h);
    TextHandle EraseAt(int32_t i);
    void Clear();

    template <class F> void ForEach(F&& f) {
        for (auto& b : blocks_)
            for (auto& h : b) f(h);
    }

private:
    static constexpr std::size_t kMaxBlock = 1024;
    // Index of the block that holds entry i; fixes the start table first.
    std::size_t Locate(int32_t i) const;
    void FixStarts() const;

    std::vector<std::vector<TextHandle>> blocks_;
    mutable std::vector<int32_t> starts_;  // starts_[k] = index of blocks_[k][0]
    mutable std::size_t validFrom_ = 0;    // starts_ is right below this block
    mutable std::size_t lastBlock_ = 0;    // lookup cache for runs of nearby indices
    int32_t size_ = 0;
};

}  // namespace vadrel
