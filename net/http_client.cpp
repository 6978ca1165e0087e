#include "net/http_client.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_text.h"
#include "base/stream.h"
#include "net/net_socket.h"
#include "net/socket_text.h"
#include "ui/hidden_window.h"
#include "ui/timer.h"

namespace {

// The hidden window's messages; wParam names the client, lParam carries the notice's token.
constexpr UINT WM_HTTP_CLIENT_DONE = WM_USER + 1;     // fires OnRequestDone
constexpr UINT WM_HTTP_CLIENT_READY = WM_USER + 2;    // the request has ended: back to hcsIdle
constexpr UINT WM_HTTP_CLIENT_RESTART = WM_USER + 3;  // connect again after a relocation

// The socket library's "Invalid argument": a lookup or connect that the socket layer refused
// before the library could report a code of its own.
constexpr uint16_t kRefusedAtOnce = 10022;


std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A decimal number, blanks before it allowed, as the reply's status and length carry it.
bool ToInt(const std::string& text, int& value) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    if (i >= text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > INT32_MAX) return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

std::string ErrorText(uint16_t code) {
    return WinsockErrorDesc(code) + " (Error #" + std::to_string(code) + ")";
}

// The file name that a path names: "document.htm" for a folder.
std::string DocNameOf(std::string path) {
    path = path.substr(0, path.find('?'));
    if (path.empty() || path == "/") return "document.htm";
    if (path.back() == '/') path.pop_back();
    path = path.substr(path.rfind('/') + 1, 255);
    return path.substr(0, path.find('?'));
}

// Text from a server that would change the request line or add header lines when sent on.
bool HasControlChars(const std::string& s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

THttpClient::THttpClient() {
    window_ = std::make_unique<ui::HiddenWindow>(
        [this](UINT msg, WPARAM wParam, LPARAM lParam) { return WndProc(msg, wParam, lParam); });
    socket_ = std::make_unique<TNetSocket>();
    timer_ = std::make_unique<ui::Timer>(1000, false);
    timer_->OnTimer = [this](ui::Timer& timer) {
        timer.SetEnabled(false);
        Abort();
    };
    socket_->OnSessionClosed = [this](TCustomNetSocket&, uint16_t e) { SocketSessionClosed(e); };
    socket_->OnDataAvailable = [this](TCustomNetSocket&, uint16_t e) { SocketDataAvailable(e); };
    socket_->OnSessionConnected = [this](TCustomNetSocket&, uint16_t e) { SocketSessionConnected(e); };
    socket_->OnDataSent = [this](TCustomNetSocket&, uint16_t e) { SocketDataSent(e); };
    socket_->OnDnsLookupDone = [this](TCustomNetSocket&, uint16_t e) { SocketDnsLookupDone(e); };
    receiveBuffer_[0] = 0;
}

THttpClient::~THttpClient() {
    destroying_ = true;
    timer_.reset();
    // The socket's own close on destruction reports nothing, but a handler must not reach a
    // client that is half gone.
    socket_->OnSessionClosed = nullptr;
    socket_->OnDataAvailable = nullptr;
    socket_->OnSessionConnected = nullptr;
    socket_->OnDataSent = nullptr;
    socket_->OnDnsLookupDone = nullptr;
    socket_.reset();
    window_.reset();
}

bool THttpClient::MultiThreaded() const { return socket_->MultiThreaded; }

void THttpClient::SetMultiThreaded(bool value) { socket_->MultiThreaded = value; }

// ---- Notices through the hidden window ----

void THttpClient::Post(UINT msg, uint32_t token) {
    PostMessageA(window_->Handle(), msg, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(token));
}

LRESULT THttpClient::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg < WM_HTTP_CLIENT_DONE || msg > WM_HTTP_CLIENT_RESTART) return window_->Default(msg, wParam, lParam);
    // Only the notices this client posted count: another client's, another process's or a stale
    // one is dropped.
    const auto token = static_cast<uint32_t>(lParam);
    if (wParam != reinterpret_cast<WPARAM>(this) || token == 0) return 0;
    switch (msg) {
    case WM_HTTP_CLIENT_READY:
        if (token == readyToken_) {
            readyToken_ = 0;
            SetState(hcsIdle);
        }
        break;
    case WM_HTTP_CLIENT_RESTART:
        if (token == restartToken_) {
            restartToken_ = 0;
            Restart();
        }
        break;
    case WM_HTTP_CLIENT_DONE: {
        auto it = std::find_if(doneNotices_.begin(), doneNotices_.end(),
                               [token](const DoneNotice& n) { return n.token == token; });
        if (it == doneNotices_.end()) break;
        DoneNotice notice = *it;
        doneNotices_.erase(it);
        if (OnRequestDone) {
            // The handler may free this client: it runs from a copy, and nothing of the client
            // is touched after it.
            THttpRequestDone handler = OnRequestDone;
            handler(*this, notice.kind, notice.error);
        }
        return 0;
    }
    }
    return 0;
}

void THttpClient::SetState(THttpClientState state) {
    if (state == state_) return;
    state_ = state;
    Fire(OnStateChange);
    if (state_ != hcsIdle) return;
    timer_->SetEnabled(false);
    readyToken_ = 0;
    restartToken_ = 0;
    doneNotices_.push_back({++lastToken_, requestKind_, requestError_});
    Post(WM_HTTP_CLIENT_DONE, lastToken_);
}

void THttpClient::PostRequestDone(THttpRequest kind, uint16_t error) {
    doneNotices_.push_back({++lastToken_, kind, error});
    Post(WM_HTTP_CLIENT_DONE, lastToken_);
}

void THttpClient::PostSetReady() {
    if (readyToken_ != 0) return;
    readyToken_ = ++lastToken_;
    Post(WM_HTTP_CLIENT_READY, readyToken_);
}

void THttpClient::Fire(const TNotifyEvent& event) {
    if (event) event(*this);
}

void THttpClient::DoHeaderBegin() {
    headerOpen_ = true;
    Fire(OnHeaderBegin);
}

void THttpClient::DoHeaderEnd() {
    headerOpen_ = false;
    Fire(OnHeaderEnd);
}

// ---- Starting a request ----

void THttpClient::StartRequest(THttpRequest kind) {
    if (state_ != hcsIdle) throw EHttpException("HTTP component is busy", 1);
    if (kind == THttpRequest::Post && !PostStream)
        throw EHttpException("HTTP component has nothing to post", 2);
    // A connection left open by the last request goes first; the socket then takes LocalAddr
    // only while closed, and a refusal leaves the client idle.
    CloseConnection();
    socket_->SetLocalAddr(LocalAddr);

    SetState(hcsStarting);
    requestKind_ = kind;
    ResetRequest();
    timer_->SetInterval(static_cast<unsigned>(std::clamp(Timeout, 1, 24 * 3600)) * 1000u);
    timer_->SetEnabled(true);

    if (!SetTarget(URL, true)) {
        Fail(kHttpErrNotHttp, "Protocol not supported: " + URL.substr(0, URL.find(':')));
        return;
    }
    ConnectToHost();
}

// Host, port and request-line path of url, directly or through the proxy; false for a protocol
// other than http.
bool THttpClient::SetTarget(const std::string& url, bool atStart) {
    std::string proto, user, pass, host, port, path;
    ParseURL(url, proto, user, pass, host, port, path);
    if (atStart) {
        if (!user.empty()) Username = user;
        if (!pass.empty()) Password = pass;
        docName_ = DocNameOf(path);
    }
    if (!proto.empty() && AsciiLowerCase(proto) != "http") return false;
    if (path.empty() || path[0] == '?') path = "/" + path;

    targetHost_ = host;
    if (Proxy.empty()) {
        hostName_ = host;
        port_ = port.empty() ? "80" : port;
        path_ = path;
        return true;
    }
    path_ = (proto.empty() ? "http" : proto) + "://" + host + (port.empty() ? "" : ":" + port) + path;
    std::string proxyProto, proxyHost, proxyPort;
    std::string proxyPath;
    ParseURL(Proxy, proxyProto, user, pass, proxyHost, proxyPort, proxyPath);
    hostName_ = proxyHost;
    port_ = proxyPort.empty() ? ProxyPort : proxyPort;
    return true;
}

// Nothing of the last request survives into this one.
void THttpClient::ResetRequest() {
    receivedHeader_.clear();
    requestError_ = 0;
    docName_.clear();
    receivedCount_ = 0;
    sentCount_ = 0;
    sendingBody_ = false;
    location_ = URL;
    relocations_ = 0;
    replyEnded_ = false;
    connected_ = false;
    readyToken_ = 0;
    restartToken_ = 0;
    ResetReply();
}

// The state of one reply; a relocation starts a new one within the same request.
void THttpClient::ResetReply() {
    statusCode_ = 0;
    reasonPhrase_.clear();
    contentLength_ = -1;
    contentType_.clear();
    receiveCount_ = 0;
    receiveBuffer_[0] = 0;
    nextData_ = nullptr;
    headerLines_ = 0;
    headerBytes_ = 0;
    bodyChunks_ = 0;
    headerOpen_ = false;
    headerDone_ = false;
    locationSeen_ = false;
    locationValue_.clear();
}

void THttpClient::ConnectToHost() {
    dnsResult_.clear();
    SetState(hcsResolving);
    try {
        socket_->SetLocalAddr(LocalAddr);
        socket_->DnsLookup(hostName_);
    } catch (const std::exception& e) {
        connected_ = false;
        Fail(kRefusedAtOnce, e.what());
    }
}

// ---- Socket events ----

void THttpClient::SocketDnsLookupDone(uint16_t error) {
    if (state_ != hcsResolving || replyEnded_) return;  // a cancelled or superseded lookup
    if (error != 0) {
        Fail(error, "can't resolve hostname to IP address");
        return;
    }
    dnsResult_ = socket_->DnsResult();
    SetState(hcsResolved);
    try {
        socket_->SetAddr(dnsResult_);
        socket_->SetLocalAddr(LocalAddr);
        socket_->SetPort(port_);
        socket_->SetProto("tcp");
        socket_->Connect();
    } catch (const std::exception&) {
        // A refusal without a failed library call (a port that does not resolve) leaves no code.
        uint16_t code = static_cast<uint16_t>(socket_->LastError());
        if (code == 0) code = kRefusedAtOnce;
        Fail(code, "can't connect: " + ErrorText(code));
    }
}

void THttpClient::SocketSessionConnected(uint16_t error) {
    if (state_ != hcsResolved || replyEnded_) return;
    if (error != 0) {
        Fail(error, ErrorText(error));
        return;
    }
    connected_ = true;
    SetState(hcsConnected);
    Fire(OnSessionConnected);
    nextData_ = &THttpClient::ParseHeaderLine;
    SetState(hcsAwaitingHeader);
    try {
        switch (requestKind_) {
        case THttpRequest::Get: SendRequest("GET", "1.0"); break;
        case THttpRequest::Post:
            SendRequest("POST", "1.0");
            Fire(OnSendBegin);
            sendingBody_ = true;
            SocketDataSent(0);
            break;
        case THttpRequest::Head: SendRequest("HEAD", "1.0"); break;
        case THttpRequest::None: break;
        }
    } catch (const std::exception&) {
        // A request that cannot be written ends like a connection that broke.
        CloseConnection();
        if (!replyEnded_) Fail(kHttpErrIncomplete, "Connection closed before the reply was complete");
    }
}

void THttpClient::SocketDataSent(uint16_t) {
    if (!sendingBody_ || !PostStream || replyEnded_) return;
    char piece[kReceiveSize + 1];
    int count = static_cast<int>(PostStream->Read(piece, sizeof(piece)));
    if (count > 0) {
        sentCount_ += count;
        if (OnSendData) OnSendData(*this, piece, count);
        socket_->Send(piece, count);
    } else {
        sendingBody_ = false;
        Fire(OnSendEnd);
    }
}

void THttpClient::SocketDataAvailable(uint16_t) {
    const int room = kReceiveSize - receiveCount_;
    if (room < 1) {
        Fail(kHttpErrLineTooLong, "HTTP line too long");
        return;
    }
    int count = socket_->Receive(receiveBuffer_ + receiveCount_, room);
    if (requestKind_ == THttpRequest::None || count <= 0 || state_ == hcsIdle) return;
    receiveCount_ += count;
    receiveBuffer_[receiveCount_] = 0;

    if (state_ == hcsAwaitingBody) {
        int len = receiveCount_;
        receiveCount_ = 0;
        if (nextData_)
            (this->*nextData_)(receiveBuffer_, len);
        else
            PostSetReady();
        return;
    }
    ParseLines();
    // A header line that fills the buffer without its line end can never be read.
    if (receiveCount_ >= kReceiveSize && !replyEnded_) Fail(kHttpErrLineTooLong, "HTTP line too long");
}

// Hands every complete line in the receive buffer to the next-data handler.
void THttpClient::ParseLines() {
    while (receiveCount_ > 0) {
        if (state_ == hcsAwaitingBody) {  // a body began inside this buffer
            BeginBody();
            return;
        }
        const char* lf = static_cast<const char*>(std::memchr(receiveBuffer_, '\n', receiveCount_));
        if (!lf) return;
        int len = static_cast<int>(lf - receiveBuffer_);
        bool cr = len > 0 && receiveBuffer_[len - 1] == '\r';
        line_.assign(receiveBuffer_, cr ? len - 1 : len);
        lineEnd_ = cr ? "\r\n" : "\n";
        receiveCount_ -= len + 1;
        std::memmove(receiveBuffer_, lf + 1, receiveCount_);
        receiveBuffer_[receiveCount_] = 0;
        if (state_ != hcsAwaitingHeader && state_ != hcsAwaitingBody) continue;
        if (nextData_)
            (this->*nextData_)(line_.data(), static_cast<int>(line_.size()));
        else
            PostSetReady();
    }
}

void THttpClient::SocketSessionClosed(uint16_t error) {
    if (quietClose_ || replyEnded_ || destroying_) return;
    if (state_ == hcsIdle || state_ == hcsAborting) return;
    connected_ = false;
    if (requestError_ == 0 && !ReplyComplete(error)) {
        Fail(error != 0 ? error : kHttpErrIncomplete,
             error != 0 ? ErrorText(error) : "Connection closed before the reply was complete");
        return;
    }
    EndRequest();
}

// Whether the server's close leaves a whole reply: the header ended, and the body has its
// Content-Length or, without one, ended with an orderly close.
bool THttpClient::ReplyComplete(uint16_t closeError) const {
    if (!headerDone_) return false;
    if (contentLength_ >= 0) return receivedCount_ >= contentLength_;
    return closeError == 0;
}

// ---- Ending a request ----

void THttpClient::CloseConnection() {
    quietClose_ = true;
    try {
        if (socket_->State() != wsClosed) socket_->Close();
    } catch (const std::exception&) {
        // closesocket failed: the socket has already let go of the handle, and a second close
        // only marks it closed, so that the next request can bind and connect again.
        try {
            socket_->Close();
        } catch (const std::exception&) {
        }
    }
    quietClose_ = false;
    connected_ = false;
}

// The end of the request is decided: its connection is closed (a later close by the server
// must not reach the next request) and hcsIdle follows from the message loop.
void THttpClient::EndRequest() {
    if (replyEnded_) return;
    replyEnded_ = true;
    CloseConnection();
    if (headerOpen_) DoHeaderEnd();
    if (bodyChunks_ > 0) Fire(OnDocEnd);
    PostSetReady();
}

void THttpClient::Fail(uint16_t error, const std::string& reason) {
    if (replyEnded_) return;
    requestError_ = error;
    statusCode_ = 404;
    reasonPhrase_ = reason;
    receiveCount_ = 0;  // nothing more of this reply is parsed
    EndRequest();
}

void THttpClient::Abort() {
    if (state_ == hcsIdle) {
        CloseConnection();
        return;
    }
    THttpClientState old = state_;
    SetState(hcsAborting);
    if (old == hcsResolving) {
        try {
            socket_->CancelDnsLookup();
        } catch (const std::exception&) {
            // A lookup whose reply is already on its way counts as cancelled.
        }
    }
    statusCode_ = 404;
    reasonPhrase_ = "Connection aborted on request";
    requestError_ = kHttpErrAborted;
    locationSeen_ = false;  // an aborted request is not relocated
    receiveCount_ = 0;
    EndRequest();
    SetState(hcsIdle);
}

// ---- The request ----

void THttpClient::SendHeaderLine(std::string& request, std::string line) {
    const bool blank = line.empty();
    if (OnCommand) OnCommand(*this, line);
    // A line that the handler emptied is left out: written, it would end the header early.
    if (line.empty() && !blank) return;
    request += line;
    request += "\r\n";
}

void THttpClient::SendRequest(const std::string& method, const std::string& version) {
    std::string request;
    Fire(OnRequestHeaderBegin);
    SendHeaderLine(request, method + " " + path_ + " HTTP/" + version);
    if (!Sender.empty()) SendHeaderLine(request, "From: " + Sender);
    if (!Accept.empty()) SendHeaderLine(request, "Accept: " + Accept);
    if (!Reference.empty()) SendHeaderLine(request, "Referer: " + Reference);
    if (method == "POST" && !ContentTypePost.empty())
        SendHeaderLine(request, "Content-Type: " + ContentTypePost);
    if (!Agent.empty()) SendHeaderLine(request, "User-Agent: " + Agent);
    SendHeaderLine(request, "Host: " + targetHost_);
    if (NoCache) SendHeaderLine(request, "Pragma: no-cache");
    if (method == "POST") SendHeaderLine(request, "Content-Length: " + std::to_string(PostStream->Size()));
    if (ModifiedSince != 0)
        SendHeaderLine(request, "If-Modified-Since: " + RFC1123Date(ModifiedSince) + " GMT");
    if (!Username.empty())
        SendHeaderLine(request, "Authorization: Basic " + HttpBase64Encode(Username + ":" + Password));
    if (!Proxy.empty() && !ProxyUsername.empty())
        SendHeaderLine(request, "Proxy-Authorization: Basic " +
                                    HttpBase64Encode(ProxyUsername + ":" + ProxyPassword));
    if (!Cookie.empty()) SendHeaderLine(request, "Cookie: " + Cookie);
    if (!ContentRangeBegin.empty() || !ContentRangeEnd.empty()) {
        SendHeaderLine(request, "Range: bytes=" + ContentRangeBegin + "-" + ContentRangeEnd);
        ContentRangeBegin.clear();
        ContentRangeEnd.clear();
    }
    acceptRanges_.clear();
    Fire(OnRequestHeaderEnd);
    SendHeaderLine(request, "");
    socket_->SendStr(request);
}

// ---- The reply ----

void THttpClient::ParseHeaderLine(const char* data, int len) {
    std::string line(data, len);
    if (headerLines_ == 0) DoHeaderBegin();
    ++headerLines_;

    if (SameText(line.substr(0, 6), "<HTML>")) {  // a reply without status line and headers
        if (contentType_.empty()) contentType_ = "text/html";
        headerDone_ = true;
        SetState(hcsAwaitingBody);
        nextData_ = &THttpClient::StoreBodyData;
        DoHeaderEnd();
        line += lineEnd_;
        StoreBodyData(line.data(), static_cast<int>(line.size()));
        return;
    }
    if (line.empty()) {
        EndOfHeader();
        return;
    }
    headerBytes_ += len + static_cast<int>(lineEnd_.size());
    if (headerBytes_ > kMaxHeaderSize) {
        Fail(kHttpErrLineTooLong, "HTTP header too long");
        return;
    }
    receivedHeader_.push_back(line);
    if (!ParseStatusOrHeader(line)) {
        Fail(kHttpErrBadReply, "Bad reply: " + line.substr(0, 80));
        return;
    }
    Fire(OnHeaderData);
    // A failed request's body is not wanted: the connection ends here, but what came with the
    // header is still read from the buffer.
    if (statusCode_ >= 400) EndRequest();
}

// Takes in a status line or a header line; false when it cannot be read.
bool THttpClient::ParseStatusOrHeader(const std::string& line) {
    if (line.compare(0, 8, "HTTP/1.0") == 0 || line.compare(0, 8, "HTTP/1.1") == 0) {
        int status = 0;
        if (line.size() < 10 || !ToInt(line.substr(9, 3), status)) return false;
        statusCode_ = status;
        reasonPhrase_ = line.size() > 13 ? line.substr(13) : "";
        return true;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) return true;
    const std::string name = AsciiLowerCase(line.substr(0, colon));
    size_t v = colon + 1;
    while (v + 1 < line.size() && line[v] == ' ') ++v;
    const std::string value = line.substr(std::min(v, line.size()));

    if (name == "location") {
        locationSeen_ = true;
        locationValue_ = value;
    } else if (name == "content-length") {
        int length = 0;
        if (!ToInt(Trim(value), length) || length < 0) return false;
        contentLength_ = length;
    } else if (name == "content-range") {
        size_t dash = value.find('-');
        size_t slash = value.find('/');
        if (value.size() > 6 && dash != std::string::npos && dash >= 6) {
            ContentRangeBegin = value.substr(6, dash - 6);
            ContentRangeEnd = slash != std::string::npos && slash > dash
                                  ? value.substr(dash + 1, slash - dash - 1)
                                  : value.substr(dash + 1);
        }
    } else if (name == "accept-ranges") {
        acceptRanges_ = value;
    } else if (name == "content-type") {
        contentType_ = AsciiLowerCase(value);
    } else if (name == "www-authenticate") {
        authenticateList_.push_back(value);
    } else if (name == "set-cookie") {
        bool accept = true;
        if (OnCookie) OnCookie(*this, value, accept);
    }
    return true;
}

void THttpClient::EndOfHeader() {
    headerDone_ = true;
    if (replyEnded_) {  // a failed status ended the request: what came with it is its body
        if (headerOpen_) DoHeaderEnd();
        SetState(hcsAwaitingBody);
        nextData_ = &THttpClient::StoreBodyData;
        return;
    }
    if (contentLength_ == 0) {
        DoHeaderEnd();
        receiveCount_ = 0;  // nothing after the header belongs to this reply
        EndRequest();
        return;
    }
    if (locationSeen_) {
        DoHeaderEnd();
        FollowRelocation();
        return;
    }
    // Replies that never carry a body, whatever length their header announces.
    if (requestKind_ == THttpRequest::Head || statusCode_ == 204 || statusCode_ == 304) {
        DoHeaderEnd();
        receiveCount_ = 0;
        EndRequest();
        return;
    }
    if (AsciiLowerCase(docName_).size() >= 4 && AsciiLowerCase(docName_).substr(docName_.size() - 4) == ".exe" &&
        contentType_ == "text/html")
        ReplaceFileExt(docName_, "htm");
    if (contentLength_ > kHttpMaxBodySize) {
        Fail(kHttpErrBodyTooLarge, "HTTP body too large");
        return;
    }
    SetState(hcsAwaitingBody);
    nextData_ = &THttpClient::StoreBodyData;
    DoHeaderEnd();
}

// The bytes after the header in the receive buffer are the body's first chunk.
void THttpClient::BeginBody() {
    int len = receiveCount_;
    receiveCount_ = 0;
    if (len > 0) StoreBodyData(receiveBuffer_, len);
}

void THttpClient::StoreBodyData(const char* data, int len) {
    if (contentLength_ >= 0) len = static_cast<int>(std::min<int64_t>(len, contentLength_ - receivedCount_));
    if (len <= 0) return;
    if (receivedCount_ + len > kHttpMaxBodySize) {
        Fail(kHttpErrBodyTooLarge, "HTTP body too large");
        return;
    }
    if (bodyChunks_ == 0) Fire(OnDocBegin);
    ++bodyChunks_;
    receivedCount_ += len;
    if (ReceiveStream) ReceiveStream->Write(data, static_cast<size_t>(len));
    if (OnDocData) OnDocData(*this, data, len);
    // A body that has its announced length is complete, whether or not the server closes.
    if (contentLength_ >= 0 && receivedCount_ >= contentLength_) EndRequest();
}

// ---- Relocation ----

void THttpClient::FollowRelocation() {
    if (++relocations_ > kHttpMaxRelocations) {
        Fail(kHttpErrTooManyRelocations, "Too many relocations");
        return;
    }
    if (HasControlChars(locationValue_)) {
        Fail(kHttpErrBadReply, "Bad relocation");
        return;
    }
    std::string next = ResolveLocation(location_, locationValue_);
    if (!SetTarget(next, false)) {
        Fail(kHttpErrNotHttp, "Relocation to another protocol refused: " + next);
        return;
    }
    location_ = next;
    CloseConnection();
    if (requestKind_ == THttpRequest::Post) requestKind_ = THttpRequest::Get;
    Fire(OnLocationChange);
    receivedHeader_.clear();
    ResetReply();
    restartToken_ = ++lastToken_;
    Post(WM_HTTP_CLIENT_RESTART, restartToken_);
}

void THttpClient::Restart() {
    if (state_ == hcsIdle || state_ == hcsAborting || replyEnded_) return;
    ConnectToHost();
}
