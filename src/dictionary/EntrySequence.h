// The entries as finding a word reads them: how many there are, the text of
// entry k and the collation they stand in the order of. The loaded list is
// one such sequence; a dictionary file searched where it lies (the tool's
// lookup, see storage/LookupCache.h) is another, so that both answer a
// lookup through the same functions (Entries.h, Suggest.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "collation/CollatedList.h"

namespace vadrel {

class EntrySequence {
public:
    virtual ~EntrySequence() = default;
    virtual int32_t Count() const = 0;
    // Entry k's text (source TAB destination); empty for k >= Count(). Valid
    // until the next call.
    virtual std::string_view View(int32_t k) const = 0;
    // The collation whose order the entries stand in.
    virtual const CollatedList& Collation() const = 0;
    // As CollatedList::CountBefore: false when the sequence cannot count at
    // once, and a search halves its way to the place instead.
    virtual bool CountBefore(std::string_view key, int32_t& less, int32_t& notAfter) const {
        (void)key, (void)less, (void)notAfter;
        return false;
    }
};

// The entries of a list in memory.
class LoadedEntries final : public EntrySequence {
public:
    explicit LoadedEntries(const CollatedList& list) : list_(list) {}
    int32_t Count() const override { return list_.Count(); }
    std::string_view View(int32_t k) const override { return list_.View(k); }
    const CollatedList& Collation() const override { return list_; }
    bool CountBefore(std::string_view key, int32_t& less, int32_t& notAfter) const override {
        return list_.CountBefore(key, less, notAfter);
    }

private:
    const CollatedList& list_;
};

}  // namespace vadrel
