// One lock order across the sonar library and the transport under it: the
// transport's locks are recorded in the same per-thread record as the
// library's, so an order broken across the two libraries is caught where it
// happens. A UDP connection on loopback gives a real delivery on LumoraHal's
// I/O thread.
#include "transport/LockOrder.h"
#include "transport/LumoraHal.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <functional>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace lmr::test {
namespace {

constexpr uint16_t ListenPort = 52991;

// A UDP connection whose every delivery runs `onDelivery` on LumoraHal's I/O
// thread.
class DeliveringConnection {
public:
    explicit DeliveringConnection(std::function<void()> onDelivery) : m_onDelivery(std::move(onDelivery))
    {
        if (HAL_Open(&m_hal) != hal::Ok || HAL_Start(m_hal) != hal::Ok)
            throw std::runtime_error("no LumoraHal instance");
        const uint32_t result = HAL_OpenSocketConnection(
            m_hal, "", ListenPort, [this](uint32_t, const std::vector<uint8_t>&, uint32_t) { m_onDelivery(); },
            nullptr, nullptr, &m_connection);
        if (result != hal::Ok)
            throw std::runtime_error("the connection did not open");
    }
    ~DeliveringConnection()
    {
        close();
        HAL_Close(&m_hal);
    }
    // One datagram from a plain socket on loopback.
    static void deliverOnce()
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(ListenPort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const char byte = 'x';
        ::sendto(fd, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        ::close(fd);
    }
    void close()
    {
        if (m_connection)
            HAL_CloseConnection(m_hal, &m_connection);
    }

private:
    std::function<void()> m_onDelivery;
    HalHandle m_hal = nullptr;
    HalConnection m_connection = nullptr;
};

// A delivery holds no lock of the transport's, and the library's locks
// taken inside it, downwards, pass and are in the one record.
TEST(LmrTransportLockOrder, ADeliveryHoldsNoTransportLockAndTheLibrarysLocksAreInTheSharedRecord)
{
    std::promise<int> heldInside;
    std::promise<int> heldUnderLibraryLocks;
    bool first = true;
    DeliveringConnection line([&] {
        if (!first)
            return;
        first = false;
        heldInside.set_value(lockorder::heldByThisThread());
        OrderedMutex receive{LockLevel::Receive};
        OrderedMutex list{LockLevel::SonarList};
        std::lock_guard a(receive);
        std::lock_guard b(list);
        heldUnderLibraryLocks.set_value(lockorder::heldByThisThread());
    });
    DeliveringConnection::deliverOnce();
    const int inside = heldInside.get_future().get();
    const int under = heldUnderLibraryLocks.get_future().get();
    EXPECT_EQ(inside, 0);   // the transport holds none across a delivery
    EXPECT_EQ(under, 2);
}

// An order inverted across the libraries ends the process in the checked
// builds, in either direction: a library lock held while the transport takes
// one above it (the USB monitor's lifecycle lock, taken by its stop), and a
// library lock held while the transport's close waits for a delivery of the
// connection, which may need that library lock.
TEST(LmrTransportLockOrderDeathTest, AnOrderInvertedAcrossTheLibrariesEndsTheProcess)
{
    if (!lockorder::Checked)
        GTEST_SKIP() << "checked in the test and thread-sanitizer builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            OrderedMutex list{LockLevel::SonarList};
            std::lock_guard a(list);
            HAL_StopMonitorUsbDevice();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(
        {
            std::promise<void> delivered;
            bool first = true;
            DeliveringConnection line([&] {
                if (std::exchange(first, false))
                    delivered.set_value();
            });
            DeliveringConnection::deliverOnce();
            delivered.get_future().wait();
            OrderedMutex list{LockLevel::SonarList};
            std::lock_guard a(list);
            line.close();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

} // namespace
} // namespace lmr::test
