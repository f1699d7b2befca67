// File name extensions: finding, lower-casing and changing them.
#pragma once

#include <string>
#include <string_view>

namespace vadrel {

// The extension of a name: from its last "." after the last path separator,
// dot included; empty when there is none.
std::string_view ExtractExt(std::string_view name);

// The extension lower-cased, for the ".wb"/".wbt" tests.
std::string LowerExt(std::string_view name);

// Replaces the extension, or appends ext when the name has none.
std::string ChangeExt(std::string_view name, std::string_view ext);

}  // namespace vadrel
