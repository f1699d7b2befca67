/*
 * Turns the Estonian messages of the update exchange and the merge into English when the message
 * language is not Estonian. The text is cut into lines at each LF, a line is looked up first among
 * the fixed sentences and then among the statistics labels, and one found in neither passes
 * through unchanged. The tables are keyed by the same constants the header declares, so a message
 * reworded there still matches here. The English texts are plain ASCII, so they can be joined to
 * untranslated Windows-1252 lines without any conversion.
 */
#include "messages/ExchangeTexts.h"

#include <cctype>

#include "messages/MessageLanguage.h"

namespace vadrel {

namespace {

// Both pointers refer to string constants, so the tables own nothing and need no clean-up.
struct KnownLine {
    // Windows-1252 bytes, compared byte for byte with the incoming line.
    const char* estonian;  // as the core writes it
    const char* english;
};

// A line must equal one of these entirely, without its CR or LF. The blank that ends the
// statistics heading belongs to the match: "Statistika:" without it stays Estonian.
const KnownLine kWholeLines[] = {
    {kExchangeNoConnection, "Update failed - cannot connect to the server."},
    {kExchangeNotSent, "Update failed - could not send."},
    {kExchangeNotMergeable, "Update failed - updates cannot be merged into this dictionary."},
    {kExchangeNoListing, "No updates found"},
    {kExchangeBroken, "Connection lost"},
    {kExchangeUpToDate, "No updates. Your dictionary is as fresh as it can be!"},
    {kStatisticsHeading, "Statistics: "},
};

// The English puts the count at %1.
const KnownLine kCounts[] = {
    {kStatisticsRead, "read : %1"},
    {kStatisticsNew, "new : %1"},
    {kStatisticsCovered, "already there : %1"},
    {kStatisticsChanged, "changed : %1"},
};

// Tells a statistics line from another line that merely starts with the same label. One leading
// "-" is allowed and at least one digit is required, so "12" and "-3" pass, while "", "-", "+3",
// "1 2" and "12 " do not.
bool IsCount(std::string_view text) {
    std::size_t k = (!text.empty() && text[0] == '-') ? 1 : 0;
    // Nothing is left after the optional sign; without this test the loop would not run and "" or
    // "-" would pass as a number.
    if (k == text.size()) return false;
    // The cast is needed because std::isdigit is undefined for negative values, and a Windows-1252
    // byte above 127 is negative where char is signed.
    for (; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    return true;
}

// Takes one line without its line end. "kattus : 7" becomes "already there : 7", while "kattus : 7
// rida" is returned as it came, because what follows the label is not a plain count.
std::string EnglishLine(std::string_view line) {
    for (const KnownLine& k : kWholeLines)
        if (line == k.estonian) return k.english;
    // The digits are carried over as text and never turned into a number, so a count of whatever
    // length cannot overflow and keeps its leading zeros.
    for (const KnownLine& k : kCounts) {
        const std::string_view label = k.estonian;
        if (line.starts_with(label) && IsCount(line.substr(label.size())))
            return FillPlaceholders(k.english, {line.substr(label.size())});
    }
    // File names, reasons and other unknown lines end up here and keep their bytes, which may
    // still be Windows-1252.
    return std::string(line);
}

}  // namespace

// Walks the text by line, with from at the start of the current line, end at its LF or the end of
// the text, and lineEnd before a CR that stands there. For "loetud : 12\r\n" end is 12 and lineEnd
// is 11, so EnglishLine sees "loetud : 12" and the two bytes "\r\n" are appended after "read :
// 12".
std::string ShownExchangeText(std::string_view cp1252) {
    if (CurrentMessageLanguage() == MessageLanguage::Estonian) return std::string(cp1252);
    std::string shown;
    std::size_t from = 0;
    // With <= the loop also runs once at from == size, for an empty text or after a final LF. That
    // pass handles an empty line and adds nothing; from then becomes size + 1 and the loop ends.
    while (from <= cp1252.size()) {
        std::size_t end = cp1252.find('\n', from);
        // The last line may have no LF; the end of the text then closes it.
        if (end == std::string_view::npos) end = cp1252.size();
        std::size_t lineEnd = end;
        // The CR is taken off before the lookup, since it would spoil both the whole-line match
        // and the digit test. The check against from keeps an empty line from looking at the byte
        // before it.
        if (lineEnd > from && cp1252[lineEnd - 1] == '\r') --lineEnd;
        shown += EnglishLine(cp1252.substr(from, lineEnd - from));
        // Copies the line end just as it was: CR LF, LF alone, or nothing. The extra 1 takes in
        // the LF and is added only when there is one, so a CR that ends the text without an LF is
        // kept too.
        shown += cp1252.substr(lineEnd, end - lineEnd + (end < cp1252.size() ? 1 : 0));
        from = end + 1;
    }
    return shown;
}

}  // namespace vadrel
