// The window program's command line, help and version texts.

#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "messages/MessageLanguage.h"
#include "widgets/Language.h"

#ifndef VADREL_VERSION
#error "VADREL_VERSION must be defined by the build"
#endif
#ifndef VADREL_SAMPLE_DIR_FROM_BIN
#error "VADREL_SAMPLE_DIR_FROM_BIN must be defined by the build"
#endif

namespace vadrel {

namespace {

// Turns the arguments into one action and answers it in two stages. AnswerWithoutWindow sets the
// message language and prints help or version; DictionaryArgument later parses again, from the
// arguments then left, and reports bad usage or hands back the file name. Both rely on
// ParseCommandLine, which prints nothing itself and returns its findings in a CommandLine.
CommandLine Answer(CommandLine::Action action, std::string problem = {}) {
    CommandLine out;
    out.action = action;
    out.problem = std::move(problem);
    return out;
}

CommandLine BadUsage(std::string problem) { return Answer(CommandLine::Action::BadUsage, std::move(problem)); }

std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

}  // namespace

// Two passes: the first looks only for help and version, so an unknown option standing earlier
// cannot hide them; the second checks the rest and picks the file.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // Arguments after "--" are names, so "vadrel -- --help" opens a file called "--help".
        if (a == "--") break;
        if (a == "--help" || a == "-h") return Answer(CommandLine::Action::Help);
        if (a == "--version") return Answer(CommandLine::Action::Version);
    }
    CommandLine out;
    bool options = true;
    bool named = false;
    for (const std::string& a : args) {
        if (options && a == "--") {
            options = false;
            continue;
        }
        // A lone "-" has size 1 and so counts as a FILE name, not an option.
        if (options && a.size() > 1 && a[0] == '-') return BadUsage(Msg("unknown option '%1'", a));
        // An empty file means that none was named, so an empty argument must not pass for one.
        if (a.empty()) return BadUsage(Msg("empty FILE name"));
        if (named) return BadUsage(Msg("more than one FILE given"));
        out.file = a;
        named = true;
    }
    return out;
}

std::string HelpText() {
    return Msg("usage: vadrel [FILE]\n"
           "\n"
           "Shows a two-language dictionary in a window for looking up and editing.\n"
           "FILE is a binary (.wb) or text (.wbt) dictionary; its settings file\n"
           "(.ini) and journal (.usr) are the files of the same name beside it.\n"
           "Without FILE, vadrel opens the only .wb file of the current folder,\n"
           "else its only .wbt file, else the dictionary opened last, and\n"
           "otherwise offers to open one.\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  --version      show the version and exit\n"
           "  --             end of options: the next argument is FILE\n"
           "\n"
           "Qt's own options, such as -platform or -style, are accepted too.\n"
           "Exit status: 0 when the window was closed, 2 bad usage.\n");
}

std::string VersionText() { return "vadrel " VADREL_VERSION "\n"; }

std::optional<int> AnswerWithoutWindow(int argc, char** argv) {
    // Before any window: the language the interface will speak, from the
    // user's choice or else the locale.
    const QString chosen = ChosenLanguage();
    // This must come before the parsing and the help text, whose messages are made through Msg.
    SetMessageLanguage(chosen.isEmpty() ? LanguageOfEnvironment() : LanguageOfLocaleName(chosen.toStdString()));
    const CommandLine cl = ParseCommandLine(Arguments(argc, argv));
    if (cl.action == CommandLine::Action::Help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (cl.action == CommandLine::Action::Version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    // Bad usage also ends up here without a message, since the toolkit's own options may still be
    // among the arguments.
    return std::nullopt;
}

std::optional<QString> DictionaryArgument(int argc, char** argv) {
    const CommandLine cl = ParseCommandLine(Arguments(argc, argv));
    if (cl.action == CommandLine::Action::BadUsage) {
        std::fprintf(stderr, "vadrel: %s\n%s\n", cl.problem.c_str(),
                     Msg("usage: vadrel [FILE]; see vadrel --help").c_str());
        return std::nullopt;
    }
    // With no FILE this is an empty string inside a filled optional, which callers must tell apart
    // from nullopt.
    return QFile::decodeName(QByteArray::fromStdString(cl.file));
}

QString InstalledSampleFolder() {
    // The path is taken relative to the program's folder, which Qt knows only once the application
    // object exists.
    const QDir folder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VADREL_SAMPLE_DIR_FROM_BIN)));
    return folder.exists() ? folder.canonicalPath() : QString();
}

}  // namespace vadrel
