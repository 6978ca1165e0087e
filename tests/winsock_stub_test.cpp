// The loader's failure paths and a cancel that comes too late, with a stand-in socket library
// (tests/winsock_stub.c) loaded in place of the real one.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "net/net_socket.h"
#include "net/resolve.h"
#include "net/winsock_loader.h"
#include "ui/application.h"
#include "tests/net_test_support.h"

namespace {

using namespace net_test;

bool Loaded() {
    return GetModuleHandleA("wsock32.dll") != nullptr;
}

std::string StubPath() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p = path;
    return p.substr(0, p.rfind('\\') + 1) + "wsock32.dll";
}

TEST(WinsockLoader, AFailedStartUnloadsSoTheNextUseTriesAgain) {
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

TEST(WinsockLoader, AMissingFunctionIsNamed) {
    EXPECT_EQ(Raised([] { LocalHostName(); }), "Procedure gethostname not found in wsock32.dll Error #127");
    EXPECT_NE(LoadWinsock("WSAGetLastError"), nullptr);
    UnloadWinsock();
}

TEST(WinsockLoader, ALibraryThatCannotBeLoaded) {
    std::string stub = StubPath(), aside = stub + ".aside";
    ASSERT_TRUE(MoveFileA(stub.c_str(), aside.c_str()));
    std::string text = Raised([] { LoadWinsock("socket"); });
    MoveFileA(aside.c_str(), stub.c_str());
    EXPECT_EQ(text, "Unable to load wsock32.dll Error #126");
    LoadWinsock("");
    EXPECT_TRUE(Loaded());
    UnloadWinsock();
}

TEST(CancelDnsLookup, TooLateIsDoneAndNeverRaised) {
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
