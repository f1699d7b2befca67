// Reference for reading a .wb: one heap std::string per record, in a vector,
// and nothing else (no ordering, no counting). Reads in the same batches as
// the dictionary reader.
// Usage: bench_floor FILE.wb

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchUtil.h"

// Reads the file in batches of 4,096 records and turns each fixed-width record into a string of
// source, TAB and destination. The clock covers opening, reading and building the strings, but not
// freeing them.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    constexpr std::size_t kRecord = 84, kSource = 31, kDest = 53, kBatch = 4096;
    const double t0 = vadrel::bench::NowMs();
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    struct stat st {};
    ::fstat(fd, &st);
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(st.st_size) / kRecord);
    std::vector<char> buf(kBatch * kRecord);
    for (;;) {
        std::size_t got = 0;
        // read may return fewer bytes than asked, so a loop fills the batch. End of file or an
        // error leaves it short, which ends the outer loop too.
        while (got < buf.size()) {
            const ssize_t r = ::read(fd, buf.data() + got, buf.size() - got);
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        // A partial record at the end is dropped: 100 bytes give one record and leave 16.
        for (std::size_t off = 0; off + kRecord <= got; off += kRecord) {
            const char* src = buf.data() + off;
            const char* dst = src + kSource;
            // A field that fills its width has no zero byte, so its length is the full width.
            const void* z1 = std::memchr(src, 0, kSource);
            const void* z2 = std::memchr(dst, 0, kDest);
            const std::size_t ls = z1 ? static_cast<std::size_t>(static_cast<const char*>(z1) - src) : kSource;
            const std::size_t ld = z2 ? static_cast<std::size_t>(static_cast<const char*>(z2) - dst) : kDest;
            // Filling with TABs puts the separator in place: cat and kass make 8 bytes, with the
            // TAB left at index 3.
            std::string e(ls + 1 + ld, '\t');
            std::memcpy(e.data(), src, ls);
            std::memcpy(e.data() + ls + 1, dst, ld);
            entries.push_back(std::move(e));
        }
        if (got < buf.size()) break;
    }
    ::close(fd);
    const double t1 = vadrel::bench::NowMs();
    vadrel::bench::Report(t1 - t0, static_cast<long>(entries.size()));
    return 0;
}
