// vadrel-tool diff and next-update: the maintainers' update files.

#include <cstdio>
#include <filesystem>

#include <optional>

#include "Commands.h"
#include "ToolCommon.h"
#include "exchange/DictionaryDiff.h"
#include "storage/FileIo.h"
#include "exchange/JournalReplay.h"
#include "exchange/UpdateNames.h"

namespace vadrel::tool {

namespace {

const char* const kDiffUsage = MsgText(
    "vadrel-tool diff OLD NEW [-o UPDATE] [--append-only]\n"
    "Writes the update file (text entry lines, CR LF) that takes the\n"
    "dictionary OLD to NEW when merged as the program merges updates: the\n"
    "entries that are new or changed in NEW. The update is checked by merging\n"
    "it into OLD with policy 1. Entries that NEW deleted cannot travel in an\n"
    "update file and are listed on standard error, as are entries of NEW that\n"
    "the merge would not bring over as they are (a second translation of one\n"
    "source, text the line format trims or cuts). A merge line replaces the\n"
    "first translation of its word it meets: where a word has several, the\n"
    "untouched translations the update would overwrite are listed with the\n"
    "lines that overwrite them.\n"
    "  -o UPDATE      write the update to UPDATE (default: standard output)\n"
    "  --append-only  leave out of the update every line of a word whose\n"
    "                 untouched translation it would overwrite, and list them,\n"
    "                 so that merging it replaces nothing that NEW kept\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
    "3 the update was written but does not carry every entry of NEW (also:\n"
    "lines were left out).");

const char* const kNextUsage = MsgText(
    "vadrel-tool next-update BASE UPDATE_DIR\n"
    "Prints the name of the next update file to publish in the folder\n"
    "UPDATE_DIR of published updates BASE.1, BASE.2, ... (e.g. en_et.8).\n"
    "Programs fetch updates in turn and stop at the first missing number, so\n"
    "this is the first free number; files numbered after a gap are reported\n"
    "on standard error.\n"
    "Exit status: 0 done, 1 the folder could not be read, 2 bad usage,\n"
    "3 the folder has a gap (the name is printed all the same).");

}  // namespace

// DiffDictionaries does the comparing. This writes its update first and then tells on standard
// error what the update does not do, so standard output holds nothing but update lines and can be
// redirected to a file.
int RunDiff(const Args& args) {
    return RunGuarded("diff", kDiffUsage, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"-o"}, {"--append-only"});
        RequireOperands(p, 2, 2);
        // Declared outside the if so that the lock is held until the update is written. Without -o
        // no file is changed, and no lock is taken.
        std::optional<DictionaryLock> lock;
        if (p.Has("-o")) lock.emplace(LockForChange(p.Value("-o"), "diff"));
        MainState oldDict, newDict;
        LoadDictionary(oldDict, p.positional[0]);
        LoadDictionary(newDict, p.positional[1]);
        const DictionaryDiff d = DiffDictionaries(oldDict, newDict, p.Has("--append-only"));

        // With -o the file is replaced in one step, so a failed write does not leave half an
        // update under its name.
        if (p.Has("-o"))
            WriteFileAtomically(p.Value("-o"), d.update);
        else
            WriteOut(d.update);
        // Standard output may be buffered while standard error is not. Flushing here keeps the
        // update ahead of the lists when both go to the same place.
        std::fflush(stdout);
        for (const auto& [e, why] : d.refused)
            Tell(stderr, ToolMsg("left out of the update, its line %1: %2\n", WordsForTerminal(why), DescribeEntry(e)));
        for (const std::string& e : d.leftOver)
            Tell(stderr, ToolMsg("deleted in NEW, stays after the update: %1\n", DescribeEntry(e)));
        for (const std::string& e : d.notCarried)
            Tell(stderr, ToolMsg("not carried by the update as it is: %1\n", DescribeEntry(e)));
        // One kept translation may be hit by several update lines, so they are joined into one
        // message. Two lines X and Y give "(by X, Y)": the comma is put in front of a line only
        // once by holds something.
        for (const Overwrite& o : d.overwritten) {
            std::string by;
            for (const std::string& line : o.by) by += (by.empty() ? "" : ", ") + DescribeEntry(line);
            Tell(stderr,
                 ToolMsg("overwritten by the update, though NEW keeps it: %1 (by %2)\n", DescribeEntry(o.entry), by));
        }
        for (const std::string& e : d.leftOut)
            Tell(stderr,
                 ToolMsg("left out of the update, it would overwrite another translation: %1\n", DescribeEntry(e)));
        // This message has no line end, because the next one finishes the line. A run with
        // --append-only may end in "12 update lines, 3 entries deleted in NEW, 0 not carried, 2
        // left out".
        Tell(stderr, ToolMsg("%1 update lines, %2 entries deleted in NEW, %3 not carried", d.lines.size(),
                             d.leftOver.size(), d.notCarried.size()));
        // The last figure depends on the mode: with --append-only the lines held back are counted,
        // otherwise the untouched translations that the merge replaces.
        if (p.Has("--append-only"))
            Tell(stderr, ToolMsg(", %1 left out\n", d.leftOut.size()));
        else
            Tell(stderr, ToolMsg(", %1 untouched overwritten\n", d.overwritten.size()));
        // Only notCarried and leftOut decide the status. With 5 entries deleted in NEW and 2
        // overwritten, but both of these lists empty, the run still ends in kOk.
        return d.notCarried.empty() && d.leftOut.empty() ? kOk : kPartly;
    });
}

// Collects the names in the folder, lets ScanUpdateFolder find the first free number for BASE and
// prints that name alone on standard output, so a script can take it as it is.
int RunNextUpdate(const Args& args) {
    return RunGuarded("next-update", kNextUsage, args, [&] {
        const ParsedArgs p = ParseArgs(args, {});
        RequireOperands(p, 2, 2);
        const std::string& base = p.positional[0];
        // The names gathered below are bare file names, so a BASE with a folder in it could match
        // none of them, and the answer would be a wrong first number.
        if (base.empty() || base.find('/') != std::string::npos || base == "." || base == "..")
            throw UsageError{Msg("BASE must be a file name without a folder, such as en_et")};
        std::vector<std::string> names;
        std::error_code ec;
        // With an error code the iterator does not throw. If the folder cannot be opened, it
        // equals end and the loop body does not run, so an unreadable folder looks like an empty
        // one until ec is tested.
        std::filesystem::directory_iterator it(p.positional[1], ec), end;
        for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
        // A failed increment ends the loop too. Without this test a folder read halfway would pass
        // for a whole one, and a number already published could be printed as free.
        if (ec) throw IoError(p.positional[1], ec.message());
        const UpdateFolder f = ScanUpdateFolder(base, names);
        // With en_et.1, en_et.2 and en_et.4 in the folder, next is 3 and beyond holds 4: en_et.3
        // is printed, the 4 is reported after it, and the run ends in kPartly.
        WriteOut(base + "." + std::to_string(f.next) + "\n");
        std::fflush(stdout);
        for (int32_t n : f.beyond)
            Tell(stderr, ToolMsg("vadrel-tool next-update: %1.%2 lies after the gap at %1.%3\n", base, n, f.next));
        return f.beyond.empty() ? kOk : kPartly;
    });
}

}  // namespace vadrel::tool
