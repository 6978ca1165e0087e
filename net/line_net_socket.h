#pragma once
// The line-mode layer of the socket chain: it collects received bytes into lines and hands them
// on one line per data event (the line end included), optionally echoing and editing them as a
// terminal would. Off unless switched on.
#include <windows.h>

#include <functional>
#include <string>

#include "net/socks_net_socket.h"

// The line buffer grew beyond LineLimit; clearData (true on entry) discards it.
using TLineLimitEvent = std::function<void(TCustomNetSocket& sender, int rcvdLength, bool& clearData)>;

class TCustomLineNetSocket : public TCustomSocksNetSocket {
public:
    bool LineMode() const { return lineMode_; }
    virtual void SetLineMode(bool value);
    int LineLimit = 65536;     // buffered bytes without a line end; 0 or less: no limit
    std::string LineEnd = "\r\n";  // compared case-sensitively
    bool LineEcho = false;     // send received bytes back
    bool LineEdit = false;     // apply backspace and tab to received bytes
    TLineLimitEvent OnLineLimitExceeded;

    // In line mode: what is left of the line being delivered.
    int GetRcvdCount() override;

protected:
    virtual void DoLineLimitExceeded(int rcvdLength, bool& clearData);
    // Adds newly received bytes to the buffer with backspace and tab applied; returns the
    // shortest the buffer was on the way (a backspace can reach into earlier bytes).
    virtual size_t ProcessLine(const std::string& fresh);

    void WndProc(SocketMessage& msg) override;
    int DoRecv(void* buffer, int len, int flags) override;
    bool DoDataAvailable(uint16_t error) override;
    void DoSessionClosed(uint16_t error) override;

private:
    // Hands every complete line found from start on to the application.
    void DeliverLines(size_t start);
    // Offers the line at the front until it is taken; a line nobody takes is dropped.
    void DeliverLine();
    void CheckLimit();
    void WMRecheckData();
    void PostRecheck();

    bool lineMode_ = false;
    std::string buffer_;     // received bytes not yet taken
    int lineLength_ = 0;     // the line being delivered (with its end) at the front; 0 = none
    bool delivering_ = false;
    bool limitEventRunning_ = false;
    bool recheckAsked_ = false;
};
