// The receive buffer a UDP socket asks for, and what it is granted.

#include "tests/LogRecorder.h"
#include "udp/ReceiveBuffer.h"
#include "udp/SocketInterface.h"
#include "udp/UdpAsyncReceiveSockImp.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using rdx::requestReceiveBuffer;

namespace {

class UdpSocket {
public:
    UdpSocket() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~UdpSocket() { ::close(m_fd); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    int fd() const { return m_fd; }
    // What the kernel reports, its own doubled figure.
    int reported() const
    {
        int bytes = 0;
        socklen_t length = sizeof bytes;
        ::getsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, &length);
        return bytes;
    }

private:
    int m_fd;
};

int systemLimit()
{
    std::ifstream file("/proc/sys/net/core/rmem_max");
    int bytes = 0;
    file >> bytes;
    return bytes;
}

// Whether this thread may pass the system's limit (CAP_NET_ADMIN).
bool mayForce()
{
    UdpSocket probe;
    const int bytes = 4096;
    return ::setsockopt(probe.fd(), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0;
}

// Runs fn on a thread of its own without CAP_NET_ADMIN in its effective set;
// capabilities belong to a thread, so the rest of the process keeps them.
bool runWithoutNetAdmin(const std::function<void()>& fn)
{
    bool dropped = false;
    std::thread worker([&] {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        data[CAP_TO_INDEX(CAP_NET_ADMIN)].effective &= ~CAP_TO_MASK(CAP_NET_ADMIN);
        dropped = ::syscall(SYS_capset, &header, data) == 0 && !mayForce();
        if (dropped)
            fn();
    });
    worker.join();
    return dropped;
}

} // namespace

TEST(ReceiveBuffer, ARequestWithinTheSystemLimitIsGrantedInFullWithoutAWarning)
{
    haltest::LogRecorder log;
    UdpSocket socket;
    const auto grant = requestReceiveBuffer(socket.fd(), 65536);
    EXPECT_EQ(grant.requested, 65536);
    EXPECT_EQ(grant.granted, 65536);
    EXPECT_FALSE(grant.shortOf());
    EXPECT_EQ(socket.reported(), 2 * 65536);
    EXPECT_TRUE(log.messages(logger::Severity::warning).empty());
}

TEST(ReceiveBuffer, BeyondTheSystemLimitTheForcedSizeIsGranted)
{
    if (!mayForce())
        GTEST_SKIP() << "needs CAP_NET_ADMIN";
    const int limit = systemLimit();
    if (limit <= 0 || limit > INT_MAX / 8)
        GTEST_SKIP() << "system limit " << limit << " leaves no room above it";
    haltest::LogRecorder log;
    UdpSocket socket;
    const auto grant = requestReceiveBuffer(socket.fd(), 2 * limit);
    EXPECT_EQ(grant.granted, 2 * limit);
    EXPECT_EQ(socket.reported(), 4 * limit);
    EXPECT_TRUE(log.messages(logger::Severity::warning).empty());
}

TEST(ReceiveBuffer, WithoutThePrivilegeTheCappedSizeIsReadBackAndWarnedOnce)
{
    const int limit = systemLimit();
    if (limit <= 0 || limit > INT_MAX / 8)
        GTEST_SKIP() << "system limit " << limit << " leaves no room above it";
    haltest::LogRecorder log;
    UdpSocket socket;
    rdx::ReceiveBufferGrant grant;
    ASSERT_TRUE(runWithoutNetAdmin([&] { grant = requestReceiveBuffer(socket.fd(), 2 * limit); }));
    EXPECT_EQ(grant.requested, 2 * limit);
    EXPECT_TRUE(grant.shortOf());
    EXPECT_EQ(grant.granted, socket.reported() / 2);
    EXPECT_EQ(log.messages(logger::Severity::warning),
              (std::vector<std::string> { "UDP receive buffer: asked for " + std::to_string(2 * limit)
                                          + " bytes, granted " + std::to_string(grant.granted)
                                          + "; datagrams beyond it are lost in a burst (raise net.core.rmem_max "
                                            "or give the process CAP_NET_ADMIN)" }));
}

TEST(ReceiveBuffer, TheReceiverKeepsItsGrantAndReadsItBack)
{
    if (!mayForce())
        GTEST_SKIP() << "needs CAP_NET_ADMIN";
    auto service = std::make_shared<rdx::IoService>();
    auto receiver = std::make_shared<rdx::UdpAsyncReceiveSockImp>(service, std::weak_ptr<rdx::DataIoInterface>());
    ASSERT_EQ(receiver->open("", 0), 0u);
    receiver->setBufferSize(rdx::UdpSocketInterface::KernelBufferBytes);
    const auto grant = receiver->bufferGrant();
    EXPECT_EQ(grant.requested, rdx::UdpSocketInterface::KernelBufferBytes);
    EXPECT_EQ(grant.granted, rdx::UdpSocketInterface::KernelBufferBytes);
    EXPECT_EQ(receiver->bufferSize(), rdx::UdpSocketInterface::KernelBufferBytes);
    receiver->close();
}
