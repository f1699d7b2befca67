// A private X server, and programs tied to the test's life, for the GUI tests
// that run the program as a process of its own or under a real window
// manager.
#pragma once

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace vadrel::test {

// Starts a program that ends with the test (also when the test dies) and
// keeps none of the test's inherited descriptors (a build lock held by a
// lost program would stop every later build), except `report`, which it
// gets as descriptor 3. `environment` holds NAME=value pairs that replace
// or add to the test's own. Returns the program's process id, 0 where it
// could not be started.
inline pid_t StartTiedProgram(const std::vector<std::string>& args, int report = -1,
                              const std::vector<std::string>& environment = {}, bool quiet = false) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& own : environment)
            replaced = replaced || entry.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = args;
    std::vector<char*> argv;
    for (std::string& a : argCopy) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the test ended before the line above
        if (report >= 0 && report != 3) {
            dup2(report, 3);
            close(report);
        }
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDOUT_FILENO);
        }
        close_range(report >= 0 ? 4 : 3, ~0U, 0);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid < 0 ? 0 : pid;
}

// Asks a program started above to end and waits until it has.
inline void StopTiedProgram(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// A private X server (Xvfb) for the length of the test program, on a
// display no one else uses, with one screen of the given size
// ("WIDTHxHEIGHTxDEPTH").
class XServer {
public:
    explicit XServer(const std::string& screen = "800x600x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = StartTiedProgram({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen}, fds[1]);
        close(fds[1]);
        // The server writes its display number once it takes connections,
        // or closes the pipe when it gives up.
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() { StopTiedProgram(pid_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// openbox on the private server, with settings of its own (the user's
// configuration would change where and how it frames windows).
class WindowManager {
public:
    explicit WindowManager(const std::string& display) {
        if (display.empty() || !home_.isValid()) return;
        const std::string home = home_.path().toStdString();
        pid_ = StartTiedProgram(
            {"openbox", "--sm-disable"}, -1,
            {"DISPLAY=" + display, "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home, "XDG_DATA_HOME=" + home}, true);
        // It manages windows once it has announced itself and what it
        // supports on the root window (after taking over the placing of new
        // windows).
        const std::string ask =
            "xprop -root -display " + display + " _NET_SUPPORTING_WM_CHECK _NET_SUPPORTED 2>/dev/null";
        for (int tries = 0; pid_ > 0 && tries < 400; ++tries) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                trouble_ = "openbox ended at its start";
                return;
            }
            if (FILE* p = popen(ask.c_str(), "r")) {
                std::string said;
                char part[4096];
                while (fgets(part, sizeof part, p)) said += part;
                pclose(p);
                if (said.find("window id") != std::string::npos &&
                    said.find("_NET_SUPPORTED(ATOM)") != std::string::npos) {
                    running_ = true;
                    return;
                }
            }
            usleep(50 * 1000);
        }
        trouble_ = pid_ > 0 ? "openbox did not announce itself within 20 s" : "openbox could not be started";
    }
    ~WindowManager() { StopTiedProgram(pid_); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return running_; }
    const std::string& Trouble() const { return trouble_; }

private:
    QTemporaryDir home_;
    pid_t pid_ = 0;
    bool running_ = false;
    std::string trouble_;
};

// A private 1280 x 900 X server with openbox on it, made the display of
// this process (Qt's xcb platform), when the programs are installed: else
// the process runs offscreen and Missing() says which programs are needed.
// The scale Qt takes from the desktop is cleared either way.
class PrivateDesktop {
public:
    explicit PrivateDesktop(std::initializer_list<const char*> programs) {
        QString names;
        bool found = true;
        for (const char* program : programs) {
            found = found && !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(program);
        }
        if (!found) {
            missing_ = names + QStringLiteral(" are needed");
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            server_ = std::make_unique<XServer>("1280x900x24");
            windowManager_ = std::make_unique<WindowManager>(server_->Display());
            if (server_->Display().empty())
                trouble_ = "the X server could not be started";
            else if (!windowManager_->Running())
                trouble_ = windowManager_->Trouble();
            setenv("DISPLAY", server_->Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        }
        unsetenv("QT_SCALE_FACTOR");
        unsetenv("QT_SCREEN_SCALE_FACTORS");
        unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    }
    // Why the desktop the programs are there for did not come up (empty:
    // it did, or they are missing).
    const std::string& Trouble() const { return trouble_; }
    const QString& Missing() const { return missing_; }

private:
    std::unique_ptr<XServer> server_;
    std::unique_ptr<WindowManager> windowManager_;
    std::string trouble_;
    QString missing_;
};

}  // namespace vadrel::test
