#pragma once
// The settings store of the client and the installer: one registry key, opened at start and kept
// open, in the local-machine hive for administrators and the current-user hive otherwise. Every
// setting is a getter and a setter over one value; most getters write the default when it is missing.
#include <windows.h>

#include <string>
#include <string_view>

#include "ui/registry.h"

extern const char VersionString[];  // "v2.1.3"
extern const char ServiceName[];    // the client's NT service
extern const char kSettingsKeyPath[];

class TGlobals {
public:
    // Opens kSettingsKeyPath under the hive that UserIsAdmin picks.
    TGlobals();
    // Opens another key under a given hive (tests and tools).
    TGlobals(HKEY root, const std::string& keyPath);
    ~TGlobals();
    TGlobals(const TGlobals&) = delete;
    TGlobals& operator=(const TGlobals&) = delete;

    const std::string KeyPath;
    // Shared by the whole program; whoever moves it to another root or key restores it before returning.
    ui::Registry Registry;

    // Whether a read writes the default when the value is missing.
    enum class Missing { Leave, StoreDefault };
    // Settings read by the store's one rule (ReadValueOr below); a number kept as text that is not
    // a positive number also reads as the default. Only a missing value is ever written, and only
    // with StoreDefault: a damaged one is left for the user's next change to replace.
    std::string ReadText(const std::string& name, const std::string& fallback, Missing missing = Missing::Leave);
    std::string ReadNumberText(const std::string& name, const std::string& fallback,
                               Missing missing = Missing::Leave);
    bool ReadFlag(const std::string& name, bool fallback, Missing missing = Missing::Leave);
    int ReadNumber(const std::string& name, int fallback, Missing missing = Missing::Leave);
    std::string ReadBytes(const std::string& name, const std::string& fallback);

    std::string GetUsername();
    void SetUsername(const std::string& value);
    std::string GetPassword();
    void SetPassword(const std::string& value);
    bool GetAltPort();
    void SetAltPort(bool value);
    bool GetUseProxy();
    void SetUseProxy(bool value);
    std::string GetProxyAddress();
    void SetProxyAddress(const std::string& value);
    std::string GetProxyPort();
    void SetProxyPort(const std::string& value);
    std::string GetProxyUsername();
    void SetProxyUsername(const std::string& value);
    std::string GetProxyPassword();
    void SetProxyPassword(const std::string& value);
    bool GetProxyAuth();
    void SetProxyAuth(bool value);

    // Where the update server and the service's web site live (deployment settings).
    std::string GetServerHost();
    void SetServerHost(const std::string& value);
    std::string GetWebHost();
    void SetWebHost(const std::string& value);
    // The scrambling key the update server expects; empty or missing means the built-in default.
    std::string GetRequestKey();

    // A stored secret (the account, proxy and tray passwords): protected with the machine's data
    // protection where the system has it, else (and as written by older versions) plain base64.
    std::string ReadSecret(const std::string& name);
    void WriteSecret(const std::string& name, const std::string& text);

    // Request encoding; ScrambleRequest uses the configured key.
    std::string EscapeUrlChars(std::string_view text) const;
    std::string XorWithKey(std::string_view text, std::string_view key) const;
    std::string ScrambleRequest(std::string_view url);
    std::string EncodeBase64Safe(std::string_view text) const;
    std::string DecodeBase64Safe(std::string_view text) const;
    int ParseReplyCode(std::string_view reply) const;

    static bool IsWinNT();

    // The client's NT service (ServiceName). Each operation opens the service control manager and
    // the service for its own call and answers only with the system's success.
    bool ServiceInstalled();
    // Creates the service: own process, interactive, automatic start, LocalSystem. An empty command
    // line means this program, quoted, with " -service".
    bool InstallService(const std::string& commandLine = "");
    bool RemoveService();
    bool StartService();
    // Asks the service to stop; does not wait for it.
    bool StopService();
    bool ServiceRunning();
    // The command line the service manager starts the service with; empty when there is none.
    std::string ServiceCommandLine();
    // Pumps messages until the service has stopped (or is gone), at most timeoutMs and no longer
    // than until the program is told to end; true when it has stopped.
    bool WaitServiceStopped(unsigned timeoutMs);
    // Stop, wait (bounded) until stopped, start: a service that is still stopping cannot start again.
    // A program told to end during the wait starts nothing (false).
    bool RestartService();

    // A path of the current user's shell folders ("Startup", "Programs"); empty when not set.
    std::string GetShellFolder(const std::string& name);
    // Writes a shortcut file (".lnk" is appended when missing); COM must be initialised.
    HRESULT CreateShortcut(const std::string& target, const std::string& linkFile, int iconIndex,
                           const std::string& iconFile, const std::string& arguments,
                           const std::string& description);
    // The "Orvane Pellar" shortcut in the Startup folder: made or deleted, and whether it exists.
    void SetRunAtStartup(bool on);
    bool RunsAtStartup();
    // Deletes every file of the folder, then the folder (which stays when it holds subfolders).
    void DeleteFolder(const std::string& folder);
};

// The store's one rule for reading a value, in the settings key or a key below it: a value that is
// missing, or stored with another registry type (or size) than the one asked for, reads as the
// fallback, so that no damaged value can stop the program.
std::string ReadTextOr(ui::Registry& key, const std::string& name, const std::string& fallback);
bool ReadFlagOr(ui::Registry& key, const std::string& name, bool fallback);
int ReadNumberOr(ui::Registry& key, const std::string& name, int fallback);
std::string ReadBytesOr(ui::Registry& key, const std::string& name, const std::string& fallback);

// The full path of the running executable.
std::string ProgramPath();

// The process-wide store, created before the update engine and freed after it.
extern TGlobals* GlobalSettings;
void CreateGlobalSettings();
void FreeGlobalSettings();

// True when the Administrators group is an enabled group of the caller's token.
bool UserIsAdmin();
// The test of UserIsAdmin over a token's groups: deny-only and disabled groups are no membership.
bool TokenGroupsHaveAdmins(const TOKEN_GROUPS& groups, PSID admins);

// True when the text is non-empty and every byte is a digit in the user's locale.
bool AllDigits(std::string_view text);
