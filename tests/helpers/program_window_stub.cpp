// Stands in for the running window program in tests: a top-level window of class "TPellar"
// whose caption is "Orvane Pellar v2.1.3" (or the second argument), which appends every message
// that the program's lives send it to a record file, one line each: "<name> <wParam> <lParam>".
// Usage: program_window_stub.exe <record file> [caption [--hold]]
//        program_window_stub.exe --close [caption]   (closes a running one and waits until it is gone)
// It writes "ready 0 0" once the window exists and ends on WM_CLOSE or WM_TERMINATEGUI; with
// --hold it records WM_TERMINATEGUI and stays, as a program busy with something else would, until
// it is closed.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string gRecordPath;
bool gHold = false;

void Record(const char* name, WPARAM wParam, LPARAM lParam) {
    if (FILE* f = fopen(gRecordPath.c_str(), "a")) {
        fprintf(f, "%s %lu %ld\n", name, static_cast<unsigned long>(wParam), static_cast<long>(lParam));
        fclose(f);
    }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case 12187:
        Record("servicestatus", wParam, lParam);
        return 0;
    case 12189:
        Record("terminategui", wParam, lParam);
        if (!gHold) DestroyWindow(hwnd);
        return 0;
    case 12190:
        Record("updateall", wParam, lParam);
        return 0;
    case 12191:
        Record("itemdone", wParam, lParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int CloseRunning(const std::string& caption) {
    for (int i = 0; i < 100; ++i) {
        HWND hwnd = FindWindowA("TPellar", caption.c_str());
        if (!hwnd) return 0;
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        Sleep(50);
    }
    return 5;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string caption = argc > 2 ? argv[2] : "Orvane Pellar v2.1.3";
    if (std::string(argv[1]) == "--close") return CloseRunning(caption);
    gRecordPath = argv[1];
    gHold = argc > 3 && std::string(argv[3]) == "--hold";
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TPellar";
    if (!RegisterClassA(&wc)) return 3;
    HWND hwnd = CreateWindowExA(0, "TPellar", caption.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 300, 100, nullptr,
                                nullptr, wc.hInstance, nullptr);
    if (!hwnd) return 4;
    Record("ready", 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Record("closed", 0, 0);
    return 0;
}
