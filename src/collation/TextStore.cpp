#include "collation/TextStore.h"

#include <algorithm>
#include <cstring>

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

TextHandle TextArena::Store(std::string_view s) {
    const std::size_t need = PrefixLength(s.size()) + s.size();
    unsigned char* dst;
    if (need > kChunk / 4) {
        // A large text gets a chunk of its own so it does not waste the tail
        // of the current one.
        chunks_.emplace_back(new unsigned char[need]);
        dst = chunks_.back().get();
        reserved_ += need;
    } else {
        if (need > left_) {
            chunks_.emplace_back(new unsigned char[kChunk]);
            cur_ = chunks_.back().get();
            left_ = kChunk;
            reserved_ += kChunk;
        }
        dst = cur_;
        cur_ += need;
        left_ -= need;
    }
    unsigned char* p = dst;
    std::size_t n = s.size();
    while (n >= 0x80) {
        *p++ = static_cast<unsigned char>(n | 0x80);
        n >>= 7;
    }
    *p++ = static_cast<unsigned char>(n);
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    used_ += need;
    return dst;
}

std::string_view TextArena::Text(TextHandle h) {
    std::size_t n = 0;
    int shift = 0;
    unsigned char b;
    do {
        b = *h++;
        n |= std::size_t{b & 0x7Fu} << shift;
        shift += 7;
    } while (b & 0x80);
    return {reinterpret_cast<const char*>(h), n};
}

void TextArena::Release(TextHandle h) {
    const std::size_t n = Text(h).size();
    wasted_ += PrefixLength(n) + n;
}

void TextArena::Clear() {
    chunks_.clear();
    cur_ = nullptr;
    left_ = 0;
    reserved_ = used_ = wasted_ = 0;
}

void TextSequence::FixStarts() const {
    if (validFrom_ >= blocks_.size()) return;
    starts_.resize(blocks_.size());
    int32_t at = validFrom_ == 0 ? 0 : starts_[validFrom_ - 1] + static_cast<int32_t>(blocks_[validFrom_ - 1].size());
    for (std::size_t k = validFrom_; k < blocks_.size(); ++k) {
        starts_[k] = at;
        at += static_cast<int32_t>(blocks_[k].size());
    }
    validFrom_ = blocks_.size();
}

std::size_t TextSequence::Locate(int32_t i) const {
    FixStarts();
    auto inBlock = [&](std::size_t k) {
        return k < blocks_.size() && starts_[k] <= i && i < starts_[k] + static_cast<int32_t>(blocks_[k].size());
    };
    if (inBlock(lastBlock_)) return lastBlock_;
    if (inBlock(lastBlock_ + 1)) return lastBlock_ = lastBlock_ + 1;
    auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
    lastBlock_ = static_cast<std::size_t>(it - starts_.begin()) - 1;
    return lastBlock_;
}

TextHandle TextSequence::At(int32_t i) const {
    const std::size_t k = Locate(i);
    return blocks_[k][static_cast<std::size_t>(i - starts_[k])];
}

void TextSequence::Set(int32_t i, TextHandle h) {
    const std::size_t k = Locate(i);
    blocks_[k][static_cast<std::size_t>(i - starts_[k])] = h;
}

void TextSequence::PushBack(TextHandle h) {
    if (blocks_.empty() || blocks_.back().size() >= kMaxBlock) {
        blocks_.emplace_back();
        blocks_.back().reserve(kMaxBlock);
    }
    blocks_.back().push_back(h);
    validFrom_ = std::min(validFrom_, blocks_.size() - 1);
    ++size_;
}

void TextSequence::InsertAt(int32_t i, TextHandle h) {
    if (i >= size_) {
        PushBack(h);
        return;
    }
    const std::size_t located = Locate(i);  // leaves every start valid
    std::size_t k = located;
    std::size_t off = static_cast<std::size_t>(i - starts_[k]);
    if (blocks_[k].size() >= kMaxBlock) {
        // Split the full block in two halves.
        std::vector<TextHandle> tail;
        tail.reserve(kMaxBlock);
        tail.assign(blocks_[k].begin() + kMaxBlock / 2, blocks_[k].end());
        blocks_[k].resize(kMaxBlock / 2);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(k) + 1, 0);
        if (off >= kMaxBlock / 2) {
            off -= kMaxBlock / 2;
            ++k;
        }
    }
    blocks_[k].insert(blocks_[k].begin() + static_cast<std::ptrdiff_t>(off), h);
    validFrom_ = located + 1;
    ++size_;
}

TextHandle TextSequence::EraseAt(int32_t i) {
    const std::size_t k = Locate(i);  // leaves every start valid
    auto& block = blocks_[k];
    const std::size_t off = static_cast<std::size_t>(i - starts_[k]);
    TextHandle h = block[off];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(off));
    validFrom_ = k + 1;
    if (block.empty()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k));
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(k));
        validFrom_ = k;
    } else if (k + 1 < blocks_.size() && block.size() + blocks_[k + 1].size() <= kMaxBlock / 2) {
        // Merge small neighbours so the number of blocks stays bounded.
        block.insert(block.end(), blocks_[k + 1].begin(), blocks_[k + 1].end());
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    }
    --size_;
    return h;
}

void TextSequence::Clear() {
    blocks_.clear();
    starts_.clear();
    validFrom_ = 0;
    lastBlock_ = 0;
    size_ = 0;
}

}  // namespace vadrel
