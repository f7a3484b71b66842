// Byte chunks and operation sequences from the input into both bridges on the
// scripted kit, against what must hold whatever the order:
//   - the relayed bridge reports only its states and errors, records of 104
//     bytes, and nothing once destroyed; bytes given while idle never reach
//     the mapper;
//   - the direct bridge never hands the kit a port name longer than its
//     limit, creates logs only in the calibration folder, and leaves no port
//     open after a failed step.
//
// Input: three script bytes, then operations of one byte each, some followed
// by their arguments.

#include "FakeKit.h"
#include "Magrelay/HalvornMagrelay.h"
#include "Magrelay/Magrelay.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdlib.h>
#include <string>
#include <thread>

namespace {

using namespace magrelay;

std::string g_documentsFolder;
std::string g_calibrationFolder;

void removeDocumentsFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_documentsFolder, ignored);
}

// Turns a broken promise to the host into an abort, which the fuzzer records as a crash. Calls
// come from several threads, so the members they share are atomic.
class CheckingHost : public IMfmXsens {
public:
    void onOrientationData(unsigned int, const void* record, int size) override
    {
        if (gone || !record || size != 104)
            std::abort();
    }
    void sendDataToDevice(const unsigned char* data, unsigned int size) override
    {
        if (gone || !data || size == 0)
            std::abort();
    }
    void onXsensState(XSENS_STATES state, XSENS_ERROR error) override
    {
        // State 0 is absent because a run falls back to it without a report.
        static const std::set<int> states = {1, 2, 4, 5, 6, 7, 9, 10, 11, 12};
        if (gone || states.count(state) == 0 || error < 0 || error > 4)
            std::abort();
        ++reports;
    }
    std::atomic<bool> gone{false};
    std::atomic<int> reports{0};
};

// Reads the input front to back and never past its end: byte() gives 0 once it is used up, and
// bytes() gives what is left, so with 10 bytes and 8 read a request for 5 returns 2.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::vector<uint8_t> bytes(size_t count)
    {
        count = std::min(count, m_size - std::min(m_at, m_size));
        std::vector<uint8_t> taken(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return taken;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

fake::Delivery delivery(int bits)
{
    static const fake::Delivery kinds[] = {fake::Delivery::Immediately, fake::Delivery::OnAnswer,
                                           fake::Delivery::WhenReleased, fake::Delivery::Never};
    return kinds[bits & 3];
}

// Spreads three bytes over the fake kit's behaviour, mostly a bit or two per choice. For example,
// relay 0x0B finds the sensor (bit 0), delivers the scan OnAnswer (bits 1 and 2 hold 1), sets
// loggingCode to 1 (bit 3), and lets processing start and the write succeed.
void script(fake::FakeKit& kit, uint8_t relay, uint8_t code, uint8_t direct, const kit::DeviceId& sensor)
{
    kit.limits.scan = std::chrono::milliseconds(5);
    kit.limits.processing = std::chrono::milliseconds(5);
    fake::Script& s = kit.script;
    s.scanProbe = {0xFA, 0xFF, 0x30, 0x00};
    if (relay & 1)
        s.scanFinds = {sensor};
    s.scanResult = delivery(relay >> 1);
    s.loggingCode = (relay & 8) ? 1 : 0;
    s.startProcessingResult = (relay & 16) ? 0 : 1;
    s.processingFinished = delivery(relay >> 5);
    s.writeResult = (relay & 128) ? 0 : 1;
    s.processingResult = code % 6;
    s.devicesInLog = {sensor};
    if (direct & 1) {
        fake::SensorOnPort onPort{sensor, (direct & 2) != 0, (direct & 4) != 0, 0};
        s.sensors[(direct & 8) ? "/run/sensor-pipe" : "/dev/ttyFAKE0"] = onPort;
    }
    // Two bits set both counters: 0, 1 and 2 give openFailures 0, 5 and 10 with gotoConfigFailures
    // 0, 1 and 2, while 3 gives -1 and 12.
    const int failures = (direct >> 4) & 3;
    s.openFailures = failures == 3 ? -1 : failures * 5;
    s.gotoConfigFailures = failures == 3 ? 12 : failures;
    s.setOutputSucceeds = (direct & 64) == 0;
    s.createLogResult = (direct & 128) ? 1 : 0;
}

// Long names run from 201 to 453 bytes, on both sides of the limit of 255; short ones from 2 to
// 31. Setting the lowest bit of each byte rules out zeros, which would cut the name short when it
// is passed as a C string.
std::string portName(Input& in, uint8_t direct)
{
    const uint8_t kind = in.byte();
    if (kind % 4 == 0)
        return (direct & 8) ? "/run/sensor-pipe" : "/dev/ttyFAKE0";
    // Long names repeat the input's bytes past the kit's limit.
    const size_t length = kind % 4 == 1 ? size_t(kind) + 200 : kind % 32;
    const std::vector<uint8_t> seed = in.bytes(8);
    std::string name;
    for (size_t i = 0; i < length; ++i)
        name.push_back(seed.empty() ? 'x' : char(seed[i % seed.size()] | 1));
    return name;
}

// Goes through the kit's whole call history. For a scan or a start, the callers do not count a
// refusal during a run as failed, because that run's port is rightly open.
void checkDirect(const fake::FakeKit& kit, bool failed)
{
    for (const auto& call : kit.calls()) {
        for (const auto& arg : call.args) {
            if (arg.size() > kit::MaxPortNameLength && call.name.rfind("control.", 0) == 0 && call.name != "control.createLogFile")
                std::abort();
        }
    }
    for (const auto& log : kit.createdLogs()) {
        // The folder ends in a slash, so a further slash after that prefix would mean a subfolder;
        // logs must lie directly in it.
        if (log.compare(0, g_calibrationFolder.size(), g_calibrationFolder) != 0
            || log.find("..") != std::string::npos || log.find('/', g_calibrationFolder.size()) != std::string::npos)
            std::abort();
    }
    if (failed && !kit.openPorts().empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // mkdtemp replaces the X's in place, so the name needs a writable array.
    static char folder[] = "/tmp/magrelay-fuzz-XXXXXX";
    if (!::mkdtemp(folder))
        std::abort();
    ::setenv("XDG_DOCUMENTS_DIR", folder, 1);
    g_documentsFolder = folder;
    g_calibrationFolder = g_documentsFolder + "/Halvorn/Calibration/";
    std::atexit(removeDocumentsFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_calibrationFolder.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    Input in(data, size);
    const uint8_t relay = in.byte(), code = in.byte(), direct = in.byte();
    const kit::DeviceId sensor = fake::makeDeviceId(0x0380ABCDull);
    fake::FakeKit kit;
    script(kit, relay, code, direct, sensor);

    CheckingHost host;
    // The relayed bridge's mapper is the newest, which the kit's notifications reach.
    auto directBridge = std::make_unique<Magrelay>(&host);
    auto relayed = std::make_unique<HalvornMagrelay>(&host);
    // The cap bounds the time per input, since one operation can sleep for up to 7 ms.
    for (int steps = 0; !in.empty() && steps < 64; ++steps) {
        switch (in.byte() % 12) {
        case 0: relayed->startCalibration(); break;
        case 1: relayed->stopCalibration(); break;
        case 2: relayed->writeResultsToSensor(); break;
        case 3: {
            std::vector<uint8_t> chunk = in.bytes(in.byte());
            // Both values are sampled before the call. Only the idle case is checked, because the
            // worker may end a run between the sample and the call.
            const bool idle = !relayed->isInCalibration();
            const size_t before = kit.received().size();
            relayed->onReceiveDataFromDevice(chunk.empty() ? nullptr : chunk.data(), unsigned(chunk.size()));
            if (idle && kit.received().size() != before)
                std::abort();
            break;
        }
        case 4: {
            kit::DataPacket packet;
            packet.quaternion = kit::Quaternion{1, 0, 0, 0};
            kit.emitLiveData({sensor}, {packet, kit::DataPacket{}});
            break;
        }
        case 5: {
            const std::vector<uint8_t> bytes = in.bytes(in.byte() % 64);
            // Channels 0 to 2 include ones the relayed path does not use, and the bytes may be
            // empty, which CheckingHost does not accept.
            kit.emitTransmissionRequest(in.byte() % 3, bytes);
            break;
        }
        case 6: kit.release(); break;
        // Up to 7 ms, longer than the 5 ms limits, so a scan or processing can time out in
        // mid-sequence.
        case 7: std::this_thread::sleep_for(std::chrono::milliseconds(in.byte() % 8)); break;
        case 8: {
            const std::string name = portName(in, direct);
            const bool refused = directBridge->isInCalibration();
            const bool found = directBridge->scanForDevice(name.c_str(), int(in.byte()) * 4800) == 1;
            checkDirect(kit, !found && !refused);
            break;
        }
        case 9: {
            const bool refused = directBridge->isInCalibration();
            checkDirect(kit, !directBridge->startCalibration() && !refused);
            break;
        }
        case 10: checkDirect(kit, !directBridge->stopCalibration()); break;
        case 11:
            directBridge->writeResultsToSensor();
            checkDirect(kit, false);
            break;
        }
    }
    // Reports are still allowed while the destructors run; once both have returned, gone makes a
    // late call abort. No port may stay open, whatever the operations were.
    relayed.reset();
    directBridge.reset();
    host.gone = true;
    if (!kit.openPorts().empty())
        std::abort();
    std::error_code ignored;
    // Logs are removed so that they do not pile up from one input to the next.
    for (const auto& entry : std::filesystem::directory_iterator(g_calibrationFolder, ignored))
        std::filesystem::remove(entry.path(), ignored);
    return 0;
}
