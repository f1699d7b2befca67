// What the tool's subcommands share: sorting arguments into options and
// operands, loading and saving dictionaries as the window does, reporting
// entries cut or left out, and messages in the terminal's language and
// encoding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "storage/DictionaryLock.h"
#include "dictionary/MainState.h"
#include "messages/MessageLanguage.h"
#include "formats/Import.h"
#include "storage/DictionaryFiles.h"

namespace vadrel::tool {

// The arguments of one subcommand sorted into options and operands.
struct ParsedArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // "--profile" -> "2"
    std::set<std::string> flags;                // "--no-empty"

    bool Has(const std::string& option) const { return flags.count(option) || values.count(option); }
    // The value of an option, or fallback when it was not given.
    std::string Value(const std::string& option, const std::string& fallback = {}) const;
};

// Splits args. Options in valueOptions take the next argument (or the part
// after "=") as their value; options in flagOptions take none. "--" ends the
// options. Throws UsageError for an unknown option or a missing value.
// "--help"/"-h" are always accepted as flags.
ParsedArgs ParseArgs(const Args& args, const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& flagOptions = {});

// Throws UsageError unless there are between min and max operands.
void RequireOperands(const ParsedArgs& parsed, std::size_t min, std::size_t max);

// A whole decimal integer (optional sign) that fits 32 bits; throws
// UsageError naming what otherwise.
int32_t ParseInt(const std::string& text, const std::string& what);

// A collation profile number: 1 or 2; throws UsageError otherwise.
int ParseProfile(const std::string& text);

// The usage error for a name that is not .wb, .wbt or .wdt (its words,
// which name the classic two, are the ones scripts have always seen).
std::string NotADictionaryName(const std::string& path);
// Whether the name is a dictionary's (.wb, .wbt or .wdt, any case).
bool IsDictionaryName(const std::string& path);

// The name a command that writes a new dictionary writes to, from its
// options --wide and --source-language (the latter's code, checked, goes to
// language; empty when not given): out with .wdt added when --wide names no
// extension. Throws UsageError for a wide dictionary under a classic name,
// a bad language code, or a name of no dictionary.
std::string WideOptionsOutput(const ParsedArgs& p, std::string out, std::string& language);

// Reads a dictionary named .wb, .wbt or .wdt (any case), whichever kind its
// content is, into an empty state and leaves it as the window has it after
// opening: FileKind,
// CurrentFile, LastIndex = Count - 1, TopIndex = 0, Modified false. Throws
// UsageError for any other extension and IoError when the file cannot be read.
void LoadDictionary(MainState& s, const std::string& path);

// What a load says of the bytes after a .wb file's last whole record.
void TellTrailingBytes(const std::string& path, long long bytes);

// How a command reports the entries it cut or left out: --verbose lists
// each on standard error, --rejects FILE writes them to FILE (UTF-8, one
// "reason TAB source TAB translation TAB detail" line each).
struct LossOptions {
    bool verbose = true;
    std::string rejectsFile;
};
// The options --verbose and --rejects of a command that has them.
LossOptions LossOptionsOf(const ParsedArgs& parsed);

// Writes the dictionary by its extension (.wb or .wbt, any case). Throws
// UsageError for any other extension, IoError when it cannot be written.
// Returns kOk, or kLossyText when the file holds entries that will not read
// back the same (a field cut by a binary file's widths; for a text file
// also a byte 26, a CR, a leading "#", blanks at an end): their number per
// reason goes to stderr under the command's name, and they are listed as
// options says.
// A wide dictionary is written only as .wdt and a classic one only as .wb
// or .wbt (UsageError otherwise). earlier: losses of a conversion before
// the save, reported with the writer's own.
int SaveDictionary(MainState& s, const std::string& path, const char* command = "", const LossOptions& options = {},
                   const std::vector<TextLoss>& earlier = {});

// Reports what an import cut or left out: the number per reason (on
// stdout, each reason on its line), the entries as options says. Returns
// kPartly when there were any, else kOk. Throws IoError when the rejects
// file cannot be written.
int ReportImportLosses(const ImportReport& r, const LossOptions& options);

// Lists the entries of r.rejected as options says (--verbose on standard
// error, --rejects FILE), without the counts. Throws IoError when the
// rejects file cannot be written.
void ListImportLosses(const ImportReport& r, const LossOptions& options);

// Whether the terminal's encoding (LC_ALL, LC_CTYPE or LANG) is UTF-8.
bool TerminalIsUtf8();
// A message made in the dictionary's code page (Windows-1252, CR LF line
// ends) as the terminal shows it: UTF-8 in a UTF-8 locale, LF line ends.
std::string ForTerminal(std::string_view cp1252);

// A text typed on the command line (a key, a pattern, a word) as the
// dictionary holds it: from UTF-8 to Windows-1252 in a UTF-8 terminal (a
// character the code page lacks but has a stand-in for, such as a
// typographic hyphen, written as that), else as it is: the terminal's
// encoding is then the code page's or one close to it. Throws UsageError
// for a character the code page cannot hold.
std::string FromTerminal(const std::string& typed);

// The same for the dictionary s: a wide dictionary takes the text as it is
// (UTF-8).
std::string FromTerminalFor(const MainState& s, const std::string& typed);
// A text of the dictionary s as the terminal shows it (ForTerminal for a
// classic one; a wide one's UTF-8 as it is in a UTF-8 terminal).
std::string ForTerminalFor(const MainState& s, std::string_view text);

// A message's own words (UTF-8, as the catalogue gives them) in the
// terminal's encoding: as they are in a UTF-8 locale, else Windows-1252 (in
// a Latin-1 or Latin-9 locale, what that code set shows of them).
std::string WordsForTerminal(std::string_view utf8);

// A message of the tool in the current language and the terminal's
// encoding: the catalogue's text for english, its placeholders filled with
// the arguments as they are (file names, counts, texts made for the terminal).
template <typename... A>
std::string ToolMsg(const char* english, const A&... args) {
    return detail::Fill(WordsForTerminal(Translated(english)), args...);
}

// The same for a message that says a number n, in the form n asks for.
template <typename... A>
std::string ToolMsgN(const char* singular, const char* plural, unsigned long n, const A&... args) {
    return detail::Fill(WordsForTerminal(TranslatedPlural(singular, plural, n)), args...);
}

// Writes text to a stream as it is.
void Tell(std::FILE* to, std::string_view text);

// A message of the exchange or the merge (Windows-1252, CR LF line ends)
// in the current language and the terminal's encoding.
std::string ExchangeMessageForTerminal(std::string_view cp1252);

// Takes the lock of the dictionary (or other file) at path that the
// command is about to change, waiting the bounded time DictionaryLockWait
// gives while another program holds it (and saying so on stderr). Throws
// IoError naming the holder when it stays locked. Taken before the file is
// read, and held until the change is saved.
DictionaryLock LockForChange(const std::string& path, const char* command);

// Lists the lines the merges refused (MainState's MergeRefusals) on stderr
// under the command's name and empties the list; true when there were any.
bool ReportMergeRefusals(MainState& s, const char* command);

// Writes bytes to stdout exactly as they are.
void WriteOut(std::string_view bytes);

// One line of in (without its LF, or its CR LF) into line: false at the end
// of the input with nothing read. A read error raises IoError naming the
// standard input.
bool ReadInputLine(std::FILE* in, std::string& line);
// Writes one entry as source TAB destination LF (an entry without a TAB
// prints with an empty source).
void PrintEntry(std::string_view entry);

// Prints "usage: ..." text (a command's help, marked by MsgText) in the
// current language to the given stream.
void PrintUsage(std::FILE* to, const char* usage);

// Runs a subcommand: prints the usage and returns kOk for --help, maps
// UsageError to a message plus the usage on stderr and kUsage, IoError to its
// message on stderr and kFileError.
int RunGuarded(const char* name, const char* usage, const Args& args, const std::function<int()>& body);

}  // namespace vadrel::tool
