#pragma once
// The holder of a sonar object's serial-line device. It creates a plain
// SerialSonar on demand, forwards the sonar object's serial operations to it
// under one lock, and once the first message has told the sonar's model,
// replaces it on a worker thread of its own by the kind made for that model
// (never inside the device's own receive path).
//
// Locks: `m_mutex` guards the device; it is held while the device opens or
// sends, never while it closes: a close waits for a delivery of the line
// under way, and that delivery may reach the host, whose handler may ask
// for this line again. The device's receive path never takes it: the first
// message only marks the switch (an atomic) and posts it to the worker.

#include "serial/SerialSonar.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace rdx {

class IosThread;

// The serial sonar kind made for a model code; none for other models. Its
// line's times come from the clock (steady time in nanoseconds), by default
// the steady clock.
std::unique_ptr<SerialSonar> makeSerialSonarOfModel(uint8_t model, SerialSonar::MessageCallback callback,
                                                    std::function<int64_t()> clock = {});

class FtdiDevInterface {
public:
    using ReceiveCallback = SerialSonar::MessageCallback;
    // The device of a model (none for a model without one); by default
    // makeSerialSonarOfModel.
    using DeviceFactory = std::function<std::unique_ptr<SerialSonar>(uint8_t model, ReceiveCallback callback)>;

    static constexpr size_t ModelOffset = 25;

    explicit FtdiDevInterface(DeviceFactory factory = {}, std::shared_ptr<IUsbAdapterLibrary> adapters = {});
    virtual ~FtdiDevInterface();
    FtdiDevInterface(const FtdiDevInterface&) = delete;
    FtdiDevInterface& operator=(const FtdiDevInterface&) = delete;

    void setReceiveCallback(ReceiveCallback callback);
    bool configure(const std::string& portName, int32_t portNumber, bool flag);
    bool open(bool negotiate, bool fullDuplex, uint32_t baud, const std::string& portName, int32_t portNumber);
    void close();
    int32_t portNumber() const;
    void send(const uint8_t* message, uint32_t length);
    void reset();
    // The device's time-outs; never waits for the device's lock.
    void checkTimeouts();
    void onDeviceData(uint32_t, const uint8_t* data, uint32_t count);

    // Observers: whether a device exists, whether it is the plain kind, how
    // many model switches have run.
    bool hasDevice() const;
    bool identified() const { return m_identified; }
    uint32_t switchesDone() const { return m_switches; }

private:
    void switchModel(uint8_t model);
    ReceiveCallback receiveCallback();

    DeviceFactory m_factory;
    std::shared_ptr<IUsbAdapterLibrary> m_adapters;
    // Shared so that a close runs on a copy taken under the lock, after it.
    std::shared_ptr<SerialSonar> m_device;
    bool m_plainDevice = false;
    lmr::OrderedMutex m_callbackMutex{lmr::LockLevel::Leaf};   // the stored callback
    ReceiveCallback m_receiveCallback;
    std::atomic<bool> m_identified{false};
    std::atomic<uint32_t> m_switches{0};
    mutable lmr::OrderedMutex m_mutex{lmr::LockLevel::SerialDevice};
    // Last: stopped and joined first, before anything it uses goes.
    std::unique_ptr<IosThread> m_worker;
};

} // namespace rdx
