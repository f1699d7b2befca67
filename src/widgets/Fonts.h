// Fonts between the settings file's descriptions and Qt's fonts.
#pragma once

#include <QFont>

#include "dictionary/MainState.h"

namespace vadrel {

// A font description as the program keeps it, for the widgets. Sizes are in
// points; a machine without the typeface falls back to the nearest one.
QFont ToQFont(const FontDesc& desc);

// The face the widgets really show for desc: the installed family and
// style the system matched the name to, at the description's size. A font
// dialog opened on it shows the current font, not a guess of its own.
QFont FaceShown(const FontDesc& desc);

// The description of a widget font. The character set and colour have no
// place in a QFont and are taken from keep.
FontDesc FromQFont(const QFont& font, const FontDesc& keep = {});

}  // namespace vadrel
