// The collation-ordered list that holds a dictionary's entries: a list of byte
// texts kept in the order of a configurable three-level collation (alphabet,
// sort key, skipped characters), with the comparison, the bulk load and the
// batch edits that a merge needs. Everything above this folder that orders,
// finds or stores entries goes through it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vadrel {

// Reads backslash escapes the way the collation properties expect them:
// \t is TAB, \n is the byte 1 (not a line feed), \\ is one backslash, any
// other escape stays as written, and a trailing lone backslash is kept.
std::string DecodeEscapes(std::string_view in);

class TextArena;
class TextSequence;
class TextSlot;
class WideCollation;

// A list of byte strings kept in the order of a configurable three-level
// collation. Only Add keeps the order; Put and Insert place a text where
// they are told.
//
// Storage: the bytes of every text live in a chunked arena (length prefix and
// bytes, no per-text heap block) and the list itself is a sequence of blocks
// of arena handles, so inserting into the middle of a million texts moves at
// most one block.
class CollatedList {
public:
    static constexpr std::size_t kMaxPropertyLength = 255;

    CollatedList();
    virtual ~CollatedList();
    CollatedList(const CollatedList&) = delete;
    CollatedList& operator=(const CollatedList&) = delete;

    // Properties.
    const std::string& Alphabet() const { return alphabet_; }
    void SetAlphabet(std::string_view value);
    const std::string& Sortkey() const { return sortkey_; }
    void SetSortkey(std::string_view value);
    const std::string& Skipchars() const { return skipchars_; }
    void SetSkipchars(std::string_view value);
    int32_t Level() const { return level_; }
    void SetLevel(int32_t value) {
        level_ = value;
        RebuildWide();
        OrderMayHaveChanged();
    }
    int32_t PosBeg() const { return posBeg_; }
    void SetPosBeg(int32_t value);
    int32_t PosEnd() const { return posEnd_; }
    void SetPosEnd(int32_t value);
    const std::string& StrBeg() const { return strBeg_; }
    void SetStrBeg(std::string_view value);
    const std::string& StrEnd() const { return strEnd_; }
    void SetStrEnd(std::string_view value);
    bool Reverse() const { return reverse_; }
    void SetReverse(bool value) {
        reverse_ = value;
        RebuildWide();
        RefreshKeys();
    }
    bool Decreasing() const { return decreasing_; }
    void SetDecreasing(bool value) {
        decreasing_ = value;
        OrderMayHaveChanged();
    }
    bool Paragraph() const { return paragraph_; }
    void SetParagraph(bool value) { paragraph_ = value; }
    int32_t Count() const;
    bool Dirty() const { return dirty_; }

    // The wide mode, for texts in UTF-8 of any script: the list orders by
    // ICU's collator for language (a BCP 47 code), with the alphabet as
    // tailoring rules over it (see WideCollation) and the skipped
    // characters still skipped; the weight tables below then do not take
    // part. SetClassic goes back to the byte tables. Either reorders the
    // texts held as a change of alphabet does.
    void SetWide(std::string_view language);
    void SetClassic();
    bool Wide() const { return wide_ != nullptr; }
    // The language of the wide mode; empty for a classic list.
    const std::string& Language() const { return language_; }
    // The wide order in use, or nullptr for a classic list.
    const WideCollation* WideOrder() const { return wide_.get(); }

    std::function<void(CollatedList&)> OnProgress;
    virtual void DoProgress();

    uint8_t PrimaryWeight(uint8_t c) const { return primary_[c]; }
    uint8_t SecondaryWeight(uint8_t c) const { return secondary_[c]; }
    uint8_t TertiaryWeight(uint8_t c) const { return tertiary_[c]; }
    bool InSkipSet(uint8_t c) const { return skip_[c] != 0; }

    // Negative: a sorts before b; 0: equal under the collation; positive: after.
    int Compare(std::string_view a, std::string_view b) const;
    bool AtOrAfter(std::string_view a, std::string_view b) const;

    void Add(std::string_view s);
    // Many texts into an empty list: BeginLoad, LoadText for each text in
    // turn, EndLoad. The list ends exactly as Add, called for each text in
    // turn, leaves it, but the texts are sorted once at the end instead of
    // placed one at a time. Until EndLoad the list looks empty and must not
    // be changed otherwise. On a list that is not empty, LoadText is Add.
    void BeginLoad();
    void LoadText(std::string_view s);
    // The same for the text a + sep + b.
    void LoadText(std::string_view a, char sep, std::string_view b);
    void EndLoad();
    // The text at i; empty for i >= Count().
    std::string Get(int32_t i) const;
    // The same without a copy; valid until the list is next changed.
    std::string_view View(int32_t i) const;
    void Put(int32_t i, std::string_view s);
    void Insert(int32_t i, std::string_view s);
    void Delete(int32_t i);
    void Clear();
    // After a Put or Insert that broke the order has been mended (the text
    // moved to its place), the order is checked again once, instead of the
    // list being taken as unsorted from then on.
    void RecheckOrder() { OrderMayHaveChanged(); }

    // For a list known to be in increasing order: how many texts sort
    // before key (less) and how many sort at or before it (notAfter), as
    // Compare judges them; false when the order is not known to hold.
    bool CountBefore(std::string_view key, int32_t& less, int32_t& notAfter) const;

    // The indices of the texts that contain needle (not empty) anywhere, in
    // list order, when at most maxTexts stored texts do; otherwise false,
    // and the caller looks at every text itself. Searches the stored bytes
    // in large runs instead of text by text.
    bool IndicesContaining(std::string_view needle, std::size_t maxTexts, std::vector<int32_t>& out) const;

    // Bytes held by the arena, for memory figures.
    std::size_t ArenaBytes() const;

    // Bulk edits of a sorted list, for merging many texts at once.
    //
    // Whether texts that hold `mark` compare exactly as their part before
    // it, and a text ending in mark as the text without it: the comparison
    // ends at that mark and no position or string cut starts it elsewhere.
    bool OrdersByPartBefore(char mark) const;
    // What Rank and LocatePart find for a batch of texts.
    struct Located {
        std::vector<int32_t> rank;     // the class of each text, numbered from 0 in increasing order
        std::vector<int32_t> classAt;  // where each class starts in the sorted texts, and their count last
        // The texts class after class, each class's in index order, copied
        // side by side into bytes: the k-th starts at off[k]; its long key,
        // index and size are items[k].
        struct Item {
            uint64_t key;
            int32_t i;
            uint32_t size;
        };
        std::unique_ptr<char[]> bytes;
        std::vector<uint32_t> off;
        std::vector<Item> items;
        std::string_view Sorted(std::size_t k) const { return {bytes.get() + off[k], items[k].size}; }
        // The slot key of class c's texts.
        uint64_t Key(std::size_t c) const {
            return items[static_cast<std::size_t>(classAt[c])].key >> (kLongKeyBits - kSlotKeyBits);
        }
        // What CountBefore gives for the texts of each class.
        std::vector<int32_t> less, notAfter;
        // The classes in parts to be located: the first class of each, and
        // the number of classes last.
        std::vector<std::size_t> partAt;
        std::size_t Parts() const { return partAt.size() - 1; }
    };
    // For a list known to be in increasing order: sorts texts by Compare,
    // numbers their classes of equal texts and cuts the classes into parts;
    // all but less and notAfter. False, with out left as it was, when the
    // order is not known to hold or the texts come to 4 GiB or more.
    bool Rank(const std::vector<std::string_view>& texts, Located& out) const;
    // Finds the classes of one part in the list: their less and notAfter,
    // and the list's texts from less[c] to notAfter[c], class after class,
    // appended to found (valid until the list changes). Parts may be
    // located on several threads at once while the list does not change.
    void LocatePart(Located& out, std::size_t part, std::vector<std::string_view>& found) const;
    // One change of ApplySplices: insert text before the entry at index of
    // the list as it was (index Count() appends), or replace that entry.
    // key is the text's slot key (see Located::Key); a replacement gives
    // the size of the text it replaces.
    struct Splice {
        int32_t index;
        uint64_t key;
        std::string_view text;
        uint32_t replaced = 0;
        bool replace = false;
    };
    // A splice whose text is in the list's store already, as ApplySplices
    // takes it.
    struct Placed {
        int32_t index;
        uint32_t replaced;  // kInserted for an insertion
        uint64_t slot;      // the bits of the text's slot
    };
    static constexpr uint32_t kInserted = UINT32_MAX;
    // Stores the splices' texts and appends the splices to out; meanwhile
    // other threads may read the list, but only one may store.
    void Store(const std::vector<Splice>& splices, std::vector<Placed>& out);
    // Applies changes ordered by index in one pass, the runs one after the
    // other as if they were one; at one index the insertions come in the
    // order given, before the entry there and its replacement. Like Add it
    // takes the order of the list as kept: the caller puts each text where
    // it belongs. `dirty` marks the list changed as Put does (Add does not).
    void ApplySplices(const std::vector<std::vector<Placed>>& runs, bool dirty);

    // Compare(a, b) where the comparison ends at the first TAB, starts no
    // text elsewhere, cuts no position at the end and does not read
    // backwards.
    int CompareParts(std::string_view a, std::string_view b) const;
    // Whether CompareParts compares texts as Compare does; and the one
    // that it says.
    bool ComparesByParts() const;
    int CompareAs(bool byParts, std::string_view a, std::string_view b) const;

private:
    void Append(std::string_view s, uint64_t key);
    // Makes the wide order anew from the properties (nothing for a classic
    // list).
    void RebuildWide();
    void RebuildWeights();
    void CompactIfWasteful();
    // The comparison of two walks over the characters that count, all
    // levels at once.
    template <class Walk> int WalkLevels(Walk& a, Walk& b) const;
    // The text as the comparison sees it after the position and string cuts.
    std::string_view Effective(std::string_view s) const;
    // The first bits of a text's first-level weights, coded so that keys
    // compare like the texts wherever they differ (see CollatedList.cpp).
    uint64_t KeyOf(std::string_view s) const;
    // The same prefix, longer: the first kLongKeyBits bits, of which a
    // slot's key is the start. Settles most ties of the slots' keys while a
    // load is sorted.
    static constexpr unsigned kLongKeyBits = 48;
    static constexpr unsigned kSlotKeyBits = 34;  // TextSlot::kKeyBits
    uint64_t LongKeyOf(std::string_view s) const;
    void RefreshKeys();
    // Gives frequent first-level characters short key codes and rare ones
    // long codes, from the texts in the list, so that a key holds as many
    // characters as it can; the order of keys stays that of the texts.
    void FitKeyCodes(const TextSequence& from, int32_t n);
    // Gives the keys for the current codes to every text of seq.
    void MakeKeys(TextSequence& seq) const;
    void LoadSlot(uint32_t ref);
    // Gives every loaded text its key and says whether each stands at or
    // after the one before. Once the key codes are final, a second thread
    // does that for the blocks the load has filled while it goes on.
    struct Keying;
    bool KeyLoaded(TextSequence& seq);
    // Keys one slot of a load and checks it against the text before it
    // (last, with its long key; none yet when last is null).
    void KeySlot(TextSlot& t, std::string_view& last, uint64_t& lastKey, bool& inOrder) const;
    // Arranges the texts of a load that is not in order as the Add of each
    // in turn would: sorted, and equal texts as the probe sequence leaves
    // them (see CollatedList.cpp).
    void SortLoaded(TextSequence& seq) const;
    // The same for a load with few texts out of place: those are sorted
    // apart and merged with the rest, which is in order already. False,
    // with the texts left in some other order, when too many are out of
    // place; third is the ref of the third text loaded.
    bool SortNearlySorted(TextSequence& seq, uint32_t third) const;
    // Whether every text stands at or after the one before it. Only Put and
    // Insert can break that, and a change of the collation can make it
    // unknown; Add keeps it. While it holds, a search may look at any texts
    // it likes: the place it finds is the one the probe sequence of Add
    // would find.
    enum class Order : uint8_t { Sorted, Unsorted, Unknown };
    void OrderMayHaveChanged();
    bool IsSorted() const;
    bool FitsBetween(int32_t before, std::string_view s, uint64_t key, int32_t after) const;
    int CompareToSlot(std::string_view s, uint64_t key, const TextSlot& t) const;
    int CompareSlotTo(const TextSlot& t, std::string_view s, uint64_t key) const;
    bool AtOrAfterSlot(const TextSlot& a, const TextSlot& b) const;

    std::string alphabet_, sortkey_, skipchars_, strBeg_, strEnd_;
    int32_t level_ = 0, posBeg_ = 0, posEnd_ = 0;
    bool reverse_ = false, decreasing_ = false, paragraph_ = false;
    bool dirty_ = false;
    bool locked_ = false;
    mutable Order order_ = Order::Sorted;  // Unknown is settled on demand

    std::array<uint8_t, 256> primary_{}, secondary_{}, tertiary_{}, skip_{};
    // The keys' codes are fitted to the texts when the list first holds
    // 2^12 and again 2^16 texts.
    static constexpr int32_t kFirstFit = 1 << 12, kLastFit = 1 << 16;
    // Rank shares batches of this many texts between two threads, and cuts
    // their classes into parts of about this many.
    static constexpr std::size_t kSharedBatch = std::size_t{1} << 14;
    static constexpr std::size_t kLocatePart = 2048;
    int32_t nextFit_ = kFirstFit;
    std::array<uint16_t, 256> keyCode_{};
    std::array<uint8_t, 256> keyBits_{};
    // The same for the usual profile's one pass: skipped characters have no
    // bits; and the key codes of spaces repeated, from the top bit down.
    void MakeScanTables();
    std::array<uint32_t, 256> scan_{};  // code << 8 | its length in bits
    uint64_t spaces_ = 0;

    std::string language_;
    std::unique_ptr<WideCollation> wide_;

    std::unique_ptr<TextArena> arena_;
    std::unique_ptr<TextSequence> items_;
    // While loading: the texts loaded so far, in the order they came.
    std::unique_ptr<TextSequence> loading_;
    // Whether the arena handed out the loaded texts' refs in increasing
    // order (a text too large for a shared chunk can break that).
    bool loadRefsRise_ = true;
    uint32_t lastLoadRef_ = 0;
    std::unique_ptr<Keying> keying_;
    bool keyingFailed_ = false;  // no second thread could be started
};

}  // namespace vadrel
