// Service control against Wine's real service control manager, with a small test service that
// takes its time to stop.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    DWORD before = GetTickCount();
    EXPECT_TRUE(store_->StopService());
    EXPECT_LT(GetTickCount() - before, 1000u);
    EXPECT_FALSE(store_->WaitServiceStopped(300)) << "the wait is bounded";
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

}  // namespace
