// The unit tests' temporary folders, file helpers and tool runs.

#include "TestUtil.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vadrel::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vadrel-test-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in tmpl itself, so path_ is taken from
    // tmpl only afterwards.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // A file that cannot be opened gives an empty string, just as an empty file does.
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line ends as given, and truncation drops earlier contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ToolRun RunTool(const std::string& args) {
#ifdef VADREL_TOOL_PATH
    // The C locale: the tool's messages come in the code page, as written.
    const std::string cmd = std::string("LC_ALL=C '") + VADREL_TOOL_PATH + "' " + args + " 2>/dev/null";
#else
    const std::string cmd = "vadrel-tool " + args + " 2>/dev/null";
#endif
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {};
    ToolRun run;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    const int rc = ::pclose(p);
    // An exit code exists only after a normal exit: exit 3 gives 3, while a shell killed by a
    // signal gives -1.
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return run;
}

}  // namespace vadrel::test
