// Reading, atomic writing and appending of files.

#include "storage/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "messages/MessageLanguage.h"

namespace vadrel {

IoError IoError::FromErrno(const std::string& file, int err) { return IoError(file, std::strerror(err)); }

namespace {

const char* const kNotRegular = MsgText("not a regular file (a device, pipe or socket), so it is not read or written");

// Opens without waiting (a FIFO with no writer would block open() for good)
// and refuses anything but a regular file: a device like /dev/zero never
// ends, a pipe may never answer. Directories keep the system's own reason.
int OpenRegular(const std::string& path, int flags, mode_t mode = 0) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) throw IoError::FromErrno(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        const bool dir = S_ISDIR(st.st_mode);
        ::close(fd);
        if (dir) throw IoError::FromErrno(path, EISDIR);
        if (st.st_mode == 0) throw IoError::FromErrno(path, err);
        throw IoError(path, Translated(kNotRegular));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path) {
    FinishInterruptedCopy(path);
    fd_ = OpenRegular(path, O_RDONLY);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(void* buf, std::size_t n) {
    auto* p = static_cast<char*>(buf);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd_, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw IoError::FromErrno(path_, errno);
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

std::size_t InputFile::ReadAt(long long offset, void* buf, std::size_t n) {
    auto* p = static_cast<char*>(buf);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd_, p + got, n - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw IoError::FromErrno(path_, errno);
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

namespace {

std::string StampOf(const struct stat& st) {
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' +
           std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

std::string InputFile::Stamp() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw IoError::FromErrno(path_, errno);
    return StampOf(st) + ':' + std::to_string(st.st_ctim.tv_sec) + '.' + std::to_string(st.st_ctim.tv_nsec);
}

long long InputFile::Size() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw IoError::FromErrno(path_, errno);
    return static_cast<long long>(st.st_size);
}

// Room for a block and the start of a line left from the one before, so
// that the buffer keeps its place unless a line is very long.
LineReader::LineReader(const std::string& path, Lines lines) : file_(path), lines_(lines) {
    buf_.reserve(kBlock + 4096);
}

bool LineReader::Fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        bufStart_ += static_cast<long long>(pos_);
        pos_ = 0;
    }
    const std::size_t old = buf_.size();
    buf_.resize(old + kBlock);
    std::size_t got = 0;
    try {
        got = file_.Read(buf_.data() + old, kBlock);
    } catch (...) {
        buf_.resize(old);
        throw;
    }
    buf_.resize(old + got);
    const long long readBefore = fileRead_;
    fileRead_ += static_cast<long long>(got);
    // Byte 26 ends the file wherever it stands (a journal's reader refuses
    // the line that holds it instead).
    if (const void* z = lines_ == kEntryLines ? std::memchr(buf_.data() + old, 26, got) : nullptr) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(z) - buf_.data());
        const long long offset = readBefore + static_cast<long long>(at - old);
        if (offset + 1 < file_.Size()) cutAt_ = offset;
        buf_.resize(at);
        eof_ = true;
    }
    if (got == 0) eof_ = true;
    return got > 0;
}

namespace {

bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// Builds the part of an over-long line that its fields can show, block by
// block (see LineReader).
class LongLineKeeper {
public:
    // prefixFields: the TAB-ended fields before the entry, kept as they
    // stand (a journal line's kind and index), up to keep bytes of them.
    LongLineKeeper(std::string& out, std::size_t keep, int prefixFields = 0)
        : out_(out), keep_(keep), prefixTabs_(prefixFields) {
        out_.clear();
        if (prefixTabs_ > 0) phase_ = kPrefix;
    }

    void Add(const char* p, std::size_t n) {
        const char* const end = p + n;
        while (p < end) {
            switch (phase_) {
                case kPrefix:
                    while (p < end && prefixTabs_ > 0 && out_.size() < keep_) {
                        if (*p == '\t') --prefixTabs_;
                        out_ += *p++;
                    }
                    if (prefixTabs_ == 0) {
                        base_ = out_.size();
                        phase_ = kHead;
                    } else if (out_.size() >= keep_) {
                        // No entry follows fields this long: the line is
                        // malformed as it stands.
                        phase_ = kRest;
                    }
                    break;
                case kLeading:
                    while (p < end && IsBlankByte(*p)) ++p;
                    if (p < end) phase_ = kHead;
                    break;
                case kHead: {
                    const std::size_t limit = tab_ == std::string::npos ? base_ + keep_ : tab_ + 1 + keep_;
                    while (p < end && out_.size() < limit) {
                        if (*p == '\t' && tab_ == std::string::npos) {
                            tab_ = out_.size();
                            out_ += *p++;
                            break;  // the limit grows
                        }
                        out_ += *p++;
                    }
                    if (out_.size() >= (tab_ == std::string::npos ? base_ + keep_ : tab_ + 1 + keep_)) {
                        CutWhole();
                        phase_ = tab_ == std::string::npos ? kToTab : kRest;
                    }
                    break;
                }
                case kToTab: {
                    const void* t = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
                    const char* stop = t ? static_cast<const char*>(t) : end;
                    Dropped(p, stop);
                    p = stop;
                    if (t) {
                        // What was dropped before the TAB lies inside the line.
                        droppedWord_ = false;
                        out_ += *p++;
                        tab_ = out_.size() - 1;
                        phase_ = kHead;
                    }
                    break;
                }
                case kRest:
                    Dropped(p, end);
                    p = end;
                    break;
            }
        }
    }

    void Finish() {
        if (phase_ == kToTab || phase_ == kRest) {
            CutWhole();
            if (droppedWord_) out_ += '~';
        }
        // A line of nothing but blanks stays a (blank) line.
        if (out_.empty()) out_ = " ";
    }

private:
    void Dropped(const char* p, const char* end) {
        if (droppedWord_) return;
        for (; p < end; ++p)
            if (!IsBlankByte(*p)) {
                droppedWord_ = true;
                return;
            }
    }
    // Takes a UTF-8 character that the cut split off the end.
    void CutWhole() {
        std::size_t k = out_.size(), continuation = 0;
        while (k > 0 && continuation < 3 && (static_cast<unsigned char>(out_[k - 1]) & 0xC0) == 0x80) --k, ++continuation;
        if (k == 0) return;
        const auto lead = static_cast<unsigned char>(out_[k - 1]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::size_t floor = tab_ != std::string::npos ? tab_ : base_ > 0 ? base_ - 1 : 0;
        if (length > 1 && continuation + 1 < length && k - 1 > floor) {
            out_.resize(k - 1);
            droppedWord_ = true;
        }
    }

    enum Phase { kPrefix, kLeading, kHead, kToTab, kRest } phase_ = kLeading;
    std::string& out_;
    std::size_t keep_;
    int prefixTabs_;            // TABs of the prefix fields still to come
    std::size_t base_ = 0;      // where the entry starts in out_
    std::size_t tab_ = std::string::npos;
    bool droppedWord_ = false;  // a byte above 32 was dropped after the last one kept
};

}  // namespace

void LineReader::KeepLongLine() {
    LongLineKeeper keeper(longLine_, kLongLineKeep, lines_ == kJournalLines ? 2 : 0);
    for (;;) {
        const char* start = buf_.data() + pos_;
        const std::size_t avail = buf_.size() - pos_;
        const std::size_t len = FindLineBreak(start, avail);
        keeper.Add(start, len);
        if (len < avail) {
            // After a CR, the next byte says whether an LF belongs to it.
            if (start[len] == '\r' && len + 1 == avail && !eof_) {
                pos_ += len;
                Fill();
                if (buf_.size() > 1 && buf_[1] == '\n') ++pos_;
                ++pos_;
                break;
            }
            pos_ += PastLineBreak(start, avail, len);
            break;
        }
        pos_ = buf_.size();
        if (eof_ || !Fill()) break;
    }
    keeper.Finish();
    scanned_ = 0;
    ++longLines_;
}

bool LineReader::Next(std::string& line) {
    std::string_view view;
    if (!Next(view)) return false;
    line.assign(view);
    return true;
}

bool LineReader::Next(std::string_view& line) {
    for (;;) {
        const char* start = buf_.data() + pos_;
        const std::size_t avail = buf_.size() - pos_;
        // Only the bytes read since the last look can hold the line end, so
        // a very long line costs one pass, not one per block.
        const std::size_t len = scanned_ + FindLineBreak(start + scanned_, avail - scanned_);
        if (len < avail) {
            // After a CR, need the next byte to know whether an LF follows.
            if (start[len] == '\r' && len + 1 == avail && !eof_) {
                scanned_ = len;
                Fill();
                continue;
            }
            line = {start, len};
            pos_ += PastLineBreak(start, avail, len);
            scanned_ = 0;
            return true;
        }
        scanned_ = avail;
        if (avail > kLongLineBytes && !eof_) {
            KeepLongLine();
            line = longLine_;
            return true;
        }
        if (eof_) {
            scanned_ = 0;
            if (avail == 0) return false;
            line = {start, avail};
            pos_ = buf_.size();
            return true;
        }
        Fill();
    }
}

bool LineReader::NextSpan(std::string_view& span, std::size_t want) {
    if (failed_) std::rethrow_exception(std::exchange(failed_, nullptr));
    want = std::max<std::size_t>(want, 1);
    if (buf_.capacity() < want + kBlock) buf_.reserve(want + kBlock);
    // The bytes of whole lines from pos_: up to the last line end that is
    // known to be whole (a CR at the very end may still get its LF); at the
    // end of the file, all.
    const auto wholeLines = [this]() -> std::size_t {
        const std::size_t avail = buf_.size() - pos_;
        if (eof_) return avail;
        const char* start = buf_.data() + pos_;
        const std::size_t known = avail > 0 && start[avail - 1] == '\r' ? avail - 1 : avail;
        // The last LF, then a CR after it: scanned from the end, so only
        // the tail after the last LF is read twice.
        const void* lf = ::memrchr(start, '\n', known);
        const std::size_t from = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1 : 0;
        if (const void* cr = ::memrchr(start + from, '\r', known - from))
            return static_cast<std::size_t>(static_cast<const char*>(cr) - start) + 1;
        return from;
    };
    const auto take = [&](std::size_t len) {
        scanned_ = 0;
        spanStart_ = bufStart_ + static_cast<long long>(pos_);
        span = {buf_.data() + pos_, len};
        pos_ += len;
        return true;
    };
    for (;;) {
        if (buf_.size() - pos_ >= want || eof_) {
            const std::size_t len = wholeLines();
            if (len > 0) return take(len);
            if (eof_) return false;
            if (buf_.size() - pos_ > kLongLineBytes) {
                // One line longer than a line is held whole: it alone.
                spanStart_ = bufStart_ + static_cast<long long>(pos_);
                KeepLongLine();
                span = longLine_;
                return true;
            }
            // One line longer than want: read on until it ends, looking for
            // its end each time the bytes held have doubled, so that a very
            // long line costs time in proportion to its length.
            want = 2 * (buf_.size() - pos_) + kBlock;
        }
        try {
            Fill();
        } catch (...) {
            const std::size_t len = wholeLines();
            if (len == 0) throw;
            failed_ = std::current_exception();
            return take(len);
        }
    }
}

std::vector<long long> LineNumbersAt(const std::string& path, const std::vector<long long>& offsets) {
    std::vector<long long> lines;
    lines.reserve(offsets.size());
    InputFile file(path);
    std::string buf(std::size_t{1} << 16, '\0');
    long long at = 0, breaks = 0;
    bool afterCr = false;
    std::size_t next = 0;
    while (next < offsets.size()) {
        const std::size_t got = file.Read(buf.data(), buf.size());
        for (std::size_t i = 0; i <= got && next < offsets.size(); ++i) {
            while (next < offsets.size() && offsets[next] <= at + static_cast<long long>(i))
                lines.push_back(breaks + 1), ++next;
            if (i == got) break;
            const char c = buf[i];
            // An LF right after a CR belongs to it.
            if (c == '\r' || (c == '\n' && !afterCr)) ++breaks;
            afterCr = c == '\r';
        }
        if (got == 0) break;
        at += static_cast<long long>(got);
    }
    while (lines.size() < offsets.size()) lines.push_back(breaks + 1);
    return lines;
}

namespace {

// The temporary files being written right now, for a signal handler to
// remove: plain arrays, since the handler may only call async-signal-safe
// functions. A slot is filled before it is marked used and marked free
// before it changes.
constexpr int kTempSlots = 8;
char gTempPaths[kTempSlots][PATH_MAX + 1];
std::atomic<int> gTempUsed[kTempSlots];

int RegisterTemp(const std::string& path) {
    if (path.size() > PATH_MAX) return -1;
    for (int k = 0; k < kTempSlots; ++k) {
        int expected = 0;
        if (!gTempUsed[k].compare_exchange_strong(expected, 2)) continue;  // 2: being filled
        std::memcpy(gTempPaths[k], path.c_str(), path.size() + 1);
        gTempUsed[k].store(1);
        return k;
    }
    return -1;
}

void UnregisterTemp(int slot) {
    if (slot >= 0) gTempUsed[slot].store(0);
}

void RemoveTempsAndDie(int sig) {
    RemoveTemporaryFilesNow();
    // The handler was reset to the default on entry, so this ends the
    // process with the signal that came, as if there had been no handler.
    ::raise(sig);
}

std::string DirOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file they name, also when that file does not
// exist yet (a dangling link), so that the file is replaced in its own
// folder and the link stays a link.
std::string ResolveLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) throw IoError::FromErrno(path, errno);
        link.resize(static_cast<std::size_t>(n));
        path = (!link.empty() && link[0] == '/') ? link : DirOf(path) + link;
    }
    throw IoError::FromErrno(path, ELOOP);
}

// A short stand-in for a name too long to carry the temporary suffix.
std::string ShortStem(const std::string& base) {
    uint32_t h = 2166136261u;
    for (const char c : base) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    char buf[16];
    std::snprintf(buf, sizeof buf, "~%08x", h);
    return buf;
}

bool IsTempOf(const char* name, const std::string& stem) {
    const std::string prefix = "." + stem + ".tmp";
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
    const char* digits = name + prefix.size();
    const std::size_t n = std::strlen(digits);
    if (n == 0 || n > 6) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (digits[k] < '0' || digits[k] > '9') return false;
    return true;
}

std::atomic<FileMomentHook> gMomentHook{nullptr};

void FileMoment(const std::string& what, const std::string& target) {
    if (const FileMomentHook hook = gMomentHook.load()) hook((what + " " + BaseOf(target)).c_str());
}

// The name of the whole image of a target's new content awaiting its copy
// in place, for a temporary file named after stem.
std::string WholeImageName(const std::string& dir, const std::string& stem) { return dir + "." + stem + ".whole"; }

void SyncDir(const std::string& dir) {
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Writes size bytes of from over target in place (without cutting it
// first, so that a file that shrinks keeps its blocks until the new content
// stands in them), cuts it to size and flushes it to the disk. Returns 0, or
// the errno of the step that failed.
int CopyInPlace(int from, long long size, const std::string& target) {
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (out < 0) return errno;
    int err = 0;
    std::string chunk(std::size_t{1} << 20, '\0');
    for (off_t at = 0; err == 0 && at < size;) {
        const ssize_t r = ::pread(from, chunk.data(), chunk.size(), at);
        if (r <= 0) {
            if (r < 0 && errno == EINTR) continue;
            err = r < 0 ? errno : EIO;
            break;
        }
        for (ssize_t done = 0; done < r;) {
            const ssize_t w = ::pwrite(out, chunk.data() + done, static_cast<std::size_t>(r - done), at + done);
            if (w < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            done += w;
        }
        if (at == 0 && err == 0) FileMoment("copy begun", target);
        at += r;
    }
    if (err == 0 && ::ftruncate(out, size) != 0) err = errno;
    if (err == 0 && ::fsync(out) != 0) err = errno;
    if (::close(out) != 0 && err == 0) err = errno;
    if (err == 0) FileMoment("copied", target);
    return err;
}

IoError CopyFailed(const std::string& target, int err, const std::string& image) {
    return IoError(target, Msg("%1 while writing it in place over its other hard links; the whole new content is "
                               "kept in %2",
                               std::strerror(err), image));
}

// Finishes the copy of the whole image at path over target, unless a live
// write holds it (then waits for it) or it is gone by then.
void FinishCopyFrom(const std::string& image, const std::string& target) {
    const int fd = ::open(image.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    int locked = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
    // Once it has the lock, a copy that has ended has removed its image:
    // the file is then linked nowhere.
    if (locked != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);
        return;
    }
    const int err = CopyInPlace(fd, static_cast<long long>(st.st_size), target);
    if (err != 0) {
        ::close(fd);
        throw CopyFailed(target, err, image);
    }
    ::unlink(image.c_str());
    SyncDir(DirOf(image));
    ::close(fd);
}

// Removes the temporary files that earlier writes of this target left
// behind when they were killed. A write in progress holds a lock on its
// temporary file, so only the abandoned ones go.
void RemoveLeftovers(const std::string& dir, const std::string& base) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return;
    const std::string shortStem = ShortStem(base);
    while (const dirent* e = ::readdir(d)) {
        if (!IsTempOf(e->d_name, base) && !IsTempOf(e->d_name, shortStem)) continue;
        const std::string path = dir + e->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

}  // namespace

void RemoveTemporaryFilesNow() {
    for (int k = 0; k < kTempSlots; ++k)
        if (gTempUsed[k].load() == 1) ::unlink(gTempPaths[k]);
}

void RemoveTemporaryFilesOnSignals() {
    struct sigaction sa {};
    sa.sa_handler = RemoveTempsAndDie;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

void SetFileMomentHook(FileMomentHook hook) { gMomentHook.store(hook); }

void FinishInterruptedCopy(const std::string& path) {
    std::string target;
    try {
        target = ResolveLinks(path);
    } catch (const IoError&) {
        return;  // nothing a copy could have been made to
    }
    const std::string dir = DirOf(target), base = BaseOf(target);
    for (const std::string& stem : {base, ShortStem(base)}) FinishCopyFrom(WholeImageName(dir, stem), target);
}

AtomicFile::AtomicFile(std::string target) : target_(ResolveLinks(std::move(target))) {
    FinishInterruptedCopy(target_);
    struct stat old {};
    const bool replaces = ::stat(target_.c_str(), &old) == 0;
    // Renaming over a device or a pipe would take it away from the system.
    if (replaces && !S_ISREG(old.st_mode))
        throw S_ISDIR(old.st_mode) ? IoError::FromErrno(target_, EISDIR) : IoError(target_, Translated(kNotRegular));
    const std::string dir = DirOf(target_);
    const std::string base = BaseOf(target_);
    RemoveLeftovers(dir, base);
    std::random_device rd;
    std::string stem = base;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = dir + "." + stem + ".tmp" + std::to_string(rd() % 1000000);
        stem_ = stem;
        // Readable too: a target with other hard links gets a copy of it.
        fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        // A name near the length limit has no room for the suffix.
        if (errno == ENAMETOOLONG && stem == base) {
            stem = ShortStem(base);
            continue;
        }
        if (errno != EEXIST) throw IoError::FromErrno(target_, errno);
    }
    if (fd_ < 0) throw IoError::FromErrno(target_, EEXIST);
    ::flock(fd_, LOCK_EX | LOCK_NB);
    tempSlot_ = RegisterTemp(temp_);
    if (replaces) {
        // Keep the owner, the group and the mode of the file we replace (the
        // owner can only be given away by root; the group by a member of it).
        // Modes after the owner, since a change of owner clears set-id bits.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0 && ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not ours to give: the new file stays the writer's own.
        }
        ::fchmod(fd_, old.st_mode & 07777);
    }
    buf_.reserve(1 << 20);
}

AtomicFile::~AtomicFile() {
    UnregisterTemp(tempSlot_);
    if (!committed_) ::unlink(temp_.c_str());
    if (fd_ >= 0) ::close(fd_);
}

void AtomicFile::Flush() {
    const char* p = buf_.data();
    std::size_t left = buf_.size();
    while (left > 0) {
        const ssize_t w = ::write(fd_, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            throw IoError::FromErrno(target_, errno);
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    written_ += static_cast<long long>(buf_.size());
    buf_.clear();
    // Let the disk start on what is written while the rest is produced, so
    // that Commit's fsync only waits for the tail. A failure here shows up
    // at the fsync.
    constexpr long long kEarly = 8ll << 20;
    if (written_ - sent_ >= kEarly) {
        ::sync_file_range(fd_, sent_, written_ - sent_, SYNC_FILE_RANGE_WRITE);
        sent_ = written_;
    }
}

void AtomicFile::Write(std::string_view bytes) {
    digest_.Add(bytes);
    if (buf_.size() + bytes.size() > (1u << 20)) Flush();
    if (bytes.size() > (1u << 20)) {
        buf_.assign(bytes);
        Flush();
        return;
    }
    buf_.append(bytes);
}

void AtomicFile::Commit() {
    Flush();
    if (::fsync(fd_) != 0) throw IoError::FromErrno(target_, errno);
    FileMoment("written", target_);
    if (beforeReplace_) beforeReplace_(digest_.Fingerprint());
    struct stat now {};
    if (::stat(target_.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_nlink > 1) {
        CopyOverTarget();
        return;
    }
    // Renamed while still open and locked, so that a write of the same
    // target starting now cannot take it for a left-over.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) throw IoError::FromErrno(target_, errno);
    committed_ = true;
    UnregisterTemp(tempSlot_);
    tempSlot_ = -1;
    // The data is on the disk (fsync above) and in place, so a failing
    // close has nothing left to lose.
    ::close(fd_);
    fd_ = -1;
    FileMoment("replaced", target_);
    // Make the rename itself durable.
    SyncDir(DirOf(target_));
}

void AtomicFile::CopyOverTarget() {
    // A rename would give this name a new file and leave the other names
    // of the old one on the old content. The whole new content is on the
    // disk in the temporary file by now (a full disk has failed before
    // this), so the target is written over in place, every name seeing it.
    // First the temporary file becomes the whole image awaiting its copy,
    // durably, so that a copy cut off anywhere is finished from it later
    // rather than leaving the target torn. One copy over a target at a
    // time: the image of another write is waited for (or finished).
    const std::string dir = DirOf(target_);
    const std::string image = WholeImageName(dir, stem_);
    for (int tries = 0; ::link(temp_.c_str(), image.c_str()) != 0; ++tries) {
        if (errno != EEXIST || tries == 100) throw IoError::FromErrno(target_, errno);
        FinishCopyFrom(image, target_);
    }
    UnregisterTemp(tempSlot_);
    tempSlot_ = -1;
    committed_ = true;  // from here on the content lives on under the image's name
    ::unlink(temp_.c_str());
    SyncDir(dir);
    const int err = CopyInPlace(fd_, written_, target_);
    if (err != 0) {
        // The target may be half written: the whole new content stays in
        // the image, which the next reader or writer copies over it.
        ::close(fd_);
        fd_ = -1;
        throw CopyFailed(target_, err, image);
    }
    ::unlink(image.c_str());
    SyncDir(dir);
    // The lock on the image goes last, so that a process waiting for it
    // finds it linked nowhere.
    ::close(fd_);
    fd_ = -1;
}

namespace {

uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

uint64_t Mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    k *= 0xC4CEB9FE1A85EC53ull;
    k ^= k >> 33;
    return k;
}

}  // namespace

void ContentDigest::Word(uint64_t w) {
    a_ = Rotl(a_ ^ (Rotl(w * 0x87C37B91114253D5ull, 31) * 0x4CF5AD432745937Full), 27) * 5 + 0x52DCE729;
    b_ = Rotl(b_ ^ (Rotl(w * 0x4CF5AD432745937Full, 33) * 0x87C37B91114253D5ull), 31) * 5 + 0x38495AB5;
    b_ += a_;
}

void ContentDigest::Add(std::string_view bytes) {
    size_ += static_cast<long long>(bytes.size());
    while (held_ > 0 && held_ < 8 && !bytes.empty()) {
        tail_[held_++] = static_cast<unsigned char>(bytes.front());
        bytes.remove_prefix(1);
    }
    if (held_ == 8) {
        uint64_t w = 0;
        std::memcpy(&w, tail_, 8);
        Word(w);
        held_ = 0;
    }
    while (bytes.size() >= 8) {
        uint64_t w = 0;
        std::memcpy(&w, bytes.data(), 8);
        Word(w);
        bytes.remove_prefix(8);
    }
    for (const char c : bytes) tail_[held_++] = static_cast<unsigned char>(c);
}

std::string ContentDigest::Fingerprint() const {
    uint64_t a = a_, b = b_;
    uint64_t last = 0;
    for (std::size_t k = 0; k < held_; ++k) last |= static_cast<uint64_t>(tail_[k]) << (8 * k);
    a ^= Mix(last ^ static_cast<uint64_t>(size_));
    b ^= Mix(last + 0x9E3779B97F4A7C15ull);
    a += b;
    b += a;
    a = Mix(a);
    b = Mix(b);
    a += b;
    b += a;
    char hex[40];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return std::to_string(size_) + ":" + hex;
}

std::string FileFingerprint(const std::string& path) {
    if (!FileExists(path)) return "-";
    InputFile f(path);
    ContentDigest d;
    std::string buf(std::size_t{1} << 20, '\0');
    for (std::size_t n; (n = f.Read(buf.data(), buf.size())) > 0;) d.Add({buf.data(), n});
    return d.Fingerprint();
}

void AppendToFile(const std::string& path, std::string_view bytes) {
    struct stat was {};
    const bool existed = ::stat(path.c_str(), &was) == 0;
    const int fd = OpenRegular(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw IoError::FromErrno(path, err);
    }
    // Whatever part of the bytes reached the file before a failure (a full
    // disk, a size limit) is cut off again, so the file ends as it began and
    // a retry does not leave half a copy in front of the whole one.
    const off_t before = st.st_size;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    int err = 0;
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (err != 0) {
        if (::ftruncate(fd, before) == 0) ::fsync(fd);
        ::close(fd);
        // A file this call made goes again rather than stay empty.
        if (!existed && before == 0) ::unlink(path.c_str());
        throw IoError::FromErrno(path, err);
    }
    if (::close(fd) != 0) throw IoError::FromErrno(path, errno);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile f(path);
    f.Write(bytes);
    f.Commit();
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    if (!FileExists(path)) return false;
    InputFile f(path);
    out.clear();
    char buf[1 << 16];
    for (;;) {
        const std::size_t n = f.Read(buf, sizeof buf);
        if (n == 0) break;
        out.append(buf, n);
    }
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string FileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "-";
    return StampOf(st);
}

void RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) throw IoError::FromErrno(path, errno);
}

std::string_view TrimControl(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

}  // namespace vadrel
