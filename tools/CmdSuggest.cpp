// vadrel-tool suggest: the entries suggested for a word the dictionary lacks.

#include <cstdio>

#include "Commands.h"
#include "ToolCommon.h"
#include "storage/FileIo.h"
#include "dictionary/MainState.h"
#include "storage/Paths.h"
#include "storage/Settings.h"
#include "dictionary/Suggest.h"
#include "text/TextEncoding.h"

namespace vadrel::tool {

namespace {

// Loads a dictionary, settles the source language and prints the entries that Suggest returns as
// indexes into the list. The same lambda answers a single word from the command line or each line
// of standard input, and its result decides the exit status. The language has to be settled before
// the first word is answered.
const char* const kUsageText = MsgText(
    "vadrel-tool suggest DICT WORD [--language NAME]\n"
    "Prints the entries the window suggests for WORD, best first, one a line\n"
    "(source TAB translation, in the terminal's encoding): the base forms of\n"
    "an inflected word that the dictionary has, then near spellings (one or two\n"
    "letters added, dropped, changed or swapped). English inflections apply\n"
    "when the source language is English: the settings file beside DICT names\n"
    "it (LangName of [Source]; English when there is no settings file), or\n"
    "--language NAME. WORD is taken in the terminal's encoding. With WORD\n"
    "\"-\" the words are read from standard input, one a line, and each one's\n"
    "suggestions are printed followed by an empty line.\n"
    "Exit status 0 when there are suggestions (for at least one word), 1 when\n"
    "there are none (or the dictionary could not be read), 2 bad usage.");

}  // namespace

int RunSuggest(const Args& args) {
    return RunGuarded("suggest", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"--language"});
        RequireOperands(p, 2, 2);
        MainState s;
        LoadDictionary(s, p.positional[0]);
        s.SourceLangName = "English";
        s.SettingsFile = ChangeExt(p.positional[0], ".ini");
        if (FileExists(s.SettingsFile)) LoadSettingsValues(s);
        // The option comes last so that it wins over the settings file, which in turn was read
        // over the default English.
        if (p.Has("--language")) s.SourceLangName = p.Value("--language");
        const auto answer = [&](const std::string& word) {
            const std::vector<int32_t> found = Suggest(s, word);
            for (const int32_t i : found) {
                std::string line(s.entries.View(i));
                // An entry without a TAB gets one in front, so that its text lands in the
                // translation column.
                if (line.find('\t') == std::string::npos) line = "\t" + line;
                WriteOut(ForTerminalFor(s, line + "\n"));
            }
            return !found.empty();
        };
        // kFileError is 1, the status the usage text gives for no suggestions.
        if (p.positional[1] != "-") return answer(FromTerminalFor(s, p.positional[1])) ? kOk : kFileError;
        bool any = false;
        std::string line;
        while (ReadInputLine(stdin, line)) {
            // The call stands left of || so that it runs for every word; the other way round,
            // printing would stop after the first word with suggestions.
            any = answer(FromTerminalFor(s, line)) || any;
            WriteOut("\n");
            // A program that feeds words through a pipe gets each answer before it sends the next
            // word.
            std::fflush(stdout);
        }
        return any ? kOk : kFileError;
    });
}

}  // namespace vadrel::tool
