// The settings store against the Wine prefix's real registry, in a test key of its own.
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/request_codec.h"

using namespace std::string_literals;

namespace {

// A key of its own, so tests never touch the store's normal settings. Wipe deletes it before and
// after each test.
const char kTestKey[] = "Software\\Halvorn\\PellarSettingsTest";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The key is wiped before the store is built, so every getter starts from an absent value.
        Wipe();
        store_ = std::make_unique<TGlobals>(HKEY_CURRENT_USER, kTestKey);
    }
    void TearDown() override {
        store_.reset();
        Wipe();
    }
    static void Wipe() {
        ui::Registry r(HKEY_CURRENT_USER);
        r.DeleteKey(kTestKey);
    }
    // A second, independent view of the key, so that checks do not go through the store.
    std::string Raw(const std::string& name) {
        ui::Registry r(HKEY_CURRENT_USER);
        r.OpenKey(kTestKey, false);
        return r.ReadString(name);
    }
    bool Exists(const std::string& name) {
        ui::Registry r(HKEY_CURRENT_USER);
        r.OpenKey(kTestKey, false);
        return r.ValueExists(name);
    }
    DWORD Type(const std::string& name) {
        ui::Registry r(HKEY_CURRENT_USER);
        r.OpenKey(kTestKey, false);
        return r.DataType(name);
    }

    std::unique_ptr<TGlobals> store_;
};

// The getters differ on a fresh key. ProxyPort writes its default "8080". Username and Password
// return empty without creating a value. The three flags are written as REG_DWORD. The proxy
// address, username and password are written as empty values.
TEST_F(SettingsTest, FreshKeyGettersReturnAndWriteTheirDefaults) {
    EXPECT_EQ(store_->GetProxyPort(), "8080");
    EXPECT_EQ(Raw("ProxyPort"), "8080");
    EXPECT_EQ(store_->GetUsername(), "");
    EXPECT_FALSE(Exists("Username"));
    EXPECT_EQ(store_->GetPassword(), "");
    EXPECT_FALSE(Exists("Password"));

    struct BoolSetting {
        const char* name;
        bool (TGlobals::*get)();
    };
    // Member-function pointers let one loop check each flag's default and its stored type.
    for (auto s : {BoolSetting{"AltPort", &TGlobals::GetAltPort}, BoolSetting{"UseProxy", &TGlobals::GetUseProxy},
                   BoolSetting{"ProxyAuth", &TGlobals::GetProxyAuth}}) {
        EXPECT_FALSE((store_.get()->*s.get)()) << s.name;
        EXPECT_EQ(Type(s.name), static_cast<DWORD>(REG_DWORD)) << s.name;
    }
    EXPECT_EQ(store_->GetProxyAddress(), "");
    EXPECT_TRUE(Exists("ProxyAddress"));
    EXPECT_EQ(store_->GetProxyUsername(), "");
    EXPECT_TRUE(Exists("ProxyUsername"));
    EXPECT_EQ(store_->GetProxyPassword(), "");
    EXPECT_EQ(Raw("ProxyPassword"), "");
}

TEST_F(SettingsTest, SettersRoundTrip) {
    store_->SetAltPort(true);
    store_->SetUseProxy(true);
    store_->SetProxyAuth(true);
    store_->SetProxyAddress("127.0.0.1");
    store_->SetProxyPort("3128");
    store_->SetProxyUsername("proxy user");
    // A second store on the same key proves the values reached the registry, not only the first
    // object.
    TGlobals again(HKEY_CURRENT_USER, kTestKey);
    EXPECT_TRUE(again.GetAltPort());
    EXPECT_TRUE(again.GetUseProxy());
    EXPECT_TRUE(again.GetProxyAuth());
    EXPECT_EQ(again.GetProxyAddress(), "127.0.0.1");
    EXPECT_EQ(again.GetProxyPort(), "3128");
    EXPECT_EQ(again.GetProxyUsername(), "proxy user");
}

TEST_F(SettingsTest, ChangingTheUserClearsTheCheckedRows) {
    // Setting the same name again leaves the Checked list alone. Any different name, even one
    // differing only in case, empties it.
    store_->SetUsername("ann@example.org");
    store_->Registry.WriteString("Checked", "home|");
    store_->SetUsername("ann@example.org");
    EXPECT_EQ(Raw("Checked"), "home|");
    store_->SetUsername("Ann@example.org");  // a change of case is another name
    EXPECT_EQ(Raw("Username"), "Ann@example.org");
    EXPECT_EQ(Raw("Checked"), "");
}

// For each password setting, the stored text contains neither the secret nor its plain base64 form
// and starts with "dp1:". A newly built store still reads the secret back.
TEST_F(SettingsTest, PasswordsAreStoredProtectedAndReadBack) {
    for (const char* name : {"Password", "ProxyPassword"}) {
        const std::string secret = "s3cr&t p=ss";
        if (std::string(name) == "Password")
            store_->SetPassword(secret);
        else
            store_->SetProxyPassword(secret);
        std::string stored = Raw(name);
        EXPECT_EQ(stored.find(secret), std::string::npos) << name;
        EXPECT_EQ(stored.find(EncodeBase64Safe(secret)), std::string::npos) << name;
        EXPECT_EQ(stored.rfind("dp1:", 0), 0u) << name;
        TGlobals again(HKEY_CURRENT_USER, kTestKey);
        EXPECT_EQ(name == "Password"s ? again.GetPassword() : again.GetProxyPassword(), secret) << name;
    }
}

TEST_F(SettingsTest, OldPlainBase64PasswordsStillRead) {
    // A value without the "dp1:" prefix is read as plain base64.
    store_->Registry.WriteString("Password", EncodeBase64Safe("old pass"));
    EXPECT_EQ(store_->GetPassword(), "old pass");
    // Decoded bytes are cut at their first zero byte.
    store_->Registry.WriteString("Password", EncodeBase64Safe("abc\0def"s));
    EXPECT_EQ(store_->GetPassword(), "abc");
    // The next write stores the protected form.
    store_->SetPassword("new pass");
    EXPECT_EQ(Raw("Password").rfind("dp1:", 0), 0u);
    EXPECT_EQ(store_->GetPassword(), "new pass");
}

TEST_F(SettingsTest, DamagedProtectedPasswordReadsEmpty) {
    // The prefix followed by data that cannot be unprotected, or that is not valid base64, reads
    // as empty instead of failing.
    store_->Registry.WriteString("Password", "dp1:" + EncodeBase64Safe("not a protected blob"));
    EXPECT_EQ(store_->GetPassword(), "");
    store_->Registry.WriteString("Password", "dp1:###");
    EXPECT_EQ(store_->GetPassword(), "");
}

TEST_F(SettingsTest, EmptyPasswordIsStoredEmpty) {
    // An empty password is stored as an empty string, not in the prefixed form.
    store_->SetPassword("");
    EXPECT_EQ(Raw("Password"), "");
    EXPECT_EQ(store_->GetPassword(), "");
}

// A value stored as another registry type (by hand, or by another program) reads as the setting's
// default, as does a port that is no number; nothing raises, and the stored value stays as it was.
TEST_F(SettingsTest, DamagedValuesReadAsTheirDefaults) {
    // Builds the four raw bytes of a DWORD in memory order, to be written as REG_DWORD data.
    auto dword = [](DWORD value) { return std::string(reinterpret_cast<const char*>(&value), sizeof(value)); };
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
        std::function<std::string(TGlobals&)> read;
        std::string expected;
    };
    // flag and text wrap getters as string-returning readers so every case fits one table. A flag
    // reads as "true" or "false".
    auto flag = [](bool (TGlobals::*get)()) {
        return [get](TGlobals& store) { return std::string((store.*get)() ? "true" : "false"); };
    };
    auto text = [](std::string (TGlobals::*get)()) { return [get](TGlobals& store) { return (store.*get)(); }; };
    // The default host is taken before any case writes ServerHost, so the ServerHost case can
    // compare against it.
    const std::string defaultHost = store_->GetServerHost();
    const Case cases[] = {
        {"Username", REG_DWORD, dword(7), text(&TGlobals::GetUsername), ""},
        {"Password", REG_DWORD, dword(7), text(&TGlobals::GetPassword), ""},
        {"AltPort", REG_SZ, "1", flag(&TGlobals::GetAltPort), "false"},
        {"AltPort", REG_DWORD, "\1\0", flag(&TGlobals::GetAltPort), "false"},  // a DWORD of two bytes
        {"UseProxy", REG_BINARY, "\1", flag(&TGlobals::GetUseProxy), "false"},
        {"ProxyAddress", REG_DWORD, dword(1), text(&TGlobals::GetProxyAddress), ""},
        {"ProxyPort", REG_DWORD, dword(3128), text(&TGlobals::GetProxyPort), "8080"},
        {"ProxyPort", REG_SZ, "abc", text(&TGlobals::GetProxyPort), "8080"},
        {"ProxyPort", REG_SZ, "0", text(&TGlobals::GetProxyPort), "8080"},
        {"ProxyUsername", REG_BINARY, "u", text(&TGlobals::GetProxyUsername), ""},
        {"ProxyPassword", REG_DWORD, dword(1), text(&TGlobals::GetProxyPassword), ""},
        {"ProxyAuth", REG_SZ, "yes", flag(&TGlobals::GetProxyAuth), "false"},
        {"ServerHost", REG_DWORD, dword(1), text(&TGlobals::GetServerHost), defaultHost},
        {"RequestKey", REG_DWORD, dword(1), [](TGlobals& store) { return store.ScrambleRequest("x?y"); },
         ScrambleRequest("x?y", kDefaultRequestKey)},
    };
    // Each case writes raw data straight through RegSetValueExA and reads it through the store. It
    // then checks the stored type is unchanged, proving the getter did not overwrite the value,
    // and deletes the value before the next case.
    for (const Case& c : cases) {
        std::string label = std::string(c.name) + " as type " + std::to_string(c.type);
        ASSERT_EQ(RegSetValueExA(store_->Registry.CurrentKey(), c.name, 0, c.type,
                                 reinterpret_cast<const BYTE*>(c.data.data()), static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
        std::string got;
        EXPECT_NO_THROW(got = c.read(*store_)) << label;
        EXPECT_EQ(got, c.expected) << label;
        EXPECT_EQ(Type(c.name), c.type) << label << ": left as it was";
        store_->Registry.DeleteValue(c.name);
    }
}

TEST_F(SettingsTest, ServerHostsAndRequestKeyAreSettings) {
    EXPECT_FALSE(store_->GetServerHost().empty());
    EXPECT_FALSE(store_->GetWebHost().empty());
    EXPECT_EQ(store_->GetRequestKey(), kDefaultRequestKey);
    store_->SetServerHost("127.0.0.1");
    store_->SetWebHost("127.0.0.2");
    EXPECT_EQ(store_->GetServerHost(), "127.0.0.1");
    EXPECT_EQ(store_->GetWebHost(), "127.0.0.2");

    const std::string url = "http://127.0.0.1:8245/pellarupdate.php?username=u&pass=p&h[]=a.org";
    // The store's ScrambleRequest must match the free function given the stored RequestKey, or the
    // built-in key when none is set.
    EXPECT_EQ(store_->ScrambleRequest(url), ScrambleRequest(url, kDefaultRequestKey));
    store_->Registry.WriteString("RequestKey", "other-key");
    EXPECT_EQ(store_->ScrambleRequest(url), ScrambleRequest(url, "other-key"));
    store_->Registry.WriteString("RequestKey", "");  // empty falls back to the built-in key
    EXPECT_EQ(store_->ScrambleRequest(url), ScrambleRequest(url, kDefaultRequestKey));
}

TEST_F(SettingsTest, HivesKeepSeparateSettings) {
    // A store on the machine hive at the same path. Its key is closed before the test deletes that
    // key.
    TGlobals machine(HKEY_LOCAL_MACHINE, kTestKey);
    machine.SetProxyPort("1111");
    store_->SetProxyPort("2222");
    EXPECT_EQ(machine.GetProxyPort(), "1111");
    EXPECT_EQ(store_->GetProxyPort(), "2222");
    machine.Registry.CloseKey();
    ui::Registry r(HKEY_LOCAL_MACHINE);
    r.DeleteKey(kTestKey);
}

// A default-built store chooses its hive from UserIsAdmin. Wine's user counts as an administrator,
// so the store opens HKEY_LOCAL_MACHINE at its fixed default path.
TEST(UserIsAdmin, WineUserIsAnAdministratorAndGetsTheMachineHive) {
    EXPECT_TRUE(UserIsAdmin());
    TGlobals store;
    EXPECT_EQ(store.Registry.RootKey(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(store.Registry.CurrentPath(), "Software\\Halvorn\\Pellar");
}

// The group list is built by hand, one group per case. Administrators counts only when enabled and
// not deny-only, even if it is also marked enabled. A disabled Administrators group does not
// count, and neither does an enabled Users group.
TEST(UserIsAdmin, OnlyAnEnabledAdministratorsGroupCounts) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr, users = nullptr;
    // These are the built-in Administrators and Users group SIDs. Both are freed at the end of the
    // test.
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                         0, 0, &admins));
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0,
                                         0, 0, &users));
    struct Case {
        PSID sid;
        DWORD attributes;
        bool admin;
    };
    const Case cases[] = {
        {admins, SE_GROUP_ENABLED | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_MANDATORY, true},
        {admins, SE_GROUP_USE_FOR_DENY_ONLY, false},
        {admins, SE_GROUP_ENABLED | SE_GROUP_USE_FOR_DENY_ONLY, false},
        {admins, 0, false},
        {users, SE_GROUP_ENABLED, false},
    };
    for (const auto& c : cases) {
        TOKEN_GROUPS groups{};
        groups.GroupCount = 1;
        groups.Groups[0].Sid = c.sid;
        groups.Groups[0].Attributes = c.attributes;
        EXPECT_EQ(TokenGroupsHaveAdmins(groups, admins), c.admin) << c.attributes;
    }
    FreeSid(admins);
    FreeSid(users);
}

// An empty string is false and leading zeros are fine. A trailing space or a minus sign makes the
// result false.
TEST(AllDigits, UsesTheLocaleDigitTest) {
    EXPECT_FALSE(AllDigits(""));
    EXPECT_TRUE(AllDigits("07"));
    EXPECT_FALSE(AllDigits("7 "));
    EXPECT_FALSE(AllDigits("-1"));
    EXPECT_TRUE(AllDigits("0123456789"));
}

// The NT family check must hold under Wine.
TEST(IsWinNT, WineReportsTheNtFamily) { EXPECT_TRUE(TGlobals::IsWinNT()); }

}  // namespace
