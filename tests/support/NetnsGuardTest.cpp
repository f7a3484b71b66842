// The guard linked into every test program: Internet sockets only inside a
// private network namespace, everything else untouched.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A namespace is identified by the device and inode of its /proc entry, as in the guard itself.
// When either entry cannot be examined, the runner's environment variable decides, so the test and
// the guard reach the same answer.
bool inHostNamespace()
{
    struct stat self {}, first {};
    if (stat("/proc/self/ns/net", &self) != 0 || stat("/proc/1/ns/net", &first) != 0)
        return !std::getenv("HALVORN_PRIVATE_NETNS");
    return self.st_dev == first.st_dev && self.st_ino == first.st_ino;
}

sockaddr_in loopback(unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

TEST(NetnsGuard, StopsEveryInternetSocketCallOutsideAPrivateNamespace)
{
    if (!inHostNamespace())
        GTEST_SKIP() << "the whole run is inside a private namespace already";
    const sockaddr_in address = loopback(9);
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    const char byte = 0;
    const std::string message = "outside a private network namespace";
    struct Case {
        const char* call;
        int type;
        // A plain function pointer is enough because the lambdas capture nothing; the address and
        // the byte to send come in as arguments.
        int (*act)(int, const sockaddr*, const char*);
    };
    const Case cases[] = {
        {"bind", SOCK_DGRAM, [](int fd, const sockaddr* a, const char*) { return bind(fd, a, sizeof(sockaddr_in)); }},
        {"connect", SOCK_STREAM, [](int fd, const sockaddr* a, const char*) { return connect(fd, a, sizeof(sockaddr_in)); }},
        {"sendto", SOCK_DGRAM,
         [](int fd, const sockaddr* a, const char* b) { return int(sendto(fd, b, 1, 0, a, sizeof(sockaddr_in))); }},
        {"sendmsg", SOCK_DGRAM,
         [](int fd, const sockaddr* a, const char* b) {
             // iovec has only a non-const pointer, although sending merely reads the byte; the
             // cast does not lead to a write.
             iovec part{const_cast<char*>(b), 1};
             msghdr header{};
             header.msg_name = const_cast<sockaddr*>(a);
             header.msg_namelen = sizeof(sockaddr_in);
             header.msg_iov = &part;
             header.msg_iovlen = 1;
             return int(sendmsg(fd, &header, 0));
         }},
        {"sendmmsg", SOCK_DGRAM,
         [](int fd, const sockaddr* a, const char* b) {
             iovec part{const_cast<char*>(b), 1};
             mmsghdr header{};
             header.msg_hdr.msg_name = const_cast<sockaddr*>(a);
             header.msg_hdr.msg_namelen = sizeof(sockaddr_in);
             header.msg_hdr.msg_iov = &part;
             header.msg_hdr.msg_iovlen = 1;
             return sendmmsg(fd, &header, 1, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const int fd = socket(AF_INET, c.type, 0);
        ASSERT_GE(fd, 0);
        // EXPECT_DEATH runs the call in a child process, so the abort ends that child and the loop
        // goes on to the next case. The expected text is a regular expression, hence the escaped
        // parentheses; for bind it matches "bind() on an Internet socket outside a private network
        // namespace".
        EXPECT_DEATH(c.act(fd, raw, &byte), std::string(c.call) + "\\(\\) on an Internet socket " + message);
        close(fd);
    }
}

TEST(NetnsGuard, LeavesLocalSocketsAlone)
{
    // Named pipes and the X server's socket are Unix-domain sockets: never stopped.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, pair), 0);
    const char byte = 7;
    EXPECT_EQ(send(pair[0], &byte, 1, 0), 1);
    msghdr header{};
    iovec part{const_cast<char*>(&byte), 1};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    // The pair is already connected, so the header needs no address. This call goes through the
    // guard's own sendmsg, which must recognise the socket as local and pass it on.
    EXPECT_EQ(sendmsg(pair[0], &header, 0), 1);
    close(pair[0]);
    close(pair[1]);

    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The process id keeps test programs running at the same time from claiming the same name.
    const std::string name = "halvorn-netns-guard-" + std::to_string(getpid());
    std::memcpy(address.sun_path + 1, name.data(), name.size()); // abstract name: no file left behind
    // An abstract name is delimited by the length passed, not by a zero byte, so sizeof address
    // would make the trailing zeros part of it. With process id 1234 the name has 24 characters
    // and the length is 2 + 1 + 24 = 27, the 1 being the leading zero byte.
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), socklen_t(sizeof(sa_family_t) + 1 + name.size())), 0);
    close(fd);
}
