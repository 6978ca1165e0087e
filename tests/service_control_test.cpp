// Service control against Wine's real service control manager, with a small test service that
// takes its time to stop.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/service_control.h"
#include "engine/settings.h"
#include "engine_test_support.h"

namespace {

using test_support::ThisFolder;
using test_support::PumpUntil;

const char kTestKey[] = "Software\\Halvorn\\PellarServiceControlTest";

// The command line the service control manager has stored for the client's service.
std::string StoredCommandLine() {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = OpenServiceA(manager, ServiceName, SERVICE_QUERY_CONFIG);
    std::string command;
    DWORD size = 0;
    QueryServiceConfigA(service, nullptr, 0, &size);
    if (size) {
        std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.get());
        if (QueryServiceConfigA(service, config, size, &size)) {
            command = config->lpBinaryPathName;
            EXPECT_EQ(config->dwServiceType, 0x110u);
            EXPECT_EQ(config->dwStartType, static_cast<DWORD>(SERVICE_AUTO_START));
            EXPECT_EQ(config->dwErrorControl, static_cast<DWORD>(SERVICE_ERROR_IGNORE));
        }
    }
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return command;
}

// What a user who is no administrator may ask of the service manager and of a service.
const DWORD kUserManagerAccess =
    SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_QUERY_LOCK_STATUS | STANDARD_RIGHTS_READ;
const DWORD kUserServiceAccess = SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_ENUMERATE_DEPENDENTS |
                                 SERVICE_INTERROGATE | SERVICE_USER_DEFINED_CONTROL | READ_CONTROL;

// Openers put in between the settings store and the service manager while the object lives: they
// note the access each open asks for and, as for a user who is no administrator (Wine's user is
// one), refuse more than such a user gets.
class WatchedOpeners {
public:
    explicit WatchedOpeners(bool asStandardUser) {
        standardUser_ = asStandardUser;
        asked_.clear();
        ServiceOpenersForTests().Manager = &Manager;
        ServiceOpenersForTests().Service = &Service;
    }
    ~WatchedOpeners() { ServiceOpenersForTests() = ServiceOpeners(); }
    // Each open as "manager <access>" or "service <access>", in order.
    static std::vector<std::string> Asked() { return asked_; }
    static void Forget() { asked_.clear(); }

private:
    static SC_HANDLE WINAPI Manager(LPCSTR machine, LPCSTR database, DWORD access) {
        asked_.push_back("manager " + std::to_string(access));
        if (standardUser_ && (access & ~kUserManagerAccess)) return Refused();
        return OpenSCManagerA(machine, database, access);
    }
    static SC_HANDLE WINAPI Service(SC_HANDLE manager, LPCSTR name, DWORD access) {
        asked_.push_back("service " + std::to_string(access));
        if (standardUser_ && (access & ~kUserServiceAccess)) return Refused();
        return OpenServiceA(manager, name, access);
    }
    static SC_HANDLE Refused() {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    static inline bool standardUser_ = false;
    static inline std::vector<std::string> asked_;
};

std::string Manager(DWORD access) { return "manager " + std::to_string(access); }
std::string Service(DWORD access) { return "service " + std::to_string(access); }

class ServiceControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = std::make_unique<TGlobals>(HKEY_CURRENT_USER, kTestKey);
        Cleanup();
    }
    void TearDown() override {
        Cleanup();
        store_.reset();
        ui::Registry(HKEY_CURRENT_USER).DeleteKey(kTestKey);
    }
    // No test leaves the service behind: an automatic service would start at the next boot.
    void Cleanup() {
        if (store_->ServiceRunning()) {
            store_->StopService();
            store_->WaitServiceStopped(10000);
        }
        store_->RemoveService();
        PumpUntil([&] { return !store_->ServiceInstalled(); }, 10000);
    }
    std::string TestServiceCommand(int stopDelayMs) {
        return "\"" + ThisFolder() + "test_service.exe\" " + std::to_string(stopDelayMs);
    }

    std::unique_ptr<TGlobals> store_;
};

TEST_F(ServiceControlTest, NothingInstalledAnswersFalseEverywhere) {
    EXPECT_FALSE(store_->ServiceInstalled());
    EXPECT_FALSE(store_->ServiceRunning());
    EXPECT_FALSE(store_->StartService());
    EXPECT_FALSE(store_->StopService());
    EXPECT_FALSE(store_->RemoveService());
}

TEST_F(ServiceControlTest, DefaultCommandLineQuotesTheProgramPath) {
    ASSERT_TRUE(store_->InstallService(""));
    EXPECT_TRUE(store_->ServiceInstalled());
    EXPECT_FALSE(store_->ServiceRunning());
    EXPECT_EQ(StoredCommandLine(), "\"" + ProgramPath() + "\" -service");
}

TEST_F(ServiceControlTest, SecondInstallFailsAndChangesNothing) {
    ASSERT_TRUE(store_->InstallService(TestServiceCommand(0)));
    EXPECT_FALSE(store_->InstallService("\"C:\\elsewhere.exe\" -service"));
    EXPECT_EQ(StoredCommandLine(), TestServiceCommand(0));
}

TEST_F(ServiceControlTest, StartStopRemove) {
    ASSERT_TRUE(store_->InstallService(TestServiceCommand(0)));
    ASSERT_TRUE(store_->StartService());
    EXPECT_TRUE(PumpUntil([&] { return store_->ServiceRunning(); }, 10000));
    EXPECT_FALSE(store_->StartService()) << "a running service cannot start again";
    EXPECT_TRUE(store_->StopService());
    EXPECT_TRUE(store_->WaitServiceStopped(10000));
    EXPECT_FALSE(store_->ServiceRunning());
    EXPECT_TRUE(store_->RemoveService());
    EXPECT_TRUE(PumpUntil([&] { return !store_->ServiceInstalled(); }, 10000));
}

TEST_F(ServiceControlTest, StopReturnsWhileTheServiceIsStillStopping) {
    ASSERT_TRUE(store_->InstallService(TestServiceCommand(1500)));
    ASSERT_TRUE(store_->StartService());
    ASSERT_TRUE(PumpUntil([&] { return store_->ServiceRunning(); }, 10000));
    EXPECT_TRUE(store_->StopService());
    EXPECT_FALSE(store_->WaitServiceStopped(300)) << "still stopping; and the wait is bounded";
    EXPECT_TRUE(store_->WaitServiceStopped(10000));
}

TEST_F(ServiceControlTest, RestartWaitsForTheStopBeforeStarting) {
    ASSERT_TRUE(store_->InstallService(TestServiceCommand(1500)));
    ASSERT_TRUE(store_->StartService());
    ASSERT_TRUE(PumpUntil([&] { return store_->ServiceRunning(); }, 10000));
    // Started again at once, a service that is still stopping refuses; the restart waits for it.
    EXPECT_TRUE(store_->RestartService());
    EXPECT_TRUE(PumpUntil([&] { return store_->ServiceRunning(); }, 10000));
}

// Whether the service is there and running is asked with the least access that answers, so that a
// user who is no administrator gets a true answer; changing it keeps the access it needs.
TEST_F(ServiceControlTest, QuestionsNeedNoAdministrator) {
    ASSERT_TRUE(store_->InstallService(TestServiceCommand(0)));
    ASSERT_TRUE(store_->StartService());
    ASSERT_TRUE(PumpUntil([&] { return store_->ServiceRunning(); }, 10000));
    {
        WatchedOpeners user(true);
        EXPECT_TRUE(store_->ServiceInstalled());
        EXPECT_TRUE(store_->ServiceRunning());
        EXPECT_FALSE(store_->StopService()) << "a change still needs an administrator";
        EXPECT_FALSE(store_->RemoveService());
    }
    const std::vector<std::string> query = {Manager(SC_MANAGER_CONNECT), Service(SERVICE_QUERY_STATUS)};
    const std::vector<std::string> change = {Manager(SC_MANAGER_ALL_ACCESS), Service(SERVICE_ALL_ACCESS)};
    struct Case {
        const char* operation;
        std::function<void()> run;
        std::vector<std::string> asked;
    } cases[] = {
        {"ServiceInstalled", [&] { store_->ServiceInstalled(); }, query},
        {"ServiceRunning", [&] { store_->ServiceRunning(); }, query},
        {"WaitServiceStopped", [&] { store_->WaitServiceStopped(0); }, query},
        {"StartService", [&] { store_->StartService(); }, change},
        {"StopService", [&] { store_->StopService(); }, change},
        {"RemoveService", [&] { store_->RemoveService(); }, change},
        {"InstallService", [&] { store_->InstallService(TestServiceCommand(0)); }, {Manager(SC_MANAGER_CREATE_SERVICE)}},
    };
    WatchedOpeners administrator(false);
    for (const Case& c : cases) {
        WatchedOpeners::Forget();
        c.run();
        std::vector<std::string> asked = WatchedOpeners::Asked();
        // A wait asks as often as it looks; every look asks the same.
        if (std::string(c.operation) == "WaitServiceStopped") asked.resize(std::min<size_t>(asked.size(), 2));
        EXPECT_EQ(asked, c.asked) << c.operation;
    }
}

}  // namespace
