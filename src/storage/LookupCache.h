// Looking words up in a dictionary file where it lies, without loading it:
// the cache that says, for one dictionary file as it stands, whether the
// entries the full load gives are the file's own records (.wb) or lines
// (.wbt) in file order, and the entries read from the file on demand when
// they are. Only the tool's lookup uses it; everything else loads.
//
// The cache is one file per dictionary in $XDG_CACHE_HOME/vadrel (or
// ~/.cache/vadrel), named by a digest of the dictionary's real path. It
// holds the path, the file's stamp (device, inode, size and modification
// time to the nanosecond), a fingerprint of the collation, and for a text
// dictionary where each entry's line lies. Any difference in these and the
// cache is passed over and made anew from a full load; a cache that cannot
// be read, written or made is no cache, and nobody is told.
#pragma once

#include <memory>
#include <string>

#include "dictionary/EntrySequence.h"
#include "dictionary/MainState.h"

namespace vadrel {

// Where the lookup caches live: $XDG_CACHE_HOME/vadrel when that is an
// absolute path, else $HOME/.cache/vadrel; empty when neither is known.
std::string LookupCacheFolder();

// The entries of a dictionary file read where they lie, entry k being the
// file's k-th record (.wb) or entry line (.wbt), as the cache found them to
// be on the full load. A file that changes meanwhile gives stale or empty
// texts, never a fault.
class InPlaceDictionary : public EntrySequence {
public:
    // Bytes after the last whole record of a .wb file (not entries), as
    // the full load reports them.
    virtual long long TrailingBytes() const = 0;
};

// The lookup cache of one dictionary file, for the collation its entries
// are ordered by.
class LookupCache {
public:
    LookupCache(std::string dictionaryPath, const CollatedList& collation);
    ~LookupCache();
    LookupCache(const LookupCache&) = delete;
    LookupCache& operator=(const LookupCache&) = delete;

    // The dictionary to search where it lies, when the cache is current and
    // says it may be; otherwise null, and the caller loads the dictionary
    // (with the same collation) and then calls Remember.
    std::unique_ptr<InPlaceDictionary> OpenInPlace();

    // After a full load of the file into loaded, made while the file's
    // stamp stayed the one OpenInPlace saw: compares the loaded entries with
    // the file's records or lines and writes the cache saying whether they
    // may be read in place. Nothing when the cache was current already,
    // there is no cache folder, or the file changed meanwhile. Never throws.
    void Remember(const MainState& loaded);

    // The cache file; empty when this dictionary has none.
    const std::string& CachePath() const { return cachePath_; }

private:
    std::string path_, realPath_, cachePath_, collationPrint_, stampSeen_;
    const CollatedList& collation_;
    bool current_ = false;
};

}  // namespace vadrel
