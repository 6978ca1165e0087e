#pragma once
// The SOCKS client layer of the socket chain; with no SOCKS server set it is transparent.
#include "net/custom_net_socket.h"

class TCustomSocksNetSocket : public TCustomNetSocket {};
