#pragma once
// Line mode and synchronous waits of the socket chain; both off unless switched on.
#include "net/socks_net_socket.h"

class TCustomLineNetSocket : public TCustomSocksNetSocket {};

class TCustomSyncNetSocket : public TCustomLineNetSocket {};
