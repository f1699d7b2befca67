#pragma once

#include <string>
#include <vector>

#include "dictionary/Exchange.h"

namespace vadrel {

// The update exchange's FTP client on libcurl: passive mode, binary
// transfers, one control connection kept from Connect to Quit.
class CurlFtpClient : public FtpClient {
public:
    // A silent server must not hang the exchange: every step gives up after
    // these many seconds without an answer or without any data moving.
    struct Timeouts {
        long connectSeconds = 30;   // connection and login
        long responseSeconds = 30;  // each reply on the control connection
        long stallSeconds = 30;     // a transfer that moves no data
    };

    CurlFtpClient();
    explicit CurlFtpClient(Timeouts timeouts);
    ~CurlFtpClient() override;
    CurlFtpClient(const CurlFtpClient&) = delete;
    CurlFtpClient& operator=(const CurlFtpClient&) = delete;

    void Connect(const std::string& host, const std::string& user, const std::string& password) override;
    void ChangeDir(const std::string& path) override;
    void Upload(const std::string& localFile, const std::string& remoteName) override;
    std::vector<std::string> ListNames() override;
    void Download(const std::string& remoteName, const std::string& localFile) override;
    void Quit() override;

private:
    void Reset();
    void Perform(const std::string& what);
    void NeedConnection() const;
    std::string DirUrl() const;
    std::string FileUrl(const std::string& name) const;

    Timeouts timeouts_;
    void* curl_ = nullptr;  // CURL*, kept for its cached control connection
    std::string host_;
    std::string cwd_;
    char errbuf_[256] = {};
};

}  // namespace vadrel
