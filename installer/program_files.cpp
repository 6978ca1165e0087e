#include "installer/program_files.h"

#include <windows.h>
#include <sddl.h>

#include <memory>

#include "ui/system_error.h"
#include "ui/system_library.h"
#include "ui/unique_handle.h"

namespace {

// Full control for the system and the administrators, read and run for the users; nothing taken
// over from the folder above.
const char kProgramFolderAccess[] = "D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

using StringToDescriptor = BOOL(WINAPI*)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR*, PULONG);

// The security descriptor of kProgramFolderAccess, freed with LocalFree; none where the system
// cannot make one.
struct LocalFreeOwner {
    void operator()(void* memory) const { LocalFree(memory); }
};
using Descriptor = std::unique_ptr<void, LocalFreeOwner>;

Descriptor ProgramFolderDescriptor() {
    // Loaded when needed: the 95 family's advapi32 has no such function.
    static HMODULE advapi = ui::LoadSystemLibrary("advapi32.dll");
    auto convert = advapi ? reinterpret_cast<StringToDescriptor>(reinterpret_cast<void*>(
                                GetProcAddress(advapi, "ConvertStringSecurityDescriptorToSecurityDescriptorA")))
                          : nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!convert || !convert(kProgramFolderAccess, SDDL_REVISION_1, &descriptor, nullptr)) return {};
    return Descriptor(descriptor);
}

// `name` is the file as the user knows it, for the failure's text.
bool WriteWhole(const std::string& path, const std::string& bytes, const std::string& name, std::string& failure) {
    ui::UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file.Get()))
        return true;
    failure = name + " could not be written: " + ui::SystemErrorText(GetLastError());
    return false;
}

bool TakePlace(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
    // The 95 family moves only onto a free name.
    DeleteFileA(to.c_str());
    return MoveFileA(from.c_str(), to.c_str());
}

}  // namespace

std::optional<std::string> DataResource(const char* name) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, "DATA");
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return std::nullopt;
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

bool WriteProgramFile(const std::string& path, const std::string& bytes, std::string& failure) {
    const std::string fresh = path + ".new";
    if (!WriteWhole(fresh, bytes, path, failure)) {
        DeleteFileA(fresh.c_str());
        return false;
    }
    if (TakePlace(fresh, path)) return true;
    failure = path + " could not be replaced: " + ui::SystemErrorText(GetLastError());
    DeleteFileA(fresh.c_str());
    return false;
}

bool CreateProgramFolder(const std::string& folder, bool byAdministrator) {
    Descriptor descriptor = byAdministrator ? ProgramFolderDescriptor() : Descriptor();
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.get(), FALSE};
    return CreateDirectoryA(folder.c_str(), descriptor ? &attributes : nullptr);
}
