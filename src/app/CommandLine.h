// The window program's command line: its arguments, --help and --version,
// and the sample dictionaries' folder found from where the program is
// installed.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace vadrel {

// What the program's arguments ask for: vadrel [--help | --version | [--] FILE].
struct CommandLine {
    enum class Action { Run, Help, Version, BadUsage };
    Action action = Action::Run;
    std::string file;     // the dictionary to open; empty: look in the current folder
    std::string problem;  // for BadUsage: what is wrong, for the user
};

// --help and --version win wherever they stand before "--", so that they
// answer even beside options this parser does not know (the toolkit's).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();

// Answers --help and --version on standard output before any window or
// display exists, and returns the exit status then; nullopt otherwise.
std::optional<int> AnswerWithoutWindow(int argc, char** argv);

// Reads the arguments that the toolkit left over (it takes its own options
// such as -platform out of argv): the dictionary named, or empty. A usage
// error is printed to standard error and returns nullopt; the program then
// ends with status 2.
std::optional<QString> DictionaryArgument(int argc, char** argv);

// The installed sample dictionaries' folder (share/vadrel beside the
// program's bin folder), or empty when the program is not installed.
QString InstalledSampleFolder();

}  // namespace vadrel
