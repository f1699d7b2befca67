/*
 * Forks a Python server script, learns its port from the first line of its output, and ends it
 * when the owning object dies. The constructor does this in order: pipe, fork, port line, then
 * polling with Reachable until a connection succeeds or the tries run out. The process id and port
 * are the only state kept, and Host() builds its address from that port.
 */
#pragma once

// tests/ftp_server.py (pyftpdlib) as a child process on 127.0.0.1, for the
// tests that exchange with a real FTP server.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vadrel::test {

inline bool HavePyftpdlib() { return std::system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") == 0; }

inline bool Reachable(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// tests/ftp_server.py in a child process, serving root on 127.0.0.1.
class FtpServerProcess {
public:
    explicit FtpServerProcess(const std::filesystem::path& root, const std::vector<std::string>& options = {}) {
        int out[2];
        // Close-on-exec keeps both pipe ends out of the executed server; only the standard output
        // copy made by dup2 survives there.
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        const std::string script = std::string(VADREL_SOURCE_DIR) + "/tests/ftp_server.py";
        std::vector<std::string> argv = {"/usr/bin/python3", script, root.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            std::vector<char*> cargs;
            for (auto& a : argv) cargs.push_back(a.data());
            cargs.push_back(nullptr);
            ::execv(cargs[0], cargs.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The server prints its port once it listens.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        // A server that exits before printing leaves the line empty, and atoi turns that into 0,
        // which the next check rejects.
        port_ = std::atoi(line.c_str());
        if (pid_ < 0 || port_ <= 0) {
            // The destructor does not run when a constructor throws, so the child must be stopped
            // and reaped here.
            Stop();
            throw std::runtime_error("the test FTP server did not start");
        }
        // Waits at most 200 times 20 ms, about four seconds in all.
        for (int i = 0; i < 200 && !Reachable(port_); ++i) ::usleep(20000);
    }
    ~FtpServerProcess() { Stop(); }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    void Stop() {
        // Passing -1 to kill would signal every process the user may signal, hence the guard.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace vadrel::test
