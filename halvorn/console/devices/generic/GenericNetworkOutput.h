#pragma once
// The generic device's UDP output: a RemV4 network channel without a
// receiver, made on first open, that forwards decoded items to a display
// on the network.
//
// Thread-safe. One lock (m_mutex), never held while the channel is called:
// open, close and send take the channel for themselves with m_busy and
// give it back afterwards, so that its single send buffer has one user at a
// time and close never deletes it under a running send.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace RuzI4Viz {
class NetworkRemV4;
}

namespace console {

struct NetworkOutputSettings {
    // IPv4 addresses keep their bytes in network order (192.168.1.80, 255.255.255.0).
    uint32_t address = 0x5001A8C0u;
    uint32_t mask = 0x00FFFFFFu;
    uint32_t port = 52905;         // local port, and the port sent to
    uint32_t secondPort = 52904;   // kept with the routing, not used for sending
    uint32_t flag = 1;
};

class GenericNetworkOutput {
public:
    GenericNetworkOutput();
    ~GenericNetworkOutput();
    GenericNetworkOutput(const GenericNetworkOutput&) = delete;
    GenericNetworkOutput& operator=(const GenericNetworkOutput&) = delete;

    // Used by the next open.
    void configure(const NetworkOutputSettings& settings);
    NetworkOutputSettings settings() const;

    // Creates the channel when absent and (re)opens it: 0 or a status word.
    uint32_t open();
    // Closes and deletes the channel; waits for a send in progress.
    void close();
    bool isOpen() const;
    // One RemV4 data message (packet type 0x20, kind 9, node 0, no CRC);
    // false when the output is closed or the channel refuses it.
    bool send(const uint8_t* data, uint32_t length);

private:
    // Waits until no one else uses the channel, then holds it.
    void acquire(std::unique_lock<std::mutex>& lock);
    void release();

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_busy = false;
    NetworkOutputSettings m_settings;
    uint32_t m_destinationPort = 0;   // of the open channel
    bool m_open = false;
    std::unique_ptr<RuzI4Viz::NetworkRemV4> m_channel;
};

} // namespace console
