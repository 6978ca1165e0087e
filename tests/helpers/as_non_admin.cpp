// Starts a program as a user who is no administrator, for the end-to-end tests: with this
// process's token, its Administrators group kept for deny only (as the system gives it to such a
// user), so that the program's own administrator test says no. Waits for the program to end.
// Usage: as_non_admin.exe <program> [arguments]     (the program's path as Windows sees it)
// The exit code is the program's, or 100 when it could not be started.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "../own_arguments.h"
#include "ui/unique_handle.h"

namespace {

const int kNotStarted = 100;

ui::UniqueKernelObject TokenWithoutAdministrators() {
    ui::UniqueKernelObject own, restricted;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, own.Receive())) return {};
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                  0, 0, 0, &admins))
        return {};
    std::unique_ptr<void, decltype(&FreeSid)> adminsOwner(admins, &FreeSid);
    SID_AND_ATTRIBUTES denyOnly{admins, 0};
    if (!CreateRestrictedToken(own.Get(), 0, 1, &denyOnly, 0, nullptr, 0, nullptr, restricted.Receive())) return {};
    return restricted;
}

}  // namespace

int main() {
    std::string command = test_support::ArgumentsAfterOwnName();
    if (command.empty()) {
        fprintf(stderr, "usage: as_non_admin <program> [arguments]\n");
        return 2;
    }
    ui::UniqueKernelObject token = TokenWithoutAdministrators();
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!token || !CreateProcessAsUserA(token.Get(), nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &started)) {
        fprintf(stderr, "as_non_admin: %s could not be started (%lu)\n", command.c_str(), GetLastError());
        return kNotStarted;
    }
    ui::UniqueKernelObject process(started.hProcess), thread(started.hThread);
    WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = kNotStarted;
    GetExitCodeProcess(process.Get(), &exitCode);
    return static_cast<int>(exitCode);
}
