// Looks at what the installer left, for the end-to-end tests: a folder's access list, a shortcut
// file, a stored secret as the client reads it, and the client's service.
// Usage: install_probe.exe acl <folder>       "protected 0|1", then one line per entry:
//                                              "<sid> <mask in hex> <flags in hex>"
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

#include "engine/settings.h"
#include "ui/com_ptr.h"

namespace {

int Acl(const char* folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;
    if (GetNamedSecurityInfoA(folder, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return 1;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    printf("protected %d\n", (control & SE_DACL_PROTECTED) ? 1 : 0);
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) continue;
        char* sid = nullptr;
        ConvertSidToStringSidA(&ace->SidStart, &sid);
        printf("%s%s %08lx %02x\n", ace->Header.AceType == ACCESS_DENIED_ACE_TYPE ? "deny:" : "", sid ? sid : "?",
               static_cast<unsigned long>(ace->Mask), ace->Header.AceFlags);
        LocalFree(sid);
    }
    LocalFree(descriptor);
    return 0;
}

int Link(const char* file) {
    ui::ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Receive())))
        return 1;
    ui::ComPtr<IPersistFile> persist;
    if (FAILED(link->QueryInterface(IID_IPersistFile, persist.Receive()))) return 1;
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, file, -1, wide, MAX_PATH);
    if (FAILED(persist->Load(wide, STGM_READ))) return 1;
    char target[MAX_PATH] = {}, arguments[MAX_PATH] = {}, description[MAX_PATH] = {}, icon[MAX_PATH] = {};
    int index = 0;
    link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    link->GetArguments(arguments, MAX_PATH);
    link->GetDescription(description, MAX_PATH);
    link->GetIconLocation(icon, MAX_PATH, &index);
    printf("target=%s\narguments=%s\ndescription=%s\nicon=%s\nindex=%d\n", target, arguments, description, icon, index);
    return 0;
}

int Secret(const char* name) {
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

int Run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "acl" && argc == 3) return Acl(argv[2]);
    if (command == "link" && argc == 3) return Link(argv[2]);
    if (command == "secret" && argc == 3) return Secret(argv[2]);
    if (command == "service" && argc == 2) return Service();
    fprintf(stderr, "usage: install_probe acl <folder> | link <file.lnk> | secret <name> | service\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CoInitialize(nullptr);
    CreateGlobalSettings();
    const int result = Run(argc, argv);
    FreeGlobalSettings();
    CoUninitialize();
    fflush(stdout);
    return result;
}
