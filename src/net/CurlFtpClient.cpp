#include "net/CurlFtpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dictionary/FileIo.h"

namespace vadrel {

namespace {

CURL* H(void* p) { return static_cast<CURL*>(p); }

void GlobalInit() {
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) throw FtpError(std::string("libcurl: ") + curl_easy_strerror(rc));
}

// A host as the user typed it, with an optional ":port". Anything that
// would change the meaning of the URL built around it is refused.
void CheckHost(const std::string& host) {
    if (host.empty()) throw FtpError("no server given");
    for (const char c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == '/' || c == '@' || c == '?' || c == '#' || c == '\\')
            throw FtpError("bad server name: " + host);
    }
}

std::string Escape(CURL* h, const std::string& part) {
    char* e = curl_easy_escape(h, part.data(), static_cast<int>(part.size()));
    if (e == nullptr) throw FtpError("out of memory");
    std::string out(e);
    curl_free(e);
    return out;
}

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

size_t ToString(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

size_t ToFile(char* data, size_t size, size_t n, void* f) { return std::fwrite(data, size, n, static_cast<FILE*>(f)) * size; }

size_t FromFile(char* data, size_t size, size_t n, void* f) {
    const size_t got = std::fread(data, size, n, static_cast<FILE*>(f));
    if (got == 0 && std::ferror(static_cast<FILE*>(f))) return CURL_READFUNC_ABORT;
    return got;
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
    // Cleaning up the handle sends QUIT on its cached control connection.
    if (curl_ != nullptr) curl_easy_cleanup(H(curl_));
    curl_ = nullptr;
    host_.clear();
    cwd_.clear();
}

void CurlFtpClient::NeedConnection() const {
    if (curl_ == nullptr) throw FtpError("not connected");
}

void CurlFtpClient::Perform(const std::string& what) {
    CURL* h = H(curl_);
    errbuf_[0] = '\0';
    const CURLcode rc = curl_easy_perform(h);
    // Whatever an operation set up must not leak into the next one.
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    if (rc != CURLE_OK)
        throw FtpError(what + ": " + (errbuf_[0] != '\0' ? std::string(errbuf_) : curl_easy_strerror(rc)));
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
    GlobalInit();
    curl_ = curl_easy_init();
    if (curl_ == nullptr) throw FtpError("libcurl: cannot start");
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
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, timeouts_.stallSeconds);
    // The password is the user's e-mail address: it goes to the server and
    // nowhere else (no verbose trace, not in the URL).
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard);

    // A request without a body logs in and stays in the login directory.
    curl_easy_setopt(h, CURLOPT_URL, DirUrl().c_str());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    try {
        Perform("connect to " + host);
    } catch (...) {
        Reset();
        throw;
    }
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
        Perform("change directory to " + path);
    } catch (...) {
        cwd_ = old;
        throw;
    }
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
        Perform("upload " + remoteName);
    } catch (...) {
        std::fclose(f);
        throw;
    }
    std::fclose(f);
}

std::vector<std::string> CurlFtpClient::ListNames() {
    NeedConnection();
    std::string text;
    CURL* h = H(curl_);
    curl_easy_setopt(h, CURLOPT_URL, DirUrl().c_str());
    curl_easy_setopt(h, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, ToString);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &text);
    Perform("list " + cwd_);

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

    CURL* h = H(curl_);
    curl_easy_setopt(h, CURLOPT_URL, FileUrl(remoteName).c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, ToFile);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, f);
    try {
        Perform("download " + remoteName);
    } catch (...) {
        discardTemp();
        throw;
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
