#pragma once
// The client node of a generic serial device: opens, closes and configures
// the device's port in the back end, decodes its status and data messages,
// and moves from the unbound node 255 to the device's real node on the
// first status that names its device.

#include "framework/base/DeviceBase.h"

#include "console/GenericRequestBlock.h"
#include "gui/ClientNode.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace gui {

namespace genericprop {
constexpr rdx::UInt32 Open = 1;          // to node 255: the open request; own node: 1 byte 1 closes
constexpr rdx::UInt32 OpenOn230 = 0;     // the open request on node 230
constexpr rdx::UInt32 BaudRate = 2;      // 4 bytes
constexpr rdx::UInt32 RawBytes = 3;      // bytes for the device's processing
constexpr rdx::UInt32 Request = 3;       // the same property: a console::GenericRequestBlock
constexpr rdx::UInt32 PortName = 4;      // an in-process std::string
constexpr rdx::UInt32 Online = 5;        // 1 byte
} // namespace genericprop

// A request for the device's processing (configuration, reboot, firmware,
// cursor output ...), kept by value until it is sent.
struct GenericRequest {
    std::uint8_t code = 0;
    std::uint8_t nodeLow = 0;
    std::uint16_t length = 0;   // the request's length value; the data's size when it has data
    std::vector<std::uint8_t> data;
};

// The block sent on the request property; it points into `request`, which
// must outlive the sending call.
console::GenericRequestBlock requestBlock(const GenericRequest& request);

class DeviceGenericNode : public ClientNode {
    Q_OBJECT
public:
    DeviceGenericNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    // Both run on the thread that delivers the message, and the record is
    // valid only during the call: families pass copies on, never the pointer.
    virtual void processDataRecord(const void* record) = 0;
    virtual void processConfigRecord(const void* record) = 0;
    void detach() override;

    std::int32_t connectionKind() const { return m_connectionKind; }
    std::uint8_t dataRecordKind() const { return m_dataRecordKind; }
    std::int32_t statusCode() const { return m_statusCode; }

    // Property 3: bytes for the device.
    void sendData(std::uint32_t size, const std::uint8_t* bytes);
    // The typed request property.
    void sendRequest(const GenericRequest& request);

public slots:
    void onOpenDevice(std::string portName, int baudRate);
    void onSetBaudRate(int baudRate);
    void onCloseDevice();
    void onOnline(bool isOnline);
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

signals:
    void setAlive(bool alive);
    void processAsciiString(QString text);

protected:
    // Called by the families' attach.
    void connectDevice();

    DeviceBasePtr m_device;
    std::int32_t m_connectionKind = 2;
    std::uint8_t m_dataRecordKind = 0;
    std::int32_t m_statusCode = 0;

private:
    std::atomic<std::uint32_t> m_deviceID { 0 };
};

} // namespace gui
