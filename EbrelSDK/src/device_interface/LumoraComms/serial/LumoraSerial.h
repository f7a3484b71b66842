#pragma once
// One serial port of a network sonar bridged to a local serial port: the
// bytes the local port receives go to the sonar as numbered pieces that the
// sonar acknowledges, the sonar's data comes back acknowledged and is kept
// for the local port or handed to the host.
//
// Locks, outermost first: the open lock (one open at a time, held across
// LumoraHal's open; a close hands the connection over under it and closes
// it after letting go), then the ring lock (a leaf). Neither is held while
// LumoraHal sends or closes: what must go out is copied first.
//
// A close waits for a delivery of the port under way on LumoraHal's I/O
// thread, and that delivery may call the host's handler; a caller that may
// hold the handler lock lets the port go instead, and the port is closed
// later from a thread that holds no library lock.

#include "transport/LockOrder.h"
#include "transport/LumoraHal.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rdx {

class LumoraSerial : public std::enable_shared_from_this<LumoraSerial> {
public:
    static constexpr int SlotCount = 20;
    static constexpr int SlotBytes = 2048;
    static constexpr uint32_t MaxPiece = 254;
    static constexpr uint32_t DataOffset = 10;
    static constexpr int64_t RetryAfterMs = 500;

    using Clock = std::function<int64_t()>;   // steady time in nanoseconds

    explicit LumoraSerial(Clock clock = {});
    virtual ~LumoraSerial();
    LumoraSerial(const LumoraSerial&) = delete;
    LumoraSerial& operator=(const LumoraSerial&) = delete;

    bool openConnection(HalHandle hal, const std::string& portName, uint32_t baud, int32_t portNumber,
                        bool routeToHandler, bool forwardToPort, HalReceiveCallback onReceive,
                        HalNotifyCallback onWritten, HalNotifyCallback onError);
    // Closes the link's port and waits for a delivery of it under way on
    // LumoraHal's I/O thread: the caller holds no library lock that such a
    // delivery may need (the host's handler lock among them).
    void closeConnection();
    // Lets go of the port at once, without waiting: nothing more is sent on
    // it or taken from it, and closeReleased closes it. For callers that may
    // hold the host's handler lock, which a delivery of the port may wait for.
    void releaseConnection();
    // Closes the ports let go of; with no library lock held (see closeConnection).
    void closeReleased();
    bool isOpen() const;
    int32_t status(int32_t, int32_t, int32_t) const { return isOpen() ? 0 : -1; }

    // Takes one piece of at most MaxPiece bytes; the sequence number given to
    // it, or -1 when the piece is too long or every slot waits for an
    // acknowledgement.
    int32_t queue(uint32_t length, const uint8_t* bytes);
    // Whether the oldest unacknowledged piece is due to go out: at once when
    // it was never sent, again once more than 500 ms passed since its send.
    bool hasPendingRetry();
    // Writes bytes 8.. of the data message of the oldest unacknowledged
    // piece into message (at least DataOffset + MaxPiece bytes); its length.
    int32_t buildRetryPacket(uint8_t* message);
    void acknowledge(uint8_t sequence);
    // Takes a serial data message from the sonar. accepted comes in true
    // unless the caller refused the message already; a repeat clears it.
    // Returns accepted.
    bool onReceive(uint32_t length, const uint8_t* message, bool& accepted, int linkVersion, bool spread);
    // Writes the received pieces out of the local port.
    void flush();
    int32_t send(const uint8_t* bytes, uint32_t length);

    bool routeToHandler() const;
    bool forwardToPort() const;
    int32_t portNumber() const;
    std::string portName() const;
    int32_t txRetryCount() const;
    int32_t rxDuplicateCount() const;
    // Pieces queued and not yet acknowledged.
    int pendingPieces() const;
    // The last sequence number acknowledged by the sonar and how many
    // acknowledgements arrived, matching or not.
    uint8_t lastAcknowledged() const;
    uint32_t acknowledgments() const;
    uint32_t droppedPieces() const;

    // Data bytes of a serial data message from the sonar, by its layout.
    static std::vector<uint8_t> dataBytes(const uint8_t* message, uint32_t length, int linkVersion, bool spread);

private:
    struct Connection {
        HalHandle hal = nullptr;
        HalConnection connection = nullptr;
    };
    Connection connection() const;
    bool openLocked(HalHandle hal, const std::string& portName, uint32_t baud, int32_t portNumber,
                    bool routeToHandler, bool forwardToPort, HalReceiveCallback onReceive, HalNotifyCallback onWritten,
                    HalNotifyCallback onError);
    Connection takeConnection();
    void releaseLocked();
    static void close(Connection open);
    int64_t now() const;

    Clock m_clock;
    lmr::OrderedMutex m_openMutex{lmr::LockLevel::SerialLinkOpen};
    mutable lmr::OrderedMutex m_mutex{lmr::LockLevel::Leaf};

    HalHandle m_halHandle = nullptr;
    HalConnection m_connection = nullptr;
    bool m_routeToHandler = false;
    bool m_forwardToPort = false;
    bool m_opened = false;
    int32_t m_nextSequence = 0;
    int32_t m_lastRxSequence = -1;
    int32_t m_txWrite = 0;
    int32_t m_txCurrent = 0;
    int32_t m_rxWrite = 0;
    int32_t m_rxFlush = 0;
    int32_t m_txRetryCount = 0;
    int32_t m_rxDuplicateCount = 0;
    std::array<std::array<uint8_t, SlotBytes>, SlotCount> m_rxData{};
    std::array<int32_t, SlotCount> m_rxLength{};
    std::array<std::array<uint8_t, SlotBytes>, SlotCount> m_txData{};
    std::array<int32_t, SlotCount> m_txLength{};
    std::array<int32_t, SlotCount> m_txSent{};
    std::array<int32_t, SlotCount> m_txSequence{};
    int64_t m_lastSendTime = 0;
    std::string m_portName;
    int32_t m_portNumber = -1;
    std::vector<Connection> m_released;   // let go of, not yet closed
    uint8_t m_lastAcknowledged = 0;
    uint32_t m_acknowledgments = 0;
    uint32_t m_droppedPieces = 0;
};

} // namespace rdx
