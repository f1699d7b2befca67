// Where dictionary text (Windows-1252 bytes) meets Qt's Unicode strings: the
// conversions every widget that shows or takes an entry uses.
#pragma once

#include <QChar>
#include <QString>
#include <string>
#include <string_view>

namespace vadrel {

// Dictionary text is single-byte Windows-1252 and crosses into Unicode only
// at the widgets. The five bytes that Windows-1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the C1 control characters of the same
// number, so every one of the 256 bytes survives a round trip.

QChar Cp1252ToChar(unsigned char byte);
QString Cp1252ToQString(std::string_view bytes);

// True when c has a byte in Windows-1252 (and *byte then holds it).
bool Cp1252Encodable(QChar c, unsigned char* byte = nullptr);
// True when every character of text has a byte.
bool Cp1252Encodable(const QString& text);

// Characters without a byte become '?'.
std::string QStringToCp1252(const QString& text);

}  // namespace vadrel
