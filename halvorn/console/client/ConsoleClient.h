#pragma once
// A console client of the back end: starts it, listens on the status node
// and on every sonar's node as the sonar appears, brings the sonars online
// when asked to, and writes one line per received message to its sink.

#include "client/MessageLine.h"

#include "console/IClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace consoleclient {

// Where the lines go; called from the back end's threads, one line at a time.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void writeLine(const std::string& line) = 0;
};

struct ClientOptions {
    uint32_t runState = 2;           // the back end's standard run
    bool bringOnline = true;         // ask every sonar that appears to ping
    int performanceLevel = -1;       // 0..3 sent to each sonar; -1 leaves its own
};

class ConsoleClient {
public:
    ConsoleClient(LineSink& sink, ClientOptions options);
    ~ConsoleClient();
    ConsoleClient(const ConsoleClient&) = delete;
    ConsoleClient& operator=(const ConsoleClient&) = delete;

    // Installs the device kinds, registers on the status node and starts the back end.
    bool start();
    // Registers on the nodes of sonars that appeared since; waits at most `timeout` for one.
    void serviceNewNodes(std::chrono::milliseconds timeout);
    // Stops the back end and unregisters.
    void stop();

    std::set<uint16_t> listenedNodes() const;

private:
    void onMessage(int32_t node, int32_t type, int32_t length, const uint8_t* data);
    ImageCount countImage(int32_t node, double pingTime);

    LineSink& m_sink;
    const ClientOptions m_options;
    bool m_started = false;

    mutable std::mutex m_mutex;   // everything below
    std::condition_variable m_changed;
    std::vector<uint16_t> m_appeared;
    std::map<uint16_t, console::IClient*> m_clients;
    struct ImageClock {
        uint64_t count = 0;
        double lastPingTime = 0.0;
    };
    std::map<int32_t, ImageClock> m_imageClocks;
};

} // namespace consoleclient
