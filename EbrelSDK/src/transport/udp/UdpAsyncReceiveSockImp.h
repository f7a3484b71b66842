#pragma once
// Receives datagrams and hands them to the owner, dropping those sent from
// one of this computer's own adapters.
//
// The socket is non-blocking. Each time the reactor reports it readable, the
// receiver takes the datagrams in batches of up to 64 (one recvmmsg each)
// until the socket would block, and hands each batch to the owner at once.
// Locks and the own-address cache are taken once per batch, not per datagram.

#include "transport/LockOrder.h"
#include "udp/DataIoInterface.h"
#include "udp/DatagramRing.h"
#include "udp/ReceiveBuffer.h"
#include "udp/SocketInterface.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace rdx {

class UdpAsyncReceiveSockImp : public UdpSocketInterface,
                               public std::enable_shared_from_this<UdpAsyncReceiveSockImp> {
public:
    static constexpr std::size_t ReceiveBufferBytes = DatagramRing::SlotBytes;
    // Batches taken in one turn before other handlers of the I/O thread get
    // theirs; the drain then goes on from a handler posted behind them.
    static constexpr int BatchesPerTurn = 16;

    UdpAsyncReceiveSockImp(std::shared_ptr<IoService> service, std::weak_ptr<DataIoInterface> owner);
    ~UdpAsyncReceiveSockImp() override;

    uint32_t open(const std::string& addressText, uint16_t port);
    void close();

    void start() override;
    uint32_t send(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t, uint32_t) override { return 0; }
    void setBufferSize(int bytes) override;
    // The size read back now (asio halves the kernel's doubled figure), 0 when closed.
    int bufferSize() override;
    // What the last setBufferSize asked for and was granted.
    ReceiveBufferGrant bufferGrant();
    // A duplicate descriptor of the socket when it is bound to every local
    // address on this port (the caller closes it), else -1.
    int duplicateIfBoundToAnyOn(uint16_t port);

private:
    void waitUntilReadable();
    void handleReadable(const boost::system::error_code& error);
    void drain();
    // Hands the batch in the ring to the owner, without the datagrams of our own adapters.
    void deliver(std::size_t count);
    void refreshLocalAddressesIfDue();
    void refreshLocalAddresses();
    bool isOwnAddress(uint32_t address) const;

    lmr::OrderedMutex m_socketMutex{lmr::LockLevel::UdpSocket};   // guards the sockets against close() from another thread
    bool m_bound = false;       // set at open: a loopback endpoint is left unbound
    ReceiveBufferGrant m_grant; // under m_socketMutex

    // Strand only.
    DatagramRing m_ring;
    std::vector<ReceivedDatagram> m_batch;
    std::vector<std::pair<uint32_t, uint32_t>> m_localAddresses;   // (address, mask), host order
    std::chrono::steady_clock::time_point m_localAddressesQueriedAt {};
};

} // namespace rdx
