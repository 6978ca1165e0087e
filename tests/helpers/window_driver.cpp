// Drives the windows of another program as a user would, for end-to-end tests under Wine: finds
// windows and controls, clicks, types, reads texts and states, list-view rows and popup menus,
// and waits for windows to come or go. One command per run; its answer goes to standard output.
//
// Usage: window_driver.exe <command> [arguments] [options]
//   Window:  --class NAME  --title TEXT   (a visible top-level window; at least one of them)
//   Control: --id N | --text TEXT | --cclass NAME [--index N]   (among the window's descendants;
//            with --cclass alone, the N-th of that class, from 0, in tab order)
//   --hidden yes     wait-window and wait-gone count hidden windows too (a program in the tray)
//   --x X --y Y      with click --mouse, right-click and hover: the point X, Y from the control's
//                    (or window's) top-left corner instead of its middle
//   --desktop NAME   works on the windows of a Wine desktop of that name
//   --timeout MS     how long the wait commands wait (default 20000)
// Commands:
//   windows                 the visible top-level windows: handle, class, "title", rectangle
//   controls                the window's controls: id, class, "text", visible, enabled, rectangle
//   wait-window             waits until the window shows; prints its handle
//   wait-gone               waits until no such window shows
//   wait-painted            waits until the window and every window in it have painted what they
//                           have to (no update region left), before a screenshot
//   rect                    the window's (or the control's) rectangle on the screen: l t r b
//   text                    the control's (or the window's) text
//   caret                   where the caret of the control's thread is on the screen: l t r b
//   state                   visible=0|1 enabled=0|1 checked=0|1|2 focused=0|1
//   click [--mouse]         presses a button (BM_CLICK posted), or clicks the middle of the
//                           control (or window) with the mouse
//   right-click             a right click with the mouse at the middle of the control
//   hover                   moves the mouse pointer to the middle of the control
//   set-text TEXT           sets the text (WM_SETTEXT)
//   type TEXT               gives the control the focus and types the text key by key
//   keys KEY...             presses keys into the window: a letter or Enter, Escape, Tab, Space,
//                           Back, Delete, Up, Down, Left, Right, Home, End, F1..F12, each with
//                           Alt+, Ctrl+ or Shift+ in front as needed
//   rows                    the list view's rows: checked<TAB>text
//   images                  the list view's rows' picture numbers, one a line (-1: none)
//   check-row N 0|1         ticks or unticks row N of the list view
//   style                   style=0x... exstyle=0x... of the window (shown or hidden) or control
//   menu                    the popup menu on the screen: enabled<TAB>text ("-" a separator); the
//                           program lists the items it shows (see ui/popup_menu.h)
//   choose-menu TEXT        chooses the item of the popup menu on the screen
//   close                   asks the window to close (WM_CLOSE, posted)
//   send MSG [W [L]]        sends a message (numbers) to the window, hidden or not, and prints the
//                           answer; fails when it is not handled within the timeout
//   post MSG [W [L]]        posts a message to the window, hidden or not
//   tray left|right|double  the notification area's mouse callback to the tray icons of the
//                           window's program, as the shell sends it for a click on them
// Exit status: 0 done, 1 not found, refused or timed out, 2 wrong use.
#include <windows.h>

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../input_events.h"

namespace {

using test_support::ClickAt;
using test_support::MouseAt;
using test_support::PressKey;
using test_support::TypeText;

constexpr int kDone = 0, kFailed = 1, kWrongUse = 2;

struct Options {
    std::string command;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> named;
    bool mouse = false;

    bool Has(const char* name) const { return named.count(name) != 0; }
    std::string Get(const char* name) const {
        auto it = named.find(name);
        return it == named.end() ? std::string() : it->second;
    }
};

bool ParseOptions(int argc, char** argv, Options& options) {
    if (argc < 2) return false;
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--mouse") {
            options.mouse = true;
        } else if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) return false;
            options.named[arg.substr(2)] = argv[++i];
        } else {
            options.arguments.push_back(arg);
        }
    }
    return true;
}

std::string ClassOf(HWND hwnd) {
    char name[256] = "";
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND hwnd) {
    // WM_GETTEXT reaches into the other program for the text (GetWindowText would not).
    const LRESULT length = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const LRESULT got = SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got));
    return text;
}

std::string RectText(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    char text[64];
    snprintf(text, sizeof text, "%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
    return text;
}

// --- windows ---------------------------------------------------------------------------------

struct TopSearch {
    std::string className, title;
    bool any;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM p) {
    auto* search = reinterpret_cast<TopSearch*>(p);
    if (!IsWindowVisible(hwnd)) return TRUE;
    if (!search->any) {
        if (!search->className.empty() && ClassOf(hwnd) != search->className) return TRUE;
        if (!search->title.empty() && TextOf(hwnd) != search->title) return TRUE;
    }
    search->found.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> TopWindows(const Options& options, bool any) {
    TopSearch search{options.Get("class"), options.Get("title"), any, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindTop(const Options& options) {
    auto found = TopWindows(options, false);
    return found.empty() ? nullptr : found.front();
}

// --- controls --------------------------------------------------------------------------------

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(hwnd);
    return TRUE;
}

std::vector<HWND> Descendants(HWND top) {
    std::vector<HWND> all;
    EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&all));
    return all;
}

bool WantsControl(const Options& options) {
    return options.Has("id") || options.Has("text") || options.Has("cclass");
}

HWND FindControl(HWND top, const Options& options) {
    const int index = options.Has("index") ? atoi(options.Get("index").c_str()) : 0;
    int seen = 0;
    for (HWND hwnd : Descendants(top)) {
        if (options.Has("id") && GetDlgCtrlID(hwnd) != atoi(options.Get("id").c_str())) continue;
        if (options.Has("text") && TextOf(hwnd) != options.Get("text")) continue;
        if (options.Has("cclass") && lstrcmpiA(ClassOf(hwnd).c_str(), options.Get("cclass").c_str()) != 0) continue;
        if (seen++ == index) return hwnd;
    }
    return nullptr;
}

// The window the command is about: the control when one is named, else the window itself.
HWND Target(const Options& options) {
    HWND top = FindTop(options);
    if (!top) {
        fprintf(stderr, "window_driver: no such window\n");
        return nullptr;
    }
    if (!WantsControl(options)) return top;
    HWND control = FindControl(top, options);
    if (!control) fprintf(stderr, "window_driver: no such control\n");
    return control;
}

// --- input -----------------------------------------------------------------------------------

HWND FocusOf(HWND hwnd) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &gui);
    return gui.hwndFocus;
}

// Gives the window's program the keyboard, with the focus on `hwnd`. The program's own answer to
// its activation may move the focus again: it is asked until the focus stays.
bool FocusOn(HWND hwnd) {
    const DWORD start = GetTickCount();
    HWND top = GetAncestor(hwnd, GA_ROOT);
    DWORD target = GetWindowThreadProcessId(hwnd, nullptr), mine = GetCurrentThreadId();
    while (FocusOf(hwnd) != hwnd) {
        if (GetTickCount() - start >= 5000) return false;
        SetForegroundWindow(top);
        AttachThreadInput(mine, target, TRUE);
        SetFocus(hwnd);
        AttachThreadInput(mine, target, FALSE);
        Sleep(20);
    }
    return true;
}

bool KeyByName(std::string name, WORD& key, std::vector<WORD>& held) {
    const struct {
        const char* prefix;
        WORD key;
    } modifiers[] = {{"Alt+", VK_MENU}, {"Ctrl+", VK_CONTROL}, {"Shift+", VK_SHIFT}};
    for (bool more = true; more;) {
        more = false;
        for (const auto& m : modifiers) {
            if (name.rfind(m.prefix, 0) == 0) {
                held.push_back(m.key);
                name = name.substr(strlen(m.prefix));
                more = true;
            }
        }
    }
    const struct {
        const char* name;
        WORD key;
    } keys[] = {{"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},   {"Space", VK_SPACE},
                {"Back", VK_BACK},    {"Delete", VK_DELETE}, {"Up", VK_UP},     {"Down", VK_DOWN},
                {"Left", VK_LEFT},    {"Right", VK_RIGHT},   {"Home", VK_HOME}, {"End", VK_END}};
    for (const auto& k : keys)
        if (name == k.name) return key = k.key, true;
    if (name.size() >= 2 && name[0] == 'F' && isdigit(static_cast<unsigned char>(name[1]))) {
        int n = atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return key = static_cast<WORD>(VK_F1 + n - 1), true;
    }
    if (name.size() == 1) {
        SHORT scan = VkKeyScanA(name[0]);
        if (scan == -1) return false;
        if (scan & 0x100) held.push_back(VK_SHIFT);
        key = static_cast<WORD>(scan & 0xFF);
        return true;
    }
    return false;
}

// The point the mouse commands aim at: the middle, or the given offset from the top-left corner.
POINT PointOf(HWND hwnd, const Options& options) {
    RECT r;
    GetWindowRect(hwnd, &r);
    if (options.Has("x") && options.Has("y"))
        return {r.left + atoi(options.Get("x").c_str()), r.top + atoi(options.Get("y").c_str())};
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void MoveTo(HWND hwnd, const Options& options) {
    INPUT move = MouseAt(PointOf(hwnd, options), 0);
    SendInput(1, &move, sizeof move);
}

// Brings the window's top-level window to the front, as the hand on the mouse would have done
// before: a click then reaches the control instead of activating the window.
void BringToFront(HWND hwnd) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    const DWORD start = GetTickCount();
    while (GetForegroundWindow() != top && GetTickCount() - start < 5000) {
        SetForegroundWindow(top);
        Sleep(20);
    }
}

void ClickOn(HWND hwnd, bool right, const Options& options) {
    BringToFront(hwnd);
    ClickAt(PointOf(hwnd, options), right);
}

// --- memory of the other program (list views take their items through pointers) --------------

class RemoteBuffer {
public:
    RemoteBuffer(HWND hwnd, size_t size) : size_(size) {
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Ok() const { return address_ != nullptr; }
    char* Address() const { return static_cast<char*>(address_); }
    bool Write(const void* data, size_t size, size_t offset = 0) {
        return WriteProcessMemory(process_, Address() + offset, data, size, nullptr) != FALSE;
    }
    bool Read(void* data, size_t size, size_t offset = 0) {
        return ReadProcessMemory(process_, Address() + offset, data, size, nullptr) != FALSE;
    }
    size_t Size() const { return size_; }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_;
};

bool ListRows(HWND list) {
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    RemoteBuffer buffer(list, sizeof(LVITEMA) + 512);
    if (!buffer.Ok()) return false;
    for (int i = 0; i < count; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = buffer.Address() + sizeof(LVITEMA);
        item.cchTextMax = 511;
        buffer.Write(&item, sizeof item);
        SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(buffer.Address()));
        char text[512] = "";
        buffer.Read(text, 511, sizeof(LVITEMA));
        const auto state = static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
        printf("%d\t%s\n", (state >> 12) == 2 ? 1 : 0, text);
    }
    return true;
}

bool ListImages(HWND list) {
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    RemoteBuffer buffer(list, sizeof(LVITEMA));
    if (!buffer.Ok()) return false;
    for (int i = 0; i < count; ++i) {
        LVITEMA item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        buffer.Write(&item, sizeof item);
        SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(buffer.Address()));
        buffer.Read(&item, sizeof item);
        printf("%d\n", item.iImage);
    }
    return true;
}

bool CheckRow(HWND list, int row, bool checked) {
    RemoteBuffer buffer(list, sizeof(LVITEMA));
    if (!buffer.Ok()) return false;
    LVITEMA item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    buffer.Write(&item, sizeof item);
    return SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(buffer.Address())) != FALSE;
}

// --- popup menus -----------------------------------------------------------------------------

BOOL CALLBACK FindShownMenu(HWND hwnd, LPARAM found) {
    if (IsWindowVisible(hwnd) && ClassOf(hwnd) == "#32768") *reinterpret_cast<HWND*>(found) = hwnd;
    return TRUE;
}

// The popup menu on the screen (the system keeps hidden menu windows too).
HWND ShownMenu() {
    HWND found = nullptr;
    EnumWindows(FindShownMenu, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct MenuEntry {
    std::string text;  // "-" for a separator
    bool enabled;
};

// A menu's items cannot be read from another process: the program lists them in the text of the
// menu's owner (one of its hidden windows) while the menu shows.
struct OwnerSearch {
    DWORD process;
    std::string listing;
};

BOOL CALLBACK FindMenuListing(HWND hwnd, LPARAM p) {
    auto* search = reinterpret_cast<OwnerSearch*>(p);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == search->process && ClassOf(hwnd) == "PellarHiddenWindow") {
        std::string text = TextOf(hwnd);
        if (!text.empty()) search->listing = text;
    }
    return TRUE;
}

std::vector<MenuEntry> MenuEntries(HWND menuWindow) {
    OwnerSearch search{0, {}};
    GetWindowThreadProcessId(menuWindow, &search.process);
    EnumWindows(FindMenuListing, reinterpret_cast<LPARAM>(&search));
    std::vector<MenuEntry> entries;
    size_t start = 0;
    for (size_t end; (end = search.listing.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = search.listing.substr(start, end - start);
        if (line.size() >= 2 && line[1] == '\t') entries.push_back({line.substr(2), line[0] == '1'});
    }
    return entries;
}

bool ChooseMenu(HWND menuWindow, const std::string& text) {
    const auto entries = MenuEntries(menuWindow);
    // The keys are posted to the menu's window: its loop takes them whichever window is in front.
    auto press = [menuWindow](WORD key) {
        PostMessageA(menuWindow, WM_KEYDOWN, key, 1);
        PostMessageA(menuWindow, WM_KEYUP, key, 0xC0000001);
    };
    int downs = 0;
    for (const auto& entry : entries) {
        if (entry.text == "-") continue;
        ++downs;
        if (entry.text == text) {
            if (!entry.enabled) return false;
            // Home goes to the first item whatever the mouse has lit up, each Down to the next
            // item that is not a separator.
            press(VK_HOME);
            for (int i = 1; i < downs; ++i) press(VK_DOWN);
            press(VK_RETURN);
            return true;
        }
    }
    return false;
}

// --- messages --------------------------------------------------------------------------------

// The window, shown or hidden (a program hidden in the tray still gets its messages).
HWND FindAny(const Options& options) {
    if (HWND shown = FindTop(options)) return shown;
    const std::string className = options.Get("class"), title = options.Get("title");
    return FindWindowA(className.empty() ? nullptr : className.c_str(), title.empty() ? nullptr : title.c_str());
}

bool MessageArguments(const Options& options, UINT& msg, WPARAM& wParam, LPARAM& lParam) {
    const auto& a = options.arguments;
    if (a.empty() || a.size() > 3) return false;
    msg = static_cast<UINT>(strtoul(a[0].c_str(), nullptr, 0));
    wParam = a.size() > 1 ? static_cast<WPARAM>(strtoul(a[1].c_str(), nullptr, 0)) : 0;
    lParam = a.size() > 2 ? static_cast<LPARAM>(strtol(a[2].c_str(), nullptr, 0)) : 0;
    return true;
}

int SendOrPost(const Options& options) {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    if (!MessageArguments(options, msg, wParam, lParam)) return kWrongUse;
    HWND window = FindAny(options);
    if (!window) {
        fprintf(stderr, "window_driver: no such window\n");
        return kFailed;
    }
    if (options.command == "post") return PostMessageA(window, msg, wParam, lParam) ? kDone : kFailed;
    DWORD_PTR answer = 0;
    const DWORD timeout = options.Has("timeout") ? static_cast<DWORD>(atol(options.Get("timeout").c_str())) : 20000;
    if (!SendMessageTimeoutA(window, msg, wParam, lParam, SMTO_NORMAL, timeout, &answer)) {
        fprintf(stderr, "window_driver: the message was not handled\n");
        return kFailed;
    }
    printf("%lu\n", static_cast<unsigned long>(answer));
    return kDone;
}

// The tray icon's callback window is one of the program's hidden top-level windows; the others
// ignore the callback message.
const UINT kTrayCallback = 0xB054;

struct TrayWindows {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTrayWindows(HWND hwnd, LPARAM p) {
    auto* search = reinterpret_cast<TrayWindows*>(p);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == search->process && ClassOf(hwnd) == "PellarHiddenWindow") search->found.push_back(hwnd);
    return TRUE;
}

int TrayClick(const Options& options) {
    if (options.arguments.size() != 1) return kWrongUse;
    const std::string& kind = options.arguments[0];
    std::vector<UINT> mouse;
    if (kind == "left")
        mouse = {WM_LBUTTONDOWN, WM_LBUTTONUP};
    else if (kind == "right")
        mouse = {WM_RBUTTONDOWN, WM_RBUTTONUP};
    else if (kind == "double")
        mouse = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    else
        return kWrongUse;
    HWND window = FindAny(options);
    if (!window) {
        fprintf(stderr, "window_driver: no such window\n");
        return kFailed;
    }
    TrayWindows search{0, {}};
    GetWindowThreadProcessId(window, &search.process);
    EnumWindows(CollectTrayWindows, reinterpret_cast<LPARAM>(&search));
    for (UINT message : mouse)
        for (HWND tray : search.found) PostMessageA(tray, kTrayCallback, 0, static_cast<LPARAM>(message));
    return search.found.empty() ? kFailed : kDone;
}

// --- waiting ---------------------------------------------------------------------------------

DWORD TimeoutOf(const Options& options);

bool WaitFor(const Options& options, bool present) {
    const DWORD timeout = TimeoutOf(options);
    const DWORD start = GetTickCount();
    for (;;) {
        HWND hwnd = options.Has("hidden") ? FindAny(options) : FindTop(options);
        if ((hwnd != nullptr) == present) {
            if (hwnd) printf("%p\n", static_cast<void*>(hwnd));
            return true;
        }
        if (GetTickCount() - start >= timeout) {
            fprintf(stderr, "window_driver: waited %lu ms in vain\n", static_cast<unsigned long>(timeout));
            return false;
        }
        Sleep(20);  // a look at the windows, not a pause to let something happen
    }
}

bool NeedsPaint(HWND hwnd) {
    if (GetUpdateRect(hwnd, nullptr, FALSE)) return true;
    for (HWND child : Descendants(hwnd))
        if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) return true;
    return false;
}

bool WaitPainted(HWND hwnd, const Options& options) {
    const DWORD timeout = TimeoutOf(options);
    const DWORD start = GetTickCount();
    while (NeedsPaint(hwnd)) {
        if (GetTickCount() - start >= timeout) {
            fprintf(stderr, "window_driver: the window stays unpainted\n");
            return false;
        }
        Sleep(20);  // a look at the window, not a pause to let something happen
    }
    return true;
}

DWORD TimeoutOf(const Options& options) {
    return options.Has("timeout") ? static_cast<DWORD>(atol(options.Get("timeout").c_str())) : 20000;
}

// The desktop may still be starting: it is waited for like a window.
bool JoinDesktop(const Options& options) {
    const std::string name = options.Get("desktop");
    const DWORD start = GetTickCount();
    HDESK desktop = nullptr;
    while (!(desktop = OpenDesktopA(name.c_str(), 0, FALSE, GENERIC_ALL))) {
        if (GetTickCount() - start >= TimeoutOf(options)) {
            fprintf(stderr, "window_driver: no desktop %s\n", name.c_str());
            return false;
        }
        Sleep(20);
    }
    if (!SetThreadDesktop(desktop)) {
        fprintf(stderr, "window_driver: cannot work on the desktop %s\n", name.c_str());
        return false;
    }
    return true;
}

int Run(const Options& options) {
    const std::string& c = options.command;
    if (c == "windows") {
        for (HWND hwnd : TopWindows(options, !options.Has("class") && !options.Has("title")))
            printf("%p %s \"%s\" %s\n", static_cast<void*>(hwnd), ClassOf(hwnd).c_str(), TextOf(hwnd).c_str(),
                   RectText(hwnd).c_str());
        return kDone;
    }
    if (c == "menu" || c == "choose-menu") {
        HWND menu = ShownMenu();
        if (!menu) return kFailed;
        if (c == "choose-menu") return options.arguments.size() == 1 && ChooseMenu(menu, options.arguments[0]) ? kDone : kFailed;
        for (const auto& entry : MenuEntries(menu)) printf("%d\t%s\n", entry.enabled ? 1 : 0, entry.text.c_str());
        return kDone;
    }
    if (!options.Has("class") && !options.Has("title")) return kWrongUse;
    if (c == "wait-window") return WaitFor(options, true) ? kDone : kFailed;
    if (c == "wait-gone") return WaitFor(options, false) ? kDone : kFailed;
    if (c == "send" || c == "post") return SendOrPost(options);
    if (c == "tray") return TrayClick(options);
    if (c == "style" && !WantsControl(options)) {
        HWND window = FindAny(options);
        if (!window) return kFailed;
        printf("style=0x%08lx exstyle=0x%08lx\n", static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
               static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)));
        return kDone;
    }
    HWND target = Target(options);
    if (!target) return kFailed;
    if (c == "controls") {
        for (HWND hwnd : Descendants(target))
            printf("%d %s \"%s\" %d %d %s\n", GetDlgCtrlID(hwnd), ClassOf(hwnd).c_str(), TextOf(hwnd).c_str(),
                   IsWindowVisible(hwnd) ? 1 : 0, IsWindowEnabled(hwnd) ? 1 : 0, RectText(hwnd).c_str());
    } else if (c == "wait-painted") {
        return WaitPainted(target, options) ? kDone : kFailed;
    } else if (c == "rect") {
        printf("%s\n", RectText(target).c_str());
    } else if (c == "caret") {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(target, nullptr), &info) || !info.hwndCaret) return kFailed;
        MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&info.rcCaret), 2);
        printf("%ld %ld %ld %ld\n", info.rcCaret.left, info.rcCaret.top, info.rcCaret.right, info.rcCaret.bottom);
    } else if (c == "text") {
        printf("%s\n", TextOf(target).c_str());
    } else if (c == "state") {
        const bool button = lstrcmpiA(ClassOf(target).c_str(), "Button") == 0;
        printf("visible=%d enabled=%d checked=%d focused=%d\n", IsWindowVisible(target) ? 1 : 0,
               IsWindowEnabled(target) ? 1 : 0, button ? static_cast<int>(SendMessageA(target, BM_GETCHECK, 0, 0)) : 0,
               FocusOf(target) == target ? 1 : 0);
    } else if (c == "click") {
        if (options.mouse)
            ClickOn(target, false, options);
        else
            PostMessageA(target, BM_CLICK, 0, 0);  // posted: a click that opens a modal window would hold a send
    } else if (c == "right-click") {
        ClickOn(target, true, options);
    } else if (c == "hover") {
        MoveTo(target, options);
    } else if (c == "set-text" && options.arguments.size() == 1) {
        SendMessageA(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(options.arguments[0].c_str()));
    } else if (c == "type" && options.arguments.size() == 1) {
        if (!FocusOn(target)) {
            fprintf(stderr, "window_driver: the control does not take the focus\n");
            return kFailed;
        }
        TypeText(options.arguments[0]);
    } else if (c == "keys" && !options.arguments.empty()) {
        SetForegroundWindow(GetAncestor(target, GA_ROOT));
        for (const std::string& name : options.arguments) {
            WORD key = 0;
            std::vector<WORD> held;
            if (!KeyByName(name, key, held)) return kWrongUse;
            PressKey(key, held);
        }
    } else if (c == "rows") {
        return ListRows(target) ? kDone : kFailed;
    } else if (c == "images") {
        return ListImages(target) ? kDone : kFailed;
    } else if (c == "style") {
        printf("style=0x%08lx exstyle=0x%08lx\n", static_cast<unsigned long>(GetWindowLongA(target, GWL_STYLE)),
               static_cast<unsigned long>(GetWindowLongA(target, GWL_EXSTYLE)));
    } else if (c == "check-row" && options.arguments.size() == 2) {
        return CheckRow(target, atoi(options.arguments[0].c_str()), options.arguments[1] == "1") ? kDone : kFailed;
    } else if (c == "close") {
        PostMessageA(target, WM_CLOSE, 0, 0);
    } else {
        return kWrongUse;
    }
    return kDone;
}

}  // namespace

int main(int argc, char** argv) {
    // Texts go out as they are: a window text's CR LF must not become CR CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        fprintf(stderr, "usage: window_driver.exe <command> [arguments] [--class NAME] [--title TEXT] ...\n");
        return kWrongUse;
    }
    if (options.Has("desktop") && !JoinDesktop(options)) return kFailed;
    const int status = Run(options);
    if (status == kWrongUse) fprintf(stderr, "window_driver: wrong use of %s\n", options.command.c_str());
    fflush(stdout);
    return status;
}
