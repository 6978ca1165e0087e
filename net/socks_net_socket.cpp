/*
 * Runs the client side of a SOCKS 4, 4A or 5 handshake. Connect aims the core at the SOCKS server
 * and sets the method phase. The core's connected event then sends the SOCKS 4 connect request or
 * the SOCKS 5 method offer, and data events while a phase is set go to that phase's reader, which
 * collects the reply in reply_. Success clears the phase before raising the connected and data
 * events, so both reach the core; failure raises the SOCKS error event, then the connected event
 * with its code, then closes. Bytes read past a SOCKS 5 reply are served from reply_ before socket
 * data.
 */
#include "net/socks_net_socket.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_text.h"
#include "net/resolve.h"
#include "net/socket_text.h"

namespace {

// ReceiveSocks4Reply never asks for more than these 8 bytes, so a SOCKS 4 handshake leaves no
// leftovers to hold back.
const int kSocks4ReplySize = 8;
const size_t kMaxSocks5Field = 255;  // one length byte in the request

char Byte(unsigned value) {
    return static_cast<char>(value & 0xFF);
}

// The port high byte first: 8080 (0x1F90) gives 0x1F, then 0x90.
std::string PortBytes(unsigned short port) {
    return {Byte(port >> 8), Byte(port)};
}

// A SOCKS 5 reply code (1 to 8) as the error it reports.
void Socks5ReplyError(int reply, int& code, std::string& text) {
    static const char* const kTexts[] = {
        "general SOCKS server failure", "connection not allowed by ruleset", "network unreachable",
        "host unreachable",             "connection refused",               "time to live expired",
        "command not supported",        "address type not supported",
    };
    // Reply r maps to code 20003 + r, so reply 5 gives 20008, the same code as a SOCKS 4 refusal
    // (92); any other value gives 20012 and keeps its number in the text.
    if (reply >= 1 && reply <= 8) {
        code = 20003 + reply;
        text = kTexts[reply - 1];
    } else {
        code = 20012;
        text = "unassigned error #" + std::to_string(reply);
    }
}

}  // namespace

TCustomSocksNetSocket::TCustomSocksNetSocket() = default;

// --- Settings ---------------------------------------------------------------------------------

void TCustomSocksNetSocket::SetSocksServer(const std::string& value) {
    // Connect and the handshake read these settings, so they may change only while the socket is
    // closed.
    if (State() != wsClosed) return RaiseSocketError("Can't change socks server if not closed");
    socksServer_ = TrimText(value);
    // A value that trims to nothing turns SOCKS off, and Connect then takes the plain path.
    serverSet_ = !socksServer_.empty();
}

void TCustomSocksNetSocket::SetSocksPort(const std::string& value) {
    if (State() != wsClosed) return RaiseSocketError("Can't change socks port if not closed");
    socksPort_ = TrimText(value);
}

void TCustomSocksNetSocket::SetSocksLevel(const std::string& value) {
    if (State() != wsClosed) return RaiseSocketError("Can't change socks level if not closed");
    // Any other text, "5 " with a blank included, is refused and the level stays as it was.
    if (value != "4" && value != "5" && value != "4A" && value != "4a")
        return RaiseSocketError("Invalid socks level. Must be 4, 4A or 5.");
    // Stored as "4A" so that SendSocksConnect needs one comparison; Level4 looks only at the first
    // character, so 4 and 4A share it.
    socksLevel_ = value == "4a" ? "4A" : value;
}

// A close returns the handshake to its start; the SOCKS settings stay, so that a socket used
// again goes through its SOCKS server again.
void TCustomSocksNetSocket::ResetDefaults() {
    TCustomNetSocket::ResetDefaults();
    ResetSocksState();
}

// Clears the phase, the partial reply and any unread leftovers; otherwise GetRcvdCount and DoRecv
// would serve a previous session's leftovers first.
void TCustomSocksNetSocket::ResetSocksState() {
    phase_ = kPhaseNone;
    replyCount_ = 0;
    leftoverCount_ = leftoverPos_ = 0;
}

// --- Connecting -------------------------------------------------------------------------------

void TCustomSocksNetSocket::Connect() {
    // Without a server the core connects straight to Addr and Port.
    if (!serverSet_) return TCustomNetSocket::Connect();
    if (!SameText(Proto(), "tcp")) return RaiseSocketError("tcp is the only protocol supported thru socks server");
    // The core's own refusals (socket in use, no port, no address) come first, as without SOCKS.
    if ((SocketHandle() != INVALID_SOCKET && State() != wsClosed) || !PortAssigned() || !AddrAssigned())
        return TCustomNetSocket::Connect();
    try {
        // The SOCKS server's name and port are resolved here, but only the target's port: the
        // target's name goes to the server as text (4A and 5) or is resolved when the SOCKS 4
        // request is built.
        unsigned short serverPort = NetSocketResolvePort(socksPort_, Proto());
        unsigned long serverAddress = NetSocketResolveHost(socksServer_);
        targetPort_ = NetSocketResolvePort(Port(), Proto());
        // SOCKS 5 gives each of these one length byte.
        bool authenticate = SocksAuthentication == socksAuthenticateUsercode;
        // Held to 255 so that Byte never cuts a length in SendSocksAuth or SendSocksConnect: a
        // 300-character name would go out with length 44.
        if (!Level4() && (Addr().size() > kMaxSocks5Field ||
                          (authenticate && (SocksUsercode.size() > kMaxSocks5Field ||
                                            SocksPassword.size() > kMaxSocks5Field))))
            throw ESocketException("socks host name, user code or password too long");
        // The core now connects to the SOCKS server; Addr still holds the target, which the
        // requests read later.
        SetRemoteAddress(serverAddress, serverPort);
    } catch (const ESocketException& e) {
        // Every resolve or length failure is raised as one error prefixed "connect: ", and with
        // the phase unset no handshake starts.
        return RaiseSocketError("connect: " + std::string(e.what()));
    }
    ResetSocksState();
    // The method phase marks the coming connected event as the link to the SOCKS server, not to
    // the target.
    phase_ = kPhaseMethod;
    TCustomNetSocket::Connect();
}

void TCustomSocksNetSocket::Listen() {
    if (serverSet_) return RaiseSocketError("Listening is not supported thru socks server");
    TCustomNetSocket::Listen();
}

void TCustomSocksNetSocket::DoSessionConnected(uint16_t error) {
    // Outside the method phase (no SOCKS, or a handshake that has ended) the event goes straight
    // to the core.
    if (phase_ != kPhaseMethod) return TCustomNetSocket::DoSessionConnected(error);
    // OnSocksConnected fires for the link to the SOCKS server, whether it came up or failed.
    DoSocksConnected(error);
    // A failed link is passed on to the core's connected event with its error.
    if (error != 0) return TCustomNetSocket::DoSessionConnected(error);
    // SOCKS 4 has no method negotiation and sends its connect request at once; SOCKS 5 offers its
    // one method first and stays in the method phase.
    if (Level4())
        SendSocksConnect();
    else
        SendSocksMethods();
}

void TCustomSocksNetSocket::SendRequest(const std::string& request) {
    try {
        Send(request.data(), static_cast<int>(request.size()));
    } catch (const std::exception&) {
        // A request that cannot be written ends the session through its own close.
    }
}

void TCustomSocksNetSocket::SendSocksMethods() {
    // Only one method is offered: 2 (user name and password) when authentication is asked for,
    // else 0 (none); the choice is kept for reading the server's answer.
    method_ = SocksAuthentication == socksAuthenticateUsercode ? 2 : 0;
    SendRequest({5, 1, static_cast<char>(method_)});
}

void TCustomSocksNetSocket::SendSocksAuth() {
    phase_ = kPhaseAuth;
    DoSocksAuthState(socksAuthStart);
    // Version 1 of the user/password exchange, then each field after its length byte.
    std::string request = {1, Byte(SocksUsercode.size())};
    request += SocksUsercode;
    request += Byte(SocksPassword.size());
    request += SocksPassword;
    SendRequest(request);
}

void TCustomSocksNetSocket::SendSocksConnect() {
    phase_ = kPhaseConnect;
    std::string request;
    if (Level4()) {
        request = {4, 1};
        request += PortBytes(targetPort_);
        if (socksLevel_ == "4A") {
            request += std::string{0, 0, 0, 1};  // the server resolves the name that follows
        } else {
            unsigned long address;
            try {
                // Plain SOCKS 4 needs the target's address as four bytes, so the name is resolved
                // here; a failure ends the handshake with 20017.
                address = NetSocketResolveHost(Addr());
            } catch (const ESocketException& e) {
                return SocksFailed(20017, "ESocketException " + std::string(e.what()));
            }
            // The four bytes of address are appended in the order they sit in memory.
            request.append(reinterpret_cast<const char*>(&address), 4);
        }
        // The user id ends with a NUL; for 4A the target's name follows with its own NUL.
        request += SocksUsercode;
        request += '\0';
        if (socksLevel_ == "4A") {
            request += Addr();
            request += '\0';
        }
    } else {
        // A dotted address goes as a name too: the server reads it either way.
        request = {5, 1, 0, 3, Byte(Addr().size())};
        request += Addr();
        request += PortBytes(targetPort_);
    }
    SendRequest(request);
}

// --- The server's replies ---------------------------------------------------------------------

bool TCustomSocksNetSocket::DoDataAvailable(uint16_t error) {
    // With no handshake running the event belongs to the application.
    if (phase_ == kPhaseNone) return TCustomNetSocket::DoDataAvailable(error);
    if (error != 0) {
        // A receive error during the handshake ends it with that error's code.
        SocksFailed(error, "data receive error");
        return false;
    }
    switch (phase_) {
    case kPhaseMethod:
        ReceiveMethodChoice();
        // A reader that has only part of its reply keeps it in reply_ and waits for the next
        // event.
        return true;
    case kPhaseAuth:
        ReceiveAuthReply();
        return true;
    case kPhaseConnect:
        if (Level4())
            ReceiveSocks4Reply();
        else
            ReceiveSocks5Reply();
        return true;
    default:
        SocksFailed(20013, "internal error");
        return false;
    }
}

bool TCustomSocksNetSocket::ReceiveReply(int limit) {
    // Reads into the free part of reply_ after the bytes already held: with 3 held and a limit of
    // 8, at most 5 more are read.
    int n = Receive(reply_ + replyCount_, limit - replyCount_);
    // A negative count is a failed read; the reader returns with nothing changed and waits for the
    // next event.
    if (n < 0) return false;
    replyCount_ += n;
    return true;
}

void TCustomSocksNetSocket::ReceiveMethodChoice() {
    if (!ReceiveReply(kReplyBufferSize)) return;
    // SOCKS 4 sends its connect request from the connected event and never enters this exchange,
    // so a reply here ends the handshake.
    if (Level4()) return SocksFailed(20001, "TNetSocket logic error");
    // The choice is two bytes, version and method; one byte alone waits for the next event.
    if (replyCount_ < 2) return;
    // Cleared before the checks, so bytes past these two are dropped and the next reader starts at
    // reply_[0].
    replyCount_ = 0;
    if (reply_[0] != 5) return SocksFailed(20002, "socks version error");
    switch (reply_[1]) {
    case 0:
        // Only user/password was offered; a server that picks 0 needs no login, and the
        // application learns that its credentials went unused.
        if (method_ == 2) DoSocksAuthState(socksAuthNotRequired);
        return SendSocksConnect();
    case 2:
        return SendSocksAuth();
    default:
        // Any other choice, 0xFF (none acceptable) included, ends the handshake.
        return SocksFailed(20003, "authentification method not acceptable");
    }
}

void TCustomSocksNetSocket::ReceiveAuthReply() {
    if (!ReceiveReply(kReplyBufferSize)) return;
    // The version byte is checked as soon as it is there, before the status arrives.
    if (replyCount_ >= 1 && reply_[0] != 1) return SocksFailed(20002, "socks version error");
    // The server must wait for the connect request, so a third byte here is refused.
    if (replyCount_ > 2) return SocksFailed(20001, "too much data availaible");
    if (replyCount_ < 2) return;
    // Status 0 is success; any other ends the handshake.
    if (reply_[1] != 0) return SocksFailed(20015, "socks authentication failed");
    replyCount_ = 0;
    DoSocksAuthState(socksAuthSuccess);
    SendSocksConnect();
}

void TCustomSocksNetSocket::ReceiveSocks4Reply() {
    // Reads no further than the 8-byte reply, so bytes after it stay unread for the application.
    if (!ReceiveReply(kSocks4ReplySize)) return;
    if (replyCount_ < kSocks4ReplySize) return;
    replyCount_ = 0;
    // The reply's first byte is version 0, not 4.
    if (reply_[0] != 0) return SocksFailed(20002, "socks version error");
    // 90 grants the request; 91 to 93 and any other value end the handshake, each with its own
    // code.
    switch (reply_[1]) {
    case 90:
        return HandshakeDone();
    case 91:
        return SocksFailed(20016, "request rejected or failed");
    case 92:
        return SocksFailed(20008, "connection refused");
    case 93:
        return SocksFailed(20015, "authentification failed");
    default:
        return SocksFailed(20012, "unassigned error #" + std::to_string(reply_[1]));
    }
}

void TCustomSocksNetSocket::ReceiveSocks5Reply() {
    if (!ReceiveReply(kReplyBufferSize)) return;
    // Version and reply code are checked as soon as each byte arrives, so a refusal needs only two
    // bytes.
    if (replyCount_ >= 1 && reply_[0] != 5) return SocksFailed(20002, "socks version error");
    if (replyCount_ >= 2 && reply_[1] != 0) {
        int code;
        std::string text;
        Socks5ReplyError(reply_[1], code, text);
        return SocksFailed(code, text);
    }
    // Byte 3 is the address type and byte 4 either the first address byte or the name's length, so
    // five bytes must be in before the full length is known.
    if (replyCount_ < 5) return;
    const int type = reply_[3];
    // 4 header bytes, the address, 2 port bytes: type 1 gives 4 + 4 + 2 = 10, type 3 gives 4 + 1 +
    // len + 2, so a 13-character name needs 20; any other type fails once five bytes are in.
    const int needed = type == 1 ? 10 : type == 3 ? 7 + reply_[4] : 5;
    if (replyCount_ < needed) return;
    if (type == 1) {
        // The four address bytes as dotted decimal; the port follows at offset 8.
        socksBoundAddr_ = std::to_string(reply_[4]) + "." + std::to_string(reply_[5]) + "." +
                          std::to_string(reply_[6]) + "." + std::to_string(reply_[7]);
        Socks5Connected(needed, 8);
    } else if (type == 3) {
        // The name starts after its length byte at 5; with length 13 the port sits at 18 and 19.
        socksBoundAddr_.assign(reinterpret_cast<const char*>(reply_) + 5, reply_[4]);
        Socks5Connected(needed, 5 + reply_[4]);
    } else {
        SocksFailed(20011, "address type not supported");
    }
}

void TCustomSocksNetSocket::Socks5Connected(int replyLength, int portOffset) {
    // Port high byte first: 0x1F, 0x90 gives 8080.
    socksBoundPort_ = std::to_string(reply_[portOffset] << 8 | reply_[portOffset + 1]);
    // What came behind the reply is the application's first data; it is in place before the
    // connected event, so that a handler that reads there gets it first.
    leftoverPos_ = replyLength;
    // With 14 bytes read for a 10-byte reply, the 4 bytes from reply_[10] on are the leftovers.
    leftoverCount_ = replyCount_ - replyLength;
    replyCount_ = 0;
    HandshakeDone();
}

void TCustomSocksNetSocket::HandshakeDone() {
    // Cleared first so that the two calls below go to the core's handlers instead of back into the
    // handshake.
    phase_ = kPhaseNone;
    DoSessionConnected(0);
    // The application sees at once what is waiting, leftovers first.
    DoDataAvailable(0);
}

void TCustomSocksNetSocket::SocksFailed(int code, const std::string& text) {
    // Order: the SOCKS error event, then the connected event with the code (the phase cleared so
    // it reaches the core), then the close.
    DoSocksError(code, text);
    phase_ = kPhaseNone;
    // Every code this file passes fits in 16 bits, so the cast keeps it.
    DoSessionConnected(static_cast<uint16_t>(code));
    CloseWithError(true, static_cast<uint16_t>(code));
}

void TCustomSocksNetSocket::DoSessionClosed(uint16_t error) {
    // SocksFailed clears the phase before it closes, so this reports only a close that comes while
    // the authentication reply is still awaited.
    if (phase_ == kPhaseAuth) DoSocksAuthState(socksAuthFailure);
    TCustomNetSocket::DoSessionClosed(error);
}

// --- Reading the leftovers --------------------------------------------------------------------

int TCustomSocksNetSocket::GetRcvdCount() {
    // While leftovers remain only they are counted, not the socket's bytes waiting behind them.
    if (leftoverCount_ > 0) return leftoverCount_;
    return TCustomNetSocket::GetRcvdCount();
}

int TCustomSocksNetSocket::DoRecv(void* buffer, int len, int flags) {
    if (leftoverCount_ <= 0) return TCustomNetSocket::DoRecv(buffer, len, flags);
    // Leftovers are served alone: len 100 with 4 left returns 4, and the next read goes to the
    // socket; a negative len gives 0.
    int n = std::max(0, std::min(len, leftoverCount_));
    std::memcpy(buffer, reply_ + leftoverPos_, n);
    leftoverPos_ += n;
    leftoverCount_ -= n;
    return n;
}

// --- Events -----------------------------------------------------------------------------------

void TCustomSocksNetSocket::DoSocksConnected(uint16_t error) {
    // Each event fires only when a handler is set.
    if (OnSocksConnected) OnSocksConnected(*this, error);
}

void TCustomSocksNetSocket::DoSocksError(int error, const std::string& msg) {
    if (OnSocksError) OnSocksError(*this, error, msg);
}

void TCustomSocksNetSocket::DoSocksAuthState(TSocksAuthState authState) {
    if (OnSocksAuthState) OnSocksAuthState(*this, authState);
}
