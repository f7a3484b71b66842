// navnet-demo: one exchange with its server socket on loopback and one
// local node, so that a user can watch the node protocol's traffic.
//
//   navnet-demo [--port N] [--seconds N] [--log FOLDER]
//
// Peers on this computer connect to 127.0.0.1:4000 (or --port) and send a
// connect request for node 20. The demo node answers every message it gets
// with an echo and says "alive" to its channel once a second. With --log,
// every message the demo node gets is written to FOLDER/demo.V4LOG.

#include "logging/ExchangeLogger.h"
#include "logging/V4Logger.h"
#include "net/ExchangeServerSocket.h"
#include "net/NetExchange.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

std::atomic<bool> stopRequested{false};

void onSignal(int) { stopRequested = true; }

std::string hex(const uint8_t* data, size_t size)
{
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < size; ++i) {
        s += d[data[i] >> 4];
        s += d[data[i] & 15];
    }
    return s;
}

class DemoNode : public zephalnav::ConNode {
public:
    void write(const zephalnav::ConMsg& msg) override
    {
        std::printf("node %u got type %u from %u: %s\n", unsigned(nodeId()), unsigned(msg.type()), unsigned(msg.source()),
                    hex(msg.data, msg.size).c_str());
        std::fflush(stdout);
        if (connection())
            connection()->logMsg(msg);
        if (msg.type() != 4 && connection())
            say(msg.type(), msg.payload(), msg.payloadSize());
    }
    void say(uint8_t type, const uint8_t* payload, size_t size)
    {
        std::vector<uint8_t> m(15 + size);
        initHeader(m.data(), uint16_t(m.size()));
        initType(m.data(), type);
        m[10] = nodeId();
        std::memcpy(m.data() + 15, payload, size);
        connection()->dispatch(this, nodeId(), false, zephalnav::ConMsg{m.data(), m.size()});
    }
};

class MemoryStore : public navlog::LoggerSettingsStore {
public:
    explicit MemoryStore(std::string folder) : m_folder(std::move(folder)) {}
    void load(navlog::LoggerSettings& s) override { s.logPath = m_folder; }
    void save(const navlog::LoggerSettings&) override {}
    std::optional<std::string> exportSections(const std::vector<std::string>&) override { return std::string("REGEDIT4\r\n"); }

private:
    std::string m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    unsigned short port = navnet::NodeProtocolPort;
    int seconds = 0;
    std::string logFolder;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port")
            port = static_cast<unsigned short>(std::stoi(argv[i + 1]));
        else if (option == "--seconds")
            seconds = std::stoi(argv[i + 1]);
        else if (option == "--log")
            logFolder = argv[i + 1];
        else {
            std::cerr << "usage: navnet-demo [--port N] [--seconds N] [--log FOLDER]\n";
            return 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    navnet::EventLoop loop;
    loop.start();
    std::unique_ptr<navnet::NetExchange> exchange;
    std::unique_ptr<DemoNode> node;
    std::unique_ptr<MemoryStore> store;
    std::unique_ptr<navlog::V4Logger> logger;
    std::unique_ptr<navlog::ExchangeLogger> attached;
    bool listening = false;
    loop.call([&] {
        navnet::RemoteAccessPolicy policy;
        policy.allowRemoteConnects = true;   // on loopback only: the bind address stays 127.0.0.1
        exchange = std::make_unique<navnet::NetExchange>(loop, policy);
        exchange->setPort(port);
        exchange->onConNodeConnected = [](zephalnav::BasicConExchange&, bool connected) {
            std::printf("%s\n", connected ? "connected" : "disconnected");
            std::fflush(stdout);
        };
        exchange->setActive(true);
        listening = exchange->isListening();
        if (!logFolder.empty()) {
            store = std::make_unique<MemoryStore>(logFolder);
            logger = std::make_unique<navlog::V4Logger>(store.get(), navlog::LoggerEnvironment{
                nullptr, nullptr, nullptr, [](navlog::LogNotice, const std::string& text) {
                    std::printf("log: %s\n", text.c_str());
                    std::fflush(stdout);
                }});
            logger->loaded();
            attached = std::make_unique<navlog::ExchangeLogger>(*logger, *exchange);
            logger->setFileName("demo.V4LOG");
            logger->startLogging();
        }
        node = std::make_unique<DemoNode>();
        node->setNodeId(20);
        node->storePriority(1);
        node->setConnection(exchange.get());
        node->setActive(true);
    });
    if (!listening) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", unsigned(port));
    std::fflush(stdout);

    for (int tick = 0; !stopRequested && (seconds == 0 || tick < seconds * 10); ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (tick % 10 == 9) {
            loop.call([&] {
                const uint8_t alive[] = {'a', 'l', 'i', 'v', 'e'};
                node->say(4, alive, sizeof alive);
            });
        }
    }
    loop.call([&] {
        if (logger)
            logger->stopLogging();
        node->setActive(false);
        node->setConnection(nullptr);
        node.reset();
        attached.reset();
        logger.reset();
        exchange.reset();
    });
    loop.stop();
    std::printf("stopped\n");
    return 0;
}
