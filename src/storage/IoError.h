// The one error every file operation throws, naming the file and the reason.
#pragma once

#include <stdexcept>
#include <string>

namespace vadrel {

// A file could not be opened, read, written or replaced. The message names
// the file and the system's reason.
class IoError : public std::runtime_error {
public:
    IoError(std::string file, std::string reason)
        : std::runtime_error(reason.empty() ? file : file + ": " + reason),
          file_(std::move(file)),
          reason_(std::move(reason)) {}
    // Builds the reason from errno.
    static IoError FromErrno(const std::string& file, int err);

    const std::string& File() const { return file_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string file_, reason_;
};

}  // namespace vadrel
