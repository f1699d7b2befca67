// The glyphs of the main window's four picture buttons, drawn in code.
#pragma once

#include <QIcon>

namespace vadrel {

enum class ButtonGlyph { SearchSource, SearchTarget, SetBookmark, BackToBookmark };

// The glyphs of the four picture buttons, drawn so that no image files are
// needed.
QIcon MakeButtonIcon(ButtonGlyph glyph);

}  // namespace vadrel
