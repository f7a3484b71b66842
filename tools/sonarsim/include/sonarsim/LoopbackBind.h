#pragma once
// Binding a UDP socket on loopback, for the simulator and for the hosts of
// its tests.

#include <cstdint>

namespace sonarsim {

// A UDP socket (type and flags as for socket(2), SOCK_DGRAM among them)
// bound to address:port, with SO_REUSEADDR so that sockets on one port but
// other addresses, or a restarted simulator, bind beside it. With port 0 the
// kernel picks a port, none of the simulator's (isSimulatorPort: one it picks
// is held while it picks again), and the socket has no SO_REUSEADDR: with it
// the kernel may pick a port another such socket holds, and the datagrams
// for either then go to one of them. The descriptor and, in bound, the port,
// or -1 with errno set.
int bindLoopbackUdp(int type, std::uint32_t address, std::uint16_t port, std::uint16_t& bound);

} // namespace sonarsim
