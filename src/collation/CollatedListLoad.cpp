// The bulk load: texts handed over in any order are stored as they come,
// keyed on a second thread while the file is still being read, and sorted
// once at the end into the list that adding each text in turn gives.
#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <system_error>
#include <utility>

#include "collation/CollatedList.h"
#include "collation/LoadKeying.h"
#include "collation/TextStore.h"
#include "collation/TwoThreads.h"

namespace vadrel {

namespace {

constexpr TextRef kNoRef = UINT32_MAX;

// Puts a group of equal texts whose bytes differ, slotAt(first) to
// slotAt(last - 1) in the order they came, where Add leaves them (see
// SortLoaded): seen is the first ref of a text before the group, after the
// first ref of a text after it, third the ref of the third text loaded.
template <class SlotAt>
void PutInAddsOrder(SlotAt&& slotAt, int32_t first, int32_t last, TextRef seen, TextRef after, TextRef third,
                    std::deque<TextSlot>& order) {
    order.clear();
    for (int32_t k = first; k < last; ++k) {
        const TextSlot e = slotAt(k);
        if (order.empty() || !(after < e.Ref()))
            order.push_back(e);
        else if (seen < e.Ref())
            order.push_front(e);
        else if (e.Ref() > third)
            order.insert(order.begin() + 1, e);
        else
            order.push_front(e);
    }
    for (int32_t k = first; k < last; ++k) slotAt(k) = order[static_cast<std::size_t>(k - first)];
}

}  // namespace

void CollatedList::KeySlot(TextSlot& t, std::string_view& last, uint64_t& lastKey, bool& inOrder) const {
    const std::string_view text = arena_->Text(t.Ref());
    const uint64_t key = LongKeyOf(text);
    t.SetKey(key >> (kLongKeyBits - TextSlot::kKeyBits));
    if (inOrder && last.data() != nullptr)
        inOrder = key != lastKey ? (lastKey < key) != decreasing_ : AtOrAfter(text, last);
    last = text;
    lastKey = key;
}

void CollatedList::BeginLoad() {
    if (loading_ || Count() != 0) return;
    loading_ = std::make_unique<TextSequence>();
    loadRefsRise_ = true;
    keyingFailed_ = false;
}

void CollatedList::LoadSlot(uint32_t ref) {
    TextSequence& seq = *loading_;
    const int32_t n = seq.Size();
    if (n >= nextFit_) {
        // The codes fitted as Add fits them, at the same sizes; the keys
        // come once the codes are final.
        FitKeyCodes(seq, n);
        nextFit_ = n >= kLastFit ? INT32_MAX : n >= kFirstFit ? kLastFit : kFirstFit;
    }
    if (n > 0 && ref <= lastLoadRef_) loadRefsRise_ = false;
    lastLoadRef_ = ref;
    seq.PushBack({ref, 0});
    const std::size_t block = seq.BlockCount() - 1;
    if (seq.BlockSize(block) != TextSequence::kFullBlock) return;
    if (keying_) {
        // Full blocks go over a few at a time.
        constexpr std::size_t kHandEvery = 8;
        if (block + 1 - keying_->handed >= kHandEvery) keying_->Hand(seq, keying_->handed, block + 1);
    } else if (nextFit_ == INT32_MAX && n + 1 >= kLastFit && !keyingFailed_) {
        // The codes are final and the load is long: key the full blocks on
        // a second thread from now on.
        try {
            keying_ = std::make_unique<Keying>(*this);
        } catch (const std::system_error&) {
            keyingFailed_ = true;  // all keyed at the end instead
            return;
        }
        keying_->Hand(seq, 0, block + 1);
    }
}

void CollatedList::LoadText(std::string_view s) {
    if (loading_)
        LoadSlot(arena_->Store(s));
    else
        Add(s);
}

void CollatedList::LoadText(std::string_view a, char sep, std::string_view b) {
    if (loading_) {
        LoadSlot(arena_->Store(a, sep, b));
        return;
    }
    std::string s;
    s.reserve(a.size() + 1 + b.size());
    s.append(a);
    s += sep;
    s.append(b);
    Add(s);
}

bool CollatedList::KeyLoaded(TextSequence& seq) {
    std::string_view last;
    uint64_t lastKey = 0;
    bool inOrder = true;
    std::size_t from = 0;  // the first block not handed to the second thread
    if (keying_) {
        // Hand over the rest, the last block too, which no longer changes.
        const std::size_t blocks = seq.BlockCount();
        keying_->Hand(seq, keying_->handed, blocks);
        keying_->Finish();
        inOrder = keying_->inOrder;
        keying_.reset();
        from = blocks;
    }
    seq.ForEachInBlocks(from, seq.BlockCount(), [&](TextSlot& t) { KeySlot(t, last, lastKey, inOrder); });
    seq.RefreshHeads();
    return inOrder;
}

void CollatedList::EndLoad() {
    if (!loading_) return;
    std::unique_ptr<TextSequence> seq = std::move(loading_);
    if (keying_ && (Count() != 0 || !loadRefsRise_)) {
        keying_->Finish();  // before the arena changes again
        keying_.reset();
    }
    if (seq->Size() == 0) return;
    if (Count() != 0 || !loadRefsRise_) {
        // The list changed meanwhile, or the refs do not tell in which order
        // the texts came: add them one at a time after all.
        seq->ForEachIndexed([&](int32_t, const TextSlot& t) {
            Add(arena_->Text(t.Ref()));
            arena_->Release(t.Ref());
        });
        return;
    }
    // A load in order is what Add leaves as it is: each text at or after
    // the last one goes to the end.
    if (!KeyLoaded(*seq)) SortLoaded(*seq);
    items_.swap(seq);
}

// Where Add puts a text s that is equal to others already in a list in order
// (the group of s), from its probe sequence:
// - no text after the group is in the list yet: s goes to the end (s is at
//   or after the last text);
// - else, a text before the group is: s goes to the group's start (the
//   first text at or after s);
// - else the group stands first in the list: the search ends at index 0,
//   which is not probed in a list of three or more, so s goes after the
//   group's first text; in a smaller list, to the start.
// Which texts were in the list when s came shows in the refs: the arena hands
// them out in increasing order.
void CollatedList::SortLoaded(TextSequence& seq) const {
    const int32_t n = seq.Size();
    // Arrivals after this ref came to a list of three or more.
    const TextRef third = n >= 3 ? seq.At(2).Ref() : UINT32_MAX;
    if (SortNearlySorted(seq, third)) return;
    // First by the keys alone, in runs by their first bits; ties stay in
    // the order the texts came.
    constexpr unsigned kRunBits = 11;
    constexpr uint32_t kRuns = uint32_t{1} << kRunBits;
    auto run = [this](const TextSlot& t) {
        const auto top = static_cast<uint32_t>(t.Key() >> (TextSlot::kKeyBits - kRunBits));
        return decreasing_ ? kRuns - 1 - top : top;
    };
    seq.Sort(run, kRuns, [this](const TextSlot& a, const TextSlot& b) {
        const uint64_t ka = a.Key(), kb = b.Key();
        if (ka != kb) return (ka < kb) != decreasing_;
        return a.Ref() < b.Ref();
    });
    // Then every run of tied keys by the long keys and the texts, their
    // texts fetched a few slots ahead. In a run, each group of equal texts
    // whose bytes differ is put in the order Add gives it (see above): only
    // there does the order of equal texts show.
    struct Tied {
        uint64_t key;
        TextSlot slot;
    };
    auto textsBefore = [this](const Tied& a, const Tied& b) {
        if (a.key != b.key) return (a.key < b.key) != decreasing_;
        const int r = Compare(arena_->Text(a.slot.Ref()), arena_->Text(b.slot.Ref()));
        if (r != 0) return (r < 0) != decreasing_;
        return a.slot.Ref() < b.slot.Ref();
    };
    constexpr TextRef kNone = kNoRef;
    // The first ref of a text at or after a place that no run before it
    // has been sorted past: from the first of every stretch of 64 slots
    // (made when first needed, in the order of the keys alone), and the
    // slots before that.
    constexpr int32_t kStretch = 64;
    std::vector<TextRef> firstFrom;
    auto refFrom = [&](int32_t at) {
        if (firstFrom.empty()) {
            firstFrom.assign(static_cast<std::size_t>(n / kStretch) + 2, kNone);
            TextRef m = kNone;
            for (int32_t k = n - 1; k >= 0; --k) {
                m = std::min(m, seq.At(k).Ref());
                if (k % kStretch == 0) firstFrom[static_cast<std::size_t>(k / kStretch)] = m;
            }
        }
        const int32_t stretch = (at + kStretch - 1) / kStretch;
        TextRef r = firstFrom[static_cast<std::size_t>(stretch)];
        for (int32_t k = at; k < std::min(n, stretch * kStretch); ++k) r = std::min(r, seq.At(k).Ref());
        return r;
    };
    std::vector<Tied> tied;
    std::deque<TextSlot> order;
    constexpr int32_t kAhead = 16;
    for (int32_t i = 1; i < std::min(n, kAhead); ++i)
        if (seq.At(i).Key() == seq.At(i - 1).Key()) arena_->Prefetch(seq.At(i).Ref());
    TextRef seen = kNone;  // the first ref of a text before i
    for (int32_t i = 0; i < n;) {
        int32_t j = i + 1;
        const uint64_t key = seq.At(i).Key();
        while (j < n && seq.At(j).Key() == key) ++j;
        for (int32_t k = i + kAhead; k < std::min(n, j + kAhead); ++k) {
            const TextSlot& a = seq.At(k);
            const TextSlot& b = seq.At(k - 1);
            if (a.Key() == b.Key()) {
                arena_->Prefetch(a.Ref());
                arena_->Prefetch(b.Ref());
            }
        }
        if (j - i == 1) {
            seen = std::min(seen, seq.At(i).Ref());
            i = j;
            continue;
        }
        tied.clear();
        for (int32_t k = i; k < j; ++k) {
            const TextSlot& t = seq.At(k);
            tied.push_back({LongKeyOf(arena_->Text(t.Ref())), t});
        }
        std::sort(tied.begin(), tied.end(), textsBefore);
        const auto m = static_cast<int32_t>(tied.size());
        TextRef runAfter = kNone;  // the first ref of a text after the run
        bool runAfterKnown = false;
        for (int32_t first = 0; first < m;) {
            // A group of equal texts: tied[first, last).
            int32_t last = first + 1;
            bool distinct = false;
            const std::string_view head = arena_->Text(tied[static_cast<std::size_t>(first)].slot.Ref());
            while (last < m) {
                const Tied& a = tied[static_cast<std::size_t>(last - 1)];
                const Tied& b = tied[static_cast<std::size_t>(last)];
                if (a.key != b.key) break;
                const std::string_view text = arena_->Text(b.slot.Ref());
                if (Compare(arena_->Text(a.slot.Ref()), text) != 0) break;
                distinct = distinct || text != head;
                ++last;
            }
            if (distinct) {
                if (!runAfterKnown) {
                    runAfter = refFrom(j);
                    runAfterKnown = true;
                }
                TextRef after = runAfter;
                for (int32_t k = last; k < m; ++k) after = std::min(after, tied[static_cast<std::size_t>(k)].slot.Ref());
                // In ref order: the order in which they came.
                PutInAddsOrder([&](int32_t k) -> TextSlot& { return tied[static_cast<std::size_t>(k)].slot; }, first,
                               last, seen, after, third, order);
            }
            for (int32_t k = first; k < last; ++k) seen = std::min(seen, tied[static_cast<std::size_t>(k)].slot.Ref());
            first = last;
        }
        for (int32_t k = 0; k < m; ++k) seq.Set(i + k, tied[static_cast<std::size_t>(k)].slot);
        i = j;
    }
}

}  // namespace vadrel

namespace vadrel {

bool CollatedList::SortNearlySorted(TextSequence& seq, TextRef third) const {
    const int32_t n = seq.Size();
    if (n < 3) return false;
    const FullBlocksIterator a = seq.FullBlocks();
    // The order of the sorted list: by key, then by the texts; equal texts
    // in the order they came, which is that of their refs.
    const auto compare = [this](const TextSlot& x, const TextSlot& y) {
        const uint64_t kx = x.Key(), ky = y.Key();
        const int r = kx != ky ? (kx < ky ? -1 : 1) : Compare(arena_->Text(x.Ref()), arena_->Text(y.Ref()));
        return decreasing_ ? -r : r;
    };
    const auto before = [&](const TextSlot& x, const TextSlot& y) {
        const int r = compare(x, y);
        return r != 0 ? r < 0 : x.Ref() < y.Ref();
    };
    // The texts in order are kept in place, at the front; a text that
    // sorts before the last one kept goes aside together with that one.
    // Of each pair set aside, a sorted list can hold at most one, so at
    // most twice as many go aside as the fewest texts out of place.
    // The room is taken first, so that a load that memory cuts short
    // falls back to the full sort before anything has moved.
    const auto most = static_cast<std::size_t>(n) / 4;
    std::vector<TextSlot> aside;
    try {
        aside.reserve(most + 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        const TextSlot x = a[i];
        if (kept == 0 || compare(x, a[kept - 1]) >= 0) {
            a[kept++] = x;
            continue;
        }
        aside.push_back(a[--kept]);
        aside.push_back(x);
        if (aside.size() > most) {
            // Too many out of place: all of them go back (to the places
            // left free, kept to i) for the full sort.
            std::copy(aside.begin(), aside.end(), a + kept);
            return false;
        }
    }
    // The few set aside sorted, then merged with those kept from the back.
    std::sort(aside.begin(), aside.end(), before);
    for (std::ptrdiff_t i = kept - 1, j = static_cast<std::ptrdiff_t>(aside.size()) - 1, w = n - 1; j >= 0; --w) {
        if (i >= 0 && before(aside[static_cast<std::size_t>(j)], a[i]))
            a[w] = a[i--];
        else
            a[w] = aside[static_cast<std::size_t>(j--)];
    }
    seq.RefreshHeads();
    // Then each group of equal texts whose bytes differ in Add's order.
    std::vector<TextRef> firstFrom;  // the first ref at or after each place, made when first needed
    std::deque<TextSlot> order;
    TextRef seen = kNoRef;  // the first ref of a text before i
    for (int32_t i = 0; i < n;) {
        const TextSlot head = a[i];
        const std::string_view headText = arena_->Text(head.Ref());
        std::string_view last = headText;
        int32_t j = i + 1;
        bool distinct = false;
        for (; j < n && a[j].Key() == head.Key(); ++j) {
            const std::string_view text = arena_->Text(a[j].Ref());
            if (Compare(last, text) != 0) break;
            distinct = distinct || text != headText;
            last = text;
        }
        if (distinct) {
            if (firstFrom.empty()) {
                // Without the room the texts stay sorted but for the groups,
                // which the full sort arranges.
                try {
                    firstFrom.assign(static_cast<std::size_t>(n) + 1, kNoRef);
                } catch (const std::bad_alloc&) {
                    return false;
                }
                for (int32_t k = n - 1; k >= 0; --k)
                    firstFrom[static_cast<std::size_t>(k)] = std::min(firstFrom[static_cast<std::size_t>(k) + 1], a[k].Ref());
            }
            PutInAddsOrder([&](int32_t k) -> TextSlot& { return a[k]; }, i, j, seen,
                           firstFrom[static_cast<std::size_t>(j)], third, order);
        }
        for (int32_t k = i; k < j; ++k) seen = std::min(seen, a[k].Ref());
        i = j;
    }
    seq.RefreshHeads();
    return true;
}

}  // namespace vadrel
