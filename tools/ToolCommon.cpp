// The tool's shared argument parsing, dictionary loading and saving, and messages.

#include "ToolCommon.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>

#include "dictionary/DictionaryKind.h"
#include "exchange/Exchange.h"
#include "storage/DictionaryFiles.h"
#include "messages/ExchangeTexts.h"
#include "storage/FileIo.h"
#include "storage/IoError.h"
#include "text/Numbers.h"
#include "storage/Paths.h"
#include "storage/WideFiles.h"
#include "text/TextEncoding.h"

namespace vadrel::tool {

namespace {

// Gives the subcommands their common frame: RunGuarded runs a command's body and turns what it
// throws into a message and an exit status, so the other functions report failure by throwing
// UsageError or IoError. Inside the body, arguments are parsed and checked first, then a
// dictionary is loaded into MainState, worked on and saved, with what could not be carried over
// reported on standard error or in a file. Text passes through the conversion functions on its way
// from and to the terminal, because classic entries are Windows-1252, wide ones are UTF-8, and the
// terminal may use either.
bool Contains(const std::vector<std::string>& list, const std::string& s) {
    for (const auto& x : list)
        if (x == s) return true;
    return false;
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

}  // namespace

// The fallback serves only an option that was not given; "--dir=" counts as given and yields an
// empty string.
std::string ParsedArgs::Value(const std::string& option, const std::string& fallback) const {
    const auto it = values.find(option);
    return it == values.end() ? fallback : it->second;
}

// Operands and options may be mixed in any order, and a value option given twice keeps its last
// value. Only names in the two lists are accepted, so each command states its own options here.
ParsedArgs ParseArgs(const Args& args, const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& flagOptions) {
    ParsedArgs out;
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty argument and a lone "-" are operands; the latter lets a command use "-" for
        // standard input.
        if (optionsDone || a.size() < 2 || a[0] != '-') {
            out.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsDone = true;
            continue;
        }
        if (IsHelp(a)) {
            out.flags.insert("--help");
            continue;
        }
        const auto eq = a.find('=');
        // Without "=", eq is npos and substr gives the whole argument. "--from=3" gives the name
        // "--from" and the value "3"; later "=" signs stay in the value.
        const std::string name = a.substr(0, eq);
        if (Contains(valueOptions, name)) {
            if (eq != std::string::npos) {
                out.values[name] = a.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, so "--from -3" passes "-3" on
                // to the command's own range check. The increment keeps it from being read again
                // as an option.
                out.values[name] = args[++i];
            } else {
                throw UsageError{Msg("option %1 needs a value", name)};
            }
            continue;
        }
        // A flag written with "=" is not accepted and ends as an unknown option below.
        if (eq == std::string::npos && Contains(flagOptions, name)) {
            out.flags.insert(name);
            continue;
        }
        throw UsageError{Msg("unknown option %1", a)};
    }
    return out;
}

// Both bounds are inclusive; a command that takes any number of files passes SIZE_MAX as max.
void RequireOperands(const ParsedArgs& parsed, std::size_t min, std::size_t max) {
    const std::size_t n = parsed.positional.size();
    if (n < min) throw UsageError{Msg("missing arguments")};
    if (n > max) throw UsageError{Msg("too many arguments")};
}

// Turns a failed parse into a usage error that names the option, so that a bad number ends with
// status 2 and never passes as 0.
int32_t ParseInt(const std::string& text, const std::string& what) {
    int32_t v = 0;
    if (!ParseDecimal(text, v)) throw UsageError{Msg("bad number for %1: '%2'", what, text)};
    return v;
}

int ParseProfile(const std::string& text) {
    const int32_t n = ParseInt(text, "--profile");
    if (n != 1 && n != 2) throw UsageError{Msg("profile must be 1 or 2, not %1", text)};
    return n;
}

// Judges the name alone; the file need not exist, so output names can be checked before any work.
bool IsDictionaryName(const std::string& path) {
    const std::string ext = LowerExt(path);
    return ext == ".wb" || ext == ".wbt" || ext == kWideTextExtension;
}

// The name is checked before anything is cleared, so a usage error leaves the state as it was.
// After a successful load the state is unmodified, with row 0 on top.
void LoadDictionary(MainState& s, const std::string& path) {
    if (!IsDictionaryName(path)) throw UsageError{NotADictionaryName(path)};
    s.entries.Clear();
    // Reset before reading, so that a count from an earlier load is not reported for this file.
    s.TrailingBytes = 0;
    // The content tells the kind, whatever the name says.
    s.FileKind = ReadDictionaryByContent(s, path);
    TellTrailingBytes(path, s.TrailingBytes);
    // Lines a text dictionary did not give, each with its line and why.
    for (const std::string& r : s.ReadRefusals) Tell(stderr, ToolMsg("vadrel-tool: not read: %1\n", WordsForTerminal(r)));
    s.CurrentFile = path;
    s.Modified = false;
    // An empty dictionary gives -1.
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
}

// Says nothing for a count of 0, so callers need not test it first.
void TellTrailingBytes(const std::string& path, long long bytes) {
    if (bytes > 0)
        Tell(stderr, ToolMsg("vadrel-tool: %1 ends with %2 bytes that make no whole entry (a .wb entry is %3 bytes); "
                             "they are not read, and a dictionary saved from it lacks them\n",
                             path, bytes, kBinaryRecordSize));
}

LossOptions LossOptionsOf(const ParsedArgs& parsed) {
    LossOptions o;
    // An empty rejectsFile means that no file of rejects is written.
    o.verbose = parsed.Has("--verbose");
    o.rejectsFile = parsed.Value("--rejects");
    return o;
}

namespace {

// A text shown on one line: TAB, CR and other control characters as escapes.
std::string OneLine(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        // Bytes of UTF-8 sequences lie above 127; as a signed char they would be negative, pass
        // the test for less than 32 and be escaped.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += "\\t";
        } else if (b < 32 || b == 127) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            // High half first: byte 26 is 0x1A, so 1 and 10 pick "1" and "A" and give \x1A.
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// How many entries of a reason the report counted but did not keep.
int64_t NotListed(const ImportReport& r, std::size_t reason) {
    // A count below the limit would give a negative number, hence the 0; with a count 5 above the
    // limit the result is 5.
    return std::max<int64_t>(0, r.counts[reason] - ImportReport::kListedPerReason);
}

// Writes four columns parted by TABs: reason, word, translation, detail. OneLine escapes TABs and
// line ends inside a field, which keeps one entry to one line. The reason's name stays
// untranslated here, unlike in ListRejects. Without rejects the file is still written, empty.
void WriteRejects(const std::string& file, const ImportReport& r) {
    std::string text;
    for (const ImportRejected& x : r.rejected)
        text += std::string(ImportLossName(x.reason)) + "\t" + OneLine(x.word) + "\t" + OneLine(x.translation) + "\t" +
                OneLine(x.detail) + "\n";
    // The rest of a reason's entries as one line with their number.
    for (std::size_t k = 0; k < kImportLossKinds; ++k)
        if (const int64_t more = NotListed(r, k); more > 0)
            text += std::string(ImportLossName(static_cast<ImportLoss>(k))) + "\t\t\t" + std::to_string(more) +
                    " more, not listed\n";
    WriteFileAtomically(file, text);
}

// Prints the entries for a reader on standard error, leaving out an empty translation or detail.
void ListRejects(const ImportReport& r) {
    // The reasons' names as the terminal shows them, made once for the list.
    std::array<std::string, kImportLossKinds> names;
    // Indexed by the reason's number, the same index that r.counts uses.
    for (std::size_t k = 0; k < kImportLossKinds; ++k)
        names[k] = WordsForTerminal(Translated(ImportLossName(static_cast<ImportLoss>(k))));
    for (const ImportRejected& x : r.rejected) {
        std::string line = names[static_cast<std::size_t>(x.reason)] + ": " + OneLine(x.word);
        if (!x.translation.empty()) line += " -- " + OneLine(x.translation);
        if (!x.detail.empty()) line += " (" + OneLine(x.detail) + ")";
        line += '\n';
        std::fputs(line.c_str(), stderr);
    }
    for (std::size_t k = 0; k < kImportLossKinds; ++k)
        if (const int64_t more = NotListed(r, k); more > 0)
            Tell(stderr, ToolMsg("%1: %2 more, not listed\n", names[k], more));
}

}  // namespace

// Makes every refusal (wrong extension, wrong kind, a source read only in part) before the file is
// touched. Then it writes, joins the losses of this write to those in earlier, and reports them by
// kind. Returns kOk when nothing was lost, and kPartly or kLossyText, which are the same number,
// when the file was written but lacks or alters something. A failed write leaves by exception.
int SaveDictionary(MainState& s, const std::string& path, const char* command, const LossOptions& options,
                   const std::vector<TextLoss>& earlier) {
    const std::string ext = LowerExt(path);
    if (!IsDictionaryName(path)) throw UsageError{NotADictionaryName(path)};
    const bool wideName = ext == kWideTextExtension;
    // Nothing is converted here: a wide state needs the wide extension and a classic state a
    // classic one.
    if (wideName != s.IsWide())
        throw UsageError{wideName ? Msg("'%1' is a wide dictionary's name, but the dictionary is classic", path)
                                  : Msg("'%1' is a classic dictionary's name; a wide dictionary is written as %2", path,
                                        kWideTextExtension)};
    // What a text dictionary did not give would be lost from its own file.
    std::error_code same;
    // equivalent compares the files and not the spelling, so "a.wbt" and "./a.wbt" are the same.
    // With the error_code a path that does not exist yet gives false instead of throwing, and a
    // new file may be written.
    if (!s.ReadRefusals.empty() && !s.CurrentFile.empty() && std::filesystem::equivalent(path, s.CurrentFile, same))
        throw IoError(path, Msg("was read only in part; writing over it would lose what was not read, so it is not "
                                "written"));
    std::vector<TextLoss> losses = earlier;
    std::vector<TextLoss> written;
    if (wideName)
        WriteWideTextDictionary(s, path, &written);
    else
        WriteDictionaryByExtension(s, path, &written);
    losses.insert(losses.end(), written.begin(), written.end());
    if (!options.rejectsFile.empty()) {
        ImportReport r;
        for (const TextLoss& loss : losses) {
            // Without a TAB this is npos, and the whole entry becomes the source with an empty
            // target.
            const auto tab = loss.entry.find('\t');
            // Losses of a conversion from wide hold the wide text.
            auto text = [&](std::string_view t) { return loss.utf8 ? std::string(t) : Cp1252ToUtf8(t); };
            const std::string source = text(std::string_view(loss.entry).substr(0, tab));
            const std::string target =
                tab == std::string::npos ? std::string() : text(std::string_view(loss.entry).substr(tab + 1));
            r.Reject(loss.kind == TextLoss::kSourceCut        ? ImportLoss::SourceCut
                     : loss.kind == TextLoss::kDestinationCut ? ImportLoss::TranslationCut
                     : loss.kind == TextLoss::kNotInCodePage  ? ImportLoss::NotInCodePage
                                                              : ImportLoss::NotReadBack,
                     source, target, "entry " + std::to_string(loss.index) + " " + loss.reason);
        }
        if (!options.rejectsFile.empty()) WriteRejects(options.rejectsFile, r);
    }
    // What a .wb held past its last whole entry is not in what was written.
    if (losses.empty()) return s.TrailingBytes > 0 || !s.ReadRefusals.empty() ? kPartly : kOk;
    // Output already printed comes out before the report when both streams go to one terminal.
    std::fflush(stdout);
    // Indexed by loss.kind, so the kinds must stay within 0 to 3.
    std::size_t counts[4] = {};
    for (const TextLoss& loss : losses) ++counts[loss.kind];
    // An empty command gives plain "vadrel-tool", without a space at its end.
    const std::string tool = std::string("vadrel-tool") + (*command ? " " : "") + command;
    Tell(stderr, ToolMsgN("%1: %2 entry of %3 will not read back the same:\n",
                          "%1: %2 entries of %3 will not read back the same:\n", losses.size(), tool, losses.size(),
                          path));
    // The position is the loss kind's number, so the order here must follow the values of
    // TextLoss's kinds.
    static const ImportLoss kNames[4] = {ImportLoss::NotReadBack, ImportLoss::SourceCut, ImportLoss::TranslationCut,
                                         ImportLoss::NotInCodePage};
    for (int k = 0; k < 4; ++k)
        if (counts[k] != 0)
            Tell(stderr, "  " + WordsForTerminal(Translated(ImportLossName(kNames[k]))) + ": " +
                             std::to_string(counts[k]) + "\n");
    if (!options.verbose) return kLossyText;
    // The list is made whole first and written at once: standard error has
    // no buffer, and a call per line made long lists take seconds.
    std::string list;
    // Translated and encoded once, then filled in for each loss.
    const std::string line = WordsForTerminal(Translated(MsgText("  entry %1: %2: %3\n")));
    const bool utf8 = TerminalIsUtf8();
    for (const TextLoss& loss : losses) {
        // The entry as the terminal shows it, control characters as
        // escapes, so that a CR or byte 26 does not garble the listing.
        const std::string entry = loss.utf8 ? (utf8 ? loss.entry : Utf8ToCp1252(loss.entry))
                                           : (utf8 ? Cp1252ToUtf8(loss.entry) : loss.entry);
        list += detail::Fill(line, loss.index, OneLine(entry), loss.reason);
    }
    std::fwrite(list.data(), 1, list.size(), stderr);
    return kLossyText;
}

// The two outputs are independent: the file depends on rejectsFile alone, the listing on verbose
// alone.
void ListImportLosses(const ImportReport& r, const LossOptions& options) {
    if (!options.rejectsFile.empty()) WriteRejects(options.rejectsFile, r);
    if (options.verbose) {
        std::fflush(stdout);
        ListRejects(r);
    }
}

// The counts are printed on standard output as part of the result, the entries themselves on
// standard error or in the file. Any loss gives kPartly although the import went through.
int ReportImportLosses(const ImportReport& r, const LossOptions& options) {
    std::string counts;
    for (std::size_t k = 0; k < kImportLossKinds; ++k) {
        const auto reason = static_cast<ImportLoss>(k);
        // The reasons every import has are counted always, the others of
        // one format when they were met.
        if (reason == ImportLoss::NotReadBack || (reason > ImportLoss::NotReadBack && r.Count(reason) == 0)) continue;
        counts += WordsForTerminal(Translated(ImportLossName(reason))) + ": " + std::to_string(r.Count(reason)) + "\n";
    }
    WriteOut(counts);
    ListImportLosses(r, options);
    return r.AnyLoss() ? kPartly : kOk;
}

namespace {

// The terminal's locale name (LC_ALL, LC_CTYPE or LANG), in lower case.
std::string TerminalLocale() {
    // The first variable that is set and not empty decides, in the order POSIX gives them; LANG is
    // not looked at when LC_ALL names a locale.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (v == nullptr || *v == '\0') continue;
        std::string lower;
        // tolower is undefined for negative values, hence the cast to unsigned char.
        for (const char* c = v; *c; ++c) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        return lower;
    }
    return {};
}

}  // namespace

// With no locale set the name is empty and the answer is false, so text is then treated as the
// code page's.
bool TerminalIsUtf8() {
    const std::string locale = TerminalLocale();
    return locale.find("utf-8") != std::string::npos || locale.find("utf8") != std::string::npos;
}

// Typed text passes unchanged when the terminal is not UTF-8 or the bytes are not valid UTF-8.
// Otherwise the whole text is converted or UsageError is thrown; no partly converted pattern gets
// through.
std::string FromTerminal(const std::string& typed) {
    if (!TerminalIsUtf8() || !IsUtf8(typed)) return typed;
    std::string out;
    bool standIn = false;
    // The conversion call moves pos past the character it read, so the loop has no step of its
    // own.
    for (std::size_t pos = 0; pos < typed.size();)
        if (!Utf8CharToCp1252OrStandIn(typed, pos, out, standIn))
            throw UsageError{Msg("'%1' holds a character that is not in the dictionary's character set", typed)};
    return out;
}

// For the tool's own messages, which are UTF-8, whereas ForTerminal takes Windows-1252. It does
// not throw: a character without a counterpart is shown as "?", since a message must come out even
// when a letter is missing.
std::string WordsForTerminal(std::string_view utf8) {
    // Text that is not UTF-8 (a file name in another encoding) is the
    // terminal's own already.
    if (TerminalIsUtf8() || !IsUtf8(utf8)) return std::string(utf8);
    // Windows-1252 holds every letter of the catalogue; Latin-1 lacks the
    // letters s and z with caron (shown without it), Latin-9 has them elsewhere.
    const std::string locale = TerminalLocale();
    const std::size_t at = locale.find("8859");
    // "et_ee.iso-8859-15" gives "8859-15".
    const std::string codeSet = at == std::string::npos ? std::string() : locale.substr(at);
    // Tested before Latin-1, because "8859-15" begins with "8859-1" as well.
    const bool latin9 = codeSet.starts_with("8859-15") || codeSet.starts_with("885915");
    const bool latin1 = !latin9 && (codeSet.starts_with("8859-1") || codeSet.starts_with("88591"));
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (!Utf8CharToCp1252(utf8, pos, out)) {
            out += '?';
            continue;
        }
        // The byte the conversion has just appended, which may still need another value in the
        // terminal's Latin set.
        const auto b = static_cast<unsigned char>(out.back());
        static const unsigned char kCaron[] = {0x8A, 0x9A, 0x8E, 0x9E};  // S s Z z with caron
        static const char kPlain[] = {'S', 's', 'Z', 'z'};
        static const unsigned char kLatin9[] = {0xA6, 0xA8, 0xB4, 0xB8};
        // The three tables run in parallel. Byte 0x9A at k = 1 becomes 0xA8 on a Latin-9 terminal
        // and "s" on a Latin-1 one, and stays as it is elsewhere.
        for (int k = 0; k < 4; ++k)
            if (b == kCaron[k] && (latin1 || latin9)) out.back() = latin9 ? static_cast<char>(kLatin9[k]) : kPlain[k];
    }
    return out;
}

// Writes by length and not as a format string, so a "%" or a NUL in a file name or entry comes out
// unchanged.
void Tell(std::FILE* to, std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), to);
}

std::string ExchangeMessageForTerminal(std::string_view cp1252) { return ForTerminal(ShownExchangeText(cp1252)); }

std::string NotADictionaryName(const std::string& path) {
    return Msg("'%1' is not a dictionary file (extension .wb or .wbt)", path);
}

// Settles the output name for commands with --wide: returns it, with the wide extension added if
// it had none, and hands the language code back through the reference. Each contradiction between
// name, --wide and --source-language is a usage error, raised before any work.
std::string WideOptionsOutput(const ParsedArgs& p, std::string out, std::string& language) {
    const bool wide = p.Has("--wide");
    language = p.Value("--source-language");
    if (!language.empty() && !PlausibleLanguageTag(language))
        throw UsageError{Msg("'%1' is not a language code such as en, ru or de-AT", language)};
    const std::string ext = LowerExt(out);
    // "dict" with --wide gets kWideTextExtension, while "dict.wb" keeps its name and is refused by
    // the next test.
    if (wide && ext.empty()) out += kWideTextExtension;
    if (wide && HasClassicExtension(out))
        throw UsageError{Msg("'%1' is a classic dictionary's name; a wide dictionary is written as %2", out,
                             kWideTextExtension)};
    // Checks the name as completed above; ext still holds the extension from before.
    if (!IsDictionaryName(out)) throw UsageError{NotADictionaryName(out)};
    if (!language.empty() && LowerExt(out) != kWideTextExtension)
        throw UsageError{Msg("--source-language is for a wide dictionary (--wide or a .wdt name)")};
    return out;
}

// Brings a typed word into the encoding of the loaded entries, so the dictionary must be loaded
// first. The classic way can throw UsageError for a character outside the code page.
std::string FromTerminalFor(const MainState& s, const std::string& typed) {
    if (!s.IsWide()) return FromTerminal(typed);
    // A wide dictionary holds UTF-8; a terminal in another encoding is taken
    // to be the code page's or one close to it.
    return TerminalIsUtf8() || IsUtf8(typed) ? typed : Cp1252ToUtf8(typed);
}

// The way back from FromTerminalFor: entry text in the dictionary's encoding becomes terminal
// text.
std::string ForTerminalFor(const MainState& s, std::string_view text) {
    if (!s.IsWide()) return ForTerminal(text);
    return TerminalIsUtf8() ? std::string(text) : Utf8ToCp1252(text);
}

std::string ForTerminal(std::string_view cp1252) {
    std::string text;
    text.reserve(cp1252.size());
    for (std::size_t k = 0; k < cp1252.size(); ++k) {
        // Drops a CR only directly before LF: "a", CR, LF, "b", CR, "c" keeps its second CR. The
        // test of k + 1 guards a CR that is the last byte.
        if (cp1252[k] == '\r' && k + 1 < cp1252.size() && cp1252[k + 1] == '\n') continue;
        text += cp1252[k];
    }
    return TerminalIsUtf8() ? Cp1252ToUtf8(text) : text;
}

// Adds no line end and converts nothing; callers do both. Write errors show up when RunGuarded
// flushes.
void WriteOut(std::string_view bytes) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Returns false only at the end of input with nothing read, so an empty line gives true with an
// empty string and a last line without LF is still delivered. One CR at the end is dropped, with
// or without an LF after it.
bool ReadInputLine(std::FILE* in, std::string& line) {
    line.clear();
    // An int, so that EOF stays distinct from a byte 255.
    int c;
    while ((c = getc_unlocked(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF && std::ferror(in)) throw IoError(Msg("standard input"), Msg("read error"));
    if (c == EOF && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// An entry without a TAB is printed as a translation with an empty source, so that each line has
// both columns.
void PrintEntry(std::string_view entry) {
    const auto tab = entry.find('\t');
    if (tab == std::string_view::npos) WriteOut("\t");
    WriteOut(entry);
    WriteOut("\n");
}

void PrintUsage(std::FILE* to, const char* usage) {
    // The usage text is translated as a whole, so the catalogue's key is the complete text.
    Tell(to, ToolMsg("usage: %1\n", WordsForTerminal(Translated(usage))));
}

// Returns only with the lock held; otherwise it throws IoError. The caller keeps the returned lock
// from before it reads the dictionary until it has saved, or another program's change could fall
// in between.
DictionaryLock LockForChange(const std::string& path, const char* command) {
    DictionaryLock lock(path, std::string("vadrel-tool ") + command);
    // Tried without waiting first, so that the message about waiting appears only when somebody
    // else holds the lock.
    bool held = lock.TryLock();
    const auto wait = DictionaryLockWait();
    if (!held && wait.count() > 0) {
        // Adding 999 rounds the milliseconds up to whole seconds: 1500 gives 2499 / 1000 = 2, and
        // 1 gives 1 and not 0.
        Tell(stderr, ToolMsg("vadrel-tool %1: %2 is being changed by %3; waiting up to %4 s\n", command, path,
                             WordsForTerminal(lock.Holder()), static_cast<long long>((wait.count() + 999) / 1000)));
        held = lock.Lock(wait);
    }
    if (!held) throw IoError(path, LockedReason(lock));
    // A merge that a killed exchange saved is committed before this change
    // is read: once another save has replaced that content, nothing would
    // show any more that the dictionary holds it.
    FinishNotedMergeOf(path);
    return lock;
}

// Returns whether there were refusals, for the exit status. The list is emptied after printing, so
// a command that calls this after each file reports only that file's refusals.
bool ReportMergeRefusals(MainState& s, const char* command) {
    for (const std::string& r : s.MergeRefusals)
        Tell(stderr, ToolMsg("vadrel-tool %1: not merged: %2\n", command, WordsForTerminal(r)));
    const bool any = !s.MergeRefusals.empty();
    s.MergeRefusals.clear();
    return any;
}

// Every way out of a body ends here as an exit status: its own result, kUsage for a UsageError,
// kFileError for the other exceptions handled below.
int RunGuarded(const char* name, const char* usage, const Args& args, const std::function<int()>& body) {
    for (const auto& a : args) {
        // Help is looked for before the body runs and wins over any other mistake in the
        // arguments; after "--" a word such as "-h" is an operand.
        if (a == "--") break;
        if (IsHelp(a)) {
            PrintUsage(stdout, usage);
            return kOk;
        }
    }
    try {
        const int rc = body();
        // Output is buffered, so a full disk may show only at this flush; without the test the
        // command would report success for output that was cut short.
        if (std::fflush(stdout) != 0) {
            Tell(stderr, ToolMsg("vadrel-tool %1: cannot write the output\n", name));
            return kFileError;
        }
        return rc;
    } catch (const UsageError& e) {
        Tell(stderr, ToolMsg("vadrel-tool %1: %2\n", name, WordsForTerminal(e.message)));
        // Only the synopsis line; --help has the rest.
        const std::string shown = WordsForTerminal(Translated(usage));
        // Without a line break find gives npos, and the whole text is shown.
        Tell(stderr, ToolMsg("usage: %1\n(see vadrel-tool %2 --help)\n", shown.substr(0, shown.find('\n')), name));
        return kUsage;
    } catch (const IoError& e) {
        std::fflush(stdout);
        // The file's name as it is, the reason (the core's, in the message
        // language) in the terminal's encoding.
        Tell(stderr, ToolMsg("vadrel-tool %1: %2\n", name,
                             e.Reason().empty() ? e.File() : e.File() + ": " + WordsForTerminal(e.Reason())));
        return kFileError;
    } catch (const std::bad_alloc&) {
        // This handler must stay before the one for std::exception, from which bad_alloc derives,
        // or it would never be reached.
        std::fflush(stdout);
        Tell(stderr, ToolMsg("vadrel-tool %1: out of memory; nothing was written\n", name));
        return kFileError;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "vadrel-tool %s: %s\n", name, e.what());
        return kFileError;
    }
}

}  // namespace vadrel::tool
