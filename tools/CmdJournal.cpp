// vadrel-tool journal show and journal apply: users' journals read and replayed into the master.

#include <cstdio>

#include "Commands.h"
#include "ToolCommon.h"
#include "storage/FileIo.h"
#include "exchange/JournalReplay.h"
#include "storage/Paths.h"

namespace vadrel::tool {

namespace {

const char* const kShowUsage = MsgText(
    "vadrel-tool journal show JOURNAL...\n"
    "Prints the changes of users' journal files (.usr), one a line:\n"
    "  FILE:LINE: batch B, row I: change \"SOURCE\" = \"DEST\" -> \"SOURCE\" = \"DEST\"\n"
    "  FILE:LINE: batch B, row I: delete \"SOURCE\" = \"DEST\"\n"
    "  FILE:LINE: batch B, row I: insert \"SOURCE\" = \"DEST\"\n"
    "ROW is the index in the user's own dictionary. Malformed lines are\n"
    "reported on standard error with their file and line and skipped.\n"
    "Exit status: 0 done, 1 a file could not be read, 2 bad usage,\n"
    "3 malformed lines were skipped.");

const char* const kApplyUsage = MsgText(
    "vadrel-tool journal apply MASTER JOURNAL... [-o OUT] [--report FILE]\n"
    "Replays users' journals into the master dictionary MASTER (.wb or .wbt)\n"
    "and writes the result to OUT (default MASTER; atomically). Changes are\n"
    "applied by the entries' texts, not by the journal's row indices: an edit\n"
    "looks up its old entry, a deletion the entry it deleted. A change whose\n"
    "old entry is not in the master, or whose new source is held by another\n"
    "master entry with a different translation, is not applied and is listed\n"
    "in the report. A change whose outcome the master already holds is left\n"
    "alone, so applying the same journal twice changes nothing the second time.\n"
    "  -o OUT         the dictionary to write; its extension chooses the format\n"
    "  --report FILE  write the list of changes not applied and of malformed\n"
    "                 lines to FILE (default: standard error)\n"
    "Exit status: 0 every change applied or already there, 1 a file could not\n"
    "be read or written, 2 bad usage, 3 some changes were not applied or some\n"
    "lines were malformed (the rest is applied and written).");

// Gives the place of a change in the form "anna.usr:12: batch 3", shared by the listing and the
// report so that both name a line the same way.
std::string Where(const JournalOrigin& o) {
    return o.file + ":" + std::to_string(o.line) + ": batch " + std::to_string(o.batch);
}

// The report's lines are made in the code page, as the entries they name.
std::string ProblemLine(const JournalProblem& p) { return MsgCp1252("%1: skipped: %2\n", Where(p.origin), p.reason); }

// Which texts are shown depends on the kind: an edit has an old and a new one, a deletion only the
// old, an insertion only the new.
std::string DescribeChange(const JournalChange& c) {
    switch (c.kind) {
        case JournalChange::kChange:
            return "change " + DescribeEntry(c.oldText) + " -> " + DescribeEntry(c.newText);
        case JournalChange::kDelete:
            return "delete " + DescribeEntry(c.oldText);
        case JournalChange::kInsert:
            return "insert " + DescribeEntry(c.newText);
    }
    // The switch returns for each kind it names. This is reached only by a value outside them and
    // gives an empty description.
    return {};
}

// Stricter than the check of convert: a wide .wdt is refused, because journals are replayed into
// .wb and .wbt masters only. The extension is compared in lower case, so .WB passes.
void CheckDictionaryName(const std::string& name) {
    const std::string ext = LowerExt(name);
    if (ext != ".wb" && ext != ".wbt") throw UsageError{NotADictionaryName(name)};
}

// Reads each journal and prints its changes as they stand in the file, without the folding that
// RunApply does, so that the lines can be compared with the journal itself.
int RunShow(const Args& args) {
    return RunGuarded("journal show", kShowUsage, args, [&] {
        const ParsedArgs p = ParseArgs(args, {});
        // At least one journal is needed, and SIZE_MAX sets no upper bound.
        RequireOperands(p, 1, SIZE_MAX);
        std::size_t problems = 0;
        for (const std::string& path : p.positional) {
            // Both lists start empty for each file, so a file's malformed lines follow its own
            // changes and are not printed again for the next file.
            std::vector<JournalChange> changes;
            std::vector<JournalProblem> bad;
            ReadJournal(path, changes, bad);
            for (const JournalChange& c : changes) {
                WriteOut(ForTerminal(Where(c.origin) + ", row " + std::to_string(c.index) + ": " + DescribeChange(c)) +
                         "\n");
            }
            // Brings the changes out before the malformed lines of the same file go to standard
            // error, which would otherwise overtake them.
            std::fflush(stdout);
            for (const JournalProblem& b : bad) std::fputs(ForTerminal(ProblemLine(b)).c_str(), stderr);
            problems += bad.size();
        }
        return problems ? kPartly : kOk;
    });
}

// Works in stages: read and fold the journals, lock and load the master, replay the changes in
// memory, write the report, save. Nothing is written before the whole replay is done, so a failure
// up to there leaves the files as they were.
int RunApply(const Args& args) {
    return RunGuarded("journal apply", kApplyUsage, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"-o", "--report"});
        RequireOperands(p, 2, SIZE_MAX);
        const std::string& master = p.positional[0];
        // Without -o the master is written over. Both names are checked before any reading starts.
        const std::string out = p.Value("-o", master);
        CheckDictionaryName(master);
        CheckDictionaryName(out);

        // Every journal is read before the master is touched, so a missing
        // journal costs nothing.
        std::vector<std::vector<JournalChange>> journals;
        std::vector<JournalProblem> problems;
        // Operand 0 is the master, so the journals start at 1. The malformed lines of all journals
        // gather in one list, while the changes stay apart for each journal.
        for (std::size_t k = 1; k < p.positional.size(); ++k) {
            std::vector<JournalChange> changes;
            ReadJournal(p.positional[k], changes, problems);
            // Folded one journal at a time, because row indices belong to the dictionary of one
            // user and mean nothing in another's. An insertion with later edits of the same entry
            // comes out as one insertion of the final text.
            journals.push_back(NetChanges(changes));
        }

        // The lock is taken on OUT, the file that will be written, and before the load, so that
        // with OUT equal to MASTER no other change slips in between reading and saving.
        const DictionaryLock lock = LockForChange(out, "journal apply");
        MainState s;
        LoadDictionary(s, master);
        std::string report;
        for (const JournalProblem& b : problems) report += ProblemLine(b);
        std::size_t applied = 0, already = 0, refused = 0;
        // The order of the operands matters: a journal is replayed into the master as the ones
        // before it left it. If two users made the same edit, the first is applied and the second
        // counts as already there.
        for (const auto& changes : journals) {
            for (const JournalChange& c : changes) {
                // An insertion that, all its edits folded in, still has no
                // word adds nothing anyone could find.
                if (c.kind == JournalChange::kInsert && c.newText.starts_with('\t')) {
                    // An entry's text is the source, a TAB and the destination, so a leading TAB
                    // means an empty source. The change counts as not applied, and the run ends in
                    // kPartly.
                    ++refused;
                    report += MsgCp1252("%1: not applied: %2: the entry has no source word\n", Where(c.origin),
                                        DescribeChange(c));
                    continue;
                }
                const ReplayOutcome r = ReplayChange(s, c);
                // kApplied and kAlreadyDone are counted only. The other two also add a line to the
                // report and count together as refused, since for the user both mean that the
                // change is not in the master.
                switch (r.result) {
                    case ReplayResult::kApplied:
                        ++applied;
                        break;
                    case ReplayResult::kAlreadyDone:
                        ++already;
                        break;
                    // The text to be edited or deleted was not found. The report names the old
                    // text, as that is what was looked up.
                    case ReplayResult::kMissing:
                        ++refused;
                        report += MsgCp1252("%1: not applied: %2: the master has no entry %3\n", Where(c.origin),
                                            DescribeChange(c), DescribeEntry(c.oldText));
                        break;
                    // Another entry stands in the way. It is quoted from the outcome, so that a
                    // maintainer can compare both translations and decide by hand.
                    case ReplayResult::kConflict:
                        ++refused;
                        report += MsgCp1252("%1: not applied: %2: the master has %3\n", Where(c.origin),
                                            DescribeChange(c), DescribeEntry(r.otherEntry));
                        break;
                }
            }
        }
        // The report is written first: a report that cannot be written
        // leaves the master as it was. An unchanged master is not rewritten
        // in place. A text master that would not read back as it is makes
        // the run a partial one.
        report = ForTerminal(report);
        if (p.Has("--report")) WriteFileAtomically(p.Value("--report"), report);
        // The condition covers both tests: an unchanged master is still saved when OUT has another
        // name. The names are compared as text, so "./m.wb" and "m.wb" count as different and the
        // file is written again.
        const int saved = s.Modified || out != master ? SaveDictionary(s, out, "journal apply") : kOk;
        // Without --report the list goes to standard error only after the save. It was converted
        // for the terminal above, as was the text of the report file.
        if (!p.Has("--report")) std::fputs(report.c_str(), stderr);
        WriteOut(ToolMsg("applied: %1\nalready in the master: %2\nnot applied: %3\nmalformed lines: %4\n", applied,
                         already, refused, problems.size()));
        // Any of the three is enough for kPartly: a change not applied, a malformed line, or a
        // save that was not kOk. Changes already in the master do not count.
        return refused || !problems.empty() || saved != kOk ? kPartly : kOk;
    });
}

}  // namespace

// Picks the subcommand by the first argument and passes on the rest, so RunShow and RunApply see
// their own operands from index 0.
int RunJournal(const Args& args) {
    const std::string sub = args.empty() ? std::string() : args[0];
    // The empty case needs its own branch, since begin() + 1 would point past the end of an empty
    // list.
    const Args rest(args.empty() ? args.begin() : args.begin() + 1, args.end());
    if (sub == "show") return RunShow(rest);
    if (sub == "apply") return RunApply(rest);
    // Help that was asked for goes to standard output and succeeds. A missing or unknown
    // subcommand ends below in a message on standard error and kUsage.
    if (sub == "--help" || sub == "-h") {
        PrintUsage(stdout, kShowUsage);
        PrintUsage(stdout, kApplyUsage);
        return kOk;
    }
    Tell(stderr, ToolMsg("vadrel-tool journal: %1\n",
                         sub.empty() ? ToolMsg("missing subcommand") : ToolMsg("unknown subcommand '%1'", sub)) +
                     ToolMsg("usage: vadrel-tool journal (show|apply) ...\n"));
    return kUsage;
}

}  // namespace vadrel::tool
