// Looks at what the installer left, for the end-to-end tests: a folder's access list, a shortcut
// file, a stored secret as the client reads it, and the client's service; and who the user is.
// Usage: install_probe.exe acl <folder>       "protected 0|1", then one line per entry:
//                                              "<sid> <mask in hex> <flags in hex>"
//        install_probe.exe user               the user's SID
//        install_probe.exe may-add-file <folder>   exit code 0 when this user may add files to
//                                                   the folder by its access list, 3 when not
//        install_probe.exe link <file.lnk>    target=, arguments=, description=, icon=, index=
//        install_probe.exe secret <name>      "missing", or "value=<the secret>"
//        install_probe.exe service            "absent", or "<running|stopped> <command line>"
// The exit code is 0 on success.
#include <windows.h>
#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "ui/com_ptr.h"
#include "ui/unique_handle.h"

namespace {

// Every ACE is read through ACCESS_ALLOWED_ACE, whose header, mask and SID start line up with a
// denied ACE's, and denied entries get a "deny:" prefix. On success the descriptor owns the DACL
// memory and is freed at the end.
int Acl(const char* folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;
    if (GetNamedSecurityInfoA(folder, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return 1;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    // The result is ignored. If the call fails, control stays 0 and "protected 0" is printed.
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    printf("protected %d\n", (control & SE_DACL_PROTECTED) ? 1 : 0);
    // A null DACL prints only the protected line.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        // An ACE that cannot be read is skipped, so fewer lines than AceCount may appear.
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) continue;
        char* sid = nullptr;
        // If conversion fails, sid stays null, "?" is printed, and LocalFree(nullptr) does
        // nothing.
        ConvertSidToStringSidA(&ace->SidStart, &sid);
        // A mask of 0x1f01ff prints as "001f01ff" and flags of 3 print as "03".
        printf("%s%s %08lx %02x\n", ace->Header.AceType == ACCESS_DENIED_ACE_TYPE ? "deny:" : "", sid ? sid : "?",
               static_cast<unsigned long>(ace->Mask), ace->Header.AceFlags);
        LocalFree(sid);
    }
    LocalFree(descriptor);
    return 0;
}

int User() {
    ui::UniqueKernelObject token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return 1;
    DWORD size = 0;
    // This first call only reports the needed size in size. Its failure is expected.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return 1;
    char* sid = nullptr;
    if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) return 1;
    printf("%s\n", sid);
    LocalFree(sid);
    return 0;
}

// AccessCheck needs an impersonation token, so the process token is duplicated first. Its
// descriptor must include owner and group, which is why all three parts are requested. Every API
// failure returns 1, kept apart from 3, which means denied.
int MayAddFile(const char* folder) {
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                       DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    GetFileSecurityA(folder, parts, nullptr, 0, &size);
    std::vector<BYTE> descriptor(size);
    // A zero size means the size query gave nothing usable, and the probe returns 1.
    if (!size || !GetFileSecurityA(folder, parts, descriptor.data(), size, &size)) return 1;
    ui::UniqueKernelObject own, token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, own.Receive()) ||
        !DuplicateToken(own.Get(), SecurityImpersonation, token.Receive()))
        return 1;
    // AccessCheck requires a mapping even though FILE_ADD_FILE is a specific right.
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof(privileges), granted = 0;
    BOOL allowed = FALSE;
    if (!AccessCheck(descriptor.data(), token.Get(), FILE_ADD_FILE, &mapping, &privileges, &privilegesSize, &granted,
                     &allowed))
        return 1;
    // 3 means denied, 1 means an API failure and 2 means wrong usage.
    return allowed ? 0 : 3;
}

int Link(const char* file) {
    ui::ComPtr<IShellLinkA> link;
    // This needs COM, which main initialises before Run.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Receive())))
        return 1;
    ui::ComPtr<IPersistFile> persist;
    if (FAILED(link->QueryInterface(IID_IPersistFile, persist.Receive()))) return 1;
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, file, -1, wide, MAX_PATH);
    if (FAILED(persist->Load(wide, STGM_READ))) return 1;
    char target[MAX_PATH] = {}, arguments[MAX_PATH] = {}, description[MAX_PATH] = {}, icon[MAX_PATH] = {};
    int index = 0;
    // SLGP_RAWPATH returns the stored target without expanding environment variables. The getters'
    // results are ignored, so a field that fails stays an empty string.
    link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    link->GetArguments(arguments, MAX_PATH);
    link->GetDescription(description, MAX_PATH);
    link->GetIconLocation(icon, MAX_PATH, &index);
    printf("target=%s\narguments=%s\ndescription=%s\nicon=%s\nindex=%d\n", target, arguments, description, icon, index);
    return 0;
}

int Secret(const char* name) {
    // The value's presence is checked first, so an absent value prints "missing" rather than an
    // empty value; both cases exit 0.
    if (!GlobalSettings->Registry.ValueExists(name)) {
        printf("missing\n");
        return 0;
    }
    printf("value=%s\n", GlobalSettings->ReadSecret(name).c_str());
    return 0;
}

int Service() {
    TGlobals& settings = *GlobalSettings;
    if (!settings.ServiceInstalled()) {
        printf("absent\n");
        return 0;
    }
    printf("%s %s\n", settings.ServiceRunning() ? "running" : "stopped", settings.ServiceCommandLine().c_str());
    return 0;
}

// Each command requires its exact argument count. Anything else prints the usage and returns 2.
int Run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "acl" && argc == 3) return Acl(argv[2]);
    if (command == "user" && argc == 2) return User();
    if (command == "may-add-file" && argc == 3) return MayAddFile(argv[2]);
    if (command == "link" && argc == 3) return Link(argv[2]);
    if (command == "secret" && argc == 3) return Secret(argv[2]);
    if (command == "service" && argc == 2) return Service();
    fprintf(stderr, "usage: install_probe acl <folder> | user | may-add-file <folder> | link <file.lnk> | secret <name> | "
                    "service\n");
    return 2;
}

}  // namespace

// COM and the global settings are set up before Run and torn down after it. This covers Link,
// which needs COM, and Secret and Service, which need GlobalSettings.
int main(int argc, char** argv) {
    CoInitialize(nullptr);
    CreateGlobalSettings();
    const int result = Run(argc, argv);
    FreeGlobalSettings();
    CoUninitialize();
    fflush(stdout);
    return result;
}
