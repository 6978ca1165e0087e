// The host list: its request to the server and the judging of the reply, the rows built from the
// stored host list text with their items, the ticks stored as "Checked" and turned into immediate
// single-row updates, Check All and Uncheck All, and the owner drawing with its header rows and
// the member count of a group that shows the member hosts.
#include <algorithm>
#include <cstdlib>

#include "base/at_scope_end.h"
#include "base/markup_text.h"
#include "base/stream.h"
#include "client/hint_window.h"
#include "client/host_rows.h"
#include "client/main_window.h"
#include "engine/reply_table.h"
#include "engine/request_sender.h"
#include "engine/settings.h"
#include "engine/stored_hosts.h"
#include "engine/update_engine.h"
#include "engine/update_item.h"
#include "ui/application.h"
#include "ui/cursors.h"
#include "ui/graphics.h"
#include "ui/registry.h"

namespace {

// The pen of the header rows' line (a Windows colour value: red 0x7F, green 0x9D, blue 0xB9).
const ui::Color kHeaderLineColor = 0xB99D7F;
// Image indexes handed to SetItemIcon: each fatal reply puts its own on the rows that are left,
// and kIconNotTicked marks every row whose box is clear after the ticks are restored.
const int kIconNoHosts = 8, kIconBanned = 10, kIconBadLogin = 14, kIconNotTicked = 1;

}  // namespace

// The request.

void TPellar::RequestHostList() {
    // The tag this request starts with is kept on the retry timer, so a retry after a failure is
    // sent with the same schedule choice.
    RetryHostLookupTimer.Tag = HostLookupTag;
    RetryHostLookupTimer.SetEnabled(false);
    if (Ending()) return;
    // While the client still runs a request, this one waits on deferredHostList_, whose handler
    // stops itself and calls this method again.
    if (ClientBusy(HostLookup)) {
        Defer(deferredHostList_);
        return;
    }
    UpdateEngine->Log("Retrieving hosts, please wait.");
    // The account is escaped like the update request's, so that no character of it can change
    // what the request asks.
    std::string url = "http://" + GlobalSettings->GetServerHost() + ":8245/list-hosts.php?email=" +
                      GlobalSettings->EscapeUrlChars(GlobalSettings->GetUsername()) +
                      "&pass=" + GlobalSettings->EscapeUrlChars(GlobalSettings->GetPassword());
    // Only the refresh menu sets the tag to 0, so a manual refresh ignores the schedule; the tag
    // goes back to 1 at once, so the next automatic request obeys it.
    bool obeySchedule = HostLookupTag != 0;
    HostLookupTag = 1;
    SendGet(HostLookup, HostLookupStream, GlobalSettings->ScrambleRequest(url), obeySchedule);
}

void TPellar::RefreshHostList1Click(ui::MenuItem&) {
    HostLookupTag = 0;
    RequestHostList();
}

void TPellar::RetryHostLookupTimerTimer(ui::Timer&) {
    // The retry restores the tag that the failed request was sent with.
    HostLookupTag = RetryHostLookupTimer.Tag;
    RetryHostLookupTimer.Tag = 1;
    RequestHostList();
}

void TPellar::HostLookupRequestDone(THttpClient& sender, THttpRequest, uint16_t error) {
    std::string text = HostLookupStream ? HostLookupStream->Data() : std::string();
    int failure = error;
    // An error page of the server or a proxy is no host list.
    if (failure == 0 && sender.StatusCode() != 200) failure = 1;
    ReleaseReply(sender, HostLookupStream);
    bool goodList = false;
    ListView1.BeginUpdate();
    // However the handling below ends, the list paints again and the buttons come back; without a
    // list there is nothing to send, so with "-once" the round ends here.
    AtScopeEnd end([&] {
        ListView1.EndUpdate();
        EnableEditTimer.SetEnabled(true);
        Splitter1PosChanged(Splitter1);
        if (!goodList) EndOnceRound();
    });
    if (failure == 0) {
        // A code of -1 means the text holds no reply code; only then, and only when the text ends
        // in "|", is it a host list: "home|" loads, while an empty body fails with 1.
        int code = GlobalSettings->ParseReplyCode(text);
        if (code == -1 && !text.empty() && text.back() == '|') {
            LoadHostList(text);
            UpdateEngine->Log("Host retrieval complete.  To add/remove hosts, click <a name=\"edithosts\" hint=\"Click "
                              "here to sign in to Orvane's website, and edit your hosts.\">here</a>.");
            // The stored ticks can only be matched once the rows exist.
            ApplyCheckedList();
            SetIPMode(InternalIP);
            StartUpdateAll();
            goodList = true;
        } else if (code == -1) {
            failure = 1;
        } else if (code == 3 || code == 4) {
            HostListFatal(kIconBadLogin, "Invalid Username/Password, please <a name=\"editpassword\" hint=\"Click here to "
                                         "edit your username and password options\">click here</a> to edit.");
        } else if (code == 6) {
            HostListFatal(kIconBanned, "Account banned, see <a name=\"toc\" hint=\"Click here to view Orvane TOS.\">" +
                                           EscapeMarkup(TermsPage()) +
                                           "</a> for TOS.  Click <a name=\"email support\" hint=\"Click here to e-mail " +
                                           SupportAddress() +
                                           "\">here</a> to e-mail support if you believe this ban is unwarrented");
        } else if (code == 13) {
            HostListFatal(kIconNoHosts,
                          "No hosts found on server, <a name=\"editpassword\" hint=\"Click here to change to a different "
                          "account\">change</a> to a different account, or click <a name=\"edithosts\" hint=\"Click "
                          "here to sign into Orvane's website and edit your hosts.\">here</a> to sign in to Orvane and "
                          "create hosts.");
        }
    }
    // Here failure is the client's error, or 1 for a non-200 status or unusable text; codes 3, 4,
    // 6 and 13 are fatal and start no retry.
    if (failure != 0) HostListFailed(failure);
}

// A fatal reply stores an empty host list, so a later failure cannot bring the old hosts back from
// the settings; it then leaves only the headers, shows the reply's icon and stops every retry and
// watcher timer.
void TPellar::HostListFatal(int icon, const std::string& text) {
    LoadHostList("");
    UpdateEngine->Log(text);
    ClearHostList();
    // A null row reaches every row, here just the two headers.
    SetItemIcon(nullptr, icon);
    for (ui::Timer* timer : {&IPWatcher, &ExternalIPWatcher, &RetryUpdateTimer, &RetryGrabberTimer, &RetryHostLookupTimer})
        timer->SetEnabled(false);
}

void TPellar::HostListFailed(int error) {
    // Two rows are just the headers: with no hosts shown, the last stored list is loaded, so
    // updates can go on with it.
    if (ListView1.Count() <= 2) {
        LoadHostList(ReadStoredHosts());
        ApplyCheckedList();
    }
    if (error == ErrScheduleBlocked) {
        // A request that the schedule blocks is retried at the top of the hour, and the ticked
        // rows show that they wait.
        RetryHostLookupTimer.SetInterval(static_cast<unsigned>(UpdateEngine->MsToTopOfHour()));
        for (TUpdateItem* item : Items())
            if (item->ListItem->Checked()) SetItemIcon(item->ListItem, kIconScheduleBlocked);
    } else {
        // Any other failure retries after 30000 ms, which the log reports as 30 seconds.
        RetryHostLookupTimer.SetInterval(30000);
        UpdateEngine->Log("Host retrieval failed, will retry in " + std::to_string(RetryHostLookupTimer.Interval() / 1000) +
                          " seconds.  Using previous hosts for time being.  If this problem persists, click <a "
                          "name=\"altport\" hint=\"Click here to set the Pellar to use the alternate port.  This may "
                          "help if you are behind a firewall or proxy.\">here</a> to try on another port.");
    }
    RetryHostLookupTimer.SetEnabled(true);
}

// The rows.

std::string TPellar::ReadStoredHosts() { return GlobalSettings->ReadText("Hosts", ""); }

// Every rebuild starts with no running update and a new generation, which UpdateRowNow compares to
// tell whether its row still exists.
void TPellar::ClearHostList() {
    // No batch run and no single-row request may still hold a row that goes now.
    UpdateEngine->EndUpdates();
    ++hostListGeneration_;
    ListView1.Clear();
    GroupsHeader = &ListView1.Add("Groups");
    HostsHeader = &ListView1.Add("Hosts");
}

void TPellar::LoadHostList(const std::string& text) {
    // The text is stored before the rows are built, so ReadStoredHosts later returns this list.
    StoreListValue("Hosts", text, "the host list");
    ClearHostList();
    // Inserting each group at the "Hosts" header's index keeps text order: with the headers at 0
    // and 1, group A goes to 1 and pushes the header to 2, then group B goes to 2.
    for (HostRow& row : HostRows(text)) {
        auto item = std::make_unique<TUpdateItem>();
        item->IsGroup = row.IsGroup;
        item->Name = row.Name;
        item->Hosts = row.Hosts;
        // Groups go just above the "Hosts" header, hosts at the end.
        AddItemRow(row.IsGroup ? ListView1.IndexOf(HostsHeader) : ListView1.Count(), row.Caption, std::move(item));
    }
}

// A settings key that takes no writes (one the user may only read) costs only what the value would
// have kept for the next start: the list goes on as it is. The log tells it once, until a write of
// the value succeeds again.
void TPellar::StoreListValue(const std::string& name, const std::string& text, const std::string& what) {
    try {
        GlobalSettings->Registry.WriteString(name, text);
        unstoredValues_.erase(name);
    } catch (const ui::RegistryError&) {
        // insert returns true only for a key not yet in the set, so repeated failures log once.
        if (unstoredValues_.insert(name).second)
            UpdateEngine->Log("Could not store " + what + " (" + name + ") in the settings.");
    }
}

// The row owns the item through its data, and the item points back to its row.
ui::ListItem* TPellar::AddItemRow(int index, const std::string& caption, std::unique_ptr<TUpdateItem> item) {
    ui::ListItem& row = ListView1.Insert(index, caption);
    item->ListItem = &row;
    row.SetData(std::move(item));
    return &row;
}

TUpdateItem* TPellar::ItemOf(const ui::ListItem* row) const {
    return row ? dynamic_cast<TUpdateItem*>(row->Data()) : nullptr;
}

std::vector<TUpdateItem*> TPellar::Items() const {
    std::vector<TUpdateItem*> items;
    for (int i = 0; i < ListView1.Count(); ++i)
        if (TUpdateItem* item = ItemOf(&ListView1.Item(i))) items.push_back(item);
    return items;
}

TUpdateItem* TPellar::FindItem(const std::string& name, bool isGroup) { return FindStoredItem(Items(), name, isGroup); }

void TPellar::ReadCheckedList(std::vector<std::string>* list) {
    if (!list) return;
    *list = SplitCheckedNames(GlobalSettings->ReadText("Checked", ""));
}

void TPellar::ApplyCheckedList() {
    // Tag 0 keeps ListView1Change from starting a single-row update for each tick restored here;
    // Tag 1 afterwards lets the user's ticks update at once.
    ListView1.Tag = 0;
    std::vector<std::string> names;
    ReadCheckedList(&names);
    for (const std::string& name : names) {
        if (TUpdateItem* item = FindCheckedItem(Items(), name)) {
            item->ListItem->SetChecked(true);
            item->Checked = true;
        }
    }
    for (int i = 0; i < ListView1.Count(); ++i)
        if (!ListView1.Item(i).Checked()) SetItemIcon(&ListView1.Item(i), kIconNotTicked);
    ListView1.Tag = 1;
}

// Ticks.

void TPellar::ListView1Change(ui::ListView&, ui::ListItem* row, ui::ItemChange change) {
    if (!row || change != ui::ItemChange::State) return;
    TUpdateItem* item = ItemOf(row);
    if (!item) {
        if (row->Checked()) row->SetChecked(false);  // a header row has no tick
        return;
    }
    bool ticked = row->Checked();
    // Equal values mean there is nothing to record, as for a state change other than the tick.
    if (ticked == item->Checked) return;
    if (!Ending()) {
        std::vector<std::string> names;
        // The stored text is rebuilt from all rows in list order, so it lists every ticked row at
        // this moment.
        for (TUpdateItem* each : Items())
            if (each->ListItem->Checked()) names.push_back(each->Name);
        StoreListValue("Checked", CheckedText(names), "the checked hosts");
        SetItemIcon(row, ticked ? kIconRequestRunning : kIconNotTicked);
    }
    item->Checked = ticked;
    // A new tick updates its row at once unless ticks are being set in bulk (Tag 0); unticking
    // sends nothing.
    if (ticked && ListView1.Tag == 1) UpdateRowNow(*row);
}

void TPellar::UpdateRowNow(ui::ListItem& row) {
    // The name, kind and generation are taken before messages run, because a message may rebuild
    // the list and free this row and its item.
    TUpdateItem* item = ItemOf(&row);
    std::string name = item->Name;
    bool isGroup = item->IsGroup;
    int generation = hostListGeneration_;
    // The tick shows before the request goes.
    ui::Application::Get().ProcessMessages();
    if (Ending()) return;
    // Meanwhile the list may have been rebuilt: the row is looked up again.
    item = generation == hostListGeneration_ ? ItemOf(&row) : FindItem(name, isGroup);
    // The user may have unticked the row while messages ran, so both the item flag and the box
    // must still be set.
    if (item && item->Checked && item->ListItem->Checked()) item->UpdateNow();
}

void TPellar::ListView1SelectItem(ui::ListView&, ui::ListItem* row, bool selected) {
    if (row && selected) row->SetSelected(false);
}

void TPellar::CheckAllItems1Click(ui::MenuItem&) {
    // Bulk ticking sends no single-row updates; one round for all rows starts afterwards instead.
    ListView1.Tag = 0;
    for (int i = 0; i < ListView1.Count(); ++i) {
        ListView1.Item(i).SetChecked(true);
        if (TUpdateItem* item = ItemOf(&ListView1.Item(i))) item->Checked = true;
    }
    UpdateEngine->ScheduleNoticeHour = -1;
    ListView1.Tag = 1;
    // UpdateAll.Tag is cleared for this round; ObeyScheduleAgain sets it back to 1.
    UpdateAll.Tag = 0;
    StartUpdateAll();
}

void TPellar::UncheckAllItems1Click(ui::MenuItem&) {
    // Unticking everything needs no Tag guard, since ListView1Change only sends an update for a
    // new tick.
    for (int i = 0; i < ListView1.Count(); ++i) {
        ListView1.Item(i).SetChecked(false);
        if (TUpdateItem* item = ItemOf(&ListView1.Item(i))) item->Checked = false;
    }
}

bool TPellar::AllItemsChecked() {
    for (TUpdateItem* item : Items())
        if (!item->ListItem->Checked()) return false;
    return true;
}

bool TPellar::NoItemChecked() {
    for (TUpdateItem* item : Items())
        if (item->ListItem->Checked()) return false;
    return true;
}

// Drawing.

void TPellar::ListView1AdvancedCustomDrawItem(ui::ListView&, ui::ListItem* row, ui::CustomDrawStage,
                                              ui::Canvas& canvas, bool& defaultDraw) {
    TUpdateItem* item = ItemOf(row);
    if (!item) {
        RECT r = row->DisplayRect(ui::DisplayCode::Bounds);
        canvas.FillRect(r);
        int middle = r.top + (r.bottom - r.top) / 2 + 1;
        canvas.PenColor = kHeaderLineColor;
        canvas.MoveTo(r.left + 3, middle);
        canvas.LineTo(r.right - 3, middle);
        SIZE text = canvas.TextExtent(row->Caption());
        int x = r.left + (r.right - r.left - text.cx) / 2, y = r.top + (r.bottom - r.top - text.cy) / 2;
        canvas.TextRect(RECT{x, y, x + text.cx, y + text.cy}, x, y, row->Caption());
        defaultDraw = false;
        return;
    }
    // Item rows paint their own text 5 pixels into a filled label, centred vertically.
    RECT label = row->DisplayRect(ui::DisplayCode::Label);
    canvas.FillRect(label);
    std::string caption = row->Caption();
    int x = label.left + 5;
    int y = label.top + (label.bottom - label.top) / 2 - canvas.TextHeight(caption) / 2;
    if (item->IsGroup) {
        // A group shows its member count: "Home" with 3 hosts reads "Home (3)", and the "3" is
        // then drawn again in blue at the width of "Home (".
        std::string count = std::to_string(item->Hosts.size());
        std::string text = caption + " (" + count + ")";
        SIZE size = canvas.TextExtent(text);
        canvas.TextRect(RECT{x, y, x + size.cx, y + size.cy}, x, y, text);
        int countX = x + canvas.TextWidth(caption + " (");
        ui::Color color = canvas.Font.Color();
        canvas.Font.SetColor(ui::clBlue);
        SIZE countSize = canvas.TextExtent(count);
        canvas.TextRect(RECT{countX, y, countX + countSize.cx, y + countSize.cy}, countX, y, count);
        canvas.Font.SetColor(color);
    } else {
        SIZE size = canvas.TextExtent(caption);
        canvas.TextRect(RECT{x, y, x + size.cx, y + size.cy}, x, y, caption);
    }
    // The list still draws the check box and the icon; its own text is made tiny and painted over.
    canvas.Font.SetSize(5);
}

// The member hint.

void TPellar::DrawMemberCount(HDC dc, ui::ListItem& row, bool underlined) {
    // Draws only a group's count, in blue and underlined when hovered, at the x where the row
    // drawing puts it; the caller gets and releases the device context.
    TUpdateItem* item = ItemOf(&row);
    ui::Canvas canvas(dc);
    canvas.Font.Assign(ListView1.Font());
    canvas.BrushColor = ListView1.Color();
    RECT label = row.DisplayRect(ui::DisplayCode::Label);
    std::string count = std::to_string(item->Hosts.size());
    int x = label.left + 5 + canvas.TextWidth(row.Caption() + " (");
    int y = label.top + 2;
    canvas.Font.SetColor(ui::clBlue);
    canvas.Font.SetStyle(underlined ? ui::FontStyles{ui::fsUnderline} : ui::FontStyles{0});
    SIZE size = canvas.TextExtent(count);
    canvas.TextRect(RECT{x, y, x + size.cx, y + size.cy}, x, y, count);
}

bool TPellar::OverMemberCount(ui::ListItem& row, int x, int y) {
    TUpdateItem* item = ItemOf(&row);
    if (!item || !item->IsGroup) return false;
    RECT label = row.DisplayRect(ui::DisplayCode::Label);
    label.left += 5;
    POINT p{x, y};
    if (!PtInRect(&label, p)) return false;
    HDC dc = GetDC(ListView1.Handle());
    int a = 0, b = 0;
    {
        ui::Canvas canvas(dc);
        canvas.Font.Assign(ListView1.Font());
        std::string open = row.Caption() + " (";
        // The hit runs from the width of "caption (" to that of "caption (n)", each less one
        // pixel, both ends excluded: widths 40 and 52 accept offsets 40 to 50.
        a = canvas.TextWidth(open) - 1;
        b = canvas.TextWidth(open + std::to_string(item->Hosts.size()) + ")") - 1;
    }
    ReleaseDC(ListView1.Handle(), dc);
    int offset = x - label.left;
    return a < offset && offset < b;
}

void TPellar::ListView1MouseMove(ui::Control&, ui::ShiftState, int x, int y) {
    // The blank cursor means a hint is open; near the point where it opened, the pointer stays
    // blank and no count is highlighted.
    bool hidden = ListView1.Cursor() == hiddenCursor_.Get();
    if (!hidden) ListView1.SetCursor(nullptr);
    HDC dc = GetDC(ListView1.Handle());
    for (TUpdateItem* item : Items())
        if (item->IsGroup) DrawMemberCount(dc, *item->ListItem, false);
    // Moving more than 2 pixels from where the hint opened closes it and brings the cursor back.
    if (std::abs(x - HintX) > 2 || std::abs(y - HintY) > 2) {
        if (HostsHintWindow) HostsHintWindow->Hide();
        ListView1.SetCursor(nullptr);
        hidden = false;
    }
    ui::ListItem* row = ListView1.ItemAt(x, y);
    // Over a count the hand cursor shows, and ListView1MouseUp needs it before it opens the hint.
    if (row && !hidden && OverMemberCount(*row, x, y)) {
        ListView1.SetCursor(ui::HandCursor());
        DrawMemberCount(dc, *row, true);
    }
    ReleaseDC(ListView1.Handle(), dc);
}

void TPellar::ListView1MouseUp(ui::Control&, ui::MouseButton button, ui::ShiftState, int x, int y) {
    if (button != ui::MouseButton::Left || ListView1.Cursor() != ui::HandCursor() || !HostsHintWindow) return;
    TUpdateItem* item = ItemOf(ListView1.ItemAt(x, y));
    if (!item) return;
    std::string text;
    int width = 0, lineHeight = 0;
    HDC dc = GetDC(HostsHintWindow->Handle());
    {
        ui::Canvas canvas(dc);
        canvas.Font.Assign(HostsHintWindow->Font());
        // One line per member, each ending in CR LF, and the width of the widest.
        for (const std::string& host : item->Hosts) {
            text += host + "\r\n";
            width = std::max(width, canvas.TextWidth(host));
        }
        lineHeight = canvas.TextHeight("_");
    }
    ReleaseDC(HostsHintWindow->Handle(), dc);
    // With 4 members and a line height of 13, the box is the widest width + 10 across and 4 × 13 +
    // 3 = 55 pixels high.
    width += 10;
    int height = static_cast<int>(item->Hosts.size()) * lineHeight + 3;
    HintX = x;
    HintY = y;
    POINT cursor;
    GetCursorPos(&cursor);
    RECT r{cursor.x - width / 2, cursor.y, cursor.x - width / 2 + width, cursor.y + height};
    HostsHintWindow->SetColor(ui::clInfoBk);
    HostsHintWindow->ActivateHint(r, text);
    ListView1.SetCursor(hiddenCursor_.Get());
}
