#include "udp/ReceiveBuffer.h"

#include "logger/Log.h"

#include <sys/socket.h>

namespace rdx {

ReceiveBufferGrant requestReceiveBuffer(int fd, int bytes)
{
    ReceiveBufferGrant grant;
    grant.requested = bytes;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    // Refused (EPERM) without CAP_NET_ADMIN; the capped size then stands.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);

    int kernelBytes = 0;
    socklen_t length = sizeof kernelBytes;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kernelBytes, &length) == 0 && length == sizeof kernelBytes)
        grant.granted = kernelBytes / 2;
    if (grant.shortOf()) {
        SYS_LOG(warning) << "UDP receive buffer: asked for " << grant.requested << " bytes, granted "
                         << grant.granted << "; datagrams beyond it are lost in a burst (raise net.core.rmem_max "
                         << "or give the process CAP_NET_ADMIN)";
    }
    return grant;
}

} // namespace rdx
