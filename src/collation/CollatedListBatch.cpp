// Locating a merge's batch of texts in the list: ranking them by key,
// finding where each part of the sorted batch falls, and writing the
// changes into the list in one pass.
#include <algorithm>
#include <cstring>
#include <utility>

#include "collation/CollatedList.h"
#include "collation/TextStore.h"
#include "collation/TwoThreads.h"

namespace vadrel {

bool CollatedList::Rank(const std::vector<std::string_view>& texts, Located& out) const {
    if (decreasing_ || !IsSorted()) return false;
    using Item = Located::Item;
    const std::size_t m = texts.size();
    std::size_t total = 0;
    for (const std::string_view t : texts) total += t.size();
    if (total > UINT32_MAX) return false;
    const bool parts = ComparesByParts();
    // Texts that are surely equal: the same bytes, or there the same bytes
    // before their TABs.
    const auto same = [&](std::string_view a, std::string_view b) {
        if (a == b) return true;
        if (!parts) return false;
        return a.substr(0, a.find('\t')) == b.substr(0, b.find('\t'));
    };
    // Long batches are worked on by two threads at once.
    const bool shared = m >= kSharedBatch;
    std::vector<Item>& items = out.items;
    items.resize(m);
    const auto keyTexts = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            items[i] = {LongKeyOf(texts[i]), static_cast<int32_t>(i), static_cast<uint32_t>(texts[i].size())};
    };
    if (shared)
        Together([&] { keyTexts(0, m / 2); }, [&] { keyTexts(m / 2, m); });
    else
        keyTexts(0, m);
    // Keys that differ order the texts; ties need the texts, which are
    // copied side by side in this order first (fetched a few ahead), so
    // that everything after reads them in order.
    const auto sortByKey = [&] {
        // By key, equal keys in index order: three stable passes over
        // 16 bits each, the lowest first.
        std::vector<Item> other(m);
        std::vector<uint32_t> count(std::size_t{1} << 16);
        for (unsigned shift = 0; shift < kLongKeyBits; shift += 16) {
            std::fill(count.begin(), count.end(), 0u);
            for (const Item& it : items) ++count[(it.key >> shift) & 0xFFFF];
            uint32_t sum = 0;
            for (uint32_t& c : count) sum += std::exchange(c, sum);
            for (const Item& it : items) other[count[(it.key >> shift) & 0xFFFF]++] = it;
            items.swap(other);
        }
    };
    // Memory touched for the first time costs about as much as the work
    // done in it: a long batch has the other thread clear what the copy and
    // the classes fill while this one sorts.
    const auto makeRoom = [&] {
        out.bytes.reset(new char[std::max<std::size_t>(total, 1)]);
        if (shared) std::memset(out.bytes.get(), 0, total);
        out.rank.resize(m);
        // Room for as many classes as texts; cut to the classes found.
        out.classAt.resize(m + 1);
        out.less.resize(m);
        out.notAfter.resize(m);
    };
    if (shared) {
        Together(sortByKey, makeRoom);
    } else {
        sortByKey();
        makeRoom();
    }
    // The texts are copied side by side in key order; then equal long keys
    // are settled by the texts, unless these are surely equal (a source met
    // again); then the classes: runs of texts that compare equal. A long
    // batch is cut in two where the key changes, one half for each thread;
    // each half writes its class starts from the start of its own part of
    // classAt.
    std::vector<uint32_t>& off = out.off;
    off.resize(m);
    for (uint32_t k = 0, at = 0; k < m; at += items[k++].size) off[k] = at;
    char* const base = out.bytes.get();
    const auto sorted = [&](std::size_t k) { return out.Sorted(k); };
    const auto arrange = [&](std::size_t from, std::size_t to) {
        constexpr std::size_t kAhead = 8;
        for (std::size_t k = from; k < to; ++k) {
            if (k + kAhead < to) __builtin_prefetch(texts[static_cast<std::size_t>(items[k + kAhead].i)].data());
            const std::string_view t = texts[static_cast<std::size_t>(items[k].i)];
            if (!t.empty()) std::memcpy(base + off[k], t.data(), t.size());
        }
        std::vector<std::size_t> run;
        std::vector<Item> runItems;
        std::vector<uint32_t> runOffs;
        std::size_t found = from;
        for (std::size_t k = from; k < to;) {
            std::size_t end = k + 1;
            bool alike = true;
            for (; end < to && items[end].key == items[k].key; ++end) alike = alike && same(sorted(end), sorted(k));
            if (!alike) {
                run.resize(end - k);
                for (std::size_t r = 0; r < run.size(); ++r) run[r] = k + r;
                std::stable_sort(run.begin(), run.end(), [&](std::size_t a, std::size_t b) {
                    return !same(sorted(a), sorted(b)) && CompareAs(parts, sorted(a), sorted(b)) < 0;
                });
                runItems.clear();
                runOffs.clear();
                for (const std::size_t r : run) {
                    runItems.push_back(items[r]);
                    runOffs.push_back(off[r]);
                }
                std::copy(runItems.begin(), runItems.end(), items.begin() + static_cast<std::ptrdiff_t>(k));
                std::copy(runOffs.begin(), runOffs.end(), off.begin() + static_cast<std::ptrdiff_t>(k));
            }
            for (std::size_t q = k; q < end; ++q)
                if (q == k || (!alike && !same(sorted(q - 1), sorted(q)) && CompareAs(parts, sorted(q - 1), sorted(q)) != 0))
                    out.classAt[found++] = static_cast<int32_t>(q);
            k = end;
        }
        return found - from;
    };
    std::size_t half = shared ? m / 2 : m;
    while (half < m && items[half].key == items[half - 1].key) ++half;
    std::size_t low = 0, high = 0;
    if (half < m)
        Together([&] { low = arrange(0, half); }, [&] { high = arrange(half, m); });
    else
        low = arrange(0, m);
    if (low != half)
        std::copy_n(out.classAt.begin() + static_cast<std::ptrdiff_t>(half), high,
                    out.classAt.begin() + static_cast<std::ptrdiff_t>(low));
    const std::size_t classes = low + high;
    out.classAt.resize(classes + 1);
    out.classAt[classes] = static_cast<int32_t>(m);
    out.less.resize(classes);
    out.notAfter.resize(classes);
    const auto rankClasses = [&](std::size_t c0, std::size_t c1) {
        for (std::size_t c = c0; c < c1; ++c) {
            const auto k0 = static_cast<std::size_t>(out.classAt[c]);
            const auto k1 = static_cast<std::size_t>(out.classAt[c + 1]);
            for (std::size_t q = k0; q < k1; ++q)
                out.rank[static_cast<std::size_t>(items[q].i)] = static_cast<int32_t>(c);
        }
    };
    if (half < m)
        Together([&] { rankClasses(0, low); }, [&] { rankClasses(low, classes); });
    else
        rankClasses(0, classes);
    // The classes go in parts, which LocatePart finds in the list: long
    // batches in parts that the two threads take in turn. A part ends where
    // the key changes, so that no class walks past the entries of a class
    // of the part before.
    out.partAt.assign(1, 0);
    if (shared) {
        for (std::size_t c = kLocatePart; c < classes; c += kLocatePart) {
            while (c < classes && out.Key(c) == out.Key(c - 1)) ++c;
            if (c < classes) out.partAt.push_back(c);
        }
    }
    out.partAt.push_back(classes);
    items_->IndexOf({});  // the starts are current from here on
    return true;
}

void CollatedList::LocatePart(Located& out, std::size_t part, std::vector<std::string_view>& found) const {
    const bool parts = ComparesByParts();
    std::vector<int32_t>& less = out.less;
    std::vector<int32_t>& notAfter = out.notAfter;
    const std::size_t c0 = out.partAt[part], c1 = out.partAt[part + 1];
    // Each class lies at or after the one before, so one pass over the list
    // finds those of [c0, c1). Keys alone find the first slot whose key is
    // not below the class's; where that key ties, the texts settle it
    // afterwards, in a pass of their own.
    struct Tie {
        TextSequence::Place at;  // of the slot at less[c]
        uint32_t c;
        TextRef ref;  // that slot's text, read while the walk had the slot at hand
    };
    std::vector<Tie> ties;
    ties.reserve(c1 - c0);
    // Where the class settled last ended: a class that shares its key
    // starts there, not at the key's first slot, so that a run of classes
    // with one key goes over the list's slots of that key once.
    TextSequence::Place lastEnd{};
    const auto settle = [&](std::size_t q) {
        const Tie& t = ties[q];
        const std::string_view text = out.Sorted(static_cast<std::size_t>(out.classAt[t.c]));
        const uint64_t key = out.Key(t.c);
        TextSequence::Place at = q > 0 && out.Key(ties[q - 1].c) == key ? lastEnd : t.at;
        // The slots of the key that sort before the class come first; the
        // search looks at the next few one by one and then leaps, so that a
        // class far into a long run of equal keys costs a few comparisons.
        at = items_->FirstNotBeforeFrom(at, [&](const TextSlot& s) {
            return s.Key() == key && CompareAs(parts, arena_->Text(s.Ref()), text) < 0;
        });
        less[t.c] = items_->IndexOfCurrent(at);
        for (const TextSlot* s = items_->After(at); s != nullptr && s->Key() == key; s = items_->After(at)) {
            const std::string_view e = arena_->Text(s->Ref());
            if (CompareAs(parts, e, text) != 0) break;
            found.push_back(e);
            at = items_->Next(at);
        }
        notAfter[t.c] = items_->IndexOfCurrent(at);
        lastEnd = at;
    };
    TextSequence::Place from{};
    for (std::size_t c = c0; c < c1; ++c) {
        const uint64_t key = out.Key(c);
        from = items_->FirstNotBeforeFrom(from, [key](const TextSlot& t) { return t.Key() < key; });
        const int32_t at = items_->IndexOfCurrent(from);
        if (const TextSlot* next = items_->After(from); next != nullptr && next->Key() == key)
            ties.push_back({from, static_cast<uint32_t>(c), next->Ref()});
        less[c] = notAfter[c] = at;
    }
    // Then the ties, their texts fetched a few ahead.
    constexpr std::size_t kAhead = 16;
    for (std::size_t q = 0; q < std::min(kAhead, ties.size()); ++q)
        arena_->Prefetch(ties[q].ref);
    for (std::size_t q = 0; q < ties.size(); ++q) {
        if (q + kAhead < ties.size()) arena_->Prefetch(ties[q + kAhead].ref);
        settle(q);
    }
}

void CollatedList::Store(const std::vector<Splice>& splices, std::vector<Placed>& out) {
    out.reserve(out.size() + splices.size());
    for (const Splice& e : splices)
        out.push_back({e.index, e.replace ? e.replaced : kInserted,
                       std::bit_cast<uint64_t>(TextSlot{arena_->Store(e.text), e.key})});
}

void CollatedList::ApplySplices(const std::vector<std::vector<Placed>>& runs, bool dirty) {
    if (dirty) dirty_ = true;
    std::size_t total = 0;
    for (const auto& run : runs) total += run.size();
    if (total == 0) return;
    const int32_t before = Count();
    std::vector<std::pair<int32_t, TextSlot>> inserts;
    inserts.reserve(total);
    for (const auto& run : runs) {
        for (const Placed& e : run) {
            const auto slot = std::bit_cast<TextSlot>(e.slot);
            if (e.replaced != kInserted) {
                arena_->Release(e.replaced);
                items_->Set(e.index, slot);
            } else {
                inserts.push_back({e.index, slot});
            }
        }
    }
    items_->InsertSorted(inserts);
    const auto added = static_cast<int32_t>(inserts.size());
    // The keys are fitted as a run of Add would have fitted them.
    if (added > 0 && before + added - 1 >= nextFit_) {
        const int32_t n = before + added - 1;
        FitKeyCodes(*items_, Count());
        MakeKeys(*items_);
        nextFit_ = n >= kLastFit ? INT32_MAX : n >= kFirstFit ? kLastFit : kFirstFit;
    }
    CompactIfWasteful();
}

}  // namespace vadrel
