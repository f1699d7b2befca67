// vadrel-tool's entry point: the help text, the dispatch of a command line to
// its subcommand, and the last word on an error that escapes one.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "Commands.h"
#include "ToolCommon.h"
#include "storage/FileIo.h"
#include "messages/MessageLanguage.h"

#ifdef VADREL_KILL_POINTS
#include <signal.h>

#include "exchange/Exchange.h"
#endif

namespace {

// Turns one command line into one exit status. main first sets up the process state that the rest
// relies on: signal cleanup for temporary files, then the message language, which has to be chosen
// before Run because messages are looked up in the current language when they are printed. Run
// then picks a subcommand by the first argument and hands it the remaining ones, and its return
// value becomes the exit status. An exception that gets out of Run ends in main's handlers, which
// print it on stderr and yield kFileError.
const char* const kHelp = vadrel::MsgText(
    "usage: vadrel-tool COMMAND [ARGS...]\n"
    "\n"
    "Commands:\n"
    "  compare [--profile N] [--level L] A B   compare two texts by the collation\n"
    "  sort [--profile N]                      sort the lines of standard input\n"
    "  convert IN OUT [--no-empty]             convert between .wb and .wbt\n"
    "  lookup DICT KEY [--raw]                 show the ten rows at KEY\n"
    "  search DICT PATTERN (--source|--target) [--exact] [--from N] [--raw]\n"
    "                                          step through the hits of a search\n"
    "  suggest DICT WORD [--language NAME]     the entries suggested for WORD\n"
    "  merge DICT FILE... [--policy N] [--definitions-only] [-o OUT]\n"
    "                                          merge text entries into a dictionary\n"
    "  sync DICT --email ADDRESS [--server HOST[:PORT]] [--dir DIR] [--base NAME]\n"
    "                                          run the update exchange (exit 3: a\n"
    "                                          step of it failed or was stopped)\n"
    "  journal show JOURNAL...                 print the changes of users' journals\n"
    "  journal apply MASTER JOURNAL... [-o OUT] [--report FILE]\n"
    "                                          replay journals into the master\n"
    "  diff OLD NEW [-o UPDATE]                write the update that takes OLD to NEW\n"
    "  next-update BASE UPDATE_DIR             print the next free update name\n"
    "  import-tsv TSV -o OUT                   read UTF-8 word TAB translation lines\n"
    "  import-dictd INDEX DICT[.dz] -o OUT     read a DICT server dictionary\n"
    "  import-stardict IFO -o OUT              read a StarDict dictionary\n"
    "  export-stardict DICT OUT_DIR --name NAME\n"
    "                                          write a StarDict dictionary\n"
    "\n"
    "lookup, search and suggest read their texts and print entries in the\n"
    "terminal's encoding; with --raw, lookup and search read and print them byte\n"
    "for byte in the dictionary's own code page, as compare and sort always do.\n"
    "Run 'vadrel-tool COMMAND --help' for the options of one command.\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
    "3 some steps failed and others were done (see the command's help).\n");

}  // namespace

// Results go back as return values instead of through exit(), so local objects are destroyed
// normally and main's handlers cover everything called from here.
static int Run(int argc, char** argv) {
    using namespace vadrel::tool;
    // Must come before argv[1] is read: with no command, argc is 1 and argv[1] is a null pointer,
    // from which no std::string can be made.
    if (argc < 2) {
        Tell(stderr, ToolMsg("usage: vadrel-tool COMMAND [ARGS...]; see vadrel-tool --help\n"));
        return kUsage;
    }
    const std::string cmd = argv[1];
    // Only the first argument is tested here. In "lookup --help" the first argument is "lookup",
    // so --help travels on in args to that subcommand.
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        // Help that was asked for is a result, so it goes to stdout with kOk; the usage lines for
        // a wrong call go to stderr with kUsage.
        Tell(stdout, WordsForTerminal(vadrel::Translated(kHelp)));
        return kOk;
    }
    // Skips the program name and the command: "sort --profile 2" gives {"--profile", "2"}. With
    // argc 2 the range is empty, and so is args.
    Args args(argv + 2, argv + argc);
    // Names match exactly, including case. A new command needs its line here, before the fallback
    // below, and its entry in kHelp.
    if (cmd == "compare") return RunCompare(args);
    if (cmd == "sort") return RunSort(args);
    if (cmd == "convert") return RunConvert(args);
    if (cmd == "lookup") return RunLookup(args);
    if (cmd == "search") return RunSearch(args);
    if (cmd == "suggest") return RunSuggest(args);
    if (cmd == "merge") return RunMerge(args);
    if (cmd == "sync") return RunSync(args);
    if (cmd == "journal") return RunJournal(args);
    if (cmd == "diff") return RunDiff(args);
    if (cmd == "next-update") return RunNextUpdate(args);
    if (cmd == "import-tsv") return RunImportTsv(args);
    if (cmd == "import-dictd") return RunImportDictd(args);
    if (cmd == "import-stardict") return RunImportStardict(args);
    if (cmd == "export-stardict") return RunExportStardict(args);
    Tell(stderr, ToolMsg("vadrel-tool: unknown command '%1'\n", cmd) +
                     ToolMsg("usage: vadrel-tool COMMAND [ARGS...]; see vadrel-tool --help\n"));
    return kUsage;
}

int main(int argc, char** argv) {
    // An interrupted write leaves no temporary file behind.
    vadrel::RemoveTemporaryFilesOnSignals();
    // Messages in the locale's language; dictionary texts and what scripts
    // read stay as they are.
    vadrel::SetMessageLanguage(vadrel::LanguageOfEnvironment());
#ifdef VADREL_KILL_POINTS
    // The tests' build only: dies at the moment of the exchange or of a
    // file write that the environment names, as a power cut or a kill there
    // would.
    const auto killAt = [](const char* moment) {
        const char* at = std::getenv("VADREL_TEST_KILL_AT");
        // SIGKILL cannot be caught, so neither the signal cleanup installed above nor any
        // destructor runs, and temporary files stay as they were at that moment. With the variable
        // unset, nothing happens.
        if (at != nullptr && std::strcmp(at, moment) == 0) ::raise(SIGKILL);
    };
    vadrel::SetExchangeMomentHook(killAt);
    vadrel::SetFileMomentHook(killAt);
#endif
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        // The text is printed as it stands, without translation or conversion to the terminal's
        // encoding. Being an argument to %s, a percent sign in it is printed literally.
        std::fprintf(stderr, "vadrel-tool: %s\n", e.what());
    } catch (...) {
        vadrel::tool::Tell(stderr, vadrel::tool::ToolMsg("vadrel-tool: unexpected failure\n"));
    }
    // Reached only after one of the handlers above, since a normal return from Run leaves main
    // directly.
    return vadrel::tool::kFileError;
}
