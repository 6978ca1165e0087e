#pragma once
// The synchronous layer of the socket chain: it waits, pumping messages, until a flag is set.
// Nothing waits unless asked to.
#include <windows.h>

#include <functional>

#include "net/line_net_socket.h"

class TCustomSyncNetSocket : public TCustomLineNetSocket {
public:
    // Milliseconds after which WaitReady gives up; 0 waits without limit.
    DWORD Timeout = 0;

    // Pumps messages until flag is set (0), or until the time-out passes or the program is
    // ending (12001).
    virtual int WaitReady(bool& flag);
    // Clears flag, runs proc, then waits for flag.
    virtual int RunAndWait(bool& Flag, const std::function<void()>& Proc);

protected:
    // The millisecond tick count; it wraps after 49.7 days.
    virtual DWORD Ticks() const { return GetTickCount(); }
};
