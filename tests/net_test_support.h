#pragma once
// What the socket and HTTP client tests share: waiting on the message loop, reading the
// environment that the loopback peers set, and catching a socket-layer refusal as its text.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/net_socket.h"
#include "net/winsock_loader.h"
#include "pump.h"
#include "ui/application.h"
#include "ui/hidden_window.h"

namespace net_test {

inline std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

using test_support::PumpUntil;

// Handles every message already queued for this thread, through a sentinel posted behind them:
// whatever a test shows does not happen, if it would come from a message already on its way, has
// not happened once the sentinel is back.
inline void Settle() {
    constexpr UINT kSentinel = WM_APP + 1;
    bool back = false;
    ui::HiddenWindow* self = nullptr;
    ui::HiddenWindow sentinel([&](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != kSentinel) return self->Default(msg, wParam, lParam);
        back = true;
        return 0;
    });
    self = &sentinel;
    PostMessageA(sentinel.Handle(), kSentinel, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return back; })) << "the sentinel never came back";
}

// The text of the ESocketException that f raises.
inline std::string Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const ESocketException& e) {
        return e.what();
    }
    return "(nothing raised)";
}

// Gathers what a socket reads and how its connection ends.
struct Reader {
    std::string received;
    std::vector<int> closed;
    int available = 0;
    void Attach(TCustomNetSocket& s) {
        s.OnDataAvailable = [this](TCustomNetSocket& sender, uint16_t) {
            ++available;
            received += sender.ReceiveStr();
        };
        s.OnSessionClosed = [this](TCustomNetSocket&, uint16_t e) { closed.push_back(e); };
    }
};

// A listening socket on a free loopback port that adopts each connection into a new socket.
struct Listener {
    TNetSocket socket;
    std::vector<std::unique_ptr<TNetSocket>> accepted;
    std::vector<int> availableErrors;
    std::function<void(TNetSocket&)> onAccepted;

    Listener() {
        socket.SetAddr("127.0.0.1");
        socket.SetPort("0");
        socket.OnSessionAvailable = [this](TCustomNetSocket& s, uint16_t error) {
            availableErrors.push_back(error);
            auto peer = std::make_unique<TNetSocket>();
            if (onAccepted) onAccepted(*peer);
            peer->AdoptHandle(s.Accept());
            accepted.push_back(std::move(peer));
        };
        socket.Listen();
    }
    std::string Port() { return socket.LocalPortText(); }
};

// A connection between two sockets of our own: a client, and the socket that adopted it.
struct Pair {
    Listener listener;
    TNetSocket client;
    Reader clientReads, serverReads;

    Pair() {
        listener.onAccepted = [this](TNetSocket& s) { serverReads.Attach(s); };
        clientReads.Attach(client);
        client.SetAddr("127.0.0.1");
        client.SetPort(listener.Port());
        client.Connect();
    }
    bool Up() {
        return PumpUntil([&] { return client.State() == wsConnected && !listener.accepted.empty(); });
    }
    TNetSocket& Server() { return *listener.accepted.front(); }
};

}  // namespace net_test
