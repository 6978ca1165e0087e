#pragma once
// The SOCKS client layer of the socket chain. With SocksServer set, an outgoing TCP connection
// goes to that server, and the SOCKS 4, 4A or 5 handshake runs before the application sees the
// session as connected; bytes that came with the server's last reply are read first, as ordinary
// data. With no SOCKS server the layer is transparent. The SOCKS settings stay across closes.
#include <cstdint>
#include <functional>
#include <string>

#include "net/custom_net_socket.h"

enum TSocksAuthentication : uint8_t { socksNoAuthentication, socksAuthenticateUsercode };

// Progress of a SOCKS 5 user/password authentication.
enum TSocksAuthState : uint8_t {
    socksAuthStart,        // the request went out
    socksAuthSuccess,      // the server accepted it
    socksAuthFailure,      // the connection closed while authenticating
    socksAuthNotRequired,  // asked for, but the server chose none
};

using TSocksErrorEvent = std::function<void(TCustomNetSocket& sender, int error, const std::string& msg)>;
using TSocksAuthStateEvent = std::function<void(TCustomNetSocket& sender, TSocksAuthState authState)>;

class TCustomSocksNetSocket : public TCustomNetSocket {
public:
    // The server's reply buffer holds the longest SOCKS 5 reply (a 255-byte bound name).
    static constexpr int kReplyBufferSize = 263;

    TCustomSocksNetSocket();

    const std::string& SocksServer() const { return socksServer_; }
    virtual void SetSocksServer(const std::string& value);
    const std::string& SocksPort() const { return socksPort_; }
    virtual void SetSocksPort(const std::string& value);
    // "4", "4A" or "5" (the default).
    const std::string& SocksLevel() const { return socksLevel_; }
    void SetSocksLevel(const std::string& value);
    std::string SocksUsercode;  // SOCKS 4 user id, SOCKS 5 user name
    std::string SocksPassword;  // SOCKS 5 only
    TSocksAuthentication SocksAuthentication = socksNoAuthentication;
    // The address and port the SOCKS 5 server reported for the connection.
    const std::string& SocksBoundAddr() const { return socksBoundAddr_; }
    const std::string& SocksBoundPort() const { return socksBoundPort_; }

    TSessionConnected OnSocksConnected;  // the session with the SOCKS server is up (or failed)
    TSocksErrorEvent OnSocksError;
    TSocksAuthStateEvent OnSocksAuthState;

    void Connect() override;
    void Listen() override;
    int GetRcvdCount() override;

protected:
    virtual void DoSocksConnected(uint16_t error);
    virtual void DoSocksError(int error, const std::string& msg);
    void DoSocksAuthState(TSocksAuthState authState);

    void ResetDefaults() override;
    void DoSessionConnected(uint16_t error) override;
    void DoSessionClosed(uint16_t error) override;
    bool DoDataAvailable(uint16_t error) override;
    int DoRecv(void* buffer, int len, int flags) override;

    // True while a handshake is running.
    bool SocksHandshaking() const { return phase_ != kPhaseNone; }

private:
    enum Phase : uint8_t { kPhaseNone, kPhaseMethod, kPhaseAuth, kPhaseConnect };

    void ResetSocksState();
    void SendSocksMethods();
    void SendSocksAuth();
    void SendSocksConnect();
    void SendRequest(const std::string& request);
    void SocksFailed(int code, const std::string& text);
    // Reads what has come behind the bytes already held, up to limit in all; false on a read error.
    bool ReceiveReply(int limit);
    void ReceiveMethodChoice();
    void ReceiveAuthReply();
    void ReceiveSocks4Reply();
    void ReceiveSocks5Reply();
    void Socks5Connected(int replyLength, int portOffset);
    void HandshakeDone();
    bool Level4() const { return socksLevel_[0] == '4'; }

    Phase phase_ = kPhaseNone;
    bool serverSet_ = false;
    uint8_t method_ = 0;
    std::string socksServer_, socksPort_, socksLevel_ = "5";
    std::string socksBoundAddr_, socksBoundPort_;
    unsigned char reply_[kReplyBufferSize] = {};
    int replyCount_ = 0;
    int leftoverCount_ = 0, leftoverPos_ = 0;
    unsigned short targetPort_ = 0;
};
