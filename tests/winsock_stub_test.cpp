// The loader's failure paths and a cancel that comes too late, with a stand-in socket library
// (tests/winsock_stub.c) loaded in place of the real one; and that a socket library planted beside
// the program is never loaded.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/ascii_text.h"
#include "net/net_socket.h"
#include "net/resolve.h"
#include "net/winsock_loader.h"
#include "ui/application.h"
#include "ui/system_library.h"
#include "tests/net_test_support.h"

namespace {

using namespace net_test;

bool Loaded() {
    return GetModuleHandleA("wsock32.dll") != nullptr;
}

std::string FolderOf(HMODULE module) {
    char path[MAX_PATH];
    GetModuleFileNameA(module, path, MAX_PATH);
    std::string p = path;
    return p.substr(0, p.rfind('\\'));
}

// The stand-in sits beside this program.
std::string StubPath() {
    return FolderOf(nullptr) + "\\wsock32.dll";
}

// The loader takes its library from the system folder; here that is the stand-in's folder.
class WinsockLoader : public ::testing::Test {
protected:
    void SetUp() override { ui::SetSystemLibraryFolderForTests(FolderOf(nullptr)); }
    void TearDown() override {
        UnloadWinsock();
        ui::SetSystemLibraryFolderForTests("");
    }
};
class CancelDnsLookup : public WinsockLoader {};

TEST_F(WinsockLoader, ALibraryBesideTheProgramIsNotLoaded) {
    ui::SetSystemLibraryFolderForTests("");
    LoadWinsock("");
    const std::string folder = FolderOf(GetModuleHandleA("wsock32.dll"));
    // The stand-in beside this program knows no address at all; the system's library does.
    EXPECT_EQ(WinsockInetAddr("127.0.0.1"), 0x0100007Ful);
    EXPECT_TRUE(SameText(folder, ui::SystemLibraryFolder())) << folder;
}

TEST_F(WinsockLoader, AFailedStartUnloadsSoTheNextUseTriesAgain) {
    SetEnvironmentVariableA("PELLAR_STUB_FAIL_STARTUP", "1");
    EXPECT_EQ(Raised([] { LoadWinsock(""); }), "wsock32.dll: WSAStartup error #10091");
    EXPECT_FALSE(Loaded());
    EXPECT_FALSE(WinsockLoaded());
    // The same through a socket's first library call.
    {
        TNetSocket s;
        EXPECT_EQ(Raised([&] { s.SetLocalAddr("127.0.0.1"); }), "wsock32.dll: WSAStartup error #10091");
    }
    SetEnvironmentVariableA("PELLAR_STUB_FAIL_STARTUP", nullptr);
    EXPECT_EQ(LoadWinsock(""), nullptr);
    EXPECT_TRUE(Loaded());
    UnloadWinsock();
    EXPECT_FALSE(Loaded());
}

TEST_F(WinsockLoader, AMissingFunctionIsNamed) {
    EXPECT_EQ(Raised([] { LocalHostName(); }), "Procedure gethostname not found in wsock32.dll Error #127");
    EXPECT_NE(LoadWinsock("WSAGetLastError"), nullptr);
    UnloadWinsock();
}

TEST_F(WinsockLoader, ALibraryThatCannotBeLoaded) {
    std::string stub = StubPath(), aside = stub + ".aside";
    ASSERT_TRUE(MoveFileA(stub.c_str(), aside.c_str()));
    std::string text = Raised([] { LoadWinsock("socket"); });
    MoveFileA(aside.c_str(), stub.c_str());
    EXPECT_EQ(text, "Unable to load wsock32.dll Error #126");
    LoadWinsock("");
    EXPECT_TRUE(Loaded());
    UnloadWinsock();
}

TEST_F(CancelDnsLookup, TooLateIsDoneAndNeverRaised) {
    TNetSocket s;
    std::vector<int> done;
    s.OnDnsLookupDone = [&](TCustomNetSocket&, uint16_t e) { done.push_back(e); };
    s.DnsLookup("somewhere");
    EXPECT_NO_THROW(s.Abort());
    EXPECT_EQ(done, std::vector<int>{10004});
    s.DnsLookup("somewhere");
    EXPECT_NO_THROW(s.CancelDnsLookup());
    EXPECT_EQ(done, (std::vector<int>{10004, 10004}));
    // The reply that was already on its way is not taken for anything.
    PostMessageA(s.Handle(), WM_SOCKET_HOST_RESOLVED, 0x77, 0);
    ui::Application::Get().ProcessMessages();
    EXPECT_EQ(done.size(), 2u);
}

}  // namespace
