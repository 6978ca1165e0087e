#pragma once
// The main window of the window program: the account line, the host list with its groups, the
// address line and the log console, with the tray icon and its menu, the four HTTP clients and the
// eleven timers that keep the checked hosts current. Its handlers are split by what they do:
//   client/main_window.cpp        the form, its start, layout, account dialog and window messages
//   client/host_list.cpp          the host list: its request, rows, ticks and member hint
//   client/address_detection.cpp  the address echo, the watchers, batch updates and keep-alive
//   client/console_links.cpp      console links, web pages, news, popup menus, row icons, flashing
//   client/tray_hiding.cpp        closing to the tray, showing again, the unlock password
#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/news_form.h"
#include "client/options_apply.h"
#include "components/console.h"
#include "components/speed_button.h"
#include "components/splitter.h"
#include "components/tray_icon.h"
#include "components/url_launcher.h"
#include "net/http_client.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/image_list.h"
#include "ui/label.h"
#include "ui/list_view.h"
#include "ui/panel.h"
#include "ui/popup_menu.h"
#include "ui/timer.h"
#include "ui/unique_handle.h"

class FrontEnd;
class HintWindow;
class MemoryStream;
class TPassword;
class TUpdateItem;
class TUser;

class TPellar : public ui::Form, public NewsHost, public OptionsHost {
public:
    // Creates the window and runs its start (FormCreate), which may end the program at once.
    TPellar();
    ~TPellar() override;

    // False when the start ended the program (a retired version, a cancelled first run, or the
    // program told to end meanwhile): the window is then never shown.
    bool Started() const { return started_; }

    // Non-visual components, before the controls that refer to them.
    ui::ImageList ImageList1{16, 16};
    ui::PopupMenu PopupMenu1, PopupMenu2, PopupMenu3, PopupMenu4;
    ui::MenuItem* UpdateNow1 = nullptr;
    ui::MenuItem* RefreshHostList1 = nullptr;
    ui::MenuItem* ManageHostList1 = nullptr;
    ui::MenuItem* CheckAllItems1 = nullptr;
    ui::MenuItem* UncheckAllItems1 = nullptr;
    ui::MenuItem* Show1 = nullptr;
    ui::MenuItem* Hide1 = nullptr;
    ui::MenuItem* ShowNews1 = nullptr;
    ui::MenuItem* About1 = nullptr;
    ui::MenuItem* Exit1 = nullptr;
    ui::MenuItem* Clear1 = nullptr;
    ui::MenuItem* CopyIPtoclipboard1 = nullptr;
    TTrayIcon TrayIcon1;
    TLumeUrl LumeUrl1;

    // The reply streams live longer than the clients that write into them.
    std::unique_ptr<MemoryStream> HostLookupStream, IPGrabberStream, NewsIDStream, StayOnlineStream;
    THttpClient HostLookup, IPGrabber, NewsID, StayOnlineClient;

    ui::Timer Startup{1, false};
    ui::Timer IPWatcher{5000, false};
    ui::Timer ExternalIPWatcher{300000, false};
    ui::Timer RetryGrabberTimer{60000, false};
    ui::Timer RetryUpdateTimer{60000, false};
    ui::Timer RetryHostLookupTimer{30000, false};
    ui::Timer RetryNewsIDTimer{60000, false};
    ui::Timer UpdateAll{1, false};
    ui::Timer EnableEditTimer{500, false};
    ui::Timer FlashTrayTimer{650, false};
    ui::Timer StayOnlineTimer{600000, false};

    // Controls, top to bottom.
    ui::Label Label4, Label1;
    ui::Button Button1;
    ui::Label Label5, Label6, Label7;
    ui::Bevel Bevel1;
    ui::Label Label8, Label9, Label10;
    ui::ListView ListView1;
    TSplitter Splitter1;
    ui::Label Label2, Label3;
    TSpeedButton SpeedButton3;
    ui::Button Button2;
    ui::Panel Panel3;
    TRellConsole Console;

    // Fields.
    bool InternalIP = false;
    std::unique_ptr<HintWindow> HostsHintWindow;
    int HintX = 0, HintY = 0;
    int TrayIconIndex = -1;
    bool ReallyClose = false;
    TNews* NewsForm = nullptr;  // frees itself on closing
    std::unique_ptr<TUser> UserForm;
    std::unique_ptr<TPassword> PasswordForm;
    std::string LatestNewsID;
    std::string ExpiredMessage;
    ui::ListItem* GroupsHeader = nullptr;
    ui::ListItem* HostsHeader = nullptr;
    // The obey-the-schedule flag of the next host-list request (the client's tag).
    int HostLookupTag = 1;

    // Life cycle, layout and the account.
    void FormCreate(ui::Form& sender);
    void StartupTimer(ui::Timer& sender);
    void FormResize(ui::Control& sender);
    bool FormMouseWheel(ui::Control& sender, ui::ShiftState shift, int wheelDelta, POINT screenPos);
    void About1Click(ui::MenuItem& sender);
    void Button1Click(ui::Control& sender);
    void Splitter1PosChanged(TSplitter& sender);
    void ConsoleResize(ui::Control& sender);
    void ConsoleTextAdded(TRellCustomConsole& sender, int lineCount, bool scrolledUp);
    void ListView1Enter(ui::Control& sender);
    void Clear1Click(ui::MenuItem& sender);
    void WMQueryEndSession(ui::Message& message);
    void WMEndSession(ui::Message& message);
    void WMServiceStatus(ui::Message& message);
    void WMTerminateGUI(ui::Message& message);
    void WMUpdateAll(ui::Message& message);
    void WMItemDone(ui::Message& message);

    // The host list.
    void RequestHostList();
    void RefreshHostList1Click(ui::MenuItem& sender);
    void RetryHostLookupTimerTimer(ui::Timer& sender);
    void HostLookupRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error);
    std::string ReadStoredHosts();
    void LoadHostList(const std::string& text);
    void ClearHostList();
    TUpdateItem* FindItem(const std::string& name, bool isGroup);
    void ReadCheckedList(std::vector<std::string>* list);
    void ApplyCheckedList();
    void ListView1Change(ui::ListView& sender, ui::ListItem* row, ui::ItemChange change);
    void ListView1SelectItem(ui::ListView& sender, ui::ListItem* row, bool selected);
    void CheckAllItems1Click(ui::MenuItem& sender);
    void UncheckAllItems1Click(ui::MenuItem& sender);
    bool AllItemsChecked();
    bool NoItemChecked();
    void ListView1AdvancedCustomDrawItem(ui::ListView& sender, ui::ListItem* row, ui::CustomDrawStage stage,
                                         ui::Canvas& canvas, bool& defaultDraw);
    void ListView1MouseMove(ui::Control& sender, ui::ShiftState shift, int x, int y);
    void ListView1MouseUp(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y);

    // Address detection and updates.
    void CheckRemoteIP() override;
    void IPGrabberRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error);
    void SetIPMode(bool internal);
    void IPWatcherTimer(ui::Timer& sender);
    void ExternalIPWatcherTimer(ui::Timer& sender);
    void RetryGrabberTimerTimer(ui::Timer& sender);
    void StartUpdateAll();
    void UpdateAllTimer(ui::Timer& sender);
    void UpdateNow1Click(ui::MenuItem& sender);
    void RetryUpdateTimerTimer(ui::Timer& sender);
    void EnableEditTimerTimer(ui::Timer& sender);
    void StayOnlineTimerTimer(ui::Timer& sender);
    void StayOnlineClientRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error);
    void CopyIPtoclipboard1Click(ui::MenuItem& sender);

    // Console links, pages, news, menus, row icons and the tray's flashing.
    void ConsoleLink(TRellCustomConsole& sender, const std::string& name, const std::string& params,
                     const std::string& hint);
    void ManageHostList1Click(ui::MenuItem& sender);
    void Label6Click(ui::Control& sender);
    void SpeedButton3Click(ui::Control& sender);
    std::string GetOldNews();
    void SetOldNews(const std::string& id);
    void RequestNewsID();
    void NewsIDRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error);
    void NewsIDSilentDone(THttpClient& sender, THttpRequest requestType, uint16_t error);
    void RetryNewsIDTimerTimer(ui::Timer& sender);
    void ShowNews1Click(ui::MenuItem& sender);
    void FocusNews(ui::MenuItem& sender);
    void PopupMenu1Popup(ui::PopupMenu& sender);
    void SetItemIcon(ui::ListItem* row, int index);
    void FlashTray(int index);
    void FlashTrayTimerTimer(ui::Timer& sender);

    // The Options dialog.
    void Button2Click(ui::Control& sender);

    // Closing, hiding to the tray and the unlock password.
    void FormCloseQuery(ui::Form& sender, bool& canClose);
    void LogExit1Click(ui::MenuItem& sender);
    void Hide1Click(ui::MenuItem& sender);
    void Show1Click(ui::MenuItem& sender);
    void ApplicationEvents1Minimize();
    void ApplicationEvents1Restore();
    bool IsStartHidden();
    void SetHidden(bool hidden);
    std::string GetTrayPassword() override;
    void SetTrayPassword(const std::string& password) override;

    // The news window's questions (NewsHost).
    std::string OldNewsId() override { return GetOldNews(); }
    void NewsClosed() override;

    // What the Options dialog asks of the window (OptionsHost).
    ui::Form* OptionsOwner() override { return this; }
    int OptionsPage() override { return Button2.Tag; }
    void SetOptionsPage(int page) override { Button2.Tag = page; }
    void ObeyScheduleAgain() override;
    void SetStayOnlineTimer(bool enabled) override { StayOnlineTimer.SetEnabled(enabled); }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    class EngineFront;

    // Lets go of the engine, the news window and the rows before the members go.
    void Detach();
    // Parts of the start.
    void PlaceControls();
    void SetUpComponents();
    bool ExpiredVersionEnds();
    bool FirstRunEnds();
    void JoinSentences();
    // The program was told to end, or is about to be: nothing more may start.
    bool Ending();
    // Tells the program to end: every loop it runs returns, and the window goes after the last.
    void EndProgram();

    // Hiding to the tray (the application's minimise) and coming back (its restore).
    void MinimizeApplication();
    void RestoreApplication();
    // Shows the news window again when it went to the tray with the window.
    void ShowHiddenNews();

    // The host list's parts.
    ui::ListItem* AddItemRow(int index, const std::string& caption, std::unique_ptr<TUpdateItem> item);
    void HostListFailed(int error);
    void HostListFatal(int icon, const std::string& text);
    // Writes a value of the host list ("Hosts", "Checked"); a write that fails is logged, not raised.
    void StoreListValue(const std::string& name, const std::string& text, const std::string& what);
    TUpdateItem* ItemOf(const ui::ListItem* row) const;
    // The items of the rows, in list order.
    std::vector<TUpdateItem*> Items() const;
    // The single-row update of a row that the user ticked.
    void UpdateRowNow(ui::ListItem& row);
    // The group row under a list point whose member count the mouse is over, if any.
    void DrawMemberCount(HDC dc, ui::ListItem& row, bool underlined);
    bool OverMemberCount(ui::ListItem& row, int x, int y);

    // The pages of the service's web site, opened through the URL launcher.
    void OpenPage(const std::string& url);
    static std::string ReportPage();
    static std::string HelpPage();
    static std::string TermsPage();
    static std::string MembersPage();
    static std::string SupportAddress();
    void ShowTrayImage(int index);

    // A GET on one of the window's clients with a new reply stream; the reply handlers let go
    // of the stream on every path, so that the client is free again.
    void SendGet(THttpClient& client, std::unique_ptr<MemoryStream>& stream, const std::string& url,
                 bool obeySchedule);
    static void ReleaseReply(THttpClient& client, std::unique_ptr<MemoryStream>& stream);

    // A request whose client is busy waits for it on a timer, not inside the handler that asked.
    void Defer(ui::Timer& deferred);

    // With "-once": the round of address check, host list and batch has ended, whatever its
    // outcome; the program closes.
    void EndOnceRound();

    std::unique_ptr<FrontEnd> frontEnd_;
    bool started_ = false;
    bool visibleFlag_ = false;  // the form was shown once; hiding to the tray keeps it
    bool exitPosted_ = false;
    bool ending_ = false;
    bool newsHidden_ = false;  // the open news window went to the tray with the window
    TIcon applicationIcon_;
    int hostListGeneration_ = 0;
    std::set<std::string> unstoredValues_;  // host-list values whose last write failed
    ui::Timer deferredHostList_{100, false};
    ui::Timer deferredEcho_{100, false};
    ui::Timer deferredNews_{100, false};
    ui::UniqueCursor hiddenCursor_;  // shows nothing: the member hint hides the pointer
};

// The one main window while the window program runs; none in the other lives.
extern TPellar* MainWindow;
