#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "dictionary/IoError.h"

namespace vadrel {

// A file opened for reading; closed by the destructor. Errors throw IoError.
// Only a regular file is opened: a device (which may never end), a pipe
// (which may never answer) or a folder is refused at once, without waiting.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to n bytes; returns how many were read (0 at the end).
    std::size_t Read(void* buf, std::size_t n);
    long long Size();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// Reads a text file line by line: a line ends at CR, one LF right after the
// CR is skipped, a lone LF is part of the line, byte 26 ends the file.
class LineReader {
public:
    explicit LineReader(const std::string& path);
    // False at the end of the file.
    bool Next(std::string& line);
    // The same without a copy: the line stays valid until the next call.
    bool Next(std::string_view& line);
    // The next run of whole lines, their ends included: at least `want`
    // bytes of them where the file has that many (it may end inside a long
    // line), all that is left at the end of the file; false once nothing is
    // left. The span stays valid until the next call; EachLine splits it
    // into the lines Next would give. Where reading fails, the whole lines
    // read before come first, and the next call throws.
    bool NextSpan(std::string_view& span, std::size_t want);
    template <class F> static void EachLine(std::string_view span, F&& f) {
        while (!span.empty()) {
            const auto cr = span.find('\r');
            if (cr == std::string_view::npos) {
                f(span);
                return;
            }
            f(span.substr(0, cr));
            span.remove_prefix(PastLineEnd(span, cr));
        }
    }
    // Where the first line that ends at or after `at` ends in span (after
    // its CR and the LF that may follow), or span's size: a span cut there
    // splits into the same lines.
    static std::size_t LineEndAfter(std::string_view span, std::size_t at) {
        const auto cr = span.find('\r', at);
        return cr == std::string_view::npos ? span.size() : PastLineEnd(span, cr);
    }

private:
    // Past the CR at cr and the LF that may follow it.
    static std::size_t PastLineEnd(std::string_view span, std::size_t cr) {
        return cr + 1 < span.size() && span[cr + 1] == '\n' ? cr + 2 : cr + 1;
    }
    static constexpr std::size_t kBlock = std::size_t{1} << 14;
    bool Fill();
    InputFile file_;
    std::string buf_;
    std::size_t pos_ = 0;
    std::size_t scanned_ = 0;  // bytes after pos_ already known to hold no CR
    bool eof_ = false;
    std::exception_ptr failed_;  // a read that failed, for NextSpan to throw next
};

// Writes a file atomically: the bytes go to a temporary file in the same
// folder, which Commit flushes to the disk and renames over the target. If
// Commit is never reached the temporary file is removed and the target is
// left as it was.
//
// A target that is a symbolic link (also one to a file not there yet) is
// replaced where the link points, so the link stays. The new file keeps the
// owner, group and mode of the one it replaces, as far as the process may
// set them. Temporary files of the same target left behind by a killed
// write are removed first. A name too long for the temporary suffix gets a
// short temporary name in the same folder. A device, pipe or folder is never
// replaced.
class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    void Flush();
    std::string target_, temp_;
    int fd_ = -1;
    std::string buf_;
    long long written_ = 0, sent_ = 0;  // bytes written, and handed to the disk early
    bool committed_ = false;
    int tempSlot_ = -1;  // where RemoveTemporaryFilesNow finds temp_
};

// Removes the temporary files of the AtomicFiles being written now. Safe to
// call from a signal handler.
void RemoveTemporaryFilesNow();

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files being written
// and then end the process with that signal, as it would have without a
// handler.
void RemoveTemporaryFilesOnSignals();

// Appends bytes to a regular file, creating it when missing, and flushes
// them to the disk. On any failure the file is cut back to its old size, so
// the bytes land whole or not at all.
void AppendToFile(const std::string& path, std::string_view bytes);

// Replaces a file atomically with the given bytes.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The whole file, or std::nullopt-like empty flag when it does not exist.
bool ReadWholeFile(const std::string& path, std::string& out);

bool FileExists(const std::string& path);

// Deletes a file; throws IoError on failure.
void RemoveFile(const std::string& path);

// Trims every byte of code 32 or less from both ends.
std::string_view TrimControl(std::string_view s);

}  // namespace vadrel
