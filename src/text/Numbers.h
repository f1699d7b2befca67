// Whole numbers read from text that a person or another program wrote: the
// strict decimal reading that the settings file, the change log, the update
// names and the tool's arguments share.
#pragma once

#include <cstdint>
#include <string_view>

namespace vadrel {

// A decimal 32-bit integer with an optional sign and nothing else around it.
// False, leaving value alone, for anything else (empty, other characters,
// out of range).
bool ParseDecimal(std::string_view text, int32_t& value);

}  // namespace vadrel
