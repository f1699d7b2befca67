#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestUtil.h"

namespace vadrel::test {

struct ToolResult {
    int status = -1;
    std::string out, err;
    long peakKib = 0;  // the most memory the run held at once (its peak resident set)
};

// How RunProgram runs its program.
struct RunOptions {
    std::string input;                 // its standard input
    std::vector<std::string> env;      // "NAME=value" texts added to the test's own
    unsigned seconds = 0;              // when not 0, its own alarm ends a longer run
    rlim_t memory = RLIM_INFINITY;     // a cap on its address space, so allocations fail
};

// Runs a program with the given arguments (passed as they are, byte for
// byte, no shell); captures standard output and standard error. A run that
// did not exit normally (killed by a signal, its alarm among them) has
// status -1.
inline ToolResult RunProgram(std::vector<std::string> argv, const RunOptions& opt = {}) {
    TempDir io;
    const std::string in = io.File("in"), out = io.File("out"), err = io.File("err");
    WriteFile(in, opt.input);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fi = ::open(in.c_str(), O_RDONLY);
        const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fi < 0 || fo < 0 || fe < 0) ::_exit(127);
        ::dup2(fi, 0);
        ::dup2(fo, 1);
        ::dup2(fe, 2);
        for (const std::string& e : opt.env) ::putenv(const_cast<char*>(e.c_str()));
        if (opt.seconds > 0) ::alarm(opt.seconds);
        if (opt.memory != RLIM_INFINITY) {
            const rlimit cap{opt.memory, opt.memory};
            ::setrlimit(RLIMIT_AS, &cap);
        }
        ::execvp(cargv[0], cargv.data());
        ::_exit(127);
    }
    ToolResult r;
    int st = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &st, 0, &usage) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.peakKib = usage.ru_maxrss;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

// Runs vadrel-tool with the given arguments, in the C locale unless opt
// names another by LC_ALL (the tool writes its messages in the locale's
// language and the terminal's encoding: English and ASCII in the C locale).
inline ToolResult Tool(const std::vector<std::string>& args, const RunOptions& opt = {}) {
    std::vector<std::string> argv = {VADREL_TOOL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions o = opt;
    bool locale = false;
    for (const std::string& e : o.env) locale = locale || e.starts_with("LC_ALL=");
    if (!locale) o.env.push_back("LC_ALL=C");
    return RunProgram(std::move(argv), o);
}

}  // namespace vadrel::test
