#pragma once
// A fresh back end for diver display devices: COM ports that lead to the
// test's pseudo-terminals, a serial-port list naming the link port, the
// back end's time and the link's token time both moved by the test, a
// recording sonar library, and a bus log of what each device published
// (copies, with the data that V4 blocks and images point to).

#include "BusClient.h"
#include "ChannelHarness.h"
#include "FreshController.h"
#include "ManualTime.h"
#include "RecordingLibrary.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/devices/diver/DiverDisplay.h"
#include "console/devices/generic/V4DataMessage.h"
#include "devices/lumora/VqfTargetImage.h"

#include "comm/CommFactory.h"
#include "support/Eventually.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace divertest {

struct Published {
    int32_t node;
    int32_t type;
    std::vector<uint8_t> bytes;   // the message, or for V4 blocks the data they point to
    VQF::GLogTargetImage image;   // for images
};

class BusLog {
public:
    console::ClientCallback callback()
    {
        return [this](int32_t node, int32_t type, int32_t length, const uint8_t* data) {
            if (!data || length <= 0)
                return;
            Published seen{node, type, {}, {}};
            if (type == console::MsgV4Data && static_cast<size_t>(length) == sizeof(console::V4DataMessage)) {
                console::V4DataMessage block;
                std::memcpy(&block, data, sizeof block);
                seen.bytes.assign(data, data + 24);
                if (block.data)
                    seen.bytes.insert(seen.bytes.end(), block.data, block.data + block.dataLength);
            } else if (const auto* image = console::sonarImageOf(length, data)) {
                seen.image = *image;
            } else {
                seen.bytes.assign(data, data + length);
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_seen.push_back(std::move(seen));
            }
            m_arrived.notify_all();
        };
    }
    std::vector<Published> ofType(int32_t type) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Published> found;
        for (const Published& p : m_seen)
            if (p.type == type)
                found.push_back(p);
        return found;
    }
    // The messages of `type` once there are `count` of them (fewer after a generous deadline).
    std::vector<Published> waitFor(int32_t type, size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived.wait_for(lock, std::chrono::seconds(30), [&] { return countLocked(type) >= count; });
        lock.unlock();
        return ofType(type);
    }
    size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen.size();
    }

private:
    size_t countLocked(int32_t type) const
    {
        size_t n = 0;
        for (const Published& p : m_seen)
            n += p.type == type ? 1 : 0;
        return n;
    }
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Published> m_seen;
};

// The link's token time, moved only by the test.
class LinkClock {
public:
    RuzI4Viz::HalfDuplexProtocol::Clock clock()
    {
        return [state = m_state] { return state->start + std::chrono::nanoseconds(state->offsetNs.load()); };
    }
    void advance(std::chrono::milliseconds step) { m_state->offsetNs += std::chrono::nanoseconds(step).count(); }

private:
    struct State {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        std::atomic<int64_t> offsetNs { 0 };
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// COM port names that lead to the test's lines for as long as it lives.
// The transport reads its port table once per process, so the table names
// one fixed link per port number of this program; each object points the
// links of its ports at their targets and removes them when it goes.
class ScopedComTable {
public:
    static constexpr int kPorts[] = {6, 7, 8};

    explicit ScopedComTable(const std::map<int, std::string>& targets)
        : m_env("HALVORN_COMPORT_MAP", table().file("comports.conf"))
    {
        for (const auto& [port, target] : targets) {
            const std::string link = linkOf(port);
            ::unlink(link.c_str());
            if (::symlink(target.c_str(), link.c_str()) != 0)
                ADD_FAILURE() << "cannot link " << link;
            m_links.push_back(link);
        }
    }
    ~ScopedComTable()
    {
        for (const std::string& link : m_links)
            ::unlink(link.c_str());
    }
    ScopedComTable(const ScopedComTable&) = delete;
    ScopedComTable& operator=(const ScopedComTable&) = delete;

private:
    static const testsupport::TempDir& table()
    {
        static const std::unique_ptr<testsupport::TempDir> dir = [] {
            auto d = std::make_unique<testsupport::TempDir>();
            std::ofstream file(d->file("comports.conf"));
            for (int port : kPorts)
                file << "COM" << port << "=" << d->file("com" + std::to_string(port)) << "\n";
            return d;
        }();
        return *dir;
    }
    static std::string linkOf(int port)
    {
        if (std::find(std::begin(kPorts), std::end(kPorts), port) == std::end(kPorts))
            ADD_FAILURE() << "COM" << port << " is not in this program's table";
        return table().file("com" + std::to_string(port));
    }

    testsupport::ScopedEnv m_env;
    std::vector<std::string> m_links;
};

inline rdx::CommPortEntry listedPort(const std::string& name, uint16_t number)
{
    rdx::CommPortEntry entry;
    entry.name = name;
    entry.portNumber = number;
    return entry;
}

// A framed serial line end without token passing: it sees the token as an
// ordinary message and returns it only when the test sends one.
class RawPeer {
public:
    explicit RawPeer(const std::string& path)
        : m_channel(RuzI4Viz::makeComm(RuzI4Viz::CommMode::VellmoraSerialRs232, &inbox, {}))
    {
        if (!m_channel || m_channel->open(path, 115200) != 0)
            ADD_FAILURE() << "the peer's line does not open";
    }
    ~RawPeer()
    {
        if (m_channel)
            m_channel->close();
    }
    void send(uint32_t kind, const std::vector<uint8_t>& data)
    {
        RuzI4Viz::QMessageParam message;
        message.node = 1;
        message.packetType = RuzI4Viz::packet_type::Node;
        message.messageKind = kind;
        message.useCrc = true;
        message.length = static_cast<uint32_t>(data.size());
        message.data = data.data();
        m_channel->send(message);
    }
    std::vector<uint32_t> kinds(size_t count)
    {
        std::vector<uint32_t> result;
        for (const auto& m : inbox.waitFor(count))
            result.push_back(m.kind);
        return result;
    }

    remv4test::Inbox inbox;

private:
    std::unique_ptr<RuzI4Viz::IComm> m_channel;
};

class DiverBench : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        listen(console::kBroadcastNode);   // sonar status and device states
    }
    void TearDown() override
    {
        clients.clear();
        devices.clear();
        FreshController::TearDown();
    }

    static void listPorts(const rdx::CommPortMapping& ports)
    {
        console::DeviceController::instance().handleLumoraStatus(0, ports);
    }

    // A device in the node table whose publications the log keeps.
    std::shared_ptr<console::DiverDisplay> addDevice(uint16_t id, bool diver)
    {
        auto device = std::make_shared<console::DiverDisplay>(id, diver, library, linkClock.clock());
        console::DevicePtr asDevice = device;
        EXPECT_TRUE(console::CommonDevice::addToNodeTable(asDevice));
        const uint16_t node = console::DeviceController::instance().nodeTable().indexOf(device.get());
        listen(node);
        devices.push_back(device);
        return device;
    }
    void listen(uint16_t node)
    {
        clients.push_back(std::make_unique<consoletest::BusClient>(node, log.callback()));
        EXPECT_EQ(clients.back()->status(), 0u);
    }
    // A diver device whose keypad stayed silent for longer than the link waits.
    void letKeypadQuietPass() { time.advance(std::chrono::seconds(6)); }

    consoletest::ManualTime time;
    LinkClock linkClock;
    lumoratest::RecordingLibrary library;
    BusLog log;
    std::vector<std::unique_ptr<consoletest::BusClient>> clients;
    std::vector<std::shared_ptr<console::DiverDisplay>> devices;
};

} // namespace divertest
