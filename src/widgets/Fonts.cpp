// Fonts between the settings' descriptions and Qt.

#include "widgets/Fonts.h"

#include <QFontInfo>
#include <cmath>

#include "widgets/Cp1252.h"

namespace vadrel {

QFont ToQFont(const FontDesc& desc) {
    QFont f(Cp1252ToQString(desc.Name));
    // A size of 0 or less in a settings file would make Qt complain; the
    // family's default size is the nearest sensible thing.
    if (desc.Size > 0) f.setPointSize(desc.Size);
    f.setBold(desc.Bold);
    f.setItalic(desc.Italic);
    f.setUnderline(desc.Underline);
    f.setStrikeOut(desc.StrikeOut);
    return f;
}

QFont FaceShown(const FontDesc& desc) {
    const QFont wanted = ToQFont(desc);
    const QFontInfo info(wanted);
    QFont shown(info.family());
    shown.setStyleName(info.styleName());
    shown.setPointSize(info.pointSize() > 0 ? info.pointSize() : wanted.pointSize());
    shown.setUnderline(desc.Underline);
    shown.setStrikeOut(desc.StrikeOut);
    return shown;
}

FontDesc FromQFont(const QFont& font, const FontDesc& keep) {
    FontDesc d = keep;
    d.Name = QStringToCp1252(font.family());
    if (font.pointSize() > 0)
        d.Size = font.pointSize();
    else if (font.pixelSize() > 0)
        d.Size = static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    d.Bold = font.bold();
    d.Italic = font.italic();
    d.Underline = font.underline();
    d.StrikeOut = font.strikeOut();
    return d;
}

}  // namespace vadrel
