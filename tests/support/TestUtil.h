// Helpers shared by the unit tests: a temporary folder of their own, reading
// and writing whole files, and running vadrel-tool through the shell.
#pragma once

#include <filesystem>
#include <string>

namespace vadrel::test {

// A fresh folder under the system's temporary folder, removed by the
// destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs vadrel-tool through the shell with args as written (quote file names
// yourself); standard error is discarded.
ToolRun RunTool(const std::string& args);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace vadrel::test
