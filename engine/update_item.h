#pragma once
// One host or group of the account, as a row of the window's host list or an item of the service's
// list. In the window the list row owns its item (a row's data); in the service its list does. An
// item owns an HTTP client of its own only while a single-row update is in flight.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/list_item_data.h"

class THttpClient;
class MemoryStream;
enum class THttpRequest : uint8_t;
namespace ui {
class ListItem;
}

class TUpdateItem : public ui::ListItemData {
public:
    TUpdateItem();
    ~TUpdateItem() override;
    TUpdateItem(const TUpdateItem&) = delete;
    TUpdateItem& operator=(const TUpdateItem&) = delete;

    // The single-row request's client while it is in flight.
    std::unique_ptr<THttpClient> Client;
    bool IsGroup = false;  // sent as "g[]", else as "h[]"
    std::string Name;      // exactly as the host list holds it: sent and matched so
    std::vector<std::string> Hosts;
    ui::ListItem* ListItem = nullptr;  // the window's list row that shows this item (none in the service)
    bool Checked = false;

    // Single-row update (window program); nothing while one is in flight.
    void UpdateNow();
    void ClientRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error);
    // One row of the reply table: the log line and the row's icon.
    void LogReply(int code);
    // Aborts and frees the single-row client.
    void CancelRequest();

    // What the engine posts with WM_ITEMDONE to name this row: a number, not an address.
    WPARAM ItemDoneId() const { return id_; }
    // The live row that a WM_ITEMDONE's wParam names, or none. The value is only compared with
    // the rows that exist, so a message from anywhere cannot make the receiver touch memory.
    static TUpdateItem* FromItemDone(WPARAM wParam);

private:
    WPARAM id_;
    std::unique_ptr<MemoryStream> replyStream_;
};
