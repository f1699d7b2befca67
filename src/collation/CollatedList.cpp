// The collated list's properties, comparison, ordered insert, editing by
// place and searches over the stored bytes.

#include "collation/CollatedList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>
#include <utility>

#include "collation/CollationWalk.h"
#include "collation/LoadKeying.h"
#include "collation/TextStore.h"
#include "collation/TwoThreads.h"
#include "collation/WideCollation.h"

namespace vadrel {

namespace {

std::string_view Cut(std::string_view s) {
    return s.substr(0, std::min(s.size(), CollatedList::kMaxPropertyLength));
}

// Walks the bytes of a text up to its first TAB that survive the skip set.
struct PartWalk {
    const unsigned char* p;
    const unsigned char* end;
    const std::array<uint8_t, 256>& skip;

    // The next byte, or -1 when the text is used up.
    int Next() {
        while (p != end) {
            const unsigned char c = *p++;
            if (c == '\t') {
                p = end;
                break;
            }
            if (!skip[c]) return c;
        }
        return -1;
    }
};

// How many leading bytes two texts of at least n bytes share.
std::size_t SharedPrefix(const char* a, const char* b, std::size_t n) {
    std::size_t k = 0;
    for (uint64_t x, y; k + 8 <= n; k += 8) {
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        if (x != y) return k + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
    }
    while (k < n && a[k] == b[k]) ++k;
    return k;
}

}  // namespace

std::string DecodeEscapes(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    bool pending = false;
    for (char c : in) {
        if (!pending) {
            if (c == '\\')
                pending = true;
            else
                out += c;
            continue;
        }
        pending = false;
        switch (c) {
            case '\\': out += '\\'; break;
            case 'n':
            case 'N': out += '\x01'; break;
            case 't':
            case 'T': out += '\t'; break;
            default:
                out += '\\';
                out += c;
        }
    }
    if (pending) out += '\\';
    return out;
}

CollatedList::CollatedList() : arena_(std::make_unique<TextArena>()), items_(std::make_unique<TextSequence>()) { RebuildWeights(); }

CollatedList::~CollatedList() = default;

void CollatedList::SetAlphabet(std::string_view value) { alphabet_ = std::string(Cut(DecodeEscapes(value))); }

void CollatedList::SetSortkey(std::string_view value) {
    sortkey_ = std::string(Cut(value));
    if (sortkey_.size() < alphabet_.size()) sortkey_.append(alphabet_.size() - sortkey_.size(), '1');
    RebuildWide();
    RebuildWeights();
}

void CollatedList::SetSkipchars(std::string_view value) {
    const std::string_view raw = Cut(value);
    skipchars_ = std::string(Cut(DecodeEscapes(raw)));
    skip_.fill(0);
    for (unsigned char c : raw) skip_[c] = 1;
    RebuildWide();
    MakeScanTables();
    RefreshKeys();
}

void CollatedList::SetPosBeg(int32_t value) {
    posBeg_ = (posEnd_ != 0 && value > posEnd_) ? 0 : value;
    RefreshKeys();
}

void CollatedList::SetPosEnd(int32_t value) {
    posEnd_ = (value != 0 && value < posBeg_) ? 0 : value;
    RefreshKeys();
}

void CollatedList::SetStrBeg(std::string_view value) {
    strBeg_ = std::string(Cut(DecodeEscapes(value)));
    RefreshKeys();
}

void CollatedList::SetStrEnd(std::string_view value) {
    strEnd_ = std::string(Cut(DecodeEscapes(value)));
    RefreshKeys();
}

void CollatedList::OrderMayHaveChanged() { order_ = Count() <= 1 ? Order::Sorted : Order::Unknown; }

bool CollatedList::IsSorted() const {
    if (order_ == Order::Unknown) {
        // Once per change of the collation: a list that is not in the new
        // order keeps the plain probe sequence until it is cleared.
        order_ = Order::Sorted;
        const TextSlot* prev = nullptr;
        items_->ForEachIndexed([&](int32_t, const TextSlot& t) {
            if (prev && order_ == Order::Sorted && !AtOrAfterSlot(t, *prev)) order_ = Order::Unsorted;
            prev = &t;
        });
    }
    return order_ == Order::Sorted;
}

bool CollatedList::FitsBetween(int32_t before, std::string_view s, uint64_t key, int32_t after) const {
    const int r1 = before < 0 ? 0 : CompareToSlot(s, key, items_->At(before));
    const int r2 = after >= Count() ? 0 : CompareSlotTo(items_->At(after), s, key);
    return decreasing_ ? (r1 <= 0 && r2 <= 0) : (r1 >= 0 && r2 >= 0);
}

int CollatedList::CompareToSlot(std::string_view s, uint64_t key, const TextSlot& t) const {
    const uint64_t k = t.Key();
    if (key != k) return key < k ? -1 : 1;
    return Compare(s, arena_->Text(t.Ref()));
}

bool CollatedList::AtOrAfterSlot(const TextSlot& a, const TextSlot& b) const {
    const uint64_t ka = a.Key(), kb = b.Key();
    const int r = ka != kb ? (ka < kb ? -1 : 1) : Compare(arena_->Text(a.Ref()), arena_->Text(b.Ref()));
    return decreasing_ ? r <= 0 : r >= 0;
}

int CollatedList::CompareSlotTo(const TextSlot& t, std::string_view s, uint64_t key) const {
    const uint64_t k = t.Key();
    if (key != k) return k < key ? -1 : 1;
    return Compare(arena_->Text(t.Ref()), s);
}

int32_t CollatedList::Count() const { return items_->Size(); }

void CollatedList::DoProgress() {
    if (OnProgress) OnProgress(*this);
}

std::string_view CollatedList::Effective(std::string_view a) const {
    if (posEnd_ > 0) a = a.substr(0, std::min(a.size(), static_cast<std::size_t>(posEnd_)));
    if (posBeg_ > 1) {
        const auto k = static_cast<std::size_t>(posBeg_ - 1);
        a = k < a.size() ? a.substr(k) : std::string_view{};
    }
    if (!strBeg_.empty()) {
        if (auto p = a.find(strBeg_); p != std::string_view::npos) a = a.substr(p + strBeg_.size());
    }
    if (!strEnd_.empty()) {
        if (strEnd_.size() == 1) {
            const void* p = a.empty() ? nullptr : std::memchr(a.data(), strEnd_[0], a.size());
            if (p != nullptr)
                a = a.substr(0, static_cast<std::size_t>(static_cast<const char*>(p) - a.data()));
        } else {
            if (auto p = a.find(strEnd_); p != std::string_view::npos) a = a.substr(0, p);
        }
    }
    return a;
}

template <class Walk> int CollatedList::WalkLevels(Walk& a, Walk& b) const {
    int second = 0, third = 0;
    for (;;) {
        int x = a.Next(), y = b.Next();
        if (x < 0 && y < 0) break;
        if (x < 0) x = ' ';
        if (y < 0) y = ' ';
        if (x == y) continue;
        const int p = primary_[x], q = primary_[y];
        if (p == 0 && q == 0) return x - y;
        if (p == 0) return -1;
        if (q == 0) return 1;
        if (p != q) return p - q;
        if (second == 0) second = int{secondary_[x]} - int{secondary_[y]};
        if (third == 0) third = int{tertiary_[x]} - int{tertiary_[y]};
    }
    if (level_ == 1) return 0;
    if (second != 0) return second;
    if (level_ == 2) return 0;
    return third;
}

void CollatedList::SetWide(std::string_view language) {
    language_ = language.empty() ? std::string("en") : std::string(language);
    wide_.reset();
    RebuildWide();
    nextFit_ = kFirstFit;
    RefreshKeys();
}

void CollatedList::SetClassic() {
    if (!wide_) return;
    wide_.reset();
    language_.clear();
    RebuildWeights();
}

void CollatedList::RebuildWide() {
    if (language_.empty()) return;
    wide_ = std::make_unique<WideCollation>(language_, alphabet_, sortkey_, skipchars_, level_, reverse_);
}

int CollatedList::Compare(std::string_view a, std::string_view b) const {
    a = Effective(a);
    b = Effective(b);
    if (a == b) return 0;
    if (wide_) return wide_->Compare(a, b);

    // Bytes that both texts share at the end where comparison starts weigh the
    // same at every level and line up the rest identically, so drop them.
    if (!reverse_) {
        const std::size_t k = SharedPrefix(a.data(), b.data(), std::min(a.size(), b.size()));
        a.remove_prefix(k);
        b.remove_prefix(k);
    } else {
        std::size_t k = 0;
        while (k < a.size() && k < b.size() && a[a.size() - 1 - k] == b[b.size() - 1 - k]) ++k;
        a.remove_suffix(k);
        b.remove_suffix(k);
    }

    // The levels line up position by position over the same characters, so
    // one walk settles them all: the first level at the first place it
    // differs, the others by the first place each differs once the first
    // level has found none.
    Filtered fa(a, reverse_, skip_), fb(b, reverse_, skip_);
    return WalkLevels(fa, fb);
}


bool CollatedList::AtOrAfter(std::string_view a, std::string_view b) const {
    const int r = Compare(a, b);
    return decreasing_ ? r <= 0 : r >= 0;
}

void CollatedList::Append(std::string_view s, uint64_t key) { items_->PushBack({arena_->Store(s), key}); }

void CollatedList::Add(std::string_view s) {
    // Every comparison below is the one of Compare; the keys only settle the
    // ones that the first few weights already decide, without the text.
    const int32_t n = Count();
    // Once the list holds enough texts to show which characters are
    // frequent, the keys are made anew with codes fitted to them.
    if (n >= nextFit_) {
        FitKeyCodes(*items_, n);
        MakeKeys(*items_);
        nextFit_ = n >= kLastFit ? INT32_MAX : n >= kFirstFit ? kLastFit : kFirstFit;
    }
    const uint64_t key = KeyOf(s);
    auto atOrAfter = [this](int r) { return decreasing_ ? r <= 0 : r >= 0; };
    if (n == 0) {
        Append(s, key);
    } else if (order_ == Order::Sorted && atOrAfter(CompareToSlot(s, key, items_->Back()))) {
        // In a list in order, a text at or after the last one is at or after
        // the first one too: the usual case of a file read in order.
        Append(s, key);
    } else if (!atOrAfter(CompareToSlot(s, key, items_->Front()))) {
        items_->InsertAt(0, {arena_->Store(s), key});
    } else if (atOrAfter(CompareToSlot(s, key, items_->Back()))) {
        Append(s, key);
    } else {
        if (IsSorted()) {
            // The probe sequence ends at the first text at or after s, but
            // never probes index 0 of a list of three or more. Different
            // keys settle a step without the text, and without a branch
            // that the search would mispredict half of the time.
            // The last few slots of the search lie close together; the texts
            // of those whose keys tie with s are fetched side by side at
            // once instead of one after the other as the steps reach them.
            TextSequence::Place at = items_->FirstNotBefore(
                [&](const TextSlot& t) {
                    const uint64_t k = t.Key();
                    if (k != key) [[likely]]
                        return (k < key) != decreasing_;
                    return !atOrAfter(Compare(arena_->Text(t.Ref()), s));
                },
                [&](const TextSlot* first, std::size_t count) {
                    for (std::size_t j = 0; j < count; ++j)
                        if (first[j].Key() == key) arena_->Prefetch(first[j].Ref());
                });
            if (n >= 3 && at.block == 0 && at.offset == 0) at.offset = 1;
            items_->Insert(at, {arena_->Store(s), key});
        } else {
            const int32_t at =
                items_->Bisect(0, n - 1, [&](const TextSlot& t) { return atOrAfter(CompareSlotTo(t, s, key)); });
            items_->InsertAt(at, {arena_->Store(s), key});
        }
    }
}


std::string_view CollatedList::View(int32_t i) const {
    if (i < 0 || i >= Count()) return {};
    return arena_->Text(items_->At(i).Ref());
}

std::string CollatedList::Get(int32_t i) const { return std::string(View(i)); }

void CollatedList::Put(int32_t i, std::string_view s) {
    if (i < 0 || i >= Count()) return;
    const uint64_t key = KeyOf(s);
    if (order_ == Order::Sorted && !FitsBetween(i - 1, s, key, i + 1)) order_ = Order::Unsorted;
    const TextRef fresh = arena_->Store(s);
    arena_->Release(items_->At(i).Ref());
    items_->Set(i, {fresh, key});
    dirty_ = true;
    CompactIfWasteful();
}

void CollatedList::Insert(int32_t i, std::string_view s) {
    const uint64_t key = KeyOf(s);
    if (order_ == Order::Sorted && !FitsBetween(i - 1, s, key, i)) order_ = Order::Unsorted;
    items_->InsertAt(i, {arena_->Store(s), key});
    dirty_ = true;
}

void CollatedList::Delete(int32_t i) {
    arena_->Release(items_->EraseAt(i).Ref());
    dirty_ = true;
    CompactIfWasteful();
}

void CollatedList::Clear() {
    if (locked_) return;
    // A load going on ends without its texts.
    keying_.reset();
    loading_.reset();
    items_->Clear();
    arena_->Clear();
    dirty_ = false;
    order_ = Order::Sorted;
    nextFit_ = kFirstFit;
}

bool CollatedList::CountBefore(std::string_view key, int32_t& less, int32_t& notAfter) const {
    if (decreasing_ || !IsSorted()) return false;
    if (Count() == 0) {
        less = notAfter = 0;
        return true;
    }
    const uint64_t k = KeyOf(key);
    less = items_->IndexOf(items_->FirstNotBefore([&](const TextSlot& t) {
        const uint64_t tk = t.Key();
        if (tk != k) [[likely]]
            return tk < k;
        return Compare(arena_->Text(t.Ref()), key) < 0;
    }));
    // Texts equal to key follow; there are seldom more than a few.
    notAfter = less;
    while (notAfter < Count()) {
        const TextSlot& t = items_->At(notAfter);
        if (t.Key() != k || Compare(arena_->Text(t.Ref()), key) != 0) break;
        ++notAfter;
    }
    return true;
}

bool CollatedList::IndicesContaining(std::string_view needle, std::size_t maxTexts, std::vector<int32_t>& out) const {
    out.clear();
    if (needle.empty()) return false;
    std::vector<TextRef> refs;
    bool few = true;
    arena_->ForEachContaining(needle, [&](TextRef r) {
        refs.push_back(r);
        few = refs.size() <= maxTexts;
        return few;
    });
    if (!few) return false;
    if (refs.empty()) return true;
    // Released texts are among them too: only the ones the list still
    // holds count. A filter of a few bits per ref settles most slots
    // without the sorted search.
    std::sort(refs.begin(), refs.end());
    // At least eight bits per ref keep the filter sparse.
    unsigned filterBits = 16;
    while ((std::size_t{1} << filterBits) < refs.size() * 8 && filterBits < 30) ++filterBits;
    std::vector<uint64_t> filter(std::size_t{1} << (filterBits - 6));
    auto hash = [filterBits](TextRef r) { return static_cast<uint32_t>(r * 0x9E3779B1u) >> (32 - filterBits); };
    for (const TextRef r : refs) filter[hash(r) >> 6] |= uint64_t{1} << (hash(r) & 63);
    items_->ForEachIndexed([&](int32_t i, const TextSlot& t) {
        const TextRef r = t.Ref();
        const uint32_t h = hash(r);
        if ((filter[h >> 6] >> (h & 63) & 1) && std::binary_search(refs.begin(), refs.end(), r)) out.push_back(i);
    });
    return true;
}

std::size_t CollatedList::ArenaBytes() const { return arena_->Reserved(); }

void CollatedList::CompactIfWasteful() {
    // Replaced and deleted texts leave their bytes behind; copy the live ones
    // into a fresh arena once the dead ones outweigh them.
    constexpr std::size_t kMinWaste = std::size_t{16} << 20;
    if (arena_->Wasted() < kMinWaste || arena_->Wasted() < arena_->Used() - arena_->Wasted()) return;
    auto fresh = std::make_unique<TextArena>();
    items_->ForEach([&](TextSlot& t) { t.SetRef(fresh->Store(arena_->Text(t.Ref()))); });
    arena_ = std::move(fresh);
}

// Bulk edits of a sorted list.

bool CollatedList::OrdersByPartBefore(char mark) const {
    // The end mark cuts a text at its first mark; a cut at the end of the
    // text changes nothing before the mark, one at its start could take the
    // part after it instead, and so could a begin string.
    return strEnd_.size() == 1 && strEnd_[0] == mark && strBeg_.empty() && posBeg_ <= 1;
}

bool CollatedList::ComparesByParts() const { return OrdersByPartBefore('\t') && posEnd_ <= 0 && !reverse_; }

int CollatedList::CompareAs(bool byParts, std::string_view a, std::string_view b) const {
    return byParts ? CompareParts(a, b) : Compare(a, b);
}

int CollatedList::CompareParts(std::string_view a, std::string_view b) const {
    if (wide_) {
        a = a.substr(0, a.find('\t'));
        b = b.substr(0, b.find('\t'));
        return a == b ? 0 : wide_->Compare(a, b);
    }
    // Compare's walk, on each text up to its first TAB. The bytes they share
    // weigh alike at every level, and a TAB among them ends both alike.
    const std::size_t k = SharedPrefix(a.data(), b.data(), std::min(a.size(), b.size()));
    if (k > 0 && std::memchr(a.data(), '\t', k) != nullptr) return 0;
    PartWalk pa{reinterpret_cast<const unsigned char*>(a.data()) + k,
                reinterpret_cast<const unsigned char*>(a.data()) + a.size(), skip_};
    PartWalk pb{reinterpret_cast<const unsigned char*>(b.data()) + k,
                reinterpret_cast<const unsigned char*>(b.data()) + b.size(), skip_};
    return WalkLevels(pa, pb);
}

}  // namespace vadrel
