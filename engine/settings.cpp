/*
 * Keeps the program's settings in one registry key and gives typed getters and setters over it,
 * plus the process-wide GlobalSettings instance. Reads go through ReadValueOr, which gives the
 * fallback when a value is missing or has another type; Missing::StoreDefault first writes the
 * fallback so the key lists the option. Secrets pass through WriteSecret and ReadSecret: protected
 * by the system and marked with a prefix when possible, plain base64 otherwise. The codec members
 * forward to the free functions, UserIsAdmin picks the hive of the default constructor, and
 * AllDigits classifies bytes by the user's locale.
 */
#include "engine/settings.h"

#include <array>
#include <memory>
#include <system_error>

#include "engine/intervals.h"
#include "engine/request_codec.h"
#include "engine/secret_store.h"
#include "ui/unique_handle.h"

const char VersionString[] = "v2.1.3";
const char ServiceName[] = "OrvanePellarService";
const char kSettingsKeyPath[] = "Software\\Halvorn\\Pellar";

// Null until CreateGlobalSettings runs and again after FreeGlobalSettings.
TGlobals* GlobalSettings = nullptr;

namespace {

const char kDefaultServerHost[] = "update.orvane.net";
const char kDefaultWebHost[] = "www.orvane.net";
// Tells a protected secret from the plain base64 of older versions (base64 has no ":").
const char kProtectedMarker[] = "dp1:";

// Administrators keep the settings in the machine hive, other users in their own.
HKEY HiveForCurrentUser() { return UserIsAdmin() ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// A decoded secret ends at its first zero byte; anything after it is dropped.
std::string CutAtZero(std::string text) {
    size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

// GetLastError is read inside the throw, so this must be called straight after the failing call.
[[noreturn]] void RaiseLastError(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

}  // namespace

TGlobals::TGlobals() : TGlobals(HiveForCurrentUser(), kSettingsKeyPath) {}

TGlobals::TGlobals(HKEY root, const std::string& keyPath) : KeyPath(keyPath), Registry(root) {
    Registry.LazyWrite = false;
    // A key that cannot be opened is not reported here: reads then give defaults, writes raise.
    Registry.OpenKey(KeyPath, true);
}

TGlobals::~TGlobals() { Registry.CloseKey(); }

namespace {

// Only RegistryError gives the fallback; any other exception from the read passes through.
template <class Value, class Read>
Value ReadValueOr(ui::Registry& key, const std::string& name, const Value& fallback, Read read) {
    if (!key.ValueExists(name)) return fallback;
    try {
        return read();
    } catch (const ui::RegistryError&) {
        // Another type than this setting's: a value written by hand or by something else.
        return fallback;
    }
}

}  // namespace

std::string ReadTextOr(ui::Registry& key, const std::string& name, const std::string& fallback) {
    return ReadValueOr(key, name, fallback, [&] { return key.ReadString(name); });
}

bool ReadFlagOr(ui::Registry& key, const std::string& name, bool fallback) {
    return ReadValueOr(key, name, fallback, [&] { return key.ReadBool(name); });
}

int ReadNumberOr(ui::Registry& key, const std::string& name, int fallback) {
    return ReadValueOr(key, name, fallback, [&] { return key.ReadInteger(name); });
}

std::string ReadBytesOr(ui::Registry& key, const std::string& name, const std::string& fallback) {
    return ReadValueOr(key, name, fallback, [&] { return key.ReadBinaryData(name); });
}

std::string TGlobals::ReadText(const std::string& name, const std::string& fallback, Missing missing) {
    // A missing value is written as text with the fallback first, so the read below returns that
    // fallback.
    if (missing == Missing::StoreDefault && !Registry.ValueExists(name)) Registry.WriteString(name, fallback);
    return ReadTextOr(Registry, name, fallback);
}

std::string TGlobals::ReadNumberText(const std::string& name, const std::string& fallback, Missing missing) {
    std::string text = ReadText(name, fallback, missing);
    // A text that PositiveNumber rejects gives the fallback; the stored text itself is left as it
    // is.
    return PositiveNumber(text) ? text : fallback;
}

bool TGlobals::ReadFlag(const std::string& name, bool fallback, Missing missing) {
    if (missing == Missing::StoreDefault && !Registry.ValueExists(name)) Registry.WriteBool(name, fallback);
    return ReadFlagOr(Registry, name, fallback);
}

int TGlobals::ReadNumber(const std::string& name, int fallback, Missing missing) {
    if (missing == Missing::StoreDefault && !Registry.ValueExists(name)) Registry.WriteInteger(name, fallback);
    return ReadNumberOr(Registry, name, fallback);
}

// Bytes have no StoreDefault mode: a missing value just gives the fallback.
std::string TGlobals::ReadBytes(const std::string& name, const std::string& fallback) {
    return ReadBytesOr(Registry, name, fallback);
}

std::string TGlobals::GetUsername() { return ReadText("Username", ""); }

void TGlobals::SetUsername(const std::string& value) {
    // Setting the same name writes nothing, so the checked rows survive.
    if (GetUsername() == value) return;
    Registry.WriteString("Username", value);
    // The checked rows belong to the old account.
    Registry.WriteString("Checked", "");
}

std::string TGlobals::GetPassword() { return ReadSecret("Password"); }
void TGlobals::SetPassword(const std::string& value) { WriteSecret("Password", value); }

bool TGlobals::GetAltPort() { return ReadFlag("AltPort", false, Missing::StoreDefault); }
void TGlobals::SetAltPort(bool value) { Registry.WriteBool("AltPort", value); }

bool TGlobals::GetUseProxy() { return ReadFlag("UseProxy", false, Missing::StoreDefault); }
void TGlobals::SetUseProxy(bool value) { Registry.WriteBool("UseProxy", value); }

std::string TGlobals::GetProxyAddress() { return ReadText("ProxyAddress", "", Missing::StoreDefault); }
void TGlobals::SetProxyAddress(const std::string& value) { Registry.WriteString("ProxyAddress", value); }

std::string TGlobals::GetProxyPort() { return ReadNumberText("ProxyPort", "8080", Missing::StoreDefault); }
void TGlobals::SetProxyPort(const std::string& value) { Registry.WriteString("ProxyPort", value); }

std::string TGlobals::GetProxyUsername() { return ReadText("ProxyUsername", "", Missing::StoreDefault); }
void TGlobals::SetProxyUsername(const std::string& value) { Registry.WriteString("ProxyUsername", value); }

std::string TGlobals::GetProxyPassword() {
    // Called only to create an empty value when none exists; its result is dropped and ReadSecret
    // reads the same value.
    ReadText("ProxyPassword", "", Missing::StoreDefault);
    return ReadSecret("ProxyPassword");
}
void TGlobals::SetProxyPassword(const std::string& value) { WriteSecret("ProxyPassword", value); }

bool TGlobals::GetProxyAuth() { return ReadFlag("ProxyAuth", false, Missing::StoreDefault); }
void TGlobals::SetProxyAuth(bool value) { Registry.WriteBool("ProxyAuth", value); }

std::string TGlobals::GetServerHost() {
    std::string host = ReadText("ServerHost", "");
    // A missing or empty value both give the built-in host; the same holds for the web host and
    // the request key below.
    return host.empty() ? kDefaultServerHost : host;
}
void TGlobals::SetServerHost(const std::string& value) { Registry.WriteString("ServerHost", value); }

std::string TGlobals::GetWebHost() {
    std::string host = ReadText("WebHost", "");
    return host.empty() ? kDefaultWebHost : host;
}
void TGlobals::SetWebHost(const std::string& value) { Registry.WriteString("WebHost", value); }

std::string TGlobals::GetRequestKey() {
    std::string key = ReadText("RequestKey", "");
    return key.empty() ? kDefaultRequestKey : key;
}

std::string TGlobals::ReadSecret(const std::string& name) {
    std::string stored = ReadText(name, "");
    // Compares the first 4 bytes, as sizeof counts the terminator; "dp1:QUJD" decodes "QUJD" and
    // then unprotects it, and a shorter text never matches.
    if (stored.compare(0, sizeof(kProtectedMarker) - 1, kProtectedMarker) == 0) {
        std::optional<std::string> bytes = UnprotectSecret(DecodeBase64Safe(stored.substr(sizeof(kProtectedMarker) - 1)));
        // A blob that cannot be opened gives an empty secret, never the blob itself.
        return bytes ? CutAtZero(*bytes) : std::string();
    }
    // Unmarked text is plain base64, from older versions or from a write made without protection.
    return CutAtZero(DecodeBase64Safe(stored));
}

void TGlobals::WriteSecret(const std::string& name, const std::string& text) {
    // An empty text is never protected and is stored as plain base64.
    if (!text.empty()) {
        // When protection is unavailable or fails, the code falls through to plain base64.
        if (std::optional<std::string> blob = ProtectSecret(text)) {
            Registry.WriteString(name, kProtectedMarker + EncodeBase64Safe(*blob));
            return;
        }
    }
    Registry.WriteString(name, EncodeBase64Safe(text));
}

std::string TGlobals::EscapeUrlChars(std::string_view text) const { return ::EscapeUrlChars(text); }

std::string TGlobals::XorWithKey(std::string_view text, std::string_view key) const {
    return ::XorWithKey(text, key);
}

// The key is read on each call, so a changed RequestKey applies to the next request.
std::string TGlobals::ScrambleRequest(std::string_view url) { return ::ScrambleRequest(url, GetRequestKey()); }

std::string TGlobals::EncodeBase64Safe(std::string_view text) const { return ::EncodeBase64Safe(text); }

std::string TGlobals::DecodeBase64Safe(std::string_view text) const { return ::DecodeBase64Safe(text); }

int TGlobals::ParseReplyCode(std::string_view reply) const { return ::ParseReplyCode(reply); }

bool TGlobals::IsWinNT() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // False on the 95 family and also when GetVersionExA fails.
    return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::string ProgramPath() {
    char path[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // Built from the returned length, not from a search for the terminator.
    return std::string(path, length);
}

void CreateGlobalSettings() {
    // A second call keeps the existing instance.
    if (!GlobalSettings) GlobalSettings = new TGlobals();
}

void FreeGlobalSettings() {
    delete GlobalSettings;
    // Reset so that a later CreateGlobalSettings builds a new instance.
    GlobalSettings = nullptr;
}

// Only the first Administrators entry decides, and it must be enabled and not deny-only: a
// filtered token listing it as deny-only gives false.
bool TokenGroupsHaveAdmins(const TOKEN_GROUPS& groups, PSID admins) {
    for (DWORD i = 0; i < groups.GroupCount; ++i) {
        const SID_AND_ATTRIBUTES& group = groups.Groups[i];
        if (!EqualSid(group.Sid, admins)) continue;
        return (group.Attributes & SE_GROUP_ENABLED) && !(group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY);
    }
    return false;
}

bool UserIsAdmin() {
    ui::UniqueKernelObject token;
    // An impersonation token comes first; ERROR_NO_TOKEN means the thread has none and the process
    // token is used, while any other failure counts as not an administrator.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Receive())) {
        if (GetLastError() != ERROR_NO_TOKEN) return false;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return false;
    }

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    // From here on a failure throws std::system_error instead of returning false.
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                  0, 0, 0, &admins))
        RaiseLastError("UserIsAdmin");
    // The SID is freed on every path, including the throws below.
    std::unique_ptr<void, decltype(&FreeSid)> adminsOwner(admins, &FreeSid);

    DWORD size = 0;
    // The first call only asks for the size, so its success or any error other than a short buffer
    // is a failure.
    if (GetTokenInformation(token.Get(), TokenGroups, nullptr, 0, &size) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        RaiseLastError("UserIsAdmin");
    std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
    if (!GetTokenInformation(token.Get(), TokenGroups, buffer.get(), size, &size)) RaiseLastError("UserIsAdmin");
    return TokenGroupsHaveAdmins(*reinterpret_cast<const TOKEN_GROUPS*>(buffer.get()), admins);
}

namespace {

// CT_CTYPE1 flags of every byte in the user's locale, filled once.
const std::array<WORD, 256>& CharClasses() {
    // Filled on first use; a locale change after that is not seen.
    static const std::array<WORD, 256> table = [] {
        std::array<WORD, 256> t{};
        for (int c = 0; c < 256; ++c) {
            char ch = static_cast<char>(c);
            // Classified one byte at a time, so each byte gets its own class.
            GetStringTypeExA(LOCALE_USER_DEFAULT, CT_CTYPE1, &ch, 1, &t[c]);
        }
        return t;
    }();
    return table;
}

}  // namespace

// Empty text is false; "8080" is true and "80a" is false, with digits judged by the user's locale.
bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    const auto& classes = CharClasses();
    for (char c : text)
        if (!(classes[static_cast<unsigned char>(c)] & C1_DIGIT)) return false;
    return true;
}
