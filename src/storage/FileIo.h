// The file system beneath everything that reads or writes: files opened for
// reading (regular files only), a line reader that any line end suits, files
// written atomically or appended whole, and small file helpers. Every failure
// is an IoError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "storage/InputLimits.h"
#include "storage/IoError.h"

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
    // Reads up to n bytes at offset, leaving the reading place as it was;
    // fewer where the file ends sooner (it may have shrunk meanwhile).
    std::size_t ReadAt(long long offset, void* buf, std::size_t n);
    long long Size();
    // The open file as FileStamp gives a path's, and then its change time
    // (which no program can set back, as it can the modification time).
    std::string Stamp();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// Where the first CR or LF of the n bytes at p stands, or n.
inline std::size_t FindLineBreak(const char* p, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const auto breaks = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    };
    // Thirty-two bytes a step: most lines end within the first.
    for (; i + 32 <= n; i += 32) {
        if (const unsigned hits = breaks(i) | breaks(i + 16) << 16; hits != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(hits));
    }
    if (i + 16 <= n) {
        if (const unsigned hits = breaks(i); hits != 0) return i + static_cast<std::size_t>(__builtin_ctz(hits));
        i += 16;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == '\r' || p[i] == '\n') return i;
    return n;
}

// Where the line whose end starts at the CR or LF at p[at] ends: past a
// CR LF pair, else past the one byte.
inline std::size_t PastLineBreak(const char* p, std::size_t n, std::size_t at) {
    return p[at] == '\r' && at + 1 < n && p[at + 1] == '\n' ? at + 2 : at + 1;
}

// Reads a text file line by line: a line ends at CR LF, CR or LF alike
// (files written on any system read the same), byte 26 ends the file.
//
// A line of more than kLongLineBytes is not held whole: the reader gives
// what its fields can show, which every reader of entries parses as it
// would the whole line (trimmed of bytes up to 32 at both ends, split at its
// first TAB, each side cut to a field's width). That is the line without
// its leading blanks, its first kLongLineKeep bytes, and, when its first TAB
// comes later, that TAB and the kLongLineKeep bytes after it; a line whose
// dropped rest holds more than blanks ends in one "~" instead, so that
// trimming stops where it stopped before; a line of nothing but blanks
// gives one blank. A cut never splits a UTF-8 character. Memory stays at a few blocks whatever the line's length.
//
// A journal's lines (kJournalLines) are read the same way, but for two
// things: byte 26 does not end the file (a line holding it is the journal
// reader's to refuse), and a long line keeps its kind and index, the two
// fields before its entry, as they stand (up to kLongLineKeep bytes of
// them), with the entry after them kept as above.
class LineReader {
public:
    static constexpr std::size_t kLongLineKeep = std::size_t{1} << 12;
    enum Lines { kEntryLines, kJournalLines };
    explicit LineReader(const std::string& path, Lines lines = kEntryLines);
    long long FileSize() { return file_.Size(); }
    // Where in the file the last span NextSpan gave starts.
    long long SpanStart() const { return spanStart_; }
    // How many lines were given in part (see above) so far.
    long long LongLines() const { return longLines_; }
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
    // Where in the file a byte 26 ended the reading, when bytes follow it
    // (they are not read); -1 when none did. A byte 26 that is the file's
    // last byte is the old end-of-file mark and ends it cleanly.
    long long CutByByte26At() const { return cutAt_; }
    template <class F> static void EachLine(std::string_view span, F&& f) {
        while (!span.empty()) {
            const std::size_t end = FindLineBreak(span.data(), span.size());
            if (end == span.size()) {
                f(span);
                return;
            }
            f(span.substr(0, end));
            span.remove_prefix(PastLineBreak(span.data(), span.size(), end));
        }
    }
    // Where the first line that ends at or after `at` ends in span (after
    // its line end), or span's size: a span cut there splits into the same
    // lines.
    static std::size_t LineEndAfter(std::string_view span, std::size_t at) {
        if (at >= span.size()) return span.size();
        const std::size_t end = at + FindLineBreak(span.data() + at, span.size() - at);
        return end == span.size() ? end : PastLineBreak(span.data(), span.size(), end);
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 14;
    bool Fill();
    // Reads the line that starts at pos_ (longer than kLongLineBytes) to its
    // end into longLine_, kept in part; pos_ goes past its line end.
    void KeepLongLine();
    std::string longLine_;
    long long longLines_ = 0;
    long long bufStart_ = 0;  // where buf_ starts in the file
    long long spanStart_ = 0;
    InputFile file_;
    std::string buf_;
    std::size_t pos_ = 0;
    std::size_t scanned_ = 0;  // bytes after pos_ already known to hold no line end
    bool eof_ = false;
    std::exception_ptr failed_;  // a read that failed, for NextSpan to throw next
    long long fileRead_ = 0;     // bytes read from the file so far
    long long cutAt_ = -1;
    Lines lines_ = kEntryLines;
};

// The line numbers (from 1) of the given byte offsets of a file, sorted
// ascending: one more than the line ends (CR LF, CR or LF) before each.
std::vector<long long> LineNumbersAt(const std::string& path, const std::vector<long long>& offsets);

// A 128-bit digest of bytes given in pieces of any size: the same bytes give
// the same digest however they are cut. It tells contents apart that differ
// by chance, not ones made to collide.
class ContentDigest {
public:
    void Add(std::string_view bytes);
    // The byte count and the digest as one text: "SIZE:HEX".
    std::string Fingerprint() const;

private:
    void Word(uint64_t w);
    uint64_t a_ = 0x243F6A8885A308D3ull, b_ = 0x13198A2E03707344ull;
    unsigned char tail_[8] = {};
    std::size_t held_ = 0;
    long long size_ = 0;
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
// replaced. A target with more than one hard link is not renamed over (that
// would cut it from its other names): once the whole new content is on the
// disk in the temporary file, it is copied over the target in place, so that
// every name shows it. Before that copy starts, the temporary file takes
// the name of a whole image awaiting its copy (".NAME.whole", see
// FinishInterruptedCopy), which goes only once the target holds the whole
// content on the disk; a copy that fails or is killed leaves that file, and
// the next reader or writer of the target finishes the copy from it.
class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view bytes);
    // Called by Commit once the whole new content is on the disk, just
    // before it takes the target's place, with its fingerprint (what
    // FileFingerprint of the target gives once the target holds it). What
    // it throws stops the commit, the target left as it was.
    void BeforeReplace(std::function<void(const std::string& fingerprint)> hook) { beforeReplace_ = std::move(hook); }
    void Commit();

private:
    void Flush();
    void CopyOverTarget();
    std::string target_, temp_, stem_;
    int fd_ = -1;
    std::string buf_;
    long long written_ = 0, sent_ = 0;  // bytes written, and handed to the disk early
    bool committed_ = false;
    int tempSlot_ = -1;  // where RemoveTemporaryFilesNow finds temp_
    std::function<void(const std::string&)> beforeReplace_;
    ContentDigest digest_;
};

// The fingerprint of a file's content as ContentDigest gives it, or "-"
// when the file is not there. Throws IoError when it cannot be read.
std::string FileFingerprint(const std::string& path);

// Finishes an in-place copy over a hard-linked target that a killed or
// failed write left unfinished: when the whole image of the new content
// (".NAME.whole" beside the target, where symbolic links lead) is there and
// no live write holds it, it is copied over the target in place, flushed to
// the disk and then removed. A copy another process is making is waited
// for. Throws IoError naming the whole image when the copy cannot be made.
// Every InputFile and AtomicFile of a target calls it first.
void FinishInterruptedCopy(const std::string& target);

// Named moments of file writes ("written NAME": the new content is whole on
// the disk beside the target; "replaced NAME"; "copy begun NAME": an
// in-place copy has written its first part over the target; "copied NAME":
// the copy is whole on the disk, its image not yet removed), NAME being the
// target's file name. A hook installed here sees each of them; the programs
// install none, a test build of the tool kills itself at one of them.
using FileMomentHook = void (*)(const char* moment);
void SetFileMomentHook(FileMomentHook hook);

// Removes the temporary files of the AtomicFiles being written now. Safe to
// call from a signal handler.
void RemoveTemporaryFilesNow();

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files being written
// and then end the process with that signal, as it would have without a
// handler.
void RemoveTemporaryFilesOnSignals();

// Appends bytes to a regular file, creating it when missing, and flushes
// them to the disk. On any failure the file is cut back to its old size, so
// the bytes land whole or not at all; a file the call made is removed.
void AppendToFile(const std::string& path, std::string_view bytes);

// Replaces a file atomically with the given bytes.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The whole file, or std::nullopt-like empty flag when it does not exist.
bool ReadWholeFile(const std::string& path, std::string& out);

bool FileExists(const std::string& path);

// The file as it stands: device, inode, size and modification time (to the
// nanosecond), as one text; "-" when it is not there. A save by any program
// changes it: a replacement gives a new inode, a write in place a new time.
std::string FileStamp(const std::string& path);

// Deletes a file; throws IoError on failure.
void RemoveFile(const std::string& path);

// Trims every byte of code 32 or less from both ends.
std::string_view TrimControl(std::string_view s);

}  // namespace vadrel
