// The collation's weights and the 64-bit keys that order most texts without
// a full comparison: the weight tables built from the alphabet and sort key,
// the key codes fitted to the texts held, and the keys themselves.
#include <algorithm>
#include <bit>
#include <cstring>

#include "collation/CollatedList.h"
#include "collation/CollationWalk.h"
#include "collation/TextStore.h"
#include "collation/WideCollation.h"

namespace vadrel {

void CollatedList::RebuildWeights() {
    primary_.fill(0);
    secondary_.fill(0);
    tertiary_.fill(0);
    const std::size_t n = alphabet_.size();
    int first = 0, second = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char digit = sortkey_[i];
        if (digit == '1') ++first;
        if (digit == '1' || digit == '2') ++second;
        const auto c = static_cast<unsigned char>(alphabet_[i]);
        if (c == 0) continue;  // code 0 has no weights
        primary_[c] = static_cast<uint8_t>(first);
        secondary_[c] = static_cast<uint8_t>(second);
        tertiary_[c] = static_cast<uint8_t>(i + 1);
    }
    // Key code of every character: a letter is its primary weight in just
    // enough bits for the largest one; a character outside the alphabet is
    // that many zero bits and then its own code. Both kinds then order as the
    // first level orders them (others by code, before every letter), and the
    // codes are prefix-free, so a key's bit string orders like the weights.
    const unsigned width = static_cast<unsigned>(
        std::bit_width(static_cast<unsigned>(std::max(1, static_cast<int>(*std::max_element(primary_.begin(), primary_.end()))))));
    for (int c = 0; c < 256; ++c) {
        if (primary_[c] != 0) {
            keyCode_[c] = primary_[c];
            keyBits_[c] = static_cast<uint8_t>(width);
        } else {
            keyCode_[c] = static_cast<uint16_t>(c);
            keyBits_[c] = static_cast<uint8_t>(width + 8);
        }
    }
    MakeScanTables();
    RefreshKeys();
}

namespace {

// Lengths of an optimal prefix-free code that keeps the order of its n
// symbols (their codes compare like the symbols), for the given weights:
// the best binary tree with the symbols as leaves from left to right, by
// the usual interval recursion with Knuth's bound on the roots.
std::vector<uint8_t> OrderedCodeLengths(const std::vector<double>& w) {
    const std::size_t n = w.size();
    std::vector<double> prefix(n + 1, 0), cost(n * n, 0);
    std::vector<uint16_t> root(n * n, 0);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + w[i];
    for (std::size_t i = 0; i < n; ++i) root[i * n + i] = static_cast<uint16_t>(i);
    for (std::size_t len = 2; len <= n; ++len) {
        for (std::size_t i = 0; i + len <= n; ++i) {
            const std::size_t j = i + len - 1;
            // The left part is i..k, the right part k + 1..j.
            const std::size_t lo = root[i * n + j - 1];
            const std::size_t hi = std::min(j - 1, static_cast<std::size_t>(root[(i + 1) * n + j]));
            double best = -1;
            std::size_t bestK = lo;
            for (std::size_t k = lo; k <= hi; ++k) {
                const double c = cost[i * n + k] + cost[(k + 1) * n + j];
                if (best < 0 || c < best) {
                    best = c;
                    bestK = k;
                }
            }
            cost[i * n + j] = best + prefix[j + 1] - prefix[i];
            root[i * n + j] = static_cast<uint16_t>(bestK);
        }
    }
    std::vector<uint8_t> depth(n, 0);
    // Walk the tree without recursion: (first, last, depth) of each part.
    struct Part {
        std::size_t i, j;
        uint8_t d;
    };
    std::vector<Part> todo{{0, n - 1, 0}};
    while (!todo.empty()) {
        const Part p = todo.back();
        todo.pop_back();
        if (p.i == p.j) {
            depth[p.i] = p.d;
            continue;
        }
        const std::size_t k = root[p.i * n + p.j];
        todo.push_back({p.i, k, static_cast<uint8_t>(p.d + 1)});
        todo.push_back({k + 1, p.j, static_cast<uint8_t>(p.d + 1)});
    }
    return depth;
}

}  // namespace

void CollatedList::FitKeyCodes(const TextSequence& from, int32_t limit) {
    if (wide_) return;  // the keys are the collator's
    // Symbols in first-level order: characters outside the alphabet by
    // code, then the letters by weight.
    std::array<uint16_t, 256> symbol{};
    std::size_t n = 0;
    for (int c = 0; c < 256; ++c)
        if (primary_[c] == 0) symbol[c] = static_cast<uint16_t>(n++);
    const std::size_t letters = n;
    const int maxWeight = *std::max_element(primary_.begin(), primary_.end());
    n += static_cast<std::size_t>(maxWeight);
    for (int c = 0; c < 256; ++c)
        if (primary_[c] != 0) symbol[c] = static_cast<uint16_t>(letters + primary_[c] - 1);
    if (n < 2) return;  // one symbol: nothing to code

    // How often each symbol stands among the first characters, where the
    // keys are made (the padding of short texts included); a few thousand
    // texts evenly spread tell it well enough.
    constexpr int kUnits = 12;
    const int32_t stride = std::max(1, limit / 8192);
    std::vector<double> count(n, 0);
    double total = 0;
    from.ForEachIndexed([&](int32_t i, const TextSlot& t) {
        if (i >= limit || i % stride != 0) return;
        Filtered f(Effective(arena_->Text(t.Ref())), reverse_, skip_);
        for (int k = 0; k < kUnits; ++k) {
            const int c = f.Next();
            count[symbol[c < 0 ? ' ' : c]] += 1;
        }
        total += kUnits;
    });
    // Every symbol keeps some weight, which bounds the longest code; the
    // codes must fit the 16 bits of a key code.
    std::vector<uint8_t> length;
    for (double floor = total / 4096 + 1;; floor *= 4) {
        std::vector<double> w(n);
        for (std::size_t k = 0; k < n; ++k) w[k] = count[k] + floor;
        length = OrderedCodeLengths(w);
        if (*std::max_element(length.begin(), length.end()) <= 16) break;
    }
    // Canonical codes of an ordered tree: each is the previous one plus one,
    // shifted to its own length.
    std::vector<uint16_t> code(n, 0);
    uint32_t next = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0) {
            next = (next + 1);
            if (length[k] > length[k - 1])
                next <<= (length[k] - length[k - 1]);
            else
                next >>= (length[k - 1] - length[k]);
        }
        code[k] = static_cast<uint16_t>(next);
    }
    for (int c = 0; c < 256; ++c) {
        keyCode_[c] = code[symbol[c]];
        keyBits_[c] = length[symbol[c]];
    }
    MakeScanTables();
}

void CollatedList::MakeKeys(TextSequence& seq) const {
    seq.ForEach([&](TextSlot& t) { t.SetKey(KeyOf(arena_->Text(t.Ref()))); });
}

uint64_t CollatedList::KeyOf(std::string_view s) const {
    static_assert(kSlotKeyBits == TextSlot::kKeyBits);
    return LongKeyOf(s) >> (kLongKeyBits - kSlotKeyBits);
}

uint64_t CollatedList::LongKeyOf(std::string_view s) const {
    // The first bits of the coded first-level sequence, padded with spaces
    // for ever as the comparison pads the shorter text. Different keys order
    // two texts at the first level already; equal keys decide nothing.
    if (wide_) return wide_->KeyPrefix(Effective(s), kLongKeyBits);
    uint64_t acc = 0;
    unsigned bits = 0;
    constexpr unsigned kBits = kLongKeyBits;
    if (posEnd_ <= 0 && posBeg_ <= 1 && strBeg_.empty() && strEnd_.size() <= 1 && !reverse_) {
        // The usual profile: one pass that stops at the end mark itself.
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const auto* end = p + s.size();
        const int stop = strEnd_.empty() ? -1 : static_cast<unsigned char>(strEnd_[0]);
        while (p != end && bits < kBits) {
            const unsigned char c = *p++;
            if (c == stop) break;
            const uint32_t e = scan_[c];
            acc = (acc << (e & 0xFF)) | (e >> 8);
            bits += e & 0xFF;
        }
        if (bits < kBits) {
            // The padding: the codes of spaces, as many bits as are missing.
            const unsigned need = kBits - bits;
            acc = (acc << need) | (spaces_ >> (64 - need));
            bits = kBits;
        }
        return acc >> (bits - kBits) & ((uint64_t{1} << kBits) - 1);
    }
    Filtered f(Effective(s), reverse_, skip_);
    while (bits < kBits) {
        int c = f.Next();
        if (c < 0) c = ' ';
        acc = (acc << keyBits_[c]) | keyCode_[c];
        bits += keyBits_[c];
    }
    return acc >> (bits - kBits) & ((uint64_t{1} << kBits) - 1);
}

void CollatedList::MakeScanTables() {
    for (int c = 0; c < 256; ++c) {
        scan_[c] = skip_[c] ? 0 : uint32_t{keyCode_[c]} << 8 | keyBits_[c];
    }
    const unsigned w = keyBits_[' '];
    spaces_ = 0;
    for (unsigned filled = 0; filled < 64; filled += w) {
        const unsigned take = std::min(w, 64 - filled);
        spaces_ |= (uint64_t{keyCode_[' ']} >> (w - take)) << (64 - filled - take);
    }
}

void CollatedList::RefreshKeys() {
    if (!items_) return;
    MakeKeys(*items_);
    OrderMayHaveChanged();
}

}  // namespace vadrel
