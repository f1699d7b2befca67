#include <QTest>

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

    void knownCharacters() {
        const struct {
            unsigned char byte;
            char16_t unicode;
        } cases[] = {
            {0x41, u'A'},    {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
            {0x90, 0x0090},  {0x9A, 0x0161}, {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178}, {0xAD, 0x00AD},
            {0xF5, 0x00F5},  {0xFF, 0x00FF}, {0x00, 0x0000},
        };
        for (const auto& c : cases) {
            QCOMPARE(Cp1252ToChar(c.byte).unicode(), c.unicode);
            unsigned char back = 0;
            QVERIFY(Cp1252Encodable(QChar(c.unicode), &back));
            QCOMPARE(back, c.byte);
        }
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
