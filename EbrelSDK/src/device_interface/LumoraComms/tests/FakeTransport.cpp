/*
 * Plays the transport for the tests without any real socket. openSocket keeps the callbacks it is
 * given, the deliver functions call them with a test's datagram on the calling thread, and
 * closeConnection removes them, after which deliveries go nowhere. Whatever is sent on the sonar
 * connection is recorded for the test to read. A mutex guards the callbacks and that record, as
 * the code under test may use them from other threads. FakePlatform passes the transport on,
 * together with a clock and lists of adapters.
 */
#include "FakeTransport.h"

#include <algorithm>

namespace lmr::test {

uint32_t FakeTransport::open()
{
    ++opens;
    return openResult;
}

uint32_t FakeTransport::openSocket(uint32_t localPort, HalReceiveCallback onReceive, HalNotifyCallback,
                                   HalNotifyCallback onError, HalConnection* connection)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++socketOpens;
    // Port 52900 is the sonar socket and any other port counts as the hub's. A result other than 0
    // ends the call before a callback is stored, but the attempt has been counted.
    const bool sonar = localPort == 52900;
    const uint32_t result = sonar ? sonarSocketResult : hubSocketResult;
    if (result != 0)
        return result;
    m_error = onError;
    if (sonar) {
        // The address of a member serves as the connection handle; send and closeConnection
        // recognise the socket by comparing it.
        m_sonarReceive = std::move(onReceive);
        *connection = &m_sonarToken;
    } else {
        m_hubReceive = std::move(onReceive);
        *connection = &m_hubToken;
    }
    return 0;
}

uint32_t FakeTransport::start()
{
    ++starts;
    return startResult;
}

uint32_t FakeTransport::stop()
{
    ++stops;
    return 0;
}

uint32_t FakeTransport::close() { return 0; }

uint32_t FakeTransport::closeConnection(HalConnection* connection)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (*connection == &m_sonarToken)
        m_sonarReceive = nullptr;
    if (*connection == &m_hubToken)
        m_hubReceive = nullptr;
    *connection = nullptr;
    ++closedConnections;
    return 0;
}

uint32_t FakeTransport::send(HalConnection connection, uint32_t destination, uint32_t reserved, uint32_t port,
                             const uint8_t* data, uint32_t length, uint32_t localAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A hub handle or one already closed gets an error, and nothing is recorded.
    if (connection != &m_sonarToken)
        return 0x80000002;
    // Recorded whatever sendResult says, so a test can also see the attempts it made fail.
    m_sent.push_back({destination, reserved, port, std::vector<uint8_t>(data, data + length), localAddress});
    return sendResult;
}

void FakeTransport::startMonitor(HalDeviceCallback) { ++monitorStarts; }
void FakeTransport::stopMonitor() {}

void FakeTransport::deliverToSonarSocket(const std::vector<uint8_t>& datagram)
{
    // The callback is copied under the lock and called after it is released. It may well answer
    // with send, which takes the same mutex and would deadlock if it were still held.
    HalReceiveCallback receive;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receive = m_sonarReceive;
    }
    if (receive)
        receive(0x7F000001, datagram, static_cast<uint32_t>(datagram.size()));
}

void FakeTransport::deliverToHubSocket(const std::vector<uint8_t>& datagram)
{
    HalReceiveCallback receive;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receive = m_hubReceive;
    }
    if (receive)
        receive(0x7F000001, datagram, static_cast<uint32_t>(datagram.size()));
}

void FakeTransport::reportSocketError()
{
    // Copied first and called without the lock, because the error handler may close the
    // connection, which locks too.
    HalNotifyCallback error;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        error = m_error;
    }
    if (error)
        error(104);
}

std::vector<SentDatagram> FakeTransport::sent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

void FakeTransport::clearSent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.clear();
}

LmrPlatform FakePlatform::platform()
{
    LmrPlatform p;
    p.transport = transport;
    p.clock = clock;
    // The list is read at each scan, so a test can change adapters later. Since this is captured,
    // the FakePlatform has to outlive the platform it hands out.
    p.scanAdapters = [this] { return adapters; };
    p.enumerateFtdi = [this](int, std::vector<FtdiPortEntry>& ports) {
        for (const auto& adapter : ftdiAdapters) {
            // Ports are matched by number. With port 3 already in the list, an adapter for port 3
            // just renames that entry, and one for port 5 is added at the end; entries without a
            // match stay untouched.
            auto it = std::find_if(ports.begin(), ports.end(),
                                   [&](const FtdiPortEntry& e) { return e.portNumber == adapter.portNumber; });
            if (it != ports.end())
                it->name = adapter.name;
            else
                ports.push_back(adapter);
        }
    };
    return p;
}

} // namespace lmr::test
