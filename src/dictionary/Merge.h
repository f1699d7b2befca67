#pragma once

#include <string>
#include <string_view>

#include "dictionary/MainState.h"

namespace vadrel {

// Merges one text line into entries under UpdatePolicy.
void MergeLine(MainState& s, std::string_view line, bool definitionsOnly);

// The five-line statistics message of the last merge.
std::string MergeStatistics(const MainState& s);

// Merges every line of a file, resets the view, flushes the journal (import
// only), empties the change log, refreshes and shows the statistics through
// ShowMessage. Throws IoError; steps after a failure do not run. Emptying
// the search box and disabling "undo" are left to the window, after the
// call returns.
void ImportFile(MainState& s, const std::string& path);
void ImportDefinitionsFile(MainState& s, const std::string& path);

}  // namespace vadrel
