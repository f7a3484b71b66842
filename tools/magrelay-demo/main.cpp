// Runs one relayed field mapping with the scripted kit over a serial line and
// prints every state report:
//
//   magrelay-demo [PORT]
//
// With PORT (a serial device or pseudo-terminal), the sensor is whatever
// answers there: the scripted mapper sends a probe and finds its sensor once
// any answer comes back. Without it, the demo makes a pseudo-terminal whose
// other side echoes every byte. Exit code 0 when the result was written.

#include "FakeKit.h"
#include "Magrelay/HalvornMagrelay.h"
#include "SerialRelayHost.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The other side of the demo's own pseudo-terminal: sends back what it reads.
class EchoPeer {
public:
    bool open()
    {
        char name[256];
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return false;
        m_path = name;
        m_thread = std::thread([this] {
            unsigned char buffer[1024];
            for (;;) {
                const ssize_t got = ::read(m_master, buffer, sizeof buffer);
                if (got <= 0)
                    return;
                if (::write(m_master, buffer, static_cast<size_t>(got)) != got)
                    return;
            }
        });
        return true;
    }
    ~EchoPeer()
    {
        if (m_slave >= 0)
            ::close(m_slave);   // the master's read ends with the last slave
        if (m_thread.joinable())
            m_thread.join();
        if (m_master >= 0)
            ::close(m_master);
    }
    const std::string& path() const { return m_path; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv)
{
    using namespace magrelay;
    fake::FakeKit kit;
    const kit::DeviceId sensor = fake::makeDeviceId(0x0380ABCDull);
    kit.script.scanProbe = {0xFA, 0xFF, 0x30, 0x00, 0xD1};
    kit.script.scanFinds = {sensor};
    kit.script.scanResult = fake::Delivery::OnAnswer;
    kit.script.processingResult = 2;

    std::unique_ptr<EchoPeer> peer;
    std::string port = argc > 1 ? argv[1] : "";
    if (port.empty()) {
        peer = std::make_unique<EchoPeer>();
        if (!peer->open()) {
            std::fprintf(stderr, "magrelay-demo: no pseudo-terminal\n");
            return 1;
        }
        port = peer->path();
    }

    magrelaydemo::SerialRelayHost host;
    if (!host.openPort(port, 921600)) {
        std::fprintf(stderr, "magrelay-demo: cannot open %s\n", port.c_str());
        return 1;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int lastState = XSENS_IDLE, lastError = XSENS_OK;
    bool ended = false;
    host.setStateObserver([&](XSENS_STATES state, XSENS_ERROR error) {
        std::lock_guard<std::mutex> lock(mutex);
        lastState = state;
        lastError = error;
        ended = ended || error != XSENS_OK || state == XSENS_WRITE_DONE || state == XSENS_STOPPED;
        changed.notify_all();
    });

    auto bridge = std::make_unique<HalvornMagrelay>(&host);
    host.start(bridge.get());
    std::printf("relaying over %s\n", port.c_str());
    bridge->startCalibration();
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return ended || lastState == XSENS_LOGGING; });
    }
    if (!ended) {
        kit::DataPacket packet;
        packet.euler = kit::EulerAngles{1.5, -2.0, 91.0};
        packet.calibratedMagneticField = kit::Vector3{0.2, 0.0, 0.45};
        // One live data notification in six reaches the host.
        for (int i = 0; i < 12; ++i)
            kit.emitLiveData({sensor}, {packet});
        bridge->writeResultsToSensor();
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return ended; });
    }
    host.stop();
    bridge.reset();
    std::printf("relayed %zu bytes back to the mapper, %u orientation records\n", kit.received().size(),
                host.orientationRecords());
    return lastState == XSENS_WRITE_DONE && lastError == XSENS_OK ? 0 : 1;
}
