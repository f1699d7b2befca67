// vadrel-tool merge: text entries merged into a dictionary.

#include <cstdio>

#include "Commands.h"
#include "ToolCommon.h"
#include "storage/FileIo.h"
#include "storage/IniFile.h"
#include "merge/Merge.h"
#include "storage/Paths.h"

namespace vadrel::tool {

namespace {

const char* const kUsageText = MsgText(
    "vadrel-tool merge DICT FILE... [--policy N] [--definitions-only] [-o OUT]\n"
    "Merges each text FILE in turn into the dictionary DICT (.wb or .wbt),\n"
    "printing the statistics of each, and writes the result to OUT.\n"
    "  --policy N          conflict policy: 0 keep, 1 replace, 2 add a \"!!!\"\n"
    "                      variant (default: \"Updatepolicy\" of DICT's .ini\n"
    "                      file when it exists, else 1)\n"
    "  --definitions-only  never add words that DICT lacks\n"
    "  -o OUT              the file to write (default DICT); its extension\n"
    "                      chooses the format\n"
    "Lines holding a control byte inside a field (NUL, byte 26, ...) are not\n"
    "merged but listed on standard error with their file and line, and so is a\n"
    "byte 26 that ends a FILE before its end; the exit status is then 3.");

}  // namespace

int RunMerge(const Args& args) {
    return RunGuarded("merge", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"--policy", "-o"}, {"--definitions-only"});
        RequireOperands(p, 2, SIZE_MAX);
        const std::string& dict = p.positional[0];
        const std::string out = p.Value("-o", dict);
        // Checked before any work so that a bad name costs no merge.
        if (!IsDictionaryName(out)) throw UsageError{NotADictionaryName(out)};

        // Held from before DICT's settings and entries are read until OUT
        // is saved, so that no other program's change in between is lost.
        const DictionaryLock lock = LockForChange(out, "merge");
        MainState s;
        if (p.Has("--policy")) {
            s.UpdatePolicy = ParseInt(p.Value("--policy"), "--policy");
        } else {
            const std::string ini = ChangeExt(dict, ".ini");
            s.UpdatePolicy = FileExists(ini) ? IniFile(ini).ReadInteger("Global", "Updatepolicy", 0) : 1;
        }
        LoadDictionary(s, dict);
        // The statistics are made for the window, in the code page with CR
        // LF line ends; the terminal gets them in its own encoding and language.
        s.ShowMessage = [](const std::string& text) {
            WriteOut(ExchangeMessageForTerminal(text));
            WriteOut("\n");
        };

        const bool definitionsOnly = p.Has("--definitions-only");
        bool refused = false;
        for (std::size_t k = 1; k < p.positional.size(); ++k) {
            if (definitionsOnly)
                ImportDefinitionsFile(s, p.positional[k]);
            else
                ImportFile(s, p.positional[k]);
            refused = ReportMergeRefusals(s, "merge") || refused;
        }
        const int saved = SaveDictionary(s, out, "merge");
        return refused ? kPartly : saved;
    });
}

}  // namespace vadrel::tool
