// vadrel-tool convert: a dictionary between the .wb, .wbt and wide .wdt
// forms.

#include "Commands.h"
#include "ToolCommon.h"
#include "dictionary/DictionaryKind.h"
#include "storage/Paths.h"
#include "storage/WideFiles.h"

namespace vadrel::tool {

namespace {

// The widths and characters named here are plain text, so a change in what the .wb or .wbt form
// holds must be made here by hand too.
const char* const kUsageText = MsgText(
    "vadrel-tool convert IN OUT [--wide] [--source-language CODE] [--no-empty]\n"
    "                    [--verbose] [--rejects FILE]\n"
    "Reads the dictionary IN, whichever kind its content is, and writes it to\n"
    "OUT: a binary (.wb) or text (.wbt) dictionary, or a wide one (.wdt, UTF-8\n"
    "text of any script) by its extension. Entries that OUT does not hold as\n"
    "they are (a source longer than 31 characters in a .wb or 32 in a .wbt, a\n"
    "translation longer than 53 or 52, and in a .wbt a byte 26, a CR, a leading\n"
    "\"#\", blanks at an end; from a wide dictionary, a character Windows-1252\n"
    "lacks, which leaves the entry out, and a translation of several lines) are\n"
    "counted per reason on standard error.\n"
    "  --wide                  write a wide dictionary; OUT without an extension\n"
    "                          gets .wdt\n"
    "  --source-language CODE  the wide dictionary's language (BCP 47, such as\n"
    "                          ru or de-AT), which orders its entries; default\n"
    "                          IN's, or en\n"
    "  --no-empty      leave out entries without a destination\n"
    "  --verbose       list each of those entries with its reason\n"
    "  --rejects FILE  write them to FILE, UTF-8, one line each:\n"
    "                  reason TAB source TAB translation TAB detail\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
    "3 OUT was written but some entries will not read back the same.");

}  // namespace

// The name of OUT, as WideOptionsOutput settles it, decides the form written. IN is loaded as
// whatever kind it is, turned in memory into the other kind where the two differ, and then saved.
int RunConvert(const Args& args) {
    return RunGuarded("convert", kUsageText, args, [&] {
        const ParsedArgs p =
            ParseArgs(args, {"--rejects", "--source-language"}, {"--no-empty", "--verbose", "--wide"});
        RequireOperands(p, 2, 2);
        MainState s;
        // Check both names before reading, so a typo in OUT costs no read.
        if (!IsDictionaryName(p.positional[0])) throw UsageError{NotADictionaryName(p.positional[0])};
        std::string language;
        // The name to write may differ from the operand, since --wide gives a name without an
        // extension .wdt, so the lock, the choice of form and the save below use out. An empty
        // language counts below as no choice.
        const std::string out = WideOptionsOutput(p, p.positional[1], language);
        // One writer at a time on OUT, also when it is new: a writer that
        // creates it meanwhile would otherwise be written over.
        const DictionaryLock lock = LockForChange(out, "convert");
        // Loaded under the lock, since IN and OUT may be the same file and the text read must
        // still be the current one when it is written back.
        LoadDictionary(s, p.positional[0]);
        s.ExportEmpty = !p.Has("--no-empty");
        std::vector<TextLoss> converted;
        // To .wdt, a classic dictionary is converted, while a wide one is touched only when
        // --source-language names another language than its own. To .wb or .wbt, only a wide one
        // needs converting. From .wb to .wbt nothing happens here, and the save alone deals with
        // the other widths.
        if (LowerExt(out) == kWideTextExtension) {
            if (!s.IsWide())
                ConvertToWide(s, language.empty() ? std::string(kDefaultSourceLanguage) : language);
            else if (!language.empty() && language != s.SourceLanguage)
                SetDictionaryKind(s, DictionaryKind::Wide, language);
        } else if (s.IsWide()) {
            // Entries left out by the conversion are no longer in s when it is saved, so their
            // losses are kept and handed to SaveDictionary to be reported with its own.
            converted = ConvertToClassic(s);
        }
        // Taken after the conversion, which may leave entries out. Indices start at 0, so 3
        // entries give 2 and an empty dictionary gives -1.
        s.LastIndex = s.entries.Count() - 1;
        return SaveDictionary(s, out, "convert", LossOptionsOf(p), converted);
    });
}

}  // namespace vadrel::tool
