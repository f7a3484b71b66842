#pragma once
// Sizing a socket's receive buffer for real. The kernel silently caps
// SO_RCVBUF at net.core.rmem_max; SO_RCVBUFFORCE passes the cap for a
// process with CAP_NET_ADMIN. What was granted is read back, and a shortfall
// is logged once, since it is where bursts are lost.

namespace rdx {

struct ReceiveBufferGrant {
    int requested = 0;
    // Bytes of datagrams the socket may now hold: half of what getsockopt
    // reports, since the kernel doubles the figure set for its bookkeeping.
    int granted = 0;
    bool shortOf() const { return granted < requested; }
};

ReceiveBufferGrant requestReceiveBuffer(int fd, int bytes);

} // namespace rdx
