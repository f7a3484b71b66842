/*
 * Creates, connects, accepts and reads local message sockets and hands failures back as errno
 * values. listenAt first probes the path with connectTo to tell a live server from a leftover
 * file, then records the device and inode of the file it bound. removeSocketFile compares against
 * that record, so it has to be kept for as long as the listener exists. A descriptor is handed out
 * only on success and then belongs to the caller; on failure the output argument is left as it
 * was.
 */
#include "pipe/SeqPacketSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rdx::pipe {

namespace {

constexpr int ListenBacklog = 4;

socklen_t makeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The length includes the terminating zero. Callers check the path size first, since the copy
    // above has no bound of its own.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Clears the way for a new listener: a socket file nobody answers on is stale.
int removeStaleSocketFile(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISSOCK(info.st_mode))
        return EEXIST;
    int probe = -1;
    const int error = connectTo(path, probe);
    // A full queue (EAGAIN) also proves that a server is alive, though probe is still -1 then. A
    // live server sees a successful probe as a client that leaves at once.
    if (error == 0 || error == EAGAIN) {
        if (probe >= 0)
            ::close(probe);
        return EADDRINUSE;
    }
    if (error == ECONNREFUSED && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        return errno;
    // ENOENT here means the file vanished after lstat, which leaves the path just as free.
    return error == ECONNREFUSED || error == ENOENT ? 0 : error;
}

} // namespace

int listenAt(const std::string& path, ListeningSocket& listener)
{
    sockaddr_un address;
    if (path.size() >= sizeof address.sun_path)
        return ENAMETOOLONG;
    if (int error = removeStaleSocketFile(path))
        return error;

    const int fd = newSocket();
    if (fd < 0)
        return errno;
    // The file bind creates takes its mode from the socket's inode; set it
    // first so the file is never more open than 0600.
    ::fchmod(fd, 0600);
    const socklen_t length = makeAddress(path, address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    struct stat info {};
    // From here on the file is ours, so each failure also unlinks it. The lstat result becomes the
    // identity stored in listener.
    if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &info) != 0
        || ::listen(fd, ListenBacklog) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        ::close(fd);
        return error;
    }
    listener.fd = fd;
    listener.device = info.st_dev;
    listener.inode = info.st_ino;
    return 0;
}

void removeSocketFile(const std::string& path, const ListeningSocket& listener)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_dev == listener.device
        && info.st_ino == listener.inode)
        ::unlink(path.c_str());
}

int connectTo(const std::string& path, int& fd)
{
    sockaddr_un address;
    if (path.size() >= sizeof address.sun_path)
        return ENAMETOOLONG;
    const int candidate = newSocket();
    if (candidate < 0)
        return errno;
    const socklen_t length = makeAddress(path, address);
    if (::connect(candidate, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        ::close(candidate);
        return error;
    }
    fd = candidate;
    return 0;
}

int acceptFrom(int listenFd, int& fd)
{
    const int accepted = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted < 0)
        return errno;
    fd = accepted;
    return 0;
}

bool peerIsSameUser(int fd)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && length == sizeof credentials && credentials.uid == ::geteuid();
}

bool peerHasHungUp(int fd)
{
    // POLLRDHUP must be asked for, while POLLHUP and POLLERR are reported regardless. The zero
    // timeout makes this a pure check.
    pollfd entry { fd, POLLRDHUP, 0 };
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

ssize_t nextMessageLength(int fd)
{
    // MSG_TRUNC returns the message's real length although the buffer holds nothing, and MSG_PEEK
    // leaves it queued.
    return ::recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
}

ssize_t receiveMessage(int fd, void* buffer, std::size_t capacity)
{
    return ::recv(fd, buffer, capacity, MSG_DONTWAIT);
}

ssize_t sendMessage(int fd, const void* data, std::size_t count)
{
    return ::send(fd, data, count, MSG_DONTWAIT | MSG_NOSIGNAL);
}

} // namespace rdx::pipe
