#pragma once
// The back-end device of an instrument that reaches the program as a byte
// stream on a serial port or a simulator pipe: every received chunk goes to
// its Echowright processor, each decoded item becomes a back-end message,
// and the processor's outgoing packets go back to the port. The hubs and
// the network output device derive from it.
//
// Threads: properties on the console thread, process() and onResume() on
// the worker, onSerialData() and the processor's items on the transport's
// I/O thread.
// Locks: m_portOperation (console thread and worker only; serialises
// opening and closing, and is held across those transport calls, which is
// safe because no transport callback takes it), then m_portsMutex (short,
// never held while calling out). The I/O thread takes only m_portsMutex.
// The network output has its own lock and is never called under these.

#include "console/CommonDevice.h"
#include "console/CustomDeviceRequest.h"
#include "console/MonotonicTime.h"
#include "console/devices/generic/GenericDeviceTraits.h"
#include "console/devices/generic/GenericNetworkOutput.h"
#include "console/devices/generic/ScanAnswerWatch.h"
#include "console/devices/generic/V4DataMessage.h"

#include "common/Queue.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace console {

// The port block of properties 0, 6, 7, 8 and 12 is the status device's
// request: kind = processor type, deviceId = port id, familyBase = the 16-bit value.
using PortConfig = CustomDeviceRequest;

struct GenericPort {
    uint32_t processorType = 10;
    uint32_t baud = 115200;
    std::string name;
    uint32_t portId = 1;
    int16_t value = -1;
    void* connection = nullptr;
    int32_t portNumber = 0;
    MonotonicTime lastData = monotonicNow();
};

enum EGenericStates : uint32_t { GenericIdle = 0, GenericReconfigure = 1, GenericOpen = 2, GenericClose = 3 };

namespace generic {
constexpr uint32_t kNoProcessorType = 10;
constexpr uint32_t kProcessorOk = 0x20000000;
constexpr uint32_t kNoProcessor = 0x20000004;
constexpr size_t kChunkLimit = 4096;
constexpr size_t kRingSize = 100;
constexpr uint32_t kPortFailed = 0x40000009;
constexpr int64_t kSilentPortSeconds = 3;
} // namespace generic

// Shared with the dummies that stand for its instruments (held weakly).
class GenericDevice : public CommonDevice, public std::enable_shared_from_this<IDevice> {
public:
    GenericDevice(uint32_t deviceId, int32_t deviceType);
    ~GenericDevice() override;

    void process() override;
    uint32_t setParam(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getParam(uint32_t, uint32_t, void*) override { return 0; }
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override;
    // The processor's decoded items (source, decoded type, length, data).
    void onMessage(uint32_t source, uint32_t type, int32_t length, const uint8_t* data) override;
    void onResume() override;
    void sendMessage(IDevice& sender, CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                     const uint8_t* data) override;

    // The serial receive callback (port number, bytes, count).
    void onSerialData(uint32_t port, const uint8_t* bytes, uint32_t length);

    bool enabled() const { return m_enabled.load(); }
    uint32_t processorHandle() const { return m_processor.load(); }
    uint32_t processorType() const { return m_processorType.load(); }
    std::vector<GenericPort> ports() const;
    int selectedPort() const;
    // Bit 7 of byte 84 of the last decoded item of type 21 (the sensor's standby flag).
    bool standby() const { return m_itemFlag.load(); }
    // A scan for an AHRS waits for the sensor to speak on its line.
    bool awaitingScanAnswer() const { return m_scanWatch.waiting(); }
    NetworkOutputSettings networkOutputSettings() const { return m_networkOutput.settings(); }
    bool networkOutputOpen() const { return m_networkOutput.isOpen(); }

protected:
    // The scan for an AHRS (processor command 25): the port name and baud rate
    // of its block, the name at most 23 characters inside its 24 bytes.
    struct AhrsScan {
        std::string portName;
        int32_t baudRate = 0;
    };
    static constexpr size_t kScanNameBytes = 24;
    static constexpr size_t kScanBlockBytes = 28;
    // The scan a processor block asks for; nothing for any other block.
    static std::optional<AhrsScan> ahrsScanOf(uint32_t size, const void* data);
    // The name the processing is given for the port a scan names: "Hub E"
    // becomes the COM port the back end lists for it; nothing when none is listed.
    virtual std::optional<std::string> scanPortName(const std::string& name) const;
    // Opens the port a scan names for the sensor to be looked for on: the
    // sensor's own line, closed for a calibration, is opened again at the
    // scan's speed. 0 or a status word; `answeringPort` is the number of the
    // port the sensor's answer comes back on (-1: not watched here).
    virtual uint32_t openScanPort(const AhrsScan& scan, int32_t& answeringPort);
    // Whether a scan whose sensor stays silent, or whose line cannot be
    // opened, is reported as the sensor not found.
    virtual bool reportsUnansweredScans() const { return true; }

    uint32_t defaultStringKind() const { return m_traits.stringKind; }
    // Creates the processor, replacing the present one: 0 or kNoProcessor.
    uint32_t createProcessor(uint32_t type);
    void destroyProcessor();
    uint32_t applyPortConfig(const PortConfig& config);
    // Opens the port the record names, reusing `reuse` (closed first): 0 or a status word.
    uint32_t openPort(const PortConfig& config, void* reuse, void** opened = nullptr);
    void closeConnection(void*& connection);
    void pushState(uint32_t before);
    // Writes to the first port's connection, when open.
    void writeToFirstPort(const uint8_t* data, uint32_t length);
    void writeToPortWithId(uint32_t portId, const uint8_t* data, uint32_t length);
    // Closes every port and drops the processor; the most derived destructor
    // calls it first, so that no callback reaches a half-destroyed device.
    void shutdown();
    // Closes a connection this device opened and forgets it in its port entries.
    void forgetAndClose(void* connection);
    std::mutex& portOperation() { return m_portOperation; }
    // A state refresh decided under m_portOperation, sent once it is released.
    void notifyLater(uint32_t state) { m_pendingNotify = static_cast<int>(state); }
    void flushNotify();

    // Publishes `block` (message type 9) after a state refresh.
    void publish(V4DataMessage& block);
    // Publishes `block` as the dummy device at `node` (231 or 232).
    void publishAs(uint16_t node, int32_t dummyType, uint32_t decodedType, V4DataMessage& block);
    void sendBlock(IDevice& sender, V4DataMessage& block, uint32_t messageType);
    // The device at `node`, or a new dummy of `type` placed exactly there
    // (owned by this device); null when neither can be had.
    DevicePtr dummyAtNode(uint16_t node, int32_t type);
    V4DataMessage dataBlock() const { return makeDataBlock(99); }
    V4DataMessage replyBlock() const { return makeDataBlock(1); }
    // The generic handling of one decoded item.
    void handleDecoded(uint32_t type, int32_t length, const uint8_t* data);

    // Last nodeId written into the reply block (the hubs read it).
    std::atomic<uint16_t> m_lastReplyNode { 0 };
    void* halHandle() const { return m_hal; }

private:
    uint32_t setPortProperty(uint32_t id, const PortConfig& config);
    // Properties 6, 8 and 12 with the port name "UDP", and property 0 with it
    // for a data output (port ids 501-504).
    uint32_t setNetworkOutputProperty(uint32_t id, const PortConfig& config);
    // The data output with this bit no longer sends on the network output,
    // which closes when it was the last one.
    void leaveNetworkOutput(uint32_t routedBit);
    // Under m_portsMutex: selects the first port with this id (-1 when none).
    void selectPortById(uint32_t portId);
    uint32_t configureProcessor(uint32_t size, const void* data);
    // The property's status for a processing library status word.
    uint32_t processorResult(uint32_t result);
    // Counts, per thread, the port writes that could not be made, so that a
    // configuration call whose writes fail (the processor writes on the
    // caller's thread) reports it.
    static void noteFailedWrite();
    uint32_t renamePortZero(const std::string& name);
    void runState(uint32_t state);
    // The number of a port the back end lists by name, or of one given by its device path.
    std::optional<int32_t> listedPortNumber(const std::string& name) const;
    uint32_t nodeOfSelf() const;
    void stampPort(uint32_t port);
    // A scanned sensor that stayed silent: the calibration state "sensor not
    // found" goes out as a compass record, as the sensor's own states do.
    void reportSensorNotFound();

    const GenericDeviceTraits m_traits;
    void* m_hal = nullptr;
    std::atomic<bool> m_enabled { true };
    std::atomic<uint32_t> m_processor { 0 };
    std::atomic<uint32_t> m_processorType { generic::kNoProcessorType };

    // Touched by the I/O thread only (one transport thread serves every port).
    std::vector<std::array<uint8_t, generic::kChunkLimit + 1>> m_ring;
    size_t m_ringIndex = 0;

    std::mutex m_portOperation;
    mutable std::mutex m_portsMutex;
    std::vector<GenericPort> m_ports;
    int m_selected = -1;

    Queue<uint32_t> m_states;
    uint32_t m_currentState = GenericIdle;   // worker and console thread, under m_portOperation
    bool m_pendingCloseDone = false;          // the queued close was carried out by an open; under m_portOperation
    int m_pendingNotify = -1;                // under m_portOperation
    std::atomic<int32_t> m_hubHsPort { -1 };
    std::atomic<int32_t> m_hubEPort { -1 };
    std::atomic<int32_t> m_port505 { -1 };
    std::atomic<bool> m_versionRequest { false };
    std::atomic<bool> m_itemFlag { false };
    GenericNetworkOutput m_networkOutput;
    ScanAnswerWatch m_scanWatch;
    // Bit i set: data output 501 + i sends its lines on the network output.
    std::atomic<uint32_t> m_networkOutputs { 0 };
};

} // namespace console
