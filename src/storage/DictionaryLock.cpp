// The dictionary's lock file and the advisory lock on it.

#include "storage/DictionaryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "storage/IoError.h"
#include "messages/MessageLanguage.h"
#include "storage/Paths.h"

namespace vadrel {

std::string ResolvedDictionaryPath(const std::string& dictionaryPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(dictionaryPath), ec);
    if (ec) return dictionaryPath;
    for (int depth = 0; depth < 40; ++depth) {
        // The folder with its links and dots resolved (as far as it exists),
        // then the last name, followed while it is a symbolic link.
        fs::path dir = fs::weakly_canonical(path.parent_path(), ec);
        if (ec) dir = path.parent_path().lexically_normal();
        path = dir / path.filename();
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : dir / target;
    }
    return path.string();
}

std::string LockFileFor(const std::string& dictionaryPath) {
    return ChangeExt(ResolvedDictionaryPath(dictionaryPath), ".lock");
}

namespace {

// The process the kernel lists as holding a flock on the inode, or 0.
// /proc/locks has a line "N: FLOCK  ADVISORY  WRITE PID MAJ:MIN:INODE 0 EOF"
// per lock (the device numbers in hex, the inode in decimal); a process
// waiting for it has a line with "->" after the number.
long FlockHolder(unsigned long long dev, unsigned long long ino) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, kind, advisory, mode, pid, id;
        if (!(words >> number >> kind) || kind != "FLOCK") continue;
        if (!(words >> advisory >> mode >> pid >> id)) continue;
        unsigned maj = 0, min = 0;
        unsigned long long inode = 0;
        char colon1 = 0, colon2 = 0;
        std::istringstream at(id);
        at >> std::hex >> maj >> colon1 >> min >> colon2 >> std::dec >> inode;
        if (!at || colon1 != ':' || colon2 != ':') continue;
        if (inode != ino || maj != major(dev) || min != minor(dev)) continue;
        char* end = nullptr;
        const long n = std::strtol(pid.c_str(), &end, 10);
        if (end != pid.c_str() && *end == '\0' && n > 0) return n;
    }
    return 0;
}

// What a process is, by its command line (the program's own name and its
// arguments), else by its name; empty when neither can be read.
std::string ProcessWhat(long pid) {
    const std::string proc = "/proc/" + std::to_string(pid) + "/";
    std::string what;
    {
        std::ifstream in(proc + "cmdline", std::ios::binary);
        std::string arg;
        bool first = true;
        while (std::getline(in, arg, '\0') && what.size() < 200) {
            if (first) arg = arg.substr(arg.rfind('/') == std::string::npos ? 0 : arg.rfind('/') + 1);
            what += (first ? "" : " ") + arg;
            first = false;
        }
    }
    if (what.empty()) {
        std::ifstream in(proc + "comm");
        std::getline(in, what);
    }
    if (what.size() > 200) what.resize(200);
    for (char& c : what)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return what;
}

// "process 1234 (what it is)" for the process holding a flock on the
// inode, or "another process".
std::string NameFlockHolder(unsigned long long dev, unsigned long long ino) {
    const long pid = FlockHolder(dev, ino);
    const std::string what = pid > 0 ? ProcessWhat(pid) : std::string();
    if (what.empty()) return Msg("another process");
    return Msg("process %1 (%2)", std::to_string(pid), what);
}

}  // namespace

DictionaryLock::DictionaryLock(const std::string& dictionaryPath, std::string who)
    : dictionary_(ResolvedDictionaryPath(dictionaryPath)),
      shownName_(dictionaryPath),
      lockFile_(ChangeExt(dictionary_, ".lock")),
      who_(std::move(who)) {}

DictionaryLock::~DictionaryLock() { Release(); }

void DictionaryLock::Release() {
    Unlock();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

DictionaryLock::DictionaryLock(DictionaryLock&& other) noexcept
    : dictionary_(std::move(other.dictionary_)),
      shownName_(std::move(other.shownName_)),
      lockFile_(std::move(other.lockFile_)),
      who_(std::move(other.who_)),
      fd_(std::exchange(other.fd_, -1)),
      inodeFd_(std::exchange(other.inodeFd_, -1)),
      held_(std::exchange(other.held_, false)),
      refusedDev_(other.refusedDev_),
      refusedIno_(other.refusedIno_) {}

DictionaryLock& DictionaryLock::operator=(DictionaryLock&& other) noexcept {
    if (this != &other) {
        Release();
        dictionary_ = std::move(other.dictionary_);
        shownName_ = std::move(other.shownName_);
        lockFile_ = std::move(other.lockFile_);
        who_ = std::move(other.who_);
        fd_ = std::exchange(other.fd_, -1);
        inodeFd_ = std::exchange(other.inodeFd_, -1);
        held_ = std::exchange(other.held_, false);
        refusedDev_ = other.refusedDev_;
        refusedIno_ = other.refusedIno_;
    }
    return *this;
}

void DictionaryLock::Open() {
    if (fd_ >= 0) return;
    // O_NOFOLLOW: a link planted under the lock file's name must not make
    // the holder write its note into another file.
    fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    // A folder that is not there holds no dictionary to write either: the
    // error names the dictionary, as its write would.
    if (fd_ < 0) throw IoError::FromErrno(errno == ENOENT || errno == ENOTDIR ? shownName_ : lockFile_, errno);
}

bool DictionaryLock::LockInode() {
    // Only a file with other hard links needs it: its other names have
    // other lock files. A file that is not there (or not readable: then
    // nothing can read it to change it either) has nothing to lock.
    struct stat st {};
    if (::stat(dictionary_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink < 2) return true;
    // Read-only is enough for flock; O_NONBLOCK so that a pipe put there
    // meanwhile does not stop the open.
    const int fd = ::open(dictionary_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return true;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            refusedDev_ = st.st_dev;
            refusedIno_ = st.st_ino;
            return false;
        }
        throw IoError::FromErrno(dictionary_, err);
    }
    inodeFd_ = fd;
    return true;
}

bool DictionaryLock::TryLock() {
    if (held_) return true;
    Open();
    refusedDev_ = refusedIno_ = 0;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        throw IoError::FromErrno(lockFile_, errno);
    }
    // The lock file first, then the file's own inode; refused there, the
    // lock file is given back as it was (its note is the last holder's).
    bool inode = false;
    try {
        inode = LockInode();
    } catch (...) {
        ::flock(fd_, LOCK_UN);
        throw;
    }
    if (!inode) {
        ::flock(fd_, LOCK_UN);
        return false;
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
    if (inodeFd_ >= 0) {
        ::flock(inodeFd_, LOCK_UN);
        ::close(inodeFd_);
        inodeFd_ = -1;
    }
    ::flock(fd_, LOCK_UN);
}

std::string DictionaryLock::Holder() const {
    if (refusedIno_ != 0) return NameFlockHolder(refusedDev_, refusedIno_);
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
    const auto blank = note.find(' ');
    bool readable = nl != std::string::npos && blank != 0 && blank < nl;
    for (std::size_t i = 0; readable && i < nl; ++i) {
        const auto c = static_cast<unsigned char>(note[i]);
        readable = i < blank ? (c >= '0' && c <= '9') : (c >= 32 && c != 127);
    }
    if (readable) return Msg("process %1 (%2)", note.substr(0, blank), note.substr(blank + 1, nl - blank - 1));
    // Not written yet, or by no program of ours: the kernel knows who holds it.
    struct stat st {};
    if (::stat(lockFile_.c_str(), &st) == 0) return NameFlockHolder(st.st_dev, st.st_ino);
    return Msg("another process");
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
               lock.LockedFile());
}

}  // namespace vadrel
