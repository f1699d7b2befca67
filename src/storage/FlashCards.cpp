// Writing flash cards: the tab-separated and the CSV text, in UTF-8.

#include "storage/FlashCards.h"

#include "storage/FileIo.h"
#include "storage/Paths.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

// Tab-separated text has no quoting here, so a tab or line break inside a field would split the
// card; each becomes one space, and CR LF becomes two.
std::string TabField(const std::string& cp1252) {
    std::string text = Cp1252ToUtf8(cp1252);
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string CsvField(const std::string& cp1252) {
    const std::string text = Cp1252ToUtf8(cp1252);
    // Only a comma, quote, CR or LF forces quoting; other fields go out bare.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // An inner quote is doubled, so say "hi" becomes "say ""hi""".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

CardFormat CardFormatFor(const std::string& fileName) {
    // Any extension other than .csv gives tabs.
    return LowerExt(fileName) == ".csv" ? CardFormat::Csv : CardFormat::Tabs;
}

std::string FlashCardText(const std::vector<Card>& cards, CardFormat format) {
    std::string out;
    if (format == CardFormat::Csv) {
        // The header row is written even when cards is empty; the tab format has none.
        out = "word,translation\r\n";
        for (const auto& [word, translation] : cards) out += CsvField(word) + ',' + CsvField(translation) + "\r\n";
        return out;
    }
    for (const auto& [word, translation] : cards) out += TabField(word) + '\t' + TabField(translation) + '\n';
    return out;
}

void WriteFlashCards(const std::string& file, const std::vector<Card>& cards) {
    WriteFileAtomically(file, FlashCardText(cards, CardFormatFor(file)));
}

}  // namespace vadrel
