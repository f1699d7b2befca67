#include <cstdio>
#include <functional>

#include "Commands.h"
#include "ToolCommon.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/Paths.h"
#include "formats/Dictd.h"
#include "formats/Import.h"
#include "formats/StarDict.h"

namespace vadrel::tool {

namespace {

#define VADREL_IMPORT_COMMON                                                       \
    "Text there is UTF-8; it is converted to Windows-1252, and an entry with a\n"  \
    "character the code page cannot hold is left out whole, never mangled.\n"      \
    "Head words are cut to 32 characters and translations to 52.\n"                \
    "  -o OUT     the dictionary to write (.wb or .wbt); replaced atomically\n"    \
    "  --verbose  list the head words of the entries left out on standard error\n" \
    "Prints how many entries were read, added and left out.\n"                     \
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"   \
    "3 the dictionary was written but entries were left out or damaged parts\n"    \
    "of the input were skipped."

const char* const kTsvUsage =
    "vadrel-tool import-tsv TSV -o OUT [--verbose]\n"
    "Makes a dictionary of the lines \"word TAB translation\" of the file TSV\n"
    "(LF or CR LF line ends; a line without a TAB is a word without a\n"
    "translation; empty lines are passed over).\n" VADREL_IMPORT_COMMON;

const char* const kDictdUsage =
    "vadrel-tool import-dictd INDEX DICT -o OUT [--verbose]\n"
    "Makes a dictionary of a DICT server dictionary: INDEX is its .index file,\n"
    "DICT its .dict or dictzip .dict.dz file. Each index line gives one entry:\n"
    "the head word and the first line of the definition after its head line.\n" VADREL_IMPORT_COMMON;

const char* const kStardictUsage =
    "vadrel-tool import-stardict IFO -o OUT [--verbose]\n"
    "Makes a dictionary of a StarDict dictionary given by its .ifo file (the\n"
    ".idx and the .dict or .dict.dz lie beside it). Each word gives one entry:\n"
    "the word and the first line of its article, markup taken out.\n" VADREL_IMPORT_COMMON;

#undef VADREL_IMPORT_COMMON

int RunImport(const char* name, const char* usage, const Args& args, std::size_t operands,
              const std::function<void(MainState&, const std::vector<std::string>&, ImportReport&)>& read) {
    return RunGuarded(name, usage, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"-o"}, {"--verbose"});
        RequireOperands(p, operands, operands);
        if (!p.Has("-o")) throw UsageError{"-o OUT is required"};
        const std::string out = p.Value("-o");
        const std::string ext = LowerExt(out);
        if (ext != ".wb" && ext != ".wbt")
            throw UsageError{"'" + out + "' is not a dictionary file (extension .wb or .wbt)"};

        MainState s;
        ImportReport r;
        read(s, p.positional, r);
        s.LastIndex = s.entries.Count() - 1;
        SaveDictionary(s, out);

        for (const std::string& problem : r.problems) std::fprintf(stderr, "skipped: %s\n", problem.c_str());
        if (p.Has("--verbose"))
            for (const std::string& w : r.leftOutWords) std::fprintf(stderr, "left out: %s\n", w.c_str());
        WriteOut("read: " + std::to_string(r.read) + "\nadded: " + std::to_string(r.added) +
                 "\nleft out (not in Windows-1252): " + std::to_string(r.leftOut) + "\nwithout a head word: " +
                 std::to_string(r.skipped) + "\ndamaged parts skipped: " + std::to_string(r.problems.size()) + "\n");
        return r.leftOut || !r.problems.empty() ? kPartly : kOk;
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
