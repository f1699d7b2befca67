// Helpers shared by the fuzz harnesses: a failed property stops the run, a
// scratch file for readers that take a path, and the fuzzer's bytes taken
// apart piece by piece.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vadrel::fuzz {

// Stops the run with a message when a property does not hold; libFuzzer
// then saves the input that broke it.
#define FUZZ_CHECK(cond)                                                                      \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);     \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

// A file of this process under the temporary folder, for readers that take
// a path; the same path for every run of one process.
inline std::string ScratchPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    path += "/vadrel-fuzz-" + std::to_string(::getpid()) + "-" + name;
    return path;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Takes pieces off the front of the fuzzer's bytes.
class Input {
public:
    Input(const uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
    uint8_t Byte() {
        if (rest_.empty()) return 0;
        const auto b = static_cast<uint8_t>(rest_[0]);
        rest_.remove_prefix(1);
        return b;
    }
    // Up to the next byte 0 (not included), or everything left.
    std::string_view UpToNul() {
        const auto nul = rest_.find('\0');
        const std::string_view out = rest_.substr(0, nul);
        rest_.remove_prefix(nul == std::string_view::npos ? rest_.size() : nul + 1);
        return out;
    }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace vadrel::fuzz
