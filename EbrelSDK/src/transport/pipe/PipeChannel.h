#pragma once
// The working part of a named-pipe connection: one local SOCK_SEQPACKET
// socket on the I/O service. Every completion runs through the service's
// strand and holds a shared owner of the channel, so a channel lives on
// until its last pending operation has completed.

#include "common/DeliveryGate.h"
#include "transport/LockOrder.h"
#include "pipe/SeqPacketSocket.h"
#include "rdx/IoService.h"
#include "transport/LumoraHal.h"

#include <boost/asio/basic_socket_acceptor.hpp>
#include <boost/asio/generic/seq_packet_protocol.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rdx::pipe {

class PipeChannel : public std::enable_shared_from_this<PipeChannel> {
public:
    static constexpr std::size_t ReadBufferBytes = 4096;
    static constexpr std::size_t MaxWriteStepBytes = 65536;
    // Client side: a larger message is refused instead of buffered.
    static constexpr std::size_t MaxClientMessageBytes = 16u << 20;

    // id 0 makes the creating (server) side, any other value the connecting side.
    PipeChannel(IoService& service, int32_t id, HalReceiveCallback onReceive, HalNotifyCallback onSent,
                HalNotifyCallback onError);
    ~PipeChannel();
    PipeChannel(const PipeChannel&) = delete;
    PipeChannel& operator=(const PipeChannel&) = delete;

    // Returns 0 or the system error number of the failure.
    uint32_t open(const std::string& portName);
    // Ends the pipe for good: no callback runs once this returns and no
    // reconnection follows.
    void close();
    bool isOpen() const;
    void write(const uint8_t* data, std::size_t count);
    int32_t id() const { return m_id; }

private:
    using Protocol = boost::asio::generic::seq_packet_protocol;
    using Acceptor = boost::asio::basic_socket_acceptor<Protocol>;

    struct Callbacks {
        HalReceiveCallback onReceive;
        HalNotifyCallback onSent;
        HalNotifyCallback onError;
    };

    enum class Step { Pending, Done, PeerLost, Failed };
    static Step classifyFailure(int error, uint32_t& code);

    // The *Locked members expect m_mutex to be held.
    uint32_t openServerLocked(const std::string& path);
    uint32_t openClientLocked(const std::string& path);
    uint32_t adoptConnectionLocked(int fd);
    void waitForClientLocked();
    void waitForDataLocked();
    void waitWritableLocked();
    Step receiveLocked(const uint8_t*& message, std::size_t& length, uint32_t& code);
    Step sendLocked(uint32_t& code);
    void dropConnectionLocked();
    void closeLocked();
    bool isCurrent(uint64_t epoch);

    // Strand handlers.
    void handleClientReady(uint64_t epoch, const boost::system::error_code& error);
    void handleReadable(uint64_t epoch, const boost::system::error_code& error);
    void handleWritable(uint64_t epoch, const boost::system::error_code& error);
    void doWrite();
    void reconnect(uint64_t epoch);

    void deliver(uint64_t epoch, const uint8_t* message, std::size_t length);
    void afterSend(uint64_t epoch, Step step, uint32_t code, std::size_t bytes);

    void reportReceived(std::size_t count);
    void reportSent(std::size_t count);
    void reportError(uint32_t code);

    boost::asio::io_context::strand& m_strand;
    const bool m_server;
    std::atomic<int32_t> m_id;

    // A callback runs under a pass of the gate, with no lock held, so close()
    // returns only after a callback running on another thread has finished;
    // a callback may close its own pipe. The callbacks are let go of once
    // the gate is closed.
    DeliveryGate m_gate;
    std::shared_ptr<const Callbacks> m_callbacks;

    // Everything below is guarded by m_mutex.
    mutable lmr::OrderedMutex m_mutex{lmr::LockLevel::PipeState};
    Protocol::socket m_socket;
    Acceptor m_acceptor;
    ListeningSocket m_listener;
    std::string m_path;
    bool m_connected = false;
    uint64_t m_epoch = 0;                  // bumped whenever pending operations become stale
    std::vector<uint8_t> m_staging;        // written, not yet handed to the system
    std::vector<uint8_t> m_inFlight;       // the write being performed
    std::size_t m_inFlightSent = 0;

    // Read path only (strand).
    std::vector<uint8_t> m_readBuffer;
    std::vector<uint8_t> m_largeMessage;
};

} // namespace rdx::pipe
