/*
 * Opens IPv4 sockets for a caller that names an address and either a fixed port or port 0, and
 * reports the port obtained. With port 0 the system chooses, and binding is repeated while the
 * choice is a simulator port. The caller owns the returned descriptor; on failure it gets -1 with
 * errno describing the failed call.
 */
#include "sonarsim/LoopbackBind.h"

#include "sonarsim/Wire.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace sonarsim {

namespace {

int bindOnce(int type, std::uint32_t address, std::uint16_t port, std::uint16_t& bound)
{
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0)
        return -1;
    if (port != 0) {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    socklen_t length = sizeof sa;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length) != 0) {
        // close can overwrite errno, so the error of bind or getsockname is kept across it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    bound = ntohs(sa.sin_port);
    return fd;
}

} // namespace

int bindLoopbackUdp(int type, std::uint32_t address, std::uint16_t port, std::uint16_t& bound)
{
    constexpr std::size_t kMostPassedOver = 8;   // more than there are simulator ports
    std::vector<int> passedOver;
    int fd = -1;
    for (;;) {
        fd = bindOnce(type, address, port, bound);
        // The limit ends the search: after eight rejected sockets the ninth is returned whatever
        // its port.
        if (fd < 0 || port != 0 || !isSimulatorPort(bound) || passedOver.size() >= kMostPassedOver)
            break;
        // A rejected socket stays open until the search ends, so the system cannot hand out its
        // port again on the next try.
        passedOver.push_back(fd);
    }
    const int error = errno;
    for (int held : passedOver)
        ::close(held);
    errno = error;
    return fd;
}

} // namespace sonarsim
