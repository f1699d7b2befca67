// The names of published update files (BASE.N) and which number the next
// update to publish gets, for the tool's next-update.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vadrel {

// The number of a published update file named base "." N (N decimal, no
// leading zeros, at least 1), or 0 when name is no such file.
int32_t UpdateNumber(const std::string& base, const std::string& name);

struct UpdateFolder {
    int32_t next = 1;             // the first number not yet taken
    std::vector<int32_t> beyond;  // numbers taken after a gap, ascending
};

// Clients fetch updates one after another from their own number upward and
// stop at the first that is missing, so the next update to publish is the
// first free number; files after a gap would be fetched right after it.
UpdateFolder ScanUpdateFolder(const std::string& base, const std::vector<std::string>& names);

}  // namespace vadrel
