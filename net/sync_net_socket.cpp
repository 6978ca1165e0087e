#include "net/sync_net_socket.h"

#include "ui/application.h"

namespace {

const int kWaitFailed = 12001;

}  // namespace

int TCustomSyncNetSocket::WaitReady(bool& flag) {
    const DWORD start = Ticks();
    for (;;) {
        if (flag) return 0;
        // Elapsed time in unsigned arithmetic stays right across the tick count's wrap.
        if (Timeout > 0 && Ticks() - start > Timeout) return kWaitFailed;
        if (ui::Application::Get().Terminated() || Terminated()) return kWaitFailed;
        PumpMessages();
        Sleep(0);
    }
}

int TCustomSyncNetSocket::RunAndWait(bool& Flag, const std::function<void()>& Proc) {
    Flag = false;
    if (Proc) Proc();
    return WaitReady(Flag);
}
