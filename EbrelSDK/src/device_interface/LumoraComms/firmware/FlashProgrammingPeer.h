#pragma once
// What the firmware programming thread needs of its device: the sends, the
// two answer events with the answers they signal, the device state and the
// flags another thread sets, and the progress reports.

#include "device/CountingEvent.h"

#include <array>
#include <cstdint>

namespace lmr {

class CLmrDevice;

class IFlashProgrammingPeer {
public:
    virtual ~IFlashProgrammingPeer() = default;

    virtual int32_t deviceState() const = 0;
    virtual int32_t modelCode() const = 0;
    // Ethernet links read every written block back.
    virtual bool readBackWanted() const = 0;
    // The device fills link version, id and destination.
    virtual void send(const uint8_t* message, uint32_t length, uint8_t destination) = 0;
    virtual void requestDiagnosticInfo() = 0;
    virtual CountingEvent& acknowledgmentEvent() = 0;
    virtual CountingEvent& flashBlockEvent() = 0;
    virtual std::array<uint8_t, 16> lastAcknowledgment() const = 0;
    virtual std::array<uint8_t, 1040> lastFlashBlock() const = 0;
    virtual bool abortRequested() const = 0;
    virtual void clearAbortRequest() = 0;
    virtual bool restartDetected() const = 0;
    virtual void clearRestartDetected() = 0;
    virtual void reportProgress(int32_t code, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5) = 0;
};

// The peer of a real device.
class DeviceFlashPeer : public IFlashProgrammingPeer {
public:
    explicit DeviceFlashPeer(CLmrDevice& device) : m_device(device) {}

    int32_t deviceState() const override;
    int32_t modelCode() const override;
    bool readBackWanted() const override;
    void send(const uint8_t* message, uint32_t length, uint8_t destination) override;
    void requestDiagnosticInfo() override;
    CountingEvent& acknowledgmentEvent() override;
    CountingEvent& flashBlockEvent() override;
    std::array<uint8_t, 16> lastAcknowledgment() const override;
    std::array<uint8_t, 1040> lastFlashBlock() const override;
    bool abortRequested() const override;
    void clearAbortRequest() override;
    bool restartDetected() const override;
    void clearRestartDetected() override;
    void reportProgress(int32_t code, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5) override;

private:
    CLmrDevice& m_device;
};

} // namespace lmr
