// StarDict dictionaries (.ifo, .idx, .dict): importing one into the
// dictionary in memory and exporting the entries as one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/MainState.h"
#include "formats/Import.h"

namespace vadrel {

// Reads a StarDict dictionary given by its .ifo file; the .idx (or .idx.gz)
// and the .dict (or .dict.dz) files lie beside it with the same base name.
// Each line of a word's first text field (markup taken out) gives an entry:
// sense numbers ("1. ") and lines that are only a pronunciation ("[ák]")
// are taken out; a word without such a line is an entry without a
// translation. Throws IoError when a file is missing or is not what
// the .ifo says; damaged entries are listed in the report and skipped.
void ImportStarDict(MainState& s, const std::string& ifoPath, ImportReport& r);

struct StarDictExport {
    int64_t words = 0;    // head words written (entries of one source share one)
    int64_t entries = 0;  // dictionary entries written
    int64_t empty = 0;    // entries without a source or a translation, not written
    // Those entries, each under NoSource or NoTranslation, with its texts
    // (UTF-8) and its index ("entry 12").
    ImportReport leftOut;
};

// Writes s.entries as the StarDict dictionary dir/name.ifo, .idx and .dict
// (UTF-8, plain text articles; the translations of one source word make
// one article, a line each, which ImportStarDict splits again). The .ifo
// carries the description (UTF-8; "N entries" when empty), today's date
// and the word count. Each file is replaced atomically, the .ifo last.
// Throws IoError.
StarDictExport ExportStarDict(const MainState& s, const std::string& dir, const std::string& name,
                              const std::string& description = {});

// The order StarDict readers search the .idx in: ASCII letters compared
// without case, ties broken byte by byte.
int StarDictCompare(std::string_view a, std::string_view b);

// Plain text of an article field in markup (Pango, HTML, XDXF): tags taken
// out, line-break tags made line ends, the five standard entities decoded.
std::string StripMarkup(std::string_view text);

}  // namespace vadrel
