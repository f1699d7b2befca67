// File name extensions.

#include "storage/Paths.h"

#include <algorithm>

namespace vadrel {

// Finds, lower-cases and swaps the extension of a path; the other two functions rest on this one,
// so a dot in a folder name does not count: "/a.b/words" has no extension, "/a.b/words.WB" has
// ".WB".
std::string_view ExtractExt(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    const auto sep = name.find_last_of('/');
    if (sep != std::string_view::npos && sep > dot) return {};
    return name.substr(dot);
}

std::string LowerExt(std::string_view name) {
    std::string ext(ExtractExt(name));
    // Only A to Z change, whatever the locale.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return ext;
}

std::string ChangeExt(std::string_view name, std::string_view ext) {
    const auto cur = ExtractExt(name);
    std::string out(name.substr(0, name.size() - cur.size()));
    out += ext;
    return out;
}

}  // namespace vadrel
