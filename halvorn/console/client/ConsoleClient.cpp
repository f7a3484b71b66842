#include "client/ConsoleClient.h"

#include "devices/InstallDevices.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/DeviceStatusMessage.h"

#include <cstring>

namespace consoleclient {

namespace {

constexpr uint16_t kFirstSonarNode = 100;
constexpr uint16_t kLastSonarNode = 139;

} // namespace

ConsoleClient::ConsoleClient(LineSink& sink, ClientOptions options) : m_sink(sink), m_options(options) {}

ConsoleClient::~ConsoleClient() { stop(); }

bool ConsoleClient::start()
{
    console::installDeviceFamilies();
    console::IClient* client = nullptr;
    const auto callback = [this](int32_t node, int32_t type, int32_t length, const uint8_t* data) {
        onMessage(node, type, length, data);
    };
    if (console::registerClient(console::kStatusNode, callback, &client) != 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clients[console::kStatusNode] = client;
    }
    console::DeviceController::instance().setState(m_options.runState);
    m_started = true;
    return true;
}

void ConsoleClient::stop()
{
    if (!m_started)
        return;
    m_started = false;
    console::DeviceController::instance().setState(console::runstate::Stop);
    std::map<uint16_t, console::IClient*> clients;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        clients.swap(m_clients);
    }
    for (const auto& [node, client] : clients)
        console::unregisterClient(client, node);
}

void ConsoleClient::onMessage(int32_t node, int32_t type, int32_t length, const uint8_t* data)
{
    ImageCount image;
    if (type == console::MsgSonarImage)
        if (const VQF::GLogTargetImage* received = console::sonarImageOf(length, data))
            image = countImage(node, received->mainImage.pingValue);
    m_sink.writeLine(describeMessage(node, type, length, data, image));
    if (type != console::MsgDeviceStatus || !data || length < static_cast<int32_t>(sizeof(console::DeviceStatusMessage)))
        return;
    console::DeviceStatusMessage status;
    std::memcpy(&status, data, sizeof status);
    // The broadcast names the sender's node.
    const auto sonarNode = static_cast<uint16_t>(node);
    if (status.state != 1 || sonarNode < kFirstSonarNode || sonarNode > kLastSonarNode)
        return;
    // Registering from inside a publication is not allowed: the main thread does it.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_clients.count(sonarNode) == 0) {
        m_appeared.push_back(sonarNode);
        m_changed.notify_all();
    }
}

ImageCount ConsoleClient::countImage(int32_t node, double pingTime)
{
    // The rate is the sonar's: from the receive times of consecutive pings.
    std::lock_guard<std::mutex> lock(m_mutex);
    ImageClock& clock = m_imageClocks[node];
    ImageCount count;
    count.number = ++clock.count;
    const double interval = pingTime - clock.lastPingTime;
    if (clock.count > 1 && clock.lastPingTime > 0.0 && interval > 0.0)
        count.ratePerSecond = 1.0 / interval;
    clock.lastPingTime = pingTime;
    return count;
}

void ConsoleClient::serviceNewNodes(std::chrono::milliseconds timeout)
{
    std::vector<uint16_t> appeared;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, timeout, [this] { return !m_appeared.empty(); });
        appeared.swap(m_appeared);
    }
    for (const uint16_t node : appeared) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_clients.count(node))
                continue;
        }
        console::IClient* client = nullptr;
        const auto callback = [this](int32_t n, int32_t type, int32_t length, const uint8_t* data) {
            onMessage(n, type, length, data);
        };
        if (console::registerClient(node, callback, &client) != 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clients[node] = client;
        }
        if (m_options.performanceLevel >= 0 && m_options.performanceLevel <= 3) {
            const uint8_t level = static_cast<uint8_t>(m_options.performanceLevel);
            console::setProperty(client, node, 34, 1, &level);
        }
        if (m_options.bringOnline) {
            const uint8_t online = 1;
            console::setProperty(client, node, 0, 1, &online);
        }
        m_sink.writeLine("listening to node " + std::to_string(node));
    }
}

std::set<uint16_t> ConsoleClient::listenedNodes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::set<uint16_t> nodes;
    for (const auto& [node, client] : m_clients)
        nodes.insert(node);
    return nodes;
}

} // namespace consoleclient
