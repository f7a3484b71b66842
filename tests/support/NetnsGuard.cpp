// Linked into every test program: an Internet socket that binds, connects or
// sends from a test that is not inside a private network namespace stops the
// program at once, before anything leaves the machine. Register such a test
// with NETNS so that it runs under in-netns.sh.
//
// The guard takes the place of the C library's socket calls in the test
// program (the program's own definitions are found first by every library it
// loads) and hands each call on to the next definition unchanged.

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// -1 unknown, 0 the host's namespace, 1 a namespace of the test's own.
std::atomic<int> g_privateNamespace{-1};

bool sameNamespace(const char* a, const char* b, bool& known)
{
    struct stat sa {}, sb {};
    known = stat(a, &sa) == 0 && stat(b, &sb) == 0;
    return known && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool inPrivateNamespace()
{
    int state = g_privateNamespace.load(std::memory_order_relaxed);
    if (state < 0) {
        // The first process of the machine (or container) lives in the host's
        // namespace; in-netns.sh gives the test one of its own. Without the
        // right to look at process 1, the runner's mark decides.
        bool known = false;
        const bool shared = sameNamespace("/proc/self/ns/net", "/proc/1/ns/net", known);
        if (known)
            state = shared ? 0 : 1;
        else
            state = std::getenv("HALVORN_PRIVATE_NETNS") ? 1 : 0;
        g_privateNamespace.store(state, std::memory_order_relaxed);
    }
    return state == 1;
}

bool isInternetSocket(int fd)
{
    int domain = 0;
    socklen_t length = sizeof domain;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0)
        return false;
    return domain == AF_INET || domain == AF_INET6;
}

void refuseOutsidePrivateNamespace(int fd, const char* call)
{
    if (inPrivateNamespace() || !isInternetSocket(fd))
        return;
    char message[256];
    const int length = std::snprintf(message, sizeof message,
                                     "netns guard: %s() on an Internet socket outside a private network namespace; "
                                     "register the test with NETNS so that it runs under tests/support/in-netns.sh\n",
                                     call);
    if (length > 0)
        (void)!write(STDERR_FILENO, message, static_cast<size_t>(length) < sizeof message ? length : sizeof message - 1);
    std::abort();
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

#define HALVORN_GUARD_EXPORT extern "C" __attribute__((visibility("default")))

HALVORN_GUARD_EXPORT int bind(int fd, const struct sockaddr* address, socklen_t length)
{
    refuseOutsidePrivateNamespace(fd, "bind");
    static const auto real = next<int (*)(int, const struct sockaddr*, socklen_t)>("bind");
    return real(fd, address, length);
}

HALVORN_GUARD_EXPORT int connect(int fd, const struct sockaddr* address, socklen_t length)
{
    refuseOutsidePrivateNamespace(fd, "connect");
    static const auto real = next<int (*)(int, const struct sockaddr*, socklen_t)>("connect");
    return real(fd, address, length);
}

HALVORN_GUARD_EXPORT ssize_t sendto(int fd, const void* data, size_t size, int flags,
                                    const struct sockaddr* address, socklen_t length)
{
    refuseOutsidePrivateNamespace(fd, "sendto");
    static const auto real =
        next<ssize_t (*)(int, const void*, size_t, int, const struct sockaddr*, socklen_t)>("sendto");
    return real(fd, data, size, flags, address, length);
}

HALVORN_GUARD_EXPORT ssize_t sendmsg(int fd, const struct msghdr* message, int flags)
{
    refuseOutsidePrivateNamespace(fd, "sendmsg");
    static const auto real = next<ssize_t (*)(int, const struct msghdr*, int)>("sendmsg");
    return real(fd, message, flags);
}

HALVORN_GUARD_EXPORT int sendmmsg(int fd, struct mmsghdr* messages, unsigned int count, int flags)
{
    refuseOutsidePrivateNamespace(fd, "sendmmsg");
    static const auto real = next<int (*)(int, struct mmsghdr*, unsigned int, int)>("sendmmsg");
    return real(fd, messages, count, flags);
}
