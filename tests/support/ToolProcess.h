// Running vadrel-tool (or any program) from a test as a process of its own,
// without a shell, with its output, errors and exit status captured.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// In a child just forked: standard input from the file in, output to the
// file out, standard error to the descriptor err (the file errFile when err
// is -1), opt's environment and limits; then runs argv. Never returns.
[[noreturn]] inline void ExecChild(std::vector<char*>& argv, const RunOptions& opt, const std::string& in,
                                   const std::string& out, int err, const std::string& errFile = {}) {
    const int fi = ::open(in.c_str(), O_RDONLY);
    const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fe = err >= 0 ? err : ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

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
    if (pid == 0) ExecChild(cargv, opt, in, out, -1, err);
    ToolResult r;
    int st = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &st, 0, &usage) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.peakKib = usage.ru_maxrss;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

// A program running beside the test, its standard error read as it comes,
// so that the test can wait for what the program says before it acts.
class RunningProgram {
public:
    explicit RunningProgram(std::vector<std::string> argv, const RunOptions& opt = {}) {
        in_ = io_.File("in");
        out_ = io_.File("out");
        WriteFile(in_, opt.input);
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // dup2 clears close-on-exec on the copy the program gets.
            ExecChild(cargv, opt, in_, out_, fds[1]);
        }
        ::close(fds[1]);
        err_ = fds[0];
    }
    ~RunningProgram() {
        if (pid_ > 0 && !finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) ::close(err_);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Reads standard error until it holds text (true) or the program has
    // closed it, ending, without saying it (false).
    bool WaitForError(const std::string& text) {
        while (errText_.find(text) == std::string::npos)
            if (!ReadSome()) return false;
        return true;
    }
    // Waits for the program to end; its status (-1 when it did not exit
    // normally), its whole output and standard error.
    ToolResult Finish() {
        ToolResult r;
        while (ReadSome()) {
        }
        int st = 0;
        if (pid_ > 0 && ::waitpid(pid_, &st, 0) == pid_ && WIFEXITED(st)) r.status = WEXITSTATUS(st);
        finished_ = true;
        r.out = ReadFile(out_);
        r.err = errText_;
        return r;
    }

private:
    // One read of standard error; false at its end.
    bool ReadSome() {
        if (err_ < 0) return false;
        char buf[4096];
        ssize_t n;
        do n = ::read(err_, buf, sizeof buf);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        errText_.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    TempDir io_;
    std::string in_, out_, errText_;
    pid_t pid_ = -1;
    int err_ = -1;
    bool finished_ = false;
};

// The command line and options that run vadrel-tool with the given
// arguments, in the C locale unless opt names another by LC_ALL (the tool
// writes its messages in the locale's language and the terminal's
// encoding: English and ASCII in the C locale).
inline std::vector<std::string> ToolArgv(const std::vector<std::string>& args, RunOptions& opt) {
    std::vector<std::string> argv = {VADREL_TOOL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    bool locale = false;
    for (const std::string& e : opt.env) locale = locale || e.starts_with("LC_ALL=");
    if (!locale) opt.env.push_back("LC_ALL=C");
    return argv;
}

// Runs vadrel-tool with the given arguments (see ToolArgv).
inline ToolResult Tool(const std::vector<std::string>& args, const RunOptions& opt = {}) {
    RunOptions o = opt;
    std::vector<std::string> argv = ToolArgv(args, o);
    return RunProgram(std::move(argv), o);
}

}  // namespace vadrel::test
