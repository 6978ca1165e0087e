#pragma once
// The NT service life of the client: without any window it finds the address by which the
// computer is reached through the update server's echo page, watches it, and sends batch updates
// of the hosts and groups ticked in the window program's stored list. It tells a running window
// program when it starts and stops and leaves the address checks to that program while it runs.
#include <windows.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/intervals.h"
#include "ui/hidden_window.h"
#include "ui/service_application.h"
#include "ui/timer.h"

class THttpClient;
class MemoryStream;
class TUpdateItem;
class ServiceFrontEnd;
enum class THttpRequest : uint8_t;

class TOrvanePellarService : public ui::Service {
public:
    // ServiceCreate: on the main thread, which serves every timer and client below. While the
    // object lives, an error that reaches the message loop is logged, never shown in a box.
    TOrvanePellarService();
    // ServiceDestroy.
    ~TOrvanePellarService() override;

    // Components, with their first values.
    std::unique_ptr<THttpClient> IPGrabber;   // address echo: agent "Pellar Service v2.1.3"
    ui::Timer RetryGrabberTimer{kRetryIntervalMs, true};  // retries the address check
    ui::Timer IPWatcher{5000, false};          // internal mode: is the address still local?
    ui::Timer ExternalIPWatcher{300000, false};  // router mode: re-check every ExternalUpdate ms
    ui::Timer UpdateAllTimer{100, false};        // batch update of the ticked items
    std::unique_ptr<THttpClient> StayOnlineClient;  // keep-alive
    ui::Timer StayOnlineTimer{600000, true};         // keep-alive tick

    // The account's groups and hosts, rebuilt from the registry at each batch.
    std::vector<std::unique_ptr<TUpdateItem>> HostItems;
    // Set by the stop event (service thread), read by the waits on the main thread.
    std::atomic<bool> Stopping{false};

    ControlHandler GetControlHandler() override;

    // Sends WM_SERVICESTATUS to the running window program of this version, if there is one.
    void NotifyGUI(WPARAM wParam, LPARAM lParam);
    // Internal: the address is one of the computer's own, watch the adapters; else re-check the
    // echo page every ExternalUpdate milliseconds.
    void SetIPMode(bool internal);
    // Asks the echo page for the address (waits while the echo client is busy).
    void CheckRemoteIP();

    // The stored host list and the ticked names.
    std::string ReadStoredHosts();
    void ClearHostItems();
    void LoadHostItems(const std::string& text);
    TUpdateItem* FindUpdateItem(const std::string& name, bool isGroup);
    void ReadCheckedList(std::vector<std::string>* list);
    void ApplyCheckedList();

private:
    void ServiceStart(ui::Service& sender, bool& started);
    void ServiceStop(ui::Service& sender, bool& stopped);
    void IPGrabberRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error);
    void RetryGrabberTimerTimer(ui::Timer& sender);
    void IPWatcherTimer(ui::Timer& sender);
    void ExternalIPWatcherTimer(ui::Timer& sender);
    void UpdateAllTimerTimer(ui::Timer& sender);
    void StayOnlineTimerTimer(ui::Timer& sender);
    void StayOnlineClientRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error);

    LRESULT MainThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<MemoryStream> grabberStream_;
    std::unique_ptr<MemoryStream> stayOnlineStream_;
    std::unique_ptr<ServiceFrontEnd> frontEnd_;
    std::function<void(const std::exception&)> previousOnException_;
    // Owned by the main thread: the start event posts the first address check to it, so that
    // the echo client and the timers are only touched by the thread that owns their windows.
    ui::HiddenWindow mainThread_;
};

// The one instance while the service life runs; null in every other life.
extern TOrvanePellarService* OrvanePellarService;

// Dispatches at most one pending message of the calling thread: the engine's pump while it
// waits in the service.
void ServiceProcessMessages();

// The "-service" life: creates the service object, runs it under the service control
// dispatcher until it stops, frees it. Returns the process's exit code (0).
int RunPellarService();
