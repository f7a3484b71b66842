// Inside the private namespace that in-netns.sh makes, the guard hands every
// socket call on: a datagram goes round loopback as usual.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(NetnsGuardPrivate, PassesSocketCallsOnInsideAPrivateNamespace)
{
    const int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(receiver, 0);
    ASSERT_GE(sender, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the kernel picks a free one and parallel runs cannot
    // collide. getsockname then writes the chosen port back into address, which makes it the
    // destination for sendto.
    ASSERT_EQ(bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length), 0);

    // sizeof counts the terminating zero, so 8 bytes travel and the received copy is a complete
    // string for the comparison.
    const char sent[] = "guarded";
    ASSERT_EQ(sendto(sender, sent, sizeof sent, 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
              ssize_t(sizeof sent));
    char received[sizeof sent] = {};
    EXPECT_EQ(recv(receiver, received, sizeof received, 0), ssize_t(sizeof sent));
    EXPECT_STREQ(received, sent);
    close(sender);
    close(receiver);
}
