// Conversions between Windows-1252 bytes and Qt's strings.

#include "widgets/Cp1252.h"

namespace vadrel {

namespace {

// 0x80..0x9F; the undefined bytes map to their own C1 code points.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QChar Cp1252ToChar(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return QChar(kHigh[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

QString Cp1252ToQString(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    // Each byte becomes exactly one QChar, so positions in the string and in the bytes agree.
    for (char b : bytes) out.append(Cp1252ToChar(static_cast<unsigned char>(b)));
    return out;
}

// byte may be null when only the answer matters, and it is left untouched when c has no byte;
// QStringToCp1252 relies on that.
bool Cp1252Encodable(QChar c, unsigned char* byte) {
    const char16_t u = c.unicode();
    unsigned char b = 0;
    bool ok = false;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        b = static_cast<unsigned char>(u);
        ok = true;
    } else {
        // Code points 0x80 to 0x9F also come here: U+0081 is in the table and gives 0x81, U+0080
        // is not and fails.
        for (int k = 0; k < 32; ++k) {
            if (kHigh[k] == u) {
                b = static_cast<unsigned char>(0x80 + k);
                ok = true;
                break;
            }
        }
    }
    if (ok && byte) *byte = b;
    return ok;
}

// An empty text passes. A character stored as a surrogate pair fails, since neither half has a
// byte.
bool Cp1252Encodable(const QString& text) {
    for (QChar c : text)
        if (!Cp1252Encodable(c)) return false;
    return true;
}

std::string QStringToCp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        unsigned char b = '?';
        Cp1252Encodable(c, &b);
        out.push_back(static_cast<char>(b));
    }
    return out;
}

}  // namespace vadrel
