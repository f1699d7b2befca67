// vadrel-tool convert: a dictionary between the .wb and .wbt formats.

#include "Commands.h"
#include "ToolCommon.h"
#include "storage/Paths.h"

namespace vadrel::tool {

namespace {

const char* const kUsageText = MsgText(
    "vadrel-tool convert IN OUT [--no-empty] [--verbose] [--rejects FILE]\n"
    "Reads the dictionary IN and writes it to OUT; each is a binary (.wb) or\n"
    "text (.wbt) dictionary by its extension. Entries that OUT does not hold as\n"
    "they are (a source longer than 31 characters in a .wb or 32 in a .wbt, a\n"
    "translation longer than 53 or 52, and in a .wbt a byte 26, a CR, a leading\n"
    "\"#\", blanks at an end) are written all the same, and counted per reason\n"
    "on standard error.\n"
    "  --no-empty      leave out entries without a destination\n"
    "  --verbose       list each of those entries with its reason\n"
    "  --rejects FILE  write them to FILE, UTF-8, one line each:\n"
    "                  reason TAB source TAB translation TAB detail\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
    "3 OUT was written but some entries will not read back the same.");

}  // namespace

int RunConvert(const Args& args) {
    return RunGuarded("convert", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"--rejects"}, {"--no-empty", "--verbose"});
        RequireOperands(p, 2, 2);
        MainState s;
        // Check both names before reading, so a typo in OUT costs no read.
        for (const auto& name : p.positional) {
            const std::string ext = LowerExt(name);
            if (ext != ".wb" && ext != ".wbt") throw UsageError{NotADictionaryName(name)};
        }
        // One writer at a time on OUT, also when it is new: a writer that
        // creates it meanwhile would otherwise be written over.
        const DictionaryLock lock = LockForChange(p.positional[1], "convert");
        LoadDictionary(s, p.positional[0]);
        s.ExportEmpty = !p.Has("--no-empty");
        return SaveDictionary(s, p.positional[1], "convert", LossOptionsOf(p));
    });
}

}  // namespace vadrel::tool
