#pragma once
// The asynchronous HTTP/1.0 client through which every request of the program travels. A caller
// fills in URL and the options, gives it a stream for the reply body and calls StartGet, which
// returns at once; the client then works through name lookup, connection, request, status line,
// headers and body from the events of the socket it owns, on the thread that runs the message
// loop. When the request has ended, for whatever reason, OnRequestDone fires once, from the
// client's own hidden window, so its handler may free the stream, start the next request or
// free the client.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/url.h"

class TNetSocket;
class TCustomNetSocket;
class Stream;
namespace ui {
class HiddenWindow;
class Timer;
}  // namespace ui

enum class THttpRequest : uint8_t { None = 0, Get = 1, Post = 2, Head = 3 };

enum THttpClientState : uint8_t {
    hcsIdle,            // no request running
    hcsStarting,        // request accepted, URL being parsed
    hcsConnected,       // TCP session established, request about to be written
    hcsResolving,       // name lookup of the server or proxy running
    hcsResolved,        // lookup done, connect started
    hcsAwaitingHeader,  // request written; reading the status line and header lines
    hcsAwaitingBody,    // header block ended; bytes go to the body
    hcsAborting,        // Abort in progress
};

// Misuse of the client: started while busy (1), a POST without a body stream (2).
class EHttpException : public std::runtime_error {
public:
    EHttpException(const std::string& message, int code) : std::runtime_error(message), ErrorCode(code) {}
    int ErrorCode;
};

// The error of OnRequestDone: 0 for a reply received whole (whatever its StatusCode), one of these,
// or the socket library's code of a failed name lookup, connection or transfer. The engine passes
// its own 666 and 667 through the same event, so no code here may take those.
constexpr uint16_t kHttpErrAborted = 3;             // Abort, or the time-out ran out
constexpr uint16_t kHttpErrLineTooLong = 4;         // a reply line does not fit the receive buffer
constexpr uint16_t kHttpErrBadReply = 5;            // an unreadable status line, length or location
constexpr uint16_t kHttpErrIncomplete = 6;          // closed before the reply was complete
constexpr uint16_t kHttpErrTooManyRelocations = 7;  // more than kHttpMaxRelocations
constexpr uint16_t kHttpErrNotHttp = 8;             // a URL or relocation to another protocol
constexpr uint16_t kHttpErrBodyTooLarge = 9;        // a reply body over kHttpMaxBodySize
constexpr int kHttpMaxRelocations = 10;
// No reply of the update protocol comes near this; a server that sends more is refused before it
// can grow the process.
constexpr int kHttpMaxBodySize = 1 << 20;

class THttpClient {
public:
    using TNotifyEvent = std::function<void(THttpClient& sender)>;
    using TOnCommand = std::function<void(THttpClient& sender, std::string& s)>;
    using TDocDataEvent = std::function<void(THttpClient& sender, const void* buffer, int len)>;
    using TCookieRcvdEvent = std::function<void(THttpClient& sender, const std::string& data, bool& accept)>;
    using THttpRequestDone = std::function<void(THttpClient& sender, THttpRequest rqType, uint16_t error)>;

    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // What the next request asks for. A user and password inside URL overwrite Username and
    // Password when the request starts.
    std::string URL;
    std::string LocalAddr = "0.0.0.0";  // dotted; the socket binds to it at every connect
    std::string Proxy;                  // host[:port]; non-empty: every request goes through it
    std::string ProxyPort = "80";       // when Proxy names no port
    std::string Sender;                 // "From: "
    std::string Agent = "Mozilla/3.0 (compatible)";
    std::string Accept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
    std::string Reference;  // "Referer: "
    std::string Username, Password;
    std::string ProxyUsername, ProxyPassword;
    bool NoCache = false;
    TDateTime ModifiedSince = 0;  // non-zero adds "If-Modified-Since: "
    std::string Cookie;
    std::string ContentTypePost = "application/x-www-form-urlencoded";
    // "Range: "; both are cleared once sent, and a reply's "content-range" sets them.
    std::string ContentRangeBegin, ContentRangeEnd;
    // Seconds a request may take in all before the client aborts it (at least 1).
    int Timeout = 120;
    // Receives the reply body (not owned; nullptr: the body only goes to OnDocData).
    Stream* ReceiveStream = nullptr;
    // The body of a POST (not owned).
    Stream* PostStream = nullptr;

    bool MultiThreaded() const;
    void SetMultiThreaded(bool value);

    // Anything but hcsIdle means busy.
    THttpClientState State() const { return state_; }
    TNetSocket& Socket() { return *socket_; }
    // The last reply: status (404 for a local failure, 0 before a status line), the status line's
    // text from column 14 (or the text of a local failure), its headers.
    int StatusCode() const { return statusCode_; }
    const std::string& ReasonPhrase() const { return reasonPhrase_; }
    int ContentLength() const { return contentLength_; }  // -1 when the reply had none
    const std::string& ContentType() const { return contentType_; }
    const std::vector<std::string>& ReceivedHeader() const { return receivedHeader_; }
    const std::string& AcceptRanges() const { return acceptRanges_; }
    const std::vector<std::string>& AuthenticateList() const { return authenticateList_; }
    // The URL of the current request: URL at the start, the target of each relocation.
    const std::string& Location() const { return location_; }
    // The document's file name from the URL's path ("document.htm" for a folder).
    const std::string& DocName() const { return docName_; }

    void StartGet() { StartRequest(THttpRequest::Get); }
    void StartPost() { StartRequest(THttpRequest::Post); }
    void StartHead() { StartRequest(THttpRequest::Head); }
    // Raises EHttpException when busy or, for a POST, without PostStream; a LocalAddr that is no
    // dotted address raises the socket layer's exception. Either leaves the client idle.
    void StartRequest(THttpRequest kind);
    // Ends the running request at once: OnRequestDone follows with kHttpErrAborted. On an idle
    // client it only closes a connection that is still open.
    void Abort();
    // Reports the end of a request that its caller refused to start: OnRequestDone follows from
    // the message loop with this kind and error, as for a request that ran, so that its handler
    // may free or restart this client.
    void PostRequestDone(THttpRequest kind, uint16_t error);

    TNotifyEvent OnSessionConnected;
    TNotifyEvent OnHeaderData;  // after each received header line
    TOnCommand OnCommand;       // may rewrite or empty each request line before it is written
    TNotifyEvent OnHeaderBegin, OnHeaderEnd;
    TNotifyEvent OnRequestHeaderBegin, OnRequestHeaderEnd;
    TNotifyEvent OnDocBegin;
    TDocDataEvent OnDocData;
    TNotifyEvent OnDocEnd;
    TNotifyEvent OnSendBegin;
    TDocDataEvent OnSendData;
    TNotifyEvent OnSendEnd;
    TNotifyEvent OnStateChange;
    THttpRequestDone OnRequestDone;
    TNotifyEvent OnLocationChange;
    TCookieRcvdEvent OnCookie;

private:
    struct DoneNotice {
        uint32_t token;
        THttpRequest kind;
        uint16_t error;
    };
    using NextDataHandler = void (THttpClient::*)(const char* data, int len);

    static constexpr int kReceiveSize = 8192;
    // A header block larger than this is refused: a server must not grow the header list without end.
    static constexpr int kMaxHeaderSize = 65536;

    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    void Post(UINT msg, uint32_t token);
    void SetState(THttpClientState state);
    void PostSetReady();

    bool SetTarget(const std::string& url, bool atStart);
    void ResetRequest();
    void ResetReply();
    void ConnectToHost();
    void CloseConnection();
    void EndRequest();
    void Fail(uint16_t error, const std::string& reason);
    bool ReplyComplete(uint16_t closeError) const;

    void SocketDnsLookupDone(uint16_t error);
    void SocketSessionConnected(uint16_t error);
    void SocketDataSent(uint16_t error);
    void SocketDataAvailable(uint16_t error);
    void SocketSessionClosed(uint16_t error);

    void SendRequest(const std::string& method, const std::string& version);
    void SendHeaderLine(std::string& request, std::string line);
    void ParseLines();
    void ParseHeaderLine(const char* data, int len);
    bool ParseStatusOrHeader(const std::string& line);
    void EndOfHeader();
    void BeginBody();
    void StoreBodyData(const char* data, int len);
    void FollowRelocation();
    void Restart();

    void Fire(const TNotifyEvent& event);
    void DoHeaderBegin();
    void DoHeaderEnd();

    std::unique_ptr<ui::HiddenWindow> window_;
    std::unique_ptr<TNetSocket> socket_;
    std::unique_ptr<ui::Timer> timer_;

    THttpClientState state_ = hcsIdle;
    THttpRequest requestKind_ = THttpRequest::None;
    uint16_t requestError_ = 0;

    std::string hostName_;    // the host to connect to: server or proxy
    std::string targetHost_;  // the server's name, sent in "Host: "
    std::string port_;        // the port to connect to
    std::string path_;        // sent on the request line: the path, or the full URL to a proxy
    std::string dnsResult_;
    bool connected_ = false;

    char receiveBuffer_[kReceiveSize + 1];
    int receiveCount_ = 0;
    std::string line_;      // the last line received
    std::string lineEnd_;   // its line end as received
    NextDataHandler nextData_ = nullptr;
    int headerLines_ = 0;
    int headerBytes_ = 0;
    int bodyChunks_ = 0;
    bool sendingBody_ = false;
    int64_t receivedCount_ = 0;
    int64_t sentCount_ = 0;
    bool locationSeen_ = false;
    std::string locationValue_;
    bool headerOpen_ = false;
    bool headerDone_ = false;  // the blank line (or a headerless reply's first line) arrived
    bool replyEnded_ = false;  // the end of this request is decided and its ready notice posted
    bool quietClose_ = false;  // the client is closing the socket itself
    int relocations_ = 0;

    int statusCode_ = 0;
    std::string reasonPhrase_;
    int contentLength_ = -1;
    std::string contentType_;
    std::vector<std::string> receivedHeader_;
    std::string acceptRanges_;
    std::vector<std::string> authenticateList_;
    std::string location_;
    std::string docName_;

    // Posted notices, each accepted once and only with the token it was posted with.
    uint32_t lastToken_ = 0;
    uint32_t readyToken_ = 0;
    uint32_t restartToken_ = 0;
    std::deque<DoneNotice> doneNotices_;
    bool destroying_ = false;
};
