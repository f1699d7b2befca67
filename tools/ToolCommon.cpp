#include "ToolCommon.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "dictionary/DictionaryFiles.h"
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
    s.FileKind = ReadDictionaryByExtension(s, path);
    s.CurrentFile = path;
    s.Modified = false;
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
}

int SaveDictionary(MainState& s, const std::string& path, const char* command) {
    const std::string ext = LowerExt(path);
    if (ext != ".wb" && ext != ".wbt")
        throw UsageError{"'" + path + "' is not a dictionary file (extension .wb or .wbt)"};
    std::vector<TextLoss> losses;
    WriteDictionaryByExtension(s, path, &losses);
    if (losses.empty()) return kOk;
    std::fflush(stdout);
    std::fprintf(stderr, "vadrel-tool%s%s: %zu %s of %s will not read back the same:\n", *command ? " " : "", command,
                 losses.size(), losses.size() == 1 ? "entry" : "entries", path.c_str());
    for (const TextLoss& loss : losses) {
        std::fprintf(stderr, "  entry %d: ", static_cast<int>(loss.index));
        // The entry's bytes as they are, but with control characters shown,
        // so that a CR or byte 26 does not garble the listing itself.
        for (const char c : loss.entry) {
            const auto b = static_cast<unsigned char>(c);
            if (c == '\t')
                std::fputs("\\t", stderr);
            else if (b < 32)
                std::fprintf(stderr, "\\x%02X", b);
            else
                std::fputc(c, stderr);
        }
        std::fprintf(stderr, ": %s\n", loss.reason.c_str());
    }
    return kLossyText;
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
