// The FTP client the update exchange runs on, built on libcurl, with limits
// so that a silent or slow server cannot hold the exchange.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/Exchange.h"

namespace vadrel {

// The update exchange's FTP client on libcurl: passive mode, binary
// transfers, one control connection kept from Connect to Quit.
class CurlFtpClient : public FtpClient {
public:
    // A silent, slow or endless server must not hold the exchange: each step
    // gives up after these limits.
    struct Timeouts {
        long connectSeconds = 30;   // connection and login
        long responseSeconds = 30;  // each reply on the control connection
        // A transfer that moves fewer than lowSpeedBytes a second for this
        // long. A server that sends in bursts with long pauses keeps going as
        // long as its average over this window is fast enough.
        long lowSpeedSeconds = 60;
        long lowSpeedBytes = 100;
        // A name listing larger than this is not an update directory.
        int64_t maxListingBytes = int64_t{4} << 20;
        int64_t maxFileBytes = int64_t{256} << 20;  // one downloaded file
        // The longest one download may take in all, however steadily it
        // comes; a file whose size the server tells gets no more than that
        // size at lowSpeedBytes a second (plus lowSpeedSeconds) when that is
        // less.
        long maxTransferSeconds = 6 * 3600;
    };

    CurlFtpClient();
    explicit CurlFtpClient(Timeouts timeouts);
    ~CurlFtpClient() override;
    CurlFtpClient(const CurlFtpClient&) = delete;
    CurlFtpClient& operator=(const CurlFtpClient&) = delete;

    void Connect(const std::string& host, const std::string& user, const std::string& password) override;
    std::string StartDir() override { return startDir_; }
    void ChangeDir(const std::string& path) override;
    int Exists(const std::string& remoteName) override;
    void Upload(const std::string& localFile, const std::string& remoteName) override;
    std::vector<std::string> ListNames() override;
    void Download(const std::string& remoteName, const std::string& localFile) override;
    void Quit() override;
    void SetTick(FtpTick tick) override { tick_ = std::move(tick); }

    // Filled by libcurl's callbacks.
    struct Transfer {
        int64_t done = 0, total = 0;
        std::string lastReply;  // the server's newest reply line
        std::string sizeReply;  // the server's answer to SIZE ("213 ...")
    };

private:
    void Reset();
    // Runs the prepared request; throws FtpError with the reason, and
    // FtpCancelled when the tick said stop (the connection is dropped then).
    void Perform(const std::string& overLimit = {});
    int RunTransfer();  // CURLcode
    std::string Reason(int code, const std::string& overLimit) const;
    void NeedConnection() const;
    std::string DirUrl() const;
    std::string FileUrl(const std::string& name) const;
    // Asks SIZE of a file: 1 answered, 0 no such file, -1 another failure
    // (lastCode_ says which); throws FtpCancelled when stopped.
    int AskSize(const std::string& remoteName);
    // The size SIZE gives for a file, or -1 when the server gives none.
    int64_t AnnouncedSize(const std::string& remoteName);

    Timeouts timeouts_;
    void* curl_ = nullptr;   // CURL*, kept for its cached control connection
    void* multi_ = nullptr;  // CURLM*, drives it so that a tick can stop it
    std::string host_;
    std::string cwd_;
    std::string startDir_;
    FtpTick tick_;
    Transfer transfer_;
    bool limitHit_ = false;
    int sysError_ = 0;
    int lastCode_ = 0;  // CURLcode of the last request
    char errbuf_[256] = {};
};

}  // namespace vadrel
