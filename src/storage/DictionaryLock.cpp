// The dictionary's lock file and the advisory lock on it.

#include "storage/DictionaryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>

#include "storage/IoError.h"
#include "messages/MessageLanguage.h"
#include "storage/Paths.h"

namespace vadrel {

std::string LockFileFor(const std::string& dictionaryPath) { return ChangeExt(dictionaryPath, ".lock"); }

DictionaryLock::DictionaryLock(const std::string& dictionaryPath, std::string who)
    : lockFile_(LockFileFor(dictionaryPath)), who_(std::move(who)) {}

DictionaryLock::~DictionaryLock() {
    Unlock();
    if (fd_ >= 0) ::close(fd_);
}

DictionaryLock::DictionaryLock(DictionaryLock&& other) noexcept
    : lockFile_(std::move(other.lockFile_)),
      who_(std::move(other.who_)),
      fd_(std::exchange(other.fd_, -1)),
      held_(std::exchange(other.held_, false)) {}

DictionaryLock& DictionaryLock::operator=(DictionaryLock&& other) noexcept {
    if (this != &other) {
        Unlock();
        if (fd_ >= 0) ::close(fd_);
        lockFile_ = std::move(other.lockFile_);
        who_ = std::move(other.who_);
        fd_ = std::exchange(other.fd_, -1);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void DictionaryLock::Open() {
    if (fd_ >= 0) return;
    // O_NOFOLLOW: a link planted under the lock file's name must not make
    // the holder write its note into another file.
    fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) throw IoError::FromErrno(lockFile_, errno);
}

bool DictionaryLock::TryLock() {
    if (held_) return true;
    Open();
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        throw IoError::FromErrno(lockFile_, errno);
    }
    held_ = true;
    // The note for whoever waits; the lock does not depend on it.
    const std::string note = std::to_string(::getpid()) + " " + who_ + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t w = ::pwrite(fd_, note.data(), note.size(), 0);
    }
    return true;
}

bool DictionaryLock::Lock(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (auto pause = std::chrono::milliseconds(10);; pause = std::min(pause * 2, std::chrono::milliseconds(200))) {
        if (TryLock()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    }
}

void DictionaryLock::Unlock() {
    if (!held_) return;
    held_ = false;
    // The note goes first, so that it never names a process that let go.
    [[maybe_unused]] const int t = ::ftruncate(fd_, 0);
    ::flock(fd_, LOCK_UN);
}

std::string DictionaryLock::Holder() const {
    const int fd = ::open(lockFile_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    std::string note;
    if (fd >= 0) {
        char buf[256];
        const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
        if (n > 0) note.assign(buf, static_cast<std::size_t>(n));
        ::close(fd);
    }
    // "PID WHAT" on one line, printable text only.
    const auto nl = note.find('\n');
    if (nl == std::string::npos) return Msg("another process");
    note.resize(nl);
    const auto blank = note.find(' ');
    if (blank == 0 || blank == std::string::npos) return Msg("another process");
    for (std::size_t i = 0; i < blank; ++i)
        if (note[i] < '0' || note[i] > '9') return Msg("another process");
    for (const char c : note)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return Msg("another process");
    return Msg("process %1 (%2)", note.substr(0, blank), note.substr(blank + 1));
}

std::chrono::milliseconds DictionaryLockWait() {
    if (const char* text = std::getenv("VADREL_LOCK_WAIT")) {
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        if (end != text && *end == '\0' && seconds >= 0 && seconds <= 86400)
            return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    }
    return std::chrono::seconds(10);
}

std::string LockedReason(const DictionaryLock& lock) {
    return Msg("being changed by %1 (lock file %2); nothing was changed, try again when it has finished", lock.Holder(),
               lock.LockFile());
}

}  // namespace vadrel
