/*
 * Wraps the system's data protection calls, loaded at run time from crypt32.dll. Api() builds the
 * CryptApi once, and Transform checks both entry points, makes the call with no prompt and machine
 * scope, copies the output, then wipes and frees the system's buffer. The three public functions
 * are thin wrappers that report a missing library the same way as a failed call.
 */
#include "engine/secret_store.h"

#include <windows.h>
#include <wincrypt.h>

#include "ui/system_library.h"
#include "ui/unique_handle.h"

namespace {

using ProtectFn = BOOL(WINAPI*)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB*);
using UnprotectFn = BOOL(WINAPI*)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD,
                                  DATA_BLOB*);

// The data protection library, loaded once from the system folder and kept for the rest of the run.
struct CryptApi {
    CryptApi() : library(ui::LoadSystemLibrary("crypt32.dll")) {
        if (!library) return;
        // Either entry point may be missing; Transform and CanProtectSecrets need both.
        protect = reinterpret_cast<ProtectFn>(reinterpret_cast<void*>(GetProcAddress(library.Get(), "CryptProtectData")));
        unprotect =
            reinterpret_cast<UnprotectFn>(reinterpret_cast<void*>(GetProcAddress(library.Get(), "CryptUnprotectData")));
    }
    ui::UniqueModule library;
    ProtectFn protect = nullptr;
    UnprotectFn unprotect = nullptr;
};

const CryptApi& Api() {
    // A function-local static: the library is loaded on first use and initialised once even with
    // several threads.
    static const CryptApi api;
    return api;
}

// No prompt may appear, which a service could not answer, and machine scope lets any account on
// the machine open the blob.
const DWORD kFlags = CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE;

std::optional<std::string> Transform(bool protect, const std::string& bytes) {
    const CryptApi& api = Api();
    if (!api.protect || !api.unprotect) return std::nullopt;
    // The input blob points straight at the string's bytes; no copy is made.
    DATA_BLOB in{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
    DATA_BLOB out{};
    // Protection passes an empty description, and unprotection asks for none back.
    BOOL ok = protect ? api.protect(&in, L"", nullptr, nullptr, nullptr, kFlags, &out)
                      : api.unprotect(&in, nullptr, nullptr, nullptr, nullptr, kFlags, &out);
    if (!ok) return std::nullopt;
    std::string result(reinterpret_cast<const char*>(out.pbData), out.cbData);
    // Wiped before it is freed, because after unprotection the buffer holds the plain secret.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}

}  // namespace

bool CanProtectSecrets() { return Api().protect && Api().unprotect; }

std::optional<std::string> ProtectSecret(const std::string& bytes) { return Transform(true, bytes); }

std::optional<std::string> UnprotectSecret(const std::string& blob) { return Transform(false, blob); }
