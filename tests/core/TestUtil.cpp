/*
 * Gives tests a scratch directory that is removed along with its object, and whole-file reads and
 * writes in binary mode, so bytes pass unchanged.
 */
#include "TestUtil.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vadrel::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vadrel-test-XXXXXX").string();
    // mkdtemp fills in the six X in place, so tmpl holds the real path afterwards.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vadrel::test
