#pragma once
// A sonar reached over a serial line: its own LumoraHal instance and serial
// connection, the frame parser of the way in and the frame builder of the
// way out. The plain kind passes only status messages up, which is enough to
// learn the sonar's model; the model-specific kinds replace it.
//
// Locks: `lock` guards opening and sending and hands the connection over to
// be closed; the close itself runs with `lock` let go of, since it waits for
// a delivery of the connection under way, which may send on the line. The
// parser's lock is held while a frame is decoded, so decode never takes
// `lock` around a call back into the parser.

#include "transport/LockOrder.h"
#include "serial/SerialFrame.h"
#include "serial/UsbAdapterLibrary.h"
#include "transport/LumoraHal.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <string>

namespace rdx {

// One entry of the sonar network's serial device list.
struct DeviceEntry {
    std::string description;
    int32_t portNumber = 0;
};

class SerialSonar : public IDecode {
public:
    using MessageCallback = std::function<void(uint32_t portNumber, const uint8_t* message, uint32_t length)>;

    static constexpr uint32_t InitialBaud = 115200;
    static constexpr uint32_t StatusLength = 110;
    static constexpr size_t LinkWordOffset = 94;
    static constexpr uint16_t AdapterBit = 0x4000;

    // Throws std::runtime_error when LumoraHal gives no instance. Without an
    // adapter library the system's (libftdi1) is used.
    explicit SerialSonar(MessageCallback callback, std::shared_ptr<IUsbAdapterLibrary> adapters = {});
    ~SerialSonar() override;
    SerialSonar(const SerialSonar&) = delete;
    SerialSonar& operator=(const SerialSonar&) = delete;

    int32_t decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool terminatorOk) override;
    virtual bool openByEntry(const DeviceEntry& entry, int32_t portNumber, bool fullDuplex);
    virtual void sendMessage(const uint8_t* message, uint32_t length);
    virtual bool open(bool negotiate, bool fullDuplex, uint32_t baud, const DeviceEntry& entry, int32_t portNumber);
    virtual void restartNegotiation() {}
    virtual void onBytes(uint32_t connectionId, const uint8_t* bytes, uint32_t count);
    // Periodic: the line's time-outs that must pass even when the sonar is
    // silent. Returns at once; the checks run on the kind's own thread.
    virtual void checkTimeouts() {}

    bool openPort(const std::string& name, int32_t portNumber, uint32_t baud);
    void closePort();
    bool setAdapterMode(bool fullDuplex, uint32_t baud);
    void synthesizeStatus(uint8_t model, bool fullDuplex);
    uint16_t stampStatus(bool fullDuplex, uint16_t linkBits) const;
    int32_t writeRaw(const uint8_t* bytes, uint32_t length);
    bool setRts(bool on);
    // The next byte starts a new frame. Asked for, not done here: the caller
    // may hold the device's lock or the network's receive lock, or be inside
    // this line's own decode.
    void reset() { m_parser.requestReset(); }

    // Whether a device description names a sonar's own interface adapter.
    static bool namesAdapter(const std::string& description);

    // How the line waits for the sonar and the adapter to settle (a sleep
    // unless replaced, e.g. by a test that needs no real pause).
    using Pause = std::function<void(std::chrono::milliseconds)>;
    void setPause(Pause pause) { m_pause = pause ? std::move(pause) : Pause(sleepFor); }

    int32_t portNumber() const { return m_portNumber; }
    std::string deviceName() const;
    bool fullDuplex() const { return m_fullDuplex; }
    bool negotiate() const { return m_negotiate; }
    uint32_t baudRate() const { return m_baudRate; }
    uint16_t deviceId() const { return m_deviceId; }
    bool connected() const;

protected:
    static void sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }
    void deliver(const uint8_t* message, uint32_t length);
    Pause m_pause{sleepFor};
    HalConnection takeConnectionLocked();
    void closeConnection(HalConnection connection);

    HalHandle m_halHandle = nullptr;
    HalConnection m_connection = nullptr;
    SerialFrameParser m_parser{*this};
    mutable lmr::OrderedMutex m_lock{lmr::LockLevel::SerialSonarPort};
    lmr::OrderedMutex m_callbackMutex{lmr::LockLevel::Leaf};   // guards the callback while it is replaced
    MessageCallback m_messageCallback;
    std::shared_ptr<IUsbAdapterLibrary> m_adapters;
    std::atomic<int32_t> m_portNumber{0};
    std::string m_deviceName;
    std::atomic<bool> m_fullDuplex{false};
    std::atomic<bool> m_adapterDevice{false};
    std::atomic<bool> m_negotiate{false};
    std::atomic<uint32_t> m_baudRate{InitialBaud};
    std::atomic<uint16_t> m_deviceId{0xFFFF};
};

} // namespace rdx
