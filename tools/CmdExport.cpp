// vadrel-tool export-stardict: a dictionary written as a StarDict dictionary.

#include <cstdio>

#include "Commands.h"
#include "ToolCommon.h"
#include "formats/StarDict.h"

namespace vadrel::tool {

namespace {

const char* const kUsageText = MsgText(
    "vadrel-tool export-stardict DICT OUT_DIR --name NAME [--description TEXT]\n"
    "                            [--verbose] [--rejects FILE]\n"
    "Writes the dictionary DICT (.wb or .wbt) as the StarDict dictionary\n"
    "OUT_DIR/NAME.ifo, NAME.idx and NAME.dict (UTF-8, plain text), which\n"
    "StarDict readers such as sdcv open. The translations of one source word\n"
    "make one article, a line each, which import-stardict splits again into\n"
    "the same entries; entries without a source or a translation are not\n"
    "written. NAME is also the dictionary's title. The .ifo carries the\n"
    "description, today's date and the word count.\n"
    "  --name NAME           the file name and title (no '/', no control characters)\n"
    "  --description TEXT    the description (UTF-8; default \"N entries\")\n"
    "  --verbose             list each entry not written on standard error, with\n"
    "                        the reason (no source word, no translation) and its\n"
    "                        index\n"
    "  --rejects FILE        write them to FILE, UTF-8, one line each:\n"
    "                        reason TAB head word TAB translation TAB detail\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
    "3 the dictionary was written but entries were left out.");

}  // namespace

// All checks of NAME come before the dictionary is loaded, so a bad name costs no read and creates
// no file.
int RunExportStardict(const Args& args) {
    return RunGuarded("export-stardict", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"--name", "--description", "--rejects"}, {"--verbose"});
        RequireOperands(p, 2, 2);
        const std::string name = p.Value("--name");
        // A missing --name and an empty one both end here. The next check calls name.front(),
        // which needs at least one character.
        if (name.empty()) throw UsageError{Msg("--name NAME is required")};
        // NAME becomes part of three file names in OUT_DIR. A '/' would lead into another folder,
        // and a leading '-' would make the files look like options on a command line.
        if (name == "." || name == ".." || name.front() == '-' || name.find('/') != std::string::npos)
            throw UsageError{Msg("NAME must be a plain file name: '%1'", name)};
        // NAME is UTF-8 and char may be signed. Without the cast a byte such as C3 would be -61,
        // below 32, and each accented letter would be refused. Control characters must stay out
        // because the title stands on a line of the .ifo, which a line end would break in two.
        for (char c : name)
            if (static_cast<unsigned char>(c) < 32 || c == 127)
                throw UsageError{Msg("NAME must not hold control characters")};
        MainState s;
        LoadDictionary(s, p.positional[0]);
        const StarDictExport e = ExportStarDict(s, p.positional[1], name, p.Value("--description"));
        WriteOut(ToolMsg("words: %1\nentries: %2\nnot written (no source or no translation): %3\n", e.words, e.entries,
                         e.empty));
        // The counts are printed first, then the entries left out are listed as --verbose and
        // --rejects ask.
        ListImportLosses(e.leftOut, LossOptionsOf(p));
        // The count decides the status, not the list, so entries left out give kPartly also when
        // neither option asked for them to be listed.
        return e.empty != 0 ? kPartly : kOk;
    });
}

}  // namespace vadrel::tool
