// The subcommands of vadrel-tool, the command-line tool for users and
// maintainers: one Run function per subcommand (each in its Cmd*.cpp), and
// the tool's exit statuses and usage error.
#pragma once

#include <string>
#include <vector>

namespace vadrel::tool {

// Exit statuses of the tool.
inline constexpr int kOk = 0;
inline constexpr int kFileError = 1;
inline constexpr int kUsage = 2;
// Some steps were done, others failed; the output says which.
inline constexpr int kPartly = 3;
// A text dictionary was written, but some entries will not read back the same.
inline constexpr int kLossyText = kPartly;

// Thrown for bad usage; the message is printed with the subcommand's usage.
struct UsageError {
    std::string message;
};

// Each subcommand gets its arguments after the subcommand's name.
using Args = std::vector<std::string>;

int RunCompare(const Args& args);
int RunSort(const Args& args);
int RunConvert(const Args& args);
int RunLookup(const Args& args);
int RunSearch(const Args& args);
int RunSuggest(const Args& args);
int RunMerge(const Args& args);
int RunSync(const Args& args);
int RunJournal(const Args& args);
int RunDiff(const Args& args);
int RunNextUpdate(const Args& args);
int RunImportTsv(const Args& args);
int RunImportDictd(const Args& args);
int RunImportStardict(const Args& args);
int RunExportStardict(const Args& args);

}  // namespace vadrel::tool
