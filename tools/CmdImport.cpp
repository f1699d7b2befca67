#include <cstdio>
#include <functional>

#include "Commands.h"
#include "ToolCommon.h"
#include "storage/DictionaryFiles.h"
#include "storage/Paths.h"
#include "formats/Dictd.h"
#include "formats/Import.h"
#include "formats/StarDict.h"

namespace vadrel::tool {

namespace {

// What the three imports share, after each one's own text.
const char* const kImportCommon = MsgText(
    "Text there is UTF-8; it is converted to Windows-1252. Nothing is cut or left\n"
    "out without being counted, per reason:\n"
    "  not in the code page  a character Windows-1252 cannot hold: left out whole\n"
    "  source cut            a head word longer than OUT holds (31 characters in a\n"
    "                        .wb, 32 in a .wbt): cut, and added\n"
    "  translation cut       a translation longer than OUT holds (53 or 52): cut\n"
    "  duplicate             the same entry again: left out\n"
    "  malformed line        a damaged record or one without a head word: left out\n"
    "  -o OUT          the dictionary to write (.wb or .wbt); replaced atomically\n"
    "  --verbose       list each entry cut or left out on standard error, with the\n"
    "                  reason (the offending character, the length kept)\n"
    "  --rejects FILE  write them to FILE, UTF-8, one line each:\n"
    "                  reason TAB head word TAB translation TAB detail\n"
    "Prints the records of the input, how many entries were read and added, and\n"
    "the count of each reason.\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
    "3 the dictionary was written but entries were cut or left out, or an input\n"
    "holds (or inflates to) more than 1 GiB: nothing is written.");

const char* const kTsvUsage = MsgText(
    "vadrel-tool import-tsv TSV -o OUT [--verbose] [--rejects FILE]\n"
    "Makes a dictionary of the lines \"word TAB translation\" of the file TSV\n"
    "(LF or CR LF line ends; a line without a TAB is a word without a\n"
    "translation; empty lines are passed over).\n");

const char* const kDictdUsage = MsgText(
    "vadrel-tool import-dictd INDEX DICT -o OUT [--verbose] [--rejects FILE]\n"
    "Makes a dictionary of a DICT server dictionary: INDEX is its .index file,\n"
    "DICT its .dict or dictzip .dict.dz file. Each index line gives an entry\n"
    "per sense: the head word (its pronunciation and part of speech taken out)\n"
    "and the first line after the head line, or each line numbered \"1.\",\n"
    "\"2.\", ...; pronunciations (/.../) are taken out of translations, and the\n"
    "head line's part of speech (<adj>) is added where it fits.\n");

const char* const kStardictUsage = MsgText(
    "vadrel-tool import-stardict IFO -o OUT [--verbose] [--rejects FILE]\n"
    "Makes a dictionary of a StarDict dictionary given by its .ifo file (the\n"
    ".idx and the .dict or .dict.dz lie beside it). Each line of a word's\n"
    "article (markup taken out) gives an entry, so that export-stardict's\n"
    "articles come back as the entries they were made of; sense numbers\n"
    "(\"1. \") and lines that are only a pronunciation (\"[ak]\") are taken out.\n");

int RunImport(const char* name, const char* usage, const Args& args, std::size_t operands,
              const std::function<void(MainState&, const std::vector<std::string>&, ImportReport&)>& read) {
    // The command's own text and the shared one, each in the current language.
    const std::string help = std::string(Translated(usage)) + Translated(kImportCommon);
    return RunGuarded(name, help.c_str(), args, [&] {
        const ParsedArgs p = ParseArgs(args, {"-o", "--rejects"}, {"--verbose"});
        RequireOperands(p, operands, operands);
        if (!p.Has("-o")) throw UsageError{Msg("-o OUT is required")};
        const std::string out = p.Value("-o");
        const std::string ext = LowerExt(out);
        if (ext != ".wb" && ext != ".wbt") throw UsageError{NotADictionaryName(out)};

        // Held from before the input is read until OUT is saved, so that
        // another writer's change of OUT is not written over unseen.
        const DictionaryLock lock = LockForChange(out, name);
        MainState s;
        ImportReport r;
        SetImportWidths(r, out);
        try {
            read(s, p.positional, r);
        } catch (const InputTooLarge& e) {
            // Stopped before it could hold the input: nothing is written.
            Tell(stderr, ToolMsg("vadrel-tool %1: %2\n", name, e.File() + ": " + WordsForTerminal(e.Reason())));
            return kPartly;
        }
        s.LastIndex = s.entries.Count() - 1;
        const LossOptions options = LossOptionsOf(p);
        const int saved = SaveDictionary(s, out, name);
        WriteOut(ToolMsg("records: %1\nnot words (about the database): %2\nread: %3\nadded: %4\n", r.records,
                         r.notWords, r.read, r.added));
        const int lost = ReportImportLosses(r, options);
        return saved != kOk ? saved : lost;
    });
}

void ReadTsv(MainState& s, const std::vector<std::string>& files, ImportReport& r) {
    const std::string text = ReadMaybeCompressed(files[0]);
    std::string_view rest(text);
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        ++r.records;
        const auto tab = line.find('\t');
        AddImportedEntry(s, line.substr(0, tab),
                         tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1), r);
    }
}

}  // namespace

int RunImportTsv(const Args& args) { return RunImport("import-tsv", kTsvUsage, args, 1, ReadTsv); }

int RunImportDictd(const Args& args) {
    return RunImport(
        "import-dictd", kDictdUsage, args, 2,
        [](MainState& s, const std::vector<std::string>& f, ImportReport& r) { ImportDictd(s, f[0], f[1], r); });
}

int RunImportStardict(const Args& args) {
    return RunImport(
        "import-stardict", kStardictUsage, args, 1,
        [](MainState& s, const std::vector<std::string>& f, ImportReport& r) { ImportStarDict(s, f[0], r); });
}

}  // namespace vadrel::tool
