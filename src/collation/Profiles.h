// The collation profiles the program ships (alphabet, sort key, skipped
// characters) and the properties a dictionary's entries list is set up with.
#pragma once

#include <string>

#include "collation/CollatedList.h"

namespace vadrel {

// One collation profile: alphabet, sort key and skip characters, assigned to
// a CollatedList in that order.
struct langsettings {
    const char* alphabet;
    const char* sortkey;
    const char* skipchars;
};

// Full stop, comma, space, hyphen, vertical bar, soft hyphen, parentheses,
// apostrophe (twice, as the profiles have always listed it) and degree sign.
inline constexpr const char* kSkipChars = ".,\x20-|\xAD()''\xB0";

// Profile 1 is the one the program installs; profile 2 orders z and the
// zh-letter after s-caron.
const langsettings& Profile(int number);

void InstallProfile(CollatedList& srt, const langsettings& profile);

// The properties entries is designed with: every level, no cuts, only the text
// before the first TAB decides.
void ApplyDesignedProperties(CollatedList& srt);

}  // namespace vadrel
