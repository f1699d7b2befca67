#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dictionary/MainState.h"

namespace vadrel {

// Any failure of an FTP operation.
class FtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The six operations the update exchange needs from an FTP client. Every
// failure throws FtpError.
class FtpClient {
public:
    virtual ~FtpClient() = default;
    // host may carry ":port"; port 21 otherwise.
    virtual void Connect(const std::string& host, const std::string& user, const std::string& password) = 0;
    virtual void ChangeDir(const std::string& path) = 0;
    virtual void Upload(const std::string& localFile, const std::string& remoteName) = 0;
    virtual std::vector<std::string> ListNames() = 0;
    // Fails when localFile exists; never leaves a partial localFile.
    virtual void Download(const std::string& remoteName, const std::string& localFile) = 0;
    virtual void Quit() = 0;
};

// The defaults of the update dialog's edits.
struct ExchangeDefaults {
    std::string server = "ftp.vadrel.org";
    std::string directory = "/pub/vadrel/updates";
};

// The defaults, overridden by the keys "Server" and "Directory" of the
// section "Update" of a dictionary settings file when it has them.
ExchangeDefaults LoadExchangeDefaults(const std::string& settingsFile);

struct ExchangeRequest {
    std::string server;
    std::string directory;
    std::string email;
    std::string baseName = "en_et";
    int32_t version = 0;     // Dicver
    std::string workDir = ".";  // where the journal and downloads live
};

struct ExchangeResult {
    bool connected = false;    // logged in; false ends the exchange at once
    bool journalSent = false;  // uploaded and deleted locally
    bool updated = false;      // at least one update file was fetched
    int32_t version = 0;       // the number of the last update file held
};

// The remote name of a sent journal: baseName "_" cleaned address and the
// MS-DOS date-time of now.
std::string MakeUploadName(const std::string& email, const std::string& baseName, std::time_t now);
int32_t DosDateTime(const std::tm& local);

// The exchange itself, with its messages shown through message. The journal
// (baseName ".usr") and the fetched update files live in req.workDir.
ExchangeResult RunExchange(FtpClient& ftp, const ExchangeRequest& req,
                           const std::function<void(const std::string&)>& message);

// Merges the numbered update files beside the dictionary, in order, raising
// Dicver and saving the settings after each.
void ApplyLocalUpdates(MainState& s);

}  // namespace vadrel
