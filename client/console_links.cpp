// The links of the log console and of the window, the web pages they open, the news poll and the
// news window, the host list's popup menu, the rows' icons and the flashing of the tray icon.
#include "base/ascii_text.h"
#include "base/markup_text.h"
#include "base/stream.h"
#include "client/host_rows.h"
#include "client/main_window.h"
#include "engine/request_sender.h"
#include "engine/settings.h"
#include "engine/update_engine.h"

namespace {

// This is the news poll interval after a successful check.
const unsigned kNewsPollMs = 21600000;  // 6 hours
const int kIconNews = 17;
const int kIconNotTicked = 1;

// The start of the failure log line. The retry delay in seconds and " seconds." are appended to
// it.
const char kNewsFailed[] =
    "<a name=\"viewnews\" hint=\"Click here to view latest news\"><img index=17></a> News retrieval failed, will retry "
    "in ";

// These row icon indexes, along with -1, also start the tray icon flashing when SetItemIcon sets
// them.
bool FlashesTray(int index) {
    switch (index) {
    case 6:
    case 7:
    case 8:
    case 10:
    case 12:
    case 14:
    case -1: return true;
    default: return false;
    }
}

}  // namespace

// Pages.

std::string TPellar::ReportPage() { return "http://" + GlobalSettings->GetWebHost() + "/pellar/win20b-bugs.php"; }
std::string TPellar::HelpPage() { return "http://" + GlobalSettings->GetWebHost() + "/pellar/help/"; }
std::string TPellar::TermsPage() { return "http://" + GlobalSettings->GetWebHost() + "/tos.php"; }
std::string TPellar::SupportAddress() { return "support@orvane.net"; }

std::string TPellar::MembersPage() {
    // The account is escaped as in every request, then the query is scrambled: the browser gets
    // the address up to "?" and one "request=" parameter.
    return GlobalSettings->ScrambleRequest("http://" + GlobalSettings->GetWebHost() + "/members/dns/?username=" +
                                           GlobalSettings->EscapeUrlChars(GlobalSettings->GetUsername()) +
                                           "&password=" + GlobalSettings->EscapeUrlChars(GlobalSettings->GetPassword()));
}

// Every page and mail link goes through LumeUrl1.
void TPellar::OpenPage(const std::string& url) {
    LumeUrl1.Url = url;
    LumeUrl1.Execute();
}

void TPellar::Label6Click(ui::Control&) { OpenPage(ReportPage()); }

void TPellar::SpeedButton3Click(ui::Control&) { OpenPage(HelpPage()); }

// Links.

void TPellar::ConsoleLink(TRellCustomConsole&, const std::string& name, const std::string&, const std::string&) {
    // The link name is compared in lower case, so "ViewNews" and "viewnews" act the same. The
    // names are distinct, so at most one branch runs; "toc" and "tos" both open the terms page.
    const std::string link = AsciiLowerCase(name);
    if (link == "editpassword") Button1.Click();
    // The menu item's own action: while the news window is open it only comes to the front.
    if (link == "viewnews") ShowNews1->Click();
    if (link == "options") Button2.Click();
    if (link == "toc") OpenPage(TermsPage());
    if (link == "email support") OpenPage("mailto:" + SupportAddress());
    if (link == "tos") OpenPage(TermsPage());
    // The members page opens in the browser, and a link to reload the host list is added to the
    // console.
    if (link == "edithosts") {
        OpenPage(MembersPage());
        Console.Add("Once you have finished editing your hosts, click <a name=\"refreshhosts\" hint=\"Click here to "
                    "refresh your hosts list, to retrieve your latest hosts list.\">here</a> to refresh the above list.");
    }
    if (link == "refreshhosts") RequestHostList();
    // Toggles the alternate port and logs a message matching the new value: set names port 80,
    // unset names 8245.
    if (link == "altport") {
        GlobalSettings->SetAltPort(!GlobalSettings->GetAltPort());
        std::string start = GlobalSettings->GetAltPort()
                                ? "Alternate port option set.  Attempting to refresh hosts using port 80."
                                : "Alternate port option unset.  Attempting to refresh hosts using port 8245.";
        UpdateEngine->Log(start +
                          "  If this still does not work and you are connected to the internet, you may want to "
                          "contact <a name=\"email support\" hint=\"Click here to e-mail Orvane Support Services\">" +
                          SupportAddress() + "</a> for more help.");
        // A pending host-lookup retry is stopped, and the list is asked for at once with the new
        // port setting.
        RetryHostLookupTimer.SetEnabled(false);
        RequestHostList();
    }
    if (link == "schedulingoptions") {
        // The Tag is set before Click, so it is already in place while the click runs.
        Button2.Tag = 2;
        Button2.Click();
    }
}

void TPellar::ManageHostList1Click(ui::MenuItem&) { ConsoleLink(Console, "edithosts", "", ""); }

// News.

std::string TPellar::GetOldNews() {
    // A stored id is kept only if it is all digits and NewsIdFrom accepts it. Otherwise, for
    // example "12a" or nothing stored, "0" is stored and returned.
    std::string id = GlobalSettings->ReadText("OldNews", "");
    if (!AllDigits(id) || !NewsIdFrom(id)) {
        SetOldNews("0");
        return "0";
    }
    return id;
}

void TPellar::SetOldNews(const std::string& id) { GlobalSettings->Registry.WriteString("OldNews", id); }

void TPellar::RequestNewsID() {
    // The request follows the same pattern as the other polls: none while ending, and a busy
    // client defers the poll to deferredNews_.
    if (Ending()) return;
    if (ClientBusy(NewsID)) {
        Defer(deferredNews_);
        return;
    }
    SendGet(NewsID, NewsIDStream, "http://" + GlobalSettings->GetServerHost() + ":8245/newsid.php", true);
}

void TPellar::NewsIDRequestDone(THttpClient& sender, THttpRequest, uint16_t error) {
    // An id counts only when there is no error, the status is 200 and a reply body exists. The
    // body is released before anything below runs.
    std::optional<std::int32_t> id;
    if (error == 0 && sender.StatusCode() == 200 && NewsIDStream) id = NewsIdFrom(NewsIDStream->Data());
    ReleaseReply(sender, NewsIDStream);
    if (id) {
        // After a good check the next poll is 6 hours away, whether or not the news is new.
        RetryNewsIDTimer.SetInterval(kNewsPollMs);
        RetryNewsIDTimer.SetEnabled(true);
        // Only an id above the one stored as already read counts as news; an unreadable stored id
        // counts as 0.
        if (NewsIdFrom(GetOldNews()).value_or(0) < *id) {
            UpdateEngine->Log("<a name=\"viewnews\" hint=\"Click here to view latest news\"><img index=17></a> News "
                              "retrieved, new news to view.  Click <a name=\"viewnews\" hint=\"Click here to view our "
                              "latest news\">here</a> to view it.");
            LatestNewsID = std::to_string(*id);
            FlashTray(kIconNews);
            // The news item becomes the tray menu's default in place of Show.
            Show1->Default = false;
            ShowNews1->Default = true;
        }
    } else {
        // A bad reply without a transport error counts as failure 1, so it takes the ordinary
        // retry path. A schedule block instead waits, without logging, until the top of the hour.
        int failure = error != 0 ? error : 1;
        if (failure == ErrScheduleBlocked) {
            RetryNewsIDTimer.SetInterval(static_cast<unsigned>(UpdateEngine->MsToTopOfHour()));
        } else {
            RetryNewsIDTimer.SetInterval(kRetryIntervalMs);
            UpdateEngine->Log(kNewsFailed + std::to_string(RetryNewsIDTimer.Interval() / 1000) + " seconds.");
        }
        RetryNewsIDTimer.SetEnabled(true);
    }
    EnableEditTimer.SetEnabled(true);
}

void TPellar::NewsIDSilentDone(THttpClient& sender, THttpRequest, uint16_t error) {
    // The normal handler is put back first, so the next poll reports news as usual. This silent
    // handler only records the latest id; it logs nothing, flashes nothing and does not rearm
    // RetryNewsIDTimer.
    NewsID.OnRequestDone = ui::Bind(this, &TPellar::NewsIDRequestDone);
    if (error == 0 && sender.StatusCode() == 200 && NewsIDStream)
        if (std::optional<std::int32_t> id = NewsIdFrom(NewsIDStream->Data())) LatestNewsID = std::to_string(*id);
    ReleaseReply(sender, NewsIDStream);
    EnableEditTimer.SetEnabled(true);
}

void TPellar::RetryNewsIDTimerTimer(ui::Timer&) {
    RetryNewsIDTimer.SetEnabled(false);
    RequestNewsID();
}

void TPellar::ShowNews1Click(ui::MenuItem&) {
    // Opening the news stops the flashing, restores the application icon and makes Show the
    // default again.
    FlashTrayTimer.SetEnabled(false);
    TrayIcon1.SetIcon(applicationIcon_);
    TrayIconIndex = -1;
    Show1->Default = true;
    ShowNews1->Default = false;
    NewsForm = new TNews(this, *this);
    NewsForm->Show();
    // While the news window is open, the menu item only brings it forward instead of creating
    // another form.
    ShowNews1->OnClick = ui::Bind(this, &TPellar::FocusNews);
    // The handler is swapped before the request, so this fetch silently records the newest id for
    // NewsClosed to store as read.
    NewsID.OnRequestDone = ui::Bind(this, &TPellar::NewsIDSilentDone);
    RequestNewsID();
}

void TPellar::FocusNews(ui::MenuItem&) {
    if (!NewsForm) return;
    // Asked for by name, the news shows even while the window stays in the tray.
    ShowHiddenNews();
    NewsForm->BringToFront();
}

void TPellar::NewsClosed() {
    // Clearing NewsForm and restoring ShowNews1Click lets the next click open a fresh window.
    NewsForm = nullptr;
    newsHidden_ = false;
    ShowNews1->OnClick = ui::Bind(this, &TPellar::ShowNews1Click);
    // Without any id from the server yet there is nothing newer to remember.
    if (!LatestNewsID.empty()) SetOldNews(LatestNewsID);
}

// The host list's popup menu.

void TPellar::PopupMenu1Popup(ui::PopupMenu&) {
    // With an empty list, both check items are disabled. Otherwise each is enabled only when it
    // would change something.
    if (ListView1.Count() == 0) {
        CheckAllItems1->Enabled = false;
        UncheckAllItems1->Enabled = false;
    } else {
        CheckAllItems1->Enabled = !AllItemsChecked();
        UncheckAllItems1->Enabled = !NoItemChecked();
    }
    // While Button1 is disabled, the four list actions are disabled too; EnableEditTimerTimer
    // turns them on again together with the button.
    if (!Button1.Enabled()) {
        for (ui::MenuItem* item : {CheckAllItems1, UncheckAllItems1, RefreshHostList1, UpdateNow1}) item->Enabled = false;
    }
    // Managing hosts only opens a page, so it stays available.
    ManageHostList1->Enabled = true;
}

// Icons.

void TPellar::SetItemIcon(ui::ListItem* row, int index) {
    // Tray flashing and the row icon are independent: a listed index flashes the tray even when no
    // row is given.
    if (FlashesTray(index)) FlashTray(index);
    if (row) {
        // An unticked row shows kIconNotTicked instead of the status icon.
        row->SetImageIndex(row->Checked() ? index : kIconNotTicked);
        return;
    }
    // A null row sets the icon on every row, ticked or not.
    for (int i = 0; i < ListView1.Count(); ++i) ListView1.Item(i).SetImageIndex(index);
}

void TPellar::FlashTray(int index) {
    // The timer's Tag carries the index that FlashTrayTimerTimer alternates with the application
    // icon.
    FlashTrayTimer.Tag = index;
    FlashTrayTimer.SetEnabled(true);
}

void TPellar::ShowTrayImage(int index) {
    // An index without a picture (-1, an unsupported reply) shows the application's icon.
    HICON icon = index >= 0 && index < ImageList1.Count() ? ImageList1.GetIcon(index) : nullptr;
    if (icon)
        TrayIcon1.Icon().SetHandle(icon);
    else
        TrayIcon1.SetIcon(applicationIcon_);
}

void TPellar::FlashTrayTimerTimer(ui::Timer&) {
    int index = FlashTrayTimer.Tag;
    // While the window is visible, flashing stops at once, except for news, which keeps flashing
    // until the news is opened.
    if (visibleFlag_ && index != kIconNews) {
        FlashTrayTimer.SetEnabled(false);
        TrayIcon1.SetIcon(applicationIcon_);
        TrayIconIndex = -1;
        return;
    }
    // Each tick toggles between the chosen image and the application icon, with TrayIconIndex
    // recording which one is showing; -1 means the application icon.
    if (index != TrayIconIndex) {
        ShowTrayImage(index);
        TrayIconIndex = index;
    } else {
        TrayIcon1.SetIcon(applicationIcon_);
        TrayIconIndex = -1;
    }
}
