#include "collation/Tsrt.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "collation/TextStore.h"
#include "collation/TwoThreads.h"

namespace vadrel {

namespace {

std::string_view Cut(std::string_view s) {
    return s.substr(0, std::min(s.size(), Tsrt::kMaxPropertyLength));
}

// Walks the bytes of a text that survive the skip set, forwards or backwards.
struct Filtered {
    const unsigned char* p;
    const unsigned char* end;
    bool backwards;
    const std::array<uint8_t, 256>& skip;

    Filtered(std::string_view s, bool rev, const std::array<uint8_t, 256>& sk)
        : backwards(rev), skip(sk) {
        const auto* b = reinterpret_cast<const unsigned char*>(s.data());
        if (rev) {
            p = b + s.size();
            end = b;
        } else {
            p = b;
            end = b + s.size();
        }
    }

    // The next byte, or -1 when the text is used up.
    int Next() {
        if (backwards) {
            while (p != end) {
                const unsigned char c = *--p;
                if (!skip[c]) return c;
            }
        } else {
            while (p != end) {
                const unsigned char c = *p++;
                if (!skip[c]) return c;
            }
        }
        return -1;
    }
};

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

Tsrt::Tsrt() : arena_(std::make_unique<TextArena>()), items_(std::make_unique<TextSequence>()) { RebuildWeights(); }

Tsrt::~Tsrt() = default;

void Tsrt::SetAlphabet(std::string_view value) { alphabet_ = std::string(Cut(DecodeEscapes(value))); }

void Tsrt::SetSortkey(std::string_view value) {
    sortkey_ = std::string(Cut(value));
    if (sortkey_.size() < alphabet_.size()) sortkey_.append(alphabet_.size() - sortkey_.size(), '1');
    RebuildWeights();
}

void Tsrt::SetSkipchars(std::string_view value) {
    const std::string_view raw = Cut(value);
    skipchars_ = std::string(Cut(DecodeEscapes(raw)));
    skip_.fill(0);
    for (unsigned char c : raw) skip_[c] = 1;
    MakeScanTables();
    RefreshKeys();
}

void Tsrt::SetPosBeg(int32_t value) {
    posBeg_ = (posEnd_ != 0 && value > posEnd_) ? 0 : value;
    RefreshKeys();
}

void Tsrt::SetPosEnd(int32_t value) {
    posEnd_ = (value != 0 && value < posBeg_) ? 0 : value;
    RefreshKeys();
}

void Tsrt::SetStrBeg(std::string_view value) {
    strBeg_ = std::string(Cut(DecodeEscapes(value)));
    RefreshKeys();
}

void Tsrt::SetStrEnd(std::string_view value) {
    strEnd_ = std::string(Cut(DecodeEscapes(value)));
    RefreshKeys();
}

void Tsrt::RebuildWeights() {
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

void Tsrt::FitKeyCodes(const TextSequence& from, int32_t limit) {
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

void Tsrt::MakeKeys(TextSequence& seq) const {
    seq.ForEach([&](TextSlot& t) { t.SetKey(KeyOf(arena_->Text(t.Ref()))); });
}

uint64_t Tsrt::KeyOf(std::string_view s) const {
    static_assert(kSlotKeyBits == TextSlot::kKeyBits);
    return LongKeyOf(s) >> (kLongKeyBits - kSlotKeyBits);
}

uint64_t Tsrt::LongKeyOf(std::string_view s) const {
    // The first bits of the coded first-level sequence, padded with spaces
    // for ever as the comparison pads the shorter text. Different keys order
    // two texts at the first level already; equal keys decide nothing.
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

void Tsrt::MakeScanTables() {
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

void Tsrt::RefreshKeys() {
    if (!items_) return;
    MakeKeys(*items_);
    OrderMayHaveChanged();
}

void Tsrt::OrderMayHaveChanged() { order_ = Count() <= 1 ? Order::Sorted : Order::Unknown; }

bool Tsrt::IsSorted() const {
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

bool Tsrt::FitsBetween(int32_t before, std::string_view s, uint64_t key, int32_t after) const {
    const int r1 = before < 0 ? 0 : CompareToSlot(s, key, items_->At(before));
    const int r2 = after >= Count() ? 0 : CompareSlotTo(items_->At(after), s, key);
    return decreasing_ ? (r1 <= 0 && r2 <= 0) : (r1 >= 0 && r2 >= 0);
}

int Tsrt::CompareToSlot(std::string_view s, uint64_t key, const TextSlot& t) const {
    const uint64_t k = t.Key();
    if (key != k) return key < k ? -1 : 1;
    return Compare(s, arena_->Text(t.Ref()));
}

bool Tsrt::AtOrAfterSlot(const TextSlot& a, const TextSlot& b) const {
    const uint64_t ka = a.Key(), kb = b.Key();
    const int r = ka != kb ? (ka < kb ? -1 : 1) : Compare(arena_->Text(a.Ref()), arena_->Text(b.Ref()));
    return decreasing_ ? r <= 0 : r >= 0;
}

int Tsrt::CompareSlotTo(const TextSlot& t, std::string_view s, uint64_t key) const {
    const uint64_t k = t.Key();
    if (key != k) return k < key ? -1 : 1;
    return Compare(arena_->Text(t.Ref()), s);
}

int32_t Tsrt::Count() const { return items_->Size(); }

void Tsrt::DoProgress() {
    if (OnProgress) OnProgress(*this);
}

std::string_view Tsrt::Effective(std::string_view a) const {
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

template <class Walk> int Tsrt::WalkLevels(Walk& a, Walk& b) const {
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

int Tsrt::Compare(std::string_view a, std::string_view b) const {
    a = Effective(a);
    b = Effective(b);
    if (a == b) return 0;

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


bool Tsrt::AtOrAfter(std::string_view a, std::string_view b) const {
    const int r = Compare(a, b);
    return decreasing_ ? r <= 0 : r >= 0;
}

void Tsrt::Append(std::string_view s, uint64_t key) { items_->PushBack({arena_->Store(s), key}); }

void Tsrt::Add(std::string_view s) {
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

// The second thread of a load: keys the full blocks handed to it, in
// order, and checks that each text stands at or after the one before. It
// reads only texts stored before their block was handed over.
struct Tsrt::Keying {
    explicit Keying(const Tsrt& t) : tsrt(t) { thread = std::thread([this] { Run(); }); }
    ~Keying() { Finish(); }
    Keying(const Keying&) = delete;
    Keying& operator=(const Keying&) = delete;

    // Hands over blocks [from, to) of seq, and wakes the thread once for
    // all of them.
    void Hand(TextSequence& seq, std::size_t from, std::size_t to) {
        {
            const std::lock_guard<std::mutex> lock(m);
            for (std::size_t k = from; k < to; ++k) ready.push_back({seq.BlockData(k), seq.BlockSize(k)});
        }
        cv.notify_one();
        handed = to;
    }
    // Waits until every block handed over is keyed.
    void Finish() {
        {
            const std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_one();
        if (thread.joinable()) thread.join();
    }
    void Run() {
        std::size_t taken = 0;
        // On the stack: the thread allocates nothing.
        std::array<std::pair<TextSlot*, std::size_t>, 64> batch;
        for (;;) {
            std::size_t got = 0;
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return done || ready.size() > taken; });
                if (ready.size() == taken) return;  // done, and nothing left
                got = std::min(batch.size(), ready.size() - taken);
                std::copy_n(ready.begin() + static_cast<std::ptrdiff_t>(taken), got, batch.begin());
                taken += got;
            }
            for (std::size_t b = 0; b < got; ++b)
                for (std::size_t i = 0; i < batch[b].second; ++i) tsrt.KeySlot(batch[b].first[i], last, lastKey, inOrder);
        }
    }

    const Tsrt& tsrt;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<TextSlot*, std::size_t>> ready;
    bool done = false;
    std::size_t handed = 0;  // blocks handed over, the loading thread's own
    // The thread's own, read after Finish.
    std::string_view last;
    uint64_t lastKey = 0;
    bool inOrder = true;
    std::thread thread;  // last: starts once the rest is set up
};

void Tsrt::KeySlot(TextSlot& t, std::string_view& last, uint64_t& lastKey, bool& inOrder) const {
    const std::string_view text = arena_->Text(t.Ref());
    const uint64_t key = LongKeyOf(text);
    t.SetKey(key >> (kLongKeyBits - TextSlot::kKeyBits));
    if (inOrder && last.data() != nullptr)
        inOrder = key != lastKey ? (lastKey < key) != decreasing_ : AtOrAfter(text, last);
    last = text;
    lastKey = key;
}

void Tsrt::BeginLoad() {
    if (loading_ || Count() != 0) return;
    loading_ = std::make_unique<TextSequence>();
    loadRefsRise_ = true;
    keyingFailed_ = false;
}

void Tsrt::LoadSlot(uint32_t ref) {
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

void Tsrt::LoadText(std::string_view s) {
    if (loading_)
        LoadSlot(arena_->Store(s));
    else
        Add(s);
}

void Tsrt::LoadText(std::string_view a, char sep, std::string_view b) {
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

bool Tsrt::KeyLoaded(TextSequence& seq) {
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

void Tsrt::EndLoad() {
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
void Tsrt::SortLoaded(TextSequence& seq) const {
    const int32_t n = seq.Size();
    // Arrivals after this ref came to a list of three or more.
    const TextRef third = n >= 3 ? seq.At(2).Ref() : UINT32_MAX;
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
    constexpr TextRef kNone = UINT32_MAX;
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
                order.clear();
                // In ref order: the order in which they came.
                for (int32_t k = first; k < last; ++k) {
                    const TextSlot e = tied[static_cast<std::size_t>(k)].slot;
                    if (order.empty() || !(after < e.Ref()))
                        order.push_back(e);
                    else if (seen < e.Ref())
                        order.push_front(e);
                    else if (e.Ref() > third)
                        order.insert(order.begin() + 1, e);
                    else
                        order.push_front(e);
                }
                for (int32_t k = first; k < last; ++k)
                    tied[static_cast<std::size_t>(k)].slot = order[static_cast<std::size_t>(k - first)];
            }
            for (int32_t k = first; k < last; ++k) seen = std::min(seen, tied[static_cast<std::size_t>(k)].slot.Ref());
            first = last;
        }
        for (int32_t k = 0; k < m; ++k) seq.Set(i + k, tied[static_cast<std::size_t>(k)].slot);
        i = j;
    }
}

std::string_view Tsrt::View(int32_t i) const {
    if (i < 0 || i >= Count()) return {};
    return arena_->Text(items_->At(i).Ref());
}

std::string Tsrt::Get(int32_t i) const { return std::string(View(i)); }

void Tsrt::Put(int32_t i, std::string_view s) {
    if (i < 0 || i >= Count()) return;
    const uint64_t key = KeyOf(s);
    if (order_ == Order::Sorted && !FitsBetween(i - 1, s, key, i + 1)) order_ = Order::Unsorted;
    const TextRef fresh = arena_->Store(s);
    arena_->Release(items_->At(i).Ref());
    items_->Set(i, {fresh, key});
    dirty_ = true;
    CompactIfWasteful();
}

void Tsrt::Insert(int32_t i, std::string_view s) {
    const uint64_t key = KeyOf(s);
    if (order_ == Order::Sorted && !FitsBetween(i - 1, s, key, i)) order_ = Order::Unsorted;
    items_->InsertAt(i, {arena_->Store(s), key});
    dirty_ = true;
}

void Tsrt::Delete(int32_t i) {
    arena_->Release(items_->EraseAt(i).Ref());
    dirty_ = true;
    CompactIfWasteful();
}

void Tsrt::Clear() {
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

bool Tsrt::CountBefore(std::string_view key, int32_t& less, int32_t& notAfter) const {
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

bool Tsrt::IndicesContaining(std::string_view needle, std::size_t maxTexts, std::vector<int32_t>& out) const {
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

std::size_t Tsrt::ArenaBytes() const { return arena_->Reserved(); }

void Tsrt::CompactIfWasteful() {
    // Replaced and deleted texts leave their bytes behind; copy the live ones
    // into a fresh arena once the dead ones outweigh them.
    constexpr std::size_t kMinWaste = std::size_t{16} << 20;
    if (arena_->Wasted() < kMinWaste || arena_->Wasted() < arena_->Used() - arena_->Wasted()) return;
    auto fresh = std::make_unique<TextArena>();
    items_->ForEach([&](TextSlot& t) { t.SetRef(fresh->Store(arena_->Text(t.Ref()))); });
    arena_ = std::move(fresh);
}

// Bulk edits of a sorted list.

bool Tsrt::OrdersByPartBefore(char mark) const {
    // The end mark cuts a text at its first mark; a cut at the end of the
    // text changes nothing before the mark, one at its start could take the
    // part after it instead, and so could a begin string.
    return strEnd_.size() == 1 && strEnd_[0] == mark && strBeg_.empty() && posBeg_ <= 1;
}

bool Tsrt::ComparesByParts() const { return OrdersByPartBefore('\t') && posEnd_ <= 0 && !reverse_; }

int Tsrt::CompareAs(bool byParts, std::string_view a, std::string_view b) const {
    return byParts ? CompareParts(a, b) : Compare(a, b);
}

int Tsrt::CompareParts(std::string_view a, std::string_view b) const {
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

bool Tsrt::Rank(const std::vector<std::string_view>& texts, Located& out) const {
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

void Tsrt::LocatePart(Located& out, std::size_t part, std::vector<std::string_view>& found) const {
    const bool parts = ComparesByParts();
    std::vector<int32_t>& less = out.less;
    std::vector<int32_t>& notAfter = out.notAfter;
    const std::size_t c0 = out.partAt[part], c1 = out.partAt[part + 1];
    // Each class lies at or after the one before, so one pass over the list
    // finds those of [c0, c1). Keys alone find the first slot whose key is
    // not below the class's; where that key ties, the texts settle it
    // afterwards, in a pass of their own.
    const int32_t n = Count();
    struct Tie {
        TextSequence::Place at;  // of the slot at less[c]
        uint32_t c;
        TextRef ref;  // that slot's text, read while the walk had the slot at hand
    };
    std::vector<Tie> ties;
    ties.reserve(c1 - c0);
    const auto settle = [&](std::size_t q) {
        const Tie& t = ties[q];
        const std::string_view text = out.Sorted(static_cast<std::size_t>(out.classAt[t.c]));
        int32_t j = less[t.c];
        TextSequence::Place at = t.at;
        // A class before this one may share its key: this one starts after it.
        const uint64_t key = out.Key(t.c);
        if (q > 0 && out.Key(ties[q - 1].c) == key)
            for (; j < notAfter[ties[q - 1].c]; ++j) at = items_->Next(at);
        const TextSlot* s = j < n ? items_->After(at) : nullptr;
        int r = 1;
        for (; s != nullptr && s->Key() == key; s = ++j < n ? items_->After(at) : nullptr) {
            r = CompareAs(parts, arena_->Text(s->Ref()), text);
            if (r >= 0) break;
            at = items_->Next(at);
        }
        less[t.c] = j;
        if (s != nullptr && r == 0) {
            found.push_back(arena_->Text(s->Ref()));
            for (;;) {
                at = items_->Next(at);
                s = ++j < n ? items_->After(at) : nullptr;
                if (s == nullptr || s->Key() != key) break;
                const std::string_view e = arena_->Text(s->Ref());
                if (CompareAs(parts, e, text) != 0) break;
                found.push_back(e);
            }
        }
        notAfter[t.c] = j;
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

void Tsrt::Store(const std::vector<Splice>& splices, std::vector<Placed>& out) {
    out.reserve(out.size() + splices.size());
    for (const Splice& e : splices)
        out.push_back({e.index, e.replace ? e.replaced : kInserted,
                       std::bit_cast<uint64_t>(TextSlot{arena_->Store(e.text), e.key})});
}

void Tsrt::ApplySplices(const std::vector<std::vector<Placed>>& runs, bool dirty) {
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
