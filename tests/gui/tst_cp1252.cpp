// GUI test of the widgets' Windows-1252 conversions against the standard mapping.

#include <QTest>

#include "CodePageReference.h"
#include "widgets/Cp1252.h"

using namespace vadrel;

class Cp1252Test : public QObject {
    Q_OBJECT

private slots:
    void everyByteSurvivesTheRoundTrip() {
        std::string all;
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
        const QString text = Cp1252ToQString(all);
        QCOMPARE(text.size(), 256);
        QVERIFY(Cp1252Encodable(text));
        QCOMPARE(QStringToCp1252(text), all);
        QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);  // no two bytes share a character
    }

    // Each byte's character against the standard mapping; the five bytes
    // it leaves undefined are the control characters of the same number.
    void everyByteIsTheStandardsCharacter() {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const auto standard = reference::StandardCp1252ToUtf8(byte);
            const char16_t expected =
                standard ? QString::fromStdString(*standard).at(0).unicode() : static_cast<char16_t>(b);
            QVERIFY2(standard || reference::IsUndefinedCp1252Byte(byte), qPrintable(QString::number(b, 16)));
            QCOMPARE(Cp1252ToChar(byte).unicode(), expected);
            unsigned char back = 0;
            QVERIFY(Cp1252Encodable(QChar(expected), &back));
            QCOMPARE(back, byte);
        }
    }

    // Every character the widgets may hold has the standard's byte or none.
    void everyCharacterGetsTheStandardsByteOrNone() {
        int taken = 0;
        for (char32_t u = 0; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const auto standard = reference::StandardUtf8ToCp1252(reference::CodePointToUtf8(u).value());
            const bool undefined = u < 0x100 && reference::IsUndefinedCp1252Byte(static_cast<unsigned char>(u));
            unsigned char byte = 0;
            const bool held = Cp1252Encodable(QChar(static_cast<char16_t>(u)), &byte);
            QVERIFY2(held == (standard || undefined), qPrintable(QString::number(u, 16)));
            if (held) QCOMPARE(byte, static_cast<unsigned char>(standard ? (*standard)[0] : static_cast<char>(u)));
            taken += held;
        }
        QCOMPARE(taken, 256);
    }

    void charactersWithoutAByte() {
        // U+0080 is not the euro byte's character; arrows and CJK have none.
        for (char16_t u : {char16_t(0x0080), char16_t(0x0100), char16_t(0x2192), char16_t(0x4E2D), char16_t(0xD83D)}) {
            QVERIFY2(!Cp1252Encodable(QChar(u)), qPrintable(QString::number(u, 16)));
        }
        QVERIFY(!Cp1252Encodable(QStringLiteral("ok\u2192")));
        QCOMPARE(QStringToCp1252(QStringLiteral("a\u2192b\u20AC")), std::string("a?b\x80"));
    }
};

QTEST_GUILESS_MAIN(Cp1252Test)
#include "tst_cp1252.moc"
