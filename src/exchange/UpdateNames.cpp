// The numbers of published update files.

#include "exchange/UpdateNames.h"

#include <algorithm>
#include <set>

#include "text/Numbers.h"

namespace vadrel {

// Picks out names made of base, a dot and a decimal number and finds the first number from 1
// upward not in use; ScanUpdateFolder relies on UpdateNumber giving 0 for other names, so 0 never
// enters the set.
int32_t UpdateNumber(const std::string& base, const std::string& name) {
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.') return 0;
    const std::string digits = name.substr(base.size() + 1);
    if (digits[0] < '1' || digits[0] > '9') return 0;
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    int32_t n = 0;
    return ParseDecimal(digits, n) ? n : 0;
}

UpdateFolder ScanUpdateFolder(const std::string& base, const std::vector<std::string>& names) {
    // With 1, 2, 4 and 5 taken, next becomes 3 and beyond gets 4 and 5.
    std::set<int32_t> taken;
    for (const std::string& name : names)
        if (const int32_t n = UpdateNumber(base, name)) taken.insert(n);
    UpdateFolder out;
    while (taken.count(out.next)) ++out.next;
    for (int32_t n : taken)
        if (n > out.next) out.beyond.push_back(n);
    return out;
}

}  // namespace vadrel
