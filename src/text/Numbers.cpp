// Reading decimal numbers from text.

#include "text/Numbers.h"

#include <limits>

namespace vadrel {

// The sign is stripped first, so a lone "-" leaves nothing and fails. value is written only once
// every digit has passed.
bool ParseDecimal(std::string_view text, int32_t& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // Negating the minimum needs 64 bits: 2147483648 passes after "-" but not without it.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Checking at each digit keeps v far from overflowing, however long the text.
        if (v > limit) return false;
    }
    value = static_cast<int32_t>(negative ? -v : v);
    return true;
}

}  // namespace vadrel
