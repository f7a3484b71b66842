#pragma once
// Helpers for the pipe tests: an I/O thread, a recorder of everything a
// pipe reports, and a bare SOCK_SEQPACKET peer that sees the wire as it is.

#include "rdx/IoService.h"
#include "transport/LumoraHal.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pipetest {

using namespace std::chrono_literals;

constexpr auto Patience = 5s;        // how long an expected event may take
constexpr auto QuietPeriod = 300ms;  // how long we watch for an event that must not happen

std::vector<uint8_t> bytesOf(const std::string& text);
std::vector<uint8_t> patternedBytes(std::size_t count, uint8_t seed);

// Polls condition until it holds or the time is up.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = Patience);

class IoThread {
public:
    IoThread();
    ~IoThread();
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;
    std::shared_ptr<rdx::IoService> service() const { return m_service; }

private:
    std::shared_ptr<rdx::IoService> m_service;
    std::thread m_thread;
};

struct Reception {
    uint32_t id;
    std::vector<uint8_t> bytes;
    std::size_t bufferSize;
};

// Collects the callbacks of one pipe.
class Recorder : public std::enable_shared_from_this<Recorder> {
public:
    HalReceiveCallback onReceive();
    HalNotifyCallback onSent();
    HalNotifyCallback onError();

    // Runs inside the receive callback, after the reception is recorded.
    void setReceiveHook(std::function<void()> hook);

    bool waitForReceptions(std::size_t count, std::chrono::milliseconds timeout = Patience);
    bool waitForReceivedBytes(std::size_t count, std::chrono::milliseconds timeout = Patience);
    bool waitForSent(std::size_t count, std::chrono::milliseconds timeout = Patience);
    bool waitForErrors(std::size_t count, std::chrono::milliseconds timeout = Patience);

    std::vector<Reception> receptions() const;
    std::vector<uint8_t> receivedBytes() const;
    std::vector<uint32_t> sent() const;
    std::vector<uint32_t> errors() const;
    std::size_t callbackCount() const;

private:
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Reception> m_receptions;
    std::vector<uint32_t> m_sent;
    std::vector<uint32_t> m_errors;
    std::function<void()> m_receiveHook;
};

// A plain local SOCK_SEQPACKET socket, used as the other end of a pipe.
class RawPeer {
public:
    RawPeer() = default;
    explicit RawPeer(int fd) : m_fd(fd) {}
    ~RawPeer();
    RawPeer(RawPeer&& other) noexcept;
    RawPeer& operator=(RawPeer&& other) noexcept;

    // Returns 0 or errno.
    static int connectTo(const std::string& path, RawPeer& peer);
    // Listens at path (the folder must exist). Returns 0 or errno.
    static int listenAt(const std::string& path, RawPeer& listener);

    // For a listener: waits for a client; nullopt when none came in time.
    std::optional<RawPeer> accept(std::chrono::milliseconds timeout = Patience);
    bool send(const std::vector<uint8_t>& message);
    // Next message; nullopt on timeout, an empty vector at end of stream.
    std::optional<std::vector<uint8_t>> receive(std::chrono::milliseconds timeout = Patience);
    // Whether the other end hung up (end of stream or reset) within the time.
    bool waitForHangUp(std::chrono::milliseconds timeout = Patience);
    bool readable(std::chrono::milliseconds timeout);
    void close();
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace pipetest
