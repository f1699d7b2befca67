// vadrel-tool import-tsv, import-dictd and import-stardict: dictionaries made from other formats.

#include <cstdio>
#include <functional>

#include "Commands.h"
#include "ToolCommon.h"
#include "storage/DictionaryFiles.h"
#include "storage/Paths.h"
#include "storage/WideFiles.h"
#include "dictionary/DictionaryKind.h"
#include "formats/Dictd.h"
#include "formats/Import.h"
#include "formats/StarDict.h"

namespace vadrel::tool {

namespace {

// What the three imports share, after each one's own text.
const char* const kImportCommon = MsgText(
    "Text there is UTF-8; it is converted to Windows-1252. Nothing is cut, changed\n"
    "or left out without being counted, per reason:\n"
    "  not in the code page  a character Windows-1252 cannot hold: left out whole\n"
    "  source cut            a head word longer than OUT holds (31 characters in a\n"
    "                        .wb, 32 in a .wbt): cut, and added\n"
    "  translation cut       a translation longer than OUT holds (53 or 52): cut\n"
    "  duplicate             the same entry again: left out\n"
    "  malformed line        a damaged record or one without a head word: left out\n"
    "  converted             a character Windows-1252 lacks but has a stand-in for\n"
    "                        (a typographic hyphen as \"-\"; see the manual): written\n"
    "                        as that, and added\n"
    "The senses of one word keep the input's order. Each entry goes in whole, a\n"
    "TAB in a translation too.\n"
    "  -o OUT          the dictionary to write (.wb, .wbt, or .wdt for a wide one);\n"
    "                  replaced atomically\n"
    "  --wide          write a wide dictionary (UTF-8 of any script, no code page\n"
    "                  and no field widths); OUT without an extension gets .wdt\n"
    "  --source-language CODE  the wide dictionary's language (BCP 47, such as ru),\n"
    "                  which orders its entries; default en\n"
    "  --verbose       list each entry or line cut, changed or left out on standard\n"
    "                  error, with the reason (the offending character, the length\n"
    "                  kept)\n"
    "  --rejects FILE  write them to FILE, UTF-8, one line each:\n"
    "                  reason TAB head word TAB translation or line TAB detail\n"
    "Prints the records of the input, how many entries were read and added, and\n"
    "the count of each reason (those of one format only when they were met).\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
    "3 the dictionary was written but entries were cut or left out (conversions\n"
    "alone do not count), or an input holds (or inflates to) more than 1 GiB:\n"
    "nothing is written.");

// The three texts below end with a line end, unlike the usage texts of other commands, because
// RunImport puts kImportCommon straight after them.
const char* const kTsvUsage = MsgText(
    "vadrel-tool import-tsv TSV -o OUT [--verbose] [--rejects FILE]\n"
    "Makes a dictionary of the lines \"word TAB translation\" of the file TSV\n"
    "(LF or CR LF line ends; the translation is all after the first TAB, TABs\n"
    "and all; a line without a TAB is a word without a translation; empty lines\n"
    "are passed over).\n");

const char* const kDictdUsage = MsgText(
    "vadrel-tool import-dictd INDEX DICT -o OUT [--verbose] [--rejects FILE]\n"
    "Makes a dictionary of a DICT server dictionary: INDEX is its .index file,\n"
    "DICT its .dict or dictzip .dict.dz file. Each index line gives an entry\n"
    "per sense: the head word (its pronunciation, inflected forms and part of\n"
    "speech taken out) and the first line after the head line, or each line\n"
    "numbered \"1.\", \"2.\", ...; a first line of labels only (\"[ugs.]\") goes\n"
    "in front of the translation after it; pronunciations (/.../) are taken out\n"
    "of translations, and the head line's part of speech (<adj>) is added where\n"
    "it fits. Every other line of a definition is left out and counted, per\n"
    "reason: example, note, cross-reference (\"see:\"), synonym list, gloss (an\n"
    "explanation in the source language), continuation (a wrapped line), sense\n"
    "without a translation.\n");

const char* const kStardictUsage = MsgText(
    "vadrel-tool import-stardict IFO -o OUT [--verbose] [--rejects FILE]\n"
    "Makes a dictionary of a StarDict dictionary given by its .ifo file (the\n"
    ".idx and the .dict or .dict.dz lie beside it). Each line of a word's\n"
    "article (markup taken out) gives an entry, its text as it is, so that\n"
    "export-stardict's articles come back as the entries they were made of.\n"
    "Sense numbers (\"1. \") are taken out (counted as sense number taken out),\n"
    "and lines before the translations that are only a pronunciation (\"[ak]\")\n"
    "are left out (counted as pronunciation).\n");

// The frame of the three imports: options, lock, save and report are the same, and read alone
// differs. It gets the empty dictionary, the operands and the report, and must add its entries to
// the first and its counts to the last. The operand count is checked before read is called, so a
// reader may index its files without a test.
int RunImport(const char* name, const char* usage, const Args& args, std::size_t operands,
              const std::function<void(MainState&, const std::vector<std::string>&, ImportReport&)>& read) {
    // The command's own text and the shared one, each in the current language.
    const std::string help = std::string(Translated(usage)) + Translated(kImportCommon);
    return RunGuarded(name, help.c_str(), args, [&] {
        const ParsedArgs p = ParseArgs(args, {"-o", "--rejects", "--source-language"}, {"--verbose", "--wide"});
        RequireOperands(p, operands, operands);
        // An operand count does not cover options, so a missing -o has to be tested by itself.
        // There is no default output.
        if (!p.Has("-o")) throw UsageError{Msg("-o OUT is required")};
        std::string language;
        const std::string out = WideOptionsOutput(p, p.Value("-o"), language);
        // Tested on the settled name, so OUT.wdt without --wide and a bare OUT with --wide both
        // give a wide dictionary.
        const bool wide = LowerExt(out) == kWideTextExtension;

        const LossOptions options = LossOptionsOf(p);
        // Held from before the input is read until OUT is saved, so that
        // another writer's change of OUT is not written over unseen.
        const DictionaryLock lock = LockForChange(out, name);
        MainState s;
        // Set while s is still empty, so that entries go straight into a dictionary of the right
        // kind and are not converted afterwards.
        if (wide) SetDictionaryKind(s, DictionaryKind::Wide, language);
        ImportReport r;
        // The widths follow the extension of OUT and must be known before the first entry is
        // added. A head word of 40 characters is cut to 31 for a .wb and to 32 for a .wbt.
        SetImportWidths(r, out);
        // The entries themselves are kept only if they will be listed or written to a file.
        // Otherwise a large input with many losses would hold them in memory for nothing.
        r.keepRejected = options.verbose || !options.rejectsFile.empty();
        // Only an input over the size limit is handled here. Any other exception leaves the
        // lambda. Either way SaveDictionary is not reached, so the entries read so far are dropped
        // with s and OUT stays as it was.
        try {
            read(s, p.positional, r);
        } catch (const InputTooLarge& e) {
            // Stopped before it could hold the input: nothing is written.
            Tell(stderr, ToolMsg("vadrel-tool %1: %2\n", name, e.File() + ": " + WordsForTerminal(e.Reason())));
            return kPartly;
        }
        // The reader adds entries without this function knowing how many, so the last index is set
        // once it is done: -1 if nothing was added.
        s.LastIndex = s.entries.Count() - 1;
        // Saved before the counts are printed, so that a save ending in an exception is not
        // preceded by figures that look like success.
        const int saved = SaveDictionary(s, out, name);
        WriteOut(ToolMsg("records: %1\nnot words (about the database): %2\nread: %3\nadded: %4\n", r.records,
                         r.notWords, r.read, r.added));
        // Called whatever the save returned, so the losses are reported even when the save was a
        // partial one.
        const int lost = ReportImportLosses(r, options);
        // A save that was not kOk decides the status. Only after a full save do the losses of the
        // import itself count.
        return saved != kOk ? saved : lost;
    });
}

// Walks the file line by line without copying: rest and line are views into text, which must stay
// alive and unchanged until the loop ends.
void ReadTsv(MainState& s, const std::vector<std::string>& files, ImportReport& r) {
    const std::string text = ReadMaybeCompressed(files[0]);
    std::string_view rest(text);
    // A UTF-8 byte order mark would otherwise become the first three bytes of the first head word,
    // which would then not be found under its own name.
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    while (!rest.empty()) {
        // In "a TAB b CR LF c" the line end is at 4, so the line is the first 4 bytes and 5 are
        // removed. The second search finds none: substr then takes all of "c".
        const auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // The last line may lack a line end. npos + 1 would wrap to 0, nothing would be removed,
        // and the loop would not end.
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        // One CR is taken off, the one of a CR LF line end. Any before it stays part of the
        // translation.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines of blanks and TABs are passed over before the count, so they do not show up in the
        // records. A line such as "TAB kass" goes on with an empty head word and is left to
        // AddImportedEntry to judge.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        ++r.records;
        // Only the first TAB divides: "cat TAB kass TAB kiisu" gives the word "cat" and the
        // translation "kass TAB kiisu". Without a TAB, substr up to npos is the whole line and the
        // translation is empty.
        const auto tab = line.find('\t');
        AddImportedEntry(s, line.substr(0, tab),
                         tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1), r);
    }
}

}  // namespace

int RunImportTsv(const Args& args) { return RunImport("import-tsv", kTsvUsage, args, 1, ReadTsv); }

// The operands come in the order of the usage text: f[0] is the index and f[1] the dictionary.
// ImportDictd takes them in that order, and swapping them would still compile.
int RunImportDictd(const Args& args) {
    return RunImport(
        "import-dictd", kDictdUsage, args, 2,
        [](MainState& s, const std::vector<std::string>& f, ImportReport& r) { ImportDictd(s, f[0], f[1], r); });
}

// One operand is enough, since the .idx and .dict files are found beside the .ifo.
int RunImportStardict(const Args& args) {
    return RunImport(
        "import-stardict", kStardictUsage, args, 1,
        [](MainState& s, const std::vector<std::string>& f, ImportReport& r) { ImportStarDict(s, f[0], r); });
}

}  // namespace vadrel::tool
