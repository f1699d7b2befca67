// The FTP client on libcurl.

#include "net/CurlFtpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "storage/FileIo.h"
#include "messages/MessageLanguage.h"

namespace vadrel {

namespace {

CURL* H(void* p) { return static_cast<CURL*>(p); }
CURLM* M(void* p) { return static_cast<CURLM*>(p); }

// RunTransfer's answer when the tick stopped the transfer.
constexpr int kStopped = -1;

void GlobalInit() {
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) throw FtpError(std::string("libcurl: ") + curl_easy_strerror(rc));
}

// A host as the user typed it, with an optional ":port". Anything that
// would change the meaning of the URL built around it is refused.
void CheckHost(const std::string& host) {
    if (host.empty()) throw FtpError(MsgCp1252("no server given"));
    for (const char c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == '/' || c == '@' || c == '?' || c == '#' || c == '\\')
            throw FtpError(MsgCp1252("bad server name: %1", host));
    }
}

// Text that a user, a program or the server gave, as one line that a
// message may show.
std::string OneLine(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 32 || u == 127) ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (out.size() > 200) out.resize(200);
    return out;
}

std::string Escape(CURL* h, const std::string& part) {
    char* e = curl_easy_escape(h, part.data(), static_cast<int>(part.size()));
    if (e == nullptr) throw FtpError(MsgCp1252("out of memory"));
    std::string out(e);
    curl_free(e);
    return out;
}

// Where a transfer's bytes go, with the most it may bring.
struct Sink {
    std::string* text = nullptr;
    FILE* file = nullptr;
    int64_t cap = 0;
    int64_t written = 0;
    bool* overLimit = nullptr;
    int* sysError = nullptr;
};

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

size_t ToSink(char* data, size_t size, size_t n, void* p) {
    auto* s = static_cast<Sink*>(p);
    const size_t bytes = size * n;
    if (s->written + static_cast<int64_t>(bytes) > s->cap) {
        *s->overLimit = true;
        return 0;  // libcurl stops the transfer
    }
    s->written += static_cast<int64_t>(bytes);
    if (s->text != nullptr) {
        s->text->append(data, bytes);
        return bytes;
    }
    if (std::fwrite(data, 1, bytes, s->file) != bytes) {
        *s->sysError = errno;
        return 0;
    }
    return bytes;
}

size_t FromFile(char* data, size_t size, size_t n, void* f) {
    const size_t got = std::fread(data, size, n, static_cast<FILE*>(f));
    if (got == 0 && std::ferror(static_cast<FILE*>(f))) return CURL_READFUNC_ABORT;
    return got;
}

int OnProgress(void* p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<CurlFtpClient::Transfer*>(p);
    if (dlnow > 0 || dltotal > 0) {
        t->done = dlnow;
        t->total = dltotal;
    } else {
        t->done = ulnow;
        t->total = ultotal;
    }
    return 0;
}

// Keeps the server's replies, and nothing the client sent (the password
// among it).
int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* p) {
    if (type != CURLINFO_HEADER_IN) return 0;
    const std::string line = OneLine(std::string(data, size));
    auto* t = static_cast<CurlFtpClient::Transfer*>(p);
    if (!line.empty()) t->lastReply = line;
    if (line.starts_with("213 ")) t->sizeReply = line;
    return 0;
}

// The host of "host:port" ("[v6]:port" too).
std::string HostWithoutPort(const std::string& host) {
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        return close == std::string::npos ? host : host.substr(0, close + 1);
    }
    const auto colon = host.find(':');
    return colon != std::string::npos && host.find(':', colon + 1) == std::string::npos ? host.substr(0, colon) : host;
}

// The data port a passive-mode reply names ("229 ... (|||port|)" or
// "227 ... (h1,h2,h3,h4,p1,p2)"), or -1 when reply is no such reply.
long PassivePort(const std::string& reply) {
    if (reply.starts_with("229")) {
        const auto bars = reply.find("|||");
        if (bars != std::string::npos) return std::strtol(reply.c_str() + bars + 3, nullptr, 10);
    }
    if (reply.starts_with("227")) {
        const auto open = reply.find('(');
        long n[6] = {};
        if (open != std::string::npos &&
            std::sscanf(reply.c_str() + open, "(%ld,%ld,%ld,%ld,%ld,%ld)", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) == 6)
            return n[4] * 256 + n[5];
    }
    return -1;
}

std::string SysError(const std::string& file, int err) { return file + ": " + std::strerror(err); }

// Gives tmp the name target unless target exists; never overwrites.
void PublishNoReplace(const std::string& tmp, const std::string& target) {
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) throw FtpError(SysError(target, errno));
    // Without renameat2 a hard link is just as exclusive.
    if (::link(tmp.c_str(), target.c_str()) != 0) throw FtpError(SysError(target, errno));
    ::unlink(tmp.c_str());
}

}  // namespace

CurlFtpClient::CurlFtpClient() : CurlFtpClient(Timeouts{}) {}

CurlFtpClient::CurlFtpClient(Timeouts timeouts) : timeouts_(timeouts) {}

CurlFtpClient::~CurlFtpClient() { Reset(); }

void CurlFtpClient::Reset() {
    // Cleaning up sends QUIT on the cached control connection, unless a
    // stopped transfer has already dropped it.
    if (curl_ != nullptr) curl_easy_cleanup(H(curl_));
    if (multi_ != nullptr) curl_multi_cleanup(M(multi_));
    curl_ = nullptr;
    multi_ = nullptr;
    host_.clear();
    cwd_.clear();
    startDir_.clear();
}

void CurlFtpClient::NeedConnection() const {
    if (curl_ == nullptr) throw FtpError(MsgCp1252("not connected"));
}

int CurlFtpClient::RunTransfer() {
    CURL* h = H(curl_);
    CURLM* m = M(multi_);
    if (curl_multi_add_handle(m, h) != CURLM_OK) return CURLE_FAILED_INIT;
    int result = CURLE_OK;
    bool stopped = false;
    int running = 1;
    for (;;) {
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) break;
        if (tick_ && !tick_(transfer_.done, transfer_.total)) {
            stopped = true;
            break;
        }
        // A tenth of a second at most between two looks at the tick.
        curl_multi_poll(m, nullptr, 0, 100, nullptr);
    }
    if (!stopped) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &left))
            if (msg->msg == CURLMSG_DONE) result = msg->data.result;
    }
    curl_multi_remove_handle(m, h);
    return stopped ? kStopped : result;
}

std::string CurlFtpClient::Reason(int code, const std::string& overLimit) const {
    const std::string reply = transfer_.lastReply;
    const bool refusal = !reply.empty() && (reply[0] == '4' || reply[0] == '5');
    const std::string detail = errbuf_[0] != '\0' ? OneLine(errbuf_) : curl_easy_strerror(static_cast<CURLcode>(code));
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return MsgCp1252("host not found: %1", host_);
        case CURLE_COULDNT_CONNECT:
        case CURLE_FTP_CANT_GET_HOST: {
            long err = 0;
            curl_easy_getinfo(H(curl_), CURLINFO_OS_ERRNO, &err);
            const std::string why = err != 0 ? std::strerror(static_cast<int>(err)) : detail;
            // After a passive-mode reply the connection that failed is the
            // data connection, to the port that reply named.
            if (const long port = PassivePort(reply); port >= 0)
                return MsgCp1252("no data connection to %1 port %2: %3", HostWithoutPort(host_), port, why);
            return MsgCp1252("no connection to %1: %2", host_, why);
        }
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            // The end of the control connection where a reply was due (libcurl
            // names a stale errno for it), or the server resetting it.
            if (code == CURLE_GOT_NOTHING || std::string_view(errbuf_).starts_with("response reading failed") ||
                std::string_view(errbuf_).find("Connection reset by peer") != std::string_view::npos)
                return MsgCp1252("the server %1 closed the connection", host_);
            return detail;
        case CURLE_OPERATION_TIMEDOUT:
            return MsgCp1252("time-out: %1", detail);
        case CURLE_LOGIN_DENIED:
            return MsgCp1252("login refused: %1", reply.empty() ? detail : reply);
        case CURLE_FILESIZE_EXCEEDED:
            return overLimit.empty() ? detail : overLimit;
        case CURLE_WRITE_ERROR:
            if (limitHit_ && !overLimit.empty()) return overLimit;
            if (sysError_ != 0) return std::strerror(sysError_);
            return detail;
        default:
            return refusal ? MsgCp1252("the server said: %1", reply) : detail;
    }
}

void CurlFtpClient::Perform(const std::string& overLimit) {
    CURL* h = H(curl_);
    errbuf_[0] = '\0';
    transfer_ = Transfer{};
    limitHit_ = false;
    sysError_ = 0;
    const int rc = RunTransfer();
    // Whatever an operation set up must not leak into the next one.
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(h, CURLOPT_IGNORE_CONTENT_LENGTH, 0L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 0L);
    lastCode_ = rc;
    if (rc == kStopped) {
        // Stopped halfway, the control connection is in no known state.
        Reset();
        throw FtpCancelled();
    }
    if (rc != CURLE_OK) throw FtpError(Reason(rc, overLimit));
}

std::string CurlFtpClient::DirUrl() const {
    CURL* h = H(curl_);
    // "%2F" starts an absolute path; each segment is escaped on its own so
    // that the slashes stay separators.
    std::string url = "ftp://" + host_ + "/";
    std::string rest = cwd_;
    if (!rest.empty() && rest.front() == '/') {
        url += "%2F";
        rest.erase(0, 1);
    }
    bool any = false;
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        const std::size_t slash = std::min(rest.find('/', pos), rest.size());
        const std::string seg = rest.substr(pos, slash - pos);
        if (!seg.empty()) {
            if (any) url += "/";
            url += Escape(h, seg);
            any = true;
        }
        pos = slash + 1;
    }
    if (any) url += "/";
    return url;
}

std::string CurlFtpClient::FileUrl(const std::string& name) const { return DirUrl() + Escape(H(curl_), name); }

void CurlFtpClient::Connect(const std::string& host, const std::string& user, const std::string& password) {
    Reset();
    CheckHost(host);
    // The address is the password of an FTP command line: a line break in it
    // would end that command and start another.
    for (const std::string* text : {&user, &password})
        for (const char c : *text)
            if (static_cast<unsigned char>(c) < 32) throw FtpError(MsgCp1252("a control character in the login"));
    GlobalInit();
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (curl_ == nullptr || multi_ == nullptr) {
        Reset();
        throw FtpError(MsgCp1252("libcurl: cannot start"));
    }
    CURL* h = H(curl_);
    host_ = host;

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf_);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeouts_.connectSeconds);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeouts_.responseSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, timeouts_.lowSpeedBytes);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, timeouts_.lowSpeedSeconds);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer_);
    // The trace only serves to keep the server's replies for the messages.
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &transfer_);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    // The password is the user's e-mail address: it goes to the server and
    // nowhere else (not kept from the trace, not in the URL).
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard);

    // A request without a body logs in and stays in the login directory.
    curl_easy_setopt(h, CURLOPT_URL, DirUrl().c_str());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    try {
        Perform();
    } catch (...) {
        Reset();
        throw;
    }
    // Where the login put us, for update directories given relative to it.
    const char* entry = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry != nullptr) startDir_ = entry;
}

void CurlFtpClient::ChangeDir(const std::string& path) {
    NeedConnection();
    const std::string old = cwd_;
    if (path.empty() || path.front() == '/' || cwd_.empty())
        cwd_ = path;
    else
        cwd_ = cwd_ + "/" + path;
    // Going there now makes a missing directory fail here, not in the next
    // operation.
    CURL* h = H(curl_);
    curl_easy_setopt(h, CURLOPT_URL, DirUrl().c_str());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    try {
        Perform();
    } catch (const FtpCancelled&) {
        throw;
    } catch (...) {
        cwd_ = old;
        throw;
    }
}

int CurlFtpClient::AskSize(const std::string& remoteName) {
    CURL* h = H(curl_);
    // Without a body libcurl asks the file's SIZE and fetches nothing.
    curl_easy_setopt(h, CURLOPT_URL, FileUrl(remoteName).c_str());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    try {
        Perform();
    } catch (const FtpCancelled&) {
        throw;
    } catch (const FtpError&) {
        return lastCode_ == CURLE_REMOTE_FILE_NOT_FOUND ? 0 : -1;
    }
    return 1;
}

int CurlFtpClient::Exists(const std::string& remoteName) {
    NeedConnection();
    const int asked = AskSize(remoteName);
    if (asked < 0) throw FtpError(Reason(lastCode_, {}));
    if (asked == 0) return 0;
    curl_off_t size = -1;
    curl_easy_getinfo(H(curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return size >= 0 ? 1 : -1;
}

int64_t CurlFtpClient::AnnouncedSize(const std::string& remoteName) {
    // No SIZE, or no such file: the download says which.
    if (AskSize(remoteName) != 1) return -1;
    // The reply read as it stands: libcurl takes "213 -5" for 5. Only
    // digits are a size.
    const std::string digits = transfer_.sizeReply.size() > 4 ? transfer_.sizeReply.substr(4) : std::string();
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoll(digits);
}

void CurlFtpClient::Upload(const std::string& localFile, const std::string& remoteName) {
    NeedConnection();
    FILE* f = std::fopen(localFile.c_str(), "rb");
    if (f == nullptr) throw FtpError(SysError(localFile, errno));
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0) {
        const int err = errno;
        std::fclose(f);
        throw FtpError(SysError(localFile, err));
    }
    CURL* h = H(curl_);
    curl_easy_setopt(h, CURLOPT_URL, FileUrl(remoteName).c_str());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_APPEND, 0L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, FromFile);
    curl_easy_setopt(h, CURLOPT_READDATA, f);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
    try {
        Perform();
    } catch (...) {
        std::fclose(f);
        throw;
    }
    std::fclose(f);
}

std::vector<std::string> CurlFtpClient::ListNames() {
    NeedConnection();
    std::string text;
    Sink sink;
    sink.text = &text;
    sink.cap = timeouts_.maxListingBytes;
    sink.overLimit = &limitHit_;
    sink.sysError = &sysError_;
    CURL* h = H(curl_);
    curl_easy_setopt(h, CURLOPT_URL, DirUrl().c_str());
    curl_easy_setopt(h, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, ToSink);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    Perform(MsgCp1252("the listing of %1 is longer than %2 bytes", cwd_, sink.cap));

    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(pos, end - pos);
        if (!name.empty() && name.back() == '\r') name.pop_back();
        if (!name.empty()) names.push_back(std::move(name));
        pos = end + 1;
    }
    return names;
}

void CurlFtpClient::Download(const std::string& remoteName, const std::string& localFile) {
    NeedConnection();
    if (FileExists(localFile)) throw FtpError(localFile + ": already exists");

    // The bytes go to a temporary file beside the target, which gets the
    // target's name only when the transfer is complete: a broken transfer
    // never leaves a partial update file that a later merge would take.
    std::string tmp = localFile + ".partXXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) throw FtpError(SysError(localFile, errno));
    FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        throw FtpError(SysError(tmp, err));
    }
    auto discardTemp = [&] {
        if (f != nullptr) std::fclose(f);
        f = nullptr;
        ::unlink(tmp.c_str());
    };

    // What the server says the file holds is only compared with what came:
    // the transfer is read to its end whatever SIZE said (a file that grew
    // or shrank, or a server that lies, must not be cut or taken short).
    int64_t announced = -1;
    try {
        announced = AnnouncedSize(remoteName);
    } catch (...) {
        discardTemp();
        throw;
    }

    Sink sink;
    sink.file = f;
    sink.cap = timeouts_.maxFileBytes;
    sink.overLimit = &limitHit_;
    sink.sysError = &sysError_;
    CURL* h = H(curl_);
    curl_easy_setopt(h, CURLOPT_URL, FileUrl(remoteName).c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, ToSink);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.cap));
    curl_easy_setopt(h, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    // A deadline for the whole transfer: a sender just above the minimum
    // rate must not keep the exchange going for days.
    long deadline = timeouts_.maxTransferSeconds;
    if (announced >= 0 && timeouts_.lowSpeedBytes > 0) {
        const int64_t bySize = announced / timeouts_.lowSpeedBytes + timeouts_.lowSpeedSeconds;
        if (bySize < deadline) deadline = static_cast<long>(bySize);
    }
    if (deadline > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT, deadline);
    try {
        Perform(MsgCp1252("%1 is larger than %2 bytes", remoteName, sink.cap));
    } catch (...) {
        discardTemp();
        throw;
    }
    if (announced >= 0 && sink.written != announced) {
        discardTemp();
        throw FtpError(remoteName + ": the server announced " + std::to_string(announced) + " bytes, but " +
                       std::to_string(sink.written) + " came");
    }
    const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (!closed && flushed) err = errno;
    f = nullptr;
    if (!flushed || !closed) {
        discardTemp();
        throw FtpError(SysError(tmp, err));
    }
    try {
        PublishNoReplace(tmp, localFile);
    } catch (...) {
        discardTemp();
        throw;
    }
}

void CurlFtpClient::Quit() { Reset(); }

}  // namespace vadrel
