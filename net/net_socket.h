#pragma once
// The socket component that the rest of the program uses: the whole chain of layers, from the
// asynchronous core through SOCKS and line mode to the synchronous waits.
#include "net/sync_net_socket.h"

class TNetSocket : public TCustomSyncNetSocket {};
