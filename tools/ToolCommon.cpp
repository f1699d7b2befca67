#include "ToolCommon.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "dictionary/DictionaryFiles.h"
#include "dictionary/FileIo.h"
#include "dictionary/TextEncoding.h"
#include "dictionary/IoError.h"
#include "dictionary/Paths.h"
#include "dictionary/Numbers.h"

namespace vadrel::tool {

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    for (const auto& x : list)
        if (x == s) return true;
    return false;
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

}  // namespace

std::string ParsedArgs::Value(const std::string& option, const std::string& fallback) const {
    const auto it = values.find(option);
    return it == values.end() ? fallback : it->second;
}

ParsedArgs ParseArgs(const Args& args, const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& flagOptions) {
    ParsedArgs out;
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        const std::string name = a.substr(0, eq);
        if (Contains(valueOptions, name)) {
            if (eq != std::string::npos) {
                out.values[name] = a.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                out.values[name] = args[++i];
            } else {
                throw UsageError{"option " + name + " needs a value"};
            }
            continue;
        }
        if (eq == std::string::npos && Contains(flagOptions, name)) {
            out.flags.insert(name);
            continue;
        }
        throw UsageError{"unknown option " + a};
    }
    return out;
}

void RequireOperands(const ParsedArgs& parsed, std::size_t min, std::size_t max) {
    const std::size_t n = parsed.positional.size();
    if (n < min) throw UsageError{"missing arguments"};
    if (n > max) throw UsageError{"too many arguments"};
}

int32_t ParseInt(const std::string& text, const std::string& what) {
    int32_t v = 0;
    if (!ParseDecimal(text, v)) throw UsageError{"bad number for " + what + ": '" + text + "'"};
    return v;
}

int ParseProfile(const std::string& text) {
    const int32_t n = ParseInt(text, "--profile");
    if (n != 1 && n != 2) throw UsageError{"profile must be 1 or 2, not " + text};
    return n;
}

void LoadDictionary(MainState& s, const std::string& path) {
    const std::string ext = LowerExt(path);
    if (ext != ".wb" && ext != ".wbt")
        throw UsageError{"'" + path + "' is not a dictionary file (extension .wb or .wbt)"};
    s.entries.Clear();
    s.TrailingBytes = 0;
    s.FileKind = ReadDictionaryByExtension(s, path);
    if (s.TrailingBytes > 0)
        std::fprintf(stderr,
                     "vadrel-tool: %s ends with %lld bytes that make no whole entry (a .wb entry is %zu bytes); "
                     "they are not read, and a dictionary saved from it lacks them\n",
                     path.c_str(), s.TrailingBytes, kBinaryRecordSize);
    s.CurrentFile = path;
    s.Modified = false;
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
}

LossOptions LossOptionsOf(const ParsedArgs& parsed) {
    LossOptions o;
    o.verbose = parsed.Has("--verbose");
    o.rejectsFile = parsed.Value("--rejects");
    return o;
}

namespace {

// A text shown on one line: TAB, CR and other control characters as escapes.
std::string OneLine(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += "\\t";
        } else if (b < 32 || b == 127) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

void WriteRejects(const std::string& file, const std::vector<ImportRejected>& rejected) {
    std::string text;
    for (const ImportRejected& x : rejected)
        text += std::string(ImportLossName(x.reason)) + "\t" + OneLine(x.word) + "\t" + OneLine(x.translation) + "\t" +
                OneLine(x.detail) + "\n";
    WriteFileAtomically(file, text);
}

void ListRejects(const std::vector<ImportRejected>& rejected) {
    for (const ImportRejected& x : rejected) {
        std::string line = std::string(ImportLossName(x.reason)) + ": " + OneLine(x.word);
        if (!x.translation.empty()) line += " -- " + OneLine(x.translation);
        if (!x.detail.empty()) line += " (" + OneLine(x.detail) + ")";
        line += '\n';
        std::fputs(line.c_str(), stderr);
    }
}

}  // namespace

int SaveDictionary(MainState& s, const std::string& path, const char* command, const LossOptions& options) {
    const std::string ext = LowerExt(path);
    if (ext != ".wb" && ext != ".wbt")
        throw UsageError{"'" + path + "' is not a dictionary file (extension .wb or .wbt)"};
    std::vector<TextLoss> losses;
    WriteDictionaryByExtension(s, path, &losses);
    if (!options.rejectsFile.empty()) {
        ImportReport r;
        for (const TextLoss& loss : losses) {
            const auto tab = loss.entry.find('\t');
            const std::string source = Cp1252ToUtf8(std::string_view(loss.entry).substr(0, tab));
            const std::string target =
                tab == std::string::npos ? std::string() : Cp1252ToUtf8(std::string_view(loss.entry).substr(tab + 1));
            r.Reject(loss.kind == TextLoss::kSourceCut        ? ImportLoss::SourceCut
                     : loss.kind == TextLoss::kDestinationCut ? ImportLoss::TranslationCut
                                                              : ImportLoss::NotReadBack,
                     source, target, "entry " + std::to_string(loss.index) + " " + loss.reason);
        }
        if (!options.rejectsFile.empty()) WriteRejects(options.rejectsFile, r.rejected);
    }
    // What a .wb held past its last whole entry is not in what was written.
    if (losses.empty()) return s.TrailingBytes > 0 ? kPartly : kOk;
    std::fflush(stdout);
    std::size_t counts[3] = {};
    for (const TextLoss& loss : losses) ++counts[loss.kind];
    std::fprintf(stderr, "vadrel-tool%s%s: %zu %s of %s will not read back the same:\n", *command ? " " : "", command,
                 losses.size(), losses.size() == 1 ? "entry" : "entries", path.c_str());
    static const char* const kNames[3] = {"not kept by the text format", "source cut", "translation cut"};
    for (int k = 0; k < 3; ++k)
        if (counts[k] != 0) std::fprintf(stderr, "  %s: %zu\n", kNames[k], counts[k]);
    if (!options.verbose) return kLossyText;
    // The list is made whole first and written at once: standard error has
    // no buffer, and a call per line made long lists take seconds.
    std::string list;
    for (const TextLoss& loss : losses) {
        // The entry as the terminal shows it, control characters as
        // escapes, so that a CR or byte 26 does not garble the listing.
        list += "  entry " + std::to_string(loss.index) + ": " +
                OneLine(TerminalIsUtf8() ? Cp1252ToUtf8(loss.entry) : loss.entry) + ": " + loss.reason + "\n";
    }
    std::fwrite(list.data(), 1, list.size(), stderr);
    return kLossyText;
}

int ReportImportLosses(const ImportReport& r, const LossOptions& options) {
    if (!options.rejectsFile.empty()) WriteRejects(options.rejectsFile, r.rejected);
    std::string counts;
    for (std::size_t k = 0; k < kImportLossKinds; ++k) {
        const auto reason = static_cast<ImportLoss>(k);
        if (reason == ImportLoss::NotReadBack) continue;
        counts += std::string(ImportLossName(reason)) + ": " + std::to_string(r.Count(reason)) + "\n";
    }
    WriteOut(counts);
    if (options.verbose) {
        std::fflush(stdout);
        ListRejects(r.rejected);
    }
    return r.AnyLoss() ? kPartly : kOk;
}

bool TerminalIsUtf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (v == nullptr || *v == '\0') continue;
        std::string lower;
        for (const char* c = v; *c; ++c) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
    }
    return false;
}

std::string ForTerminal(std::string_view cp1252) {
    std::string text;
    text.reserve(cp1252.size());
    for (std::size_t k = 0; k < cp1252.size(); ++k) {
        if (cp1252[k] == '\r' && k + 1 < cp1252.size() && cp1252[k + 1] == '\n') continue;
        text += cp1252[k];
    }
    return TerminalIsUtf8() ? Cp1252ToUtf8(text) : text;
}

void WriteOut(std::string_view bytes) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void PrintEntry(std::string_view entry) {
    const auto tab = entry.find('\t');
    if (tab == std::string_view::npos) WriteOut("\t");
    WriteOut(entry);
    WriteOut("\n");
}

void PrintUsage(std::FILE* to, const char* usage) { std::fprintf(to, "usage: %s\n", usage); }

DictionaryLock LockForChange(const std::string& path, const char* command) {
    DictionaryLock lock(path, std::string("vadrel-tool ") + command);
    if (lock.TryLock()) return lock;
    const auto wait = DictionaryLockWait();
    if (wait.count() > 0) {
        std::fprintf(stderr, "vadrel-tool %s: %s is being changed by %s; waiting up to %lld s\n", command,
                     path.c_str(), lock.Holder().c_str(), static_cast<long long>((wait.count() + 999) / 1000));
        if (lock.Lock(wait)) return lock;
    }
    throw IoError(path, LockedReason(lock));
}

bool ReportMergeRefusals(MainState& s, const char* command) {
    for (const std::string& r : s.MergeRefusals)
        std::fprintf(stderr, "vadrel-tool %s: not merged: %s\n", command, r.c_str());
    const bool any = !s.MergeRefusals.empty();
    s.MergeRefusals.clear();
    return any;
}

int RunGuarded(const char* name, const char* usage, const Args& args, const std::function<int()>& body) {
    for (const auto& a : args) {
        if (a == "--") break;
        if (IsHelp(a)) {
            PrintUsage(stdout, usage);
            return kOk;
        }
    }
    try {
        const int rc = body();
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "vadrel-tool %s: cannot write the output\n", name);
            return kFileError;
        }
        return rc;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "vadrel-tool %s: %s\n", name, e.message.c_str());
        // Only the synopsis line; --help has the rest.
        const char* nl = std::strchr(usage, '\n');
        const int len = nl ? static_cast<int>(nl - usage) : static_cast<int>(std::strlen(usage));
        std::fprintf(stderr, "usage: %.*s\n(see vadrel-tool %s --help)\n", len, usage, name);
        return kUsage;
    } catch (const IoError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "vadrel-tool %s: %s\n", name, e.what());
        return kFileError;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "vadrel-tool %s: out of memory; nothing was written\n", name);
        return kFileError;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "vadrel-tool %s: %s\n", name, e.what());
        return kFileError;
    }
}

}  // namespace vadrel::tool
