// Stands in for the default browser: writes how it was started to the file that
// PELLAR_URL_RECORD names: the show command, the whole command line, then each argument, one a
// line. Written to a scratch file first, so a reader never sees half of it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char target[MAX_PATH];
    if (!GetEnvironmentVariableA("PELLAR_URL_RECORD", target, sizeof(target))) return 1;
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    GetStartupInfoA(&si);
    std::string text = std::to_string((si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1) + "\n";
    text += std::string(GetCommandLineA()) + "\n";
    for (int i = 1; i < __argc; ++i) text += std::string(__argv[i]) + "\n";
    std::string scratch = std::string(target) + ".part";
    FILE* f = fopen(scratch.c_str(), "wb");
    if (!f) return 1;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return MoveFileA(scratch.c_str(), target) ? 0 : 1;
}
