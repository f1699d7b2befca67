// A walk over the bytes of a text that the collation does not skip, shared by
// the full comparison and the building of keys. Private to this folder.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vadrel {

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


}  // namespace vadrel
