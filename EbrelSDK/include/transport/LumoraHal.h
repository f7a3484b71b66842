#pragma once
// Public face of the transport library LumoraHal: UDP sockets, serial
// ports and named pipes run on one I/O thread, plus the USB/COM monitor.
//
// Data handed to a callback belongs to the library and is valid only
// during the call: copy what you keep.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#define HAL_EXPORT extern "C" __attribute__((visibility("default")))

using HalHandle = void*;
using HalConnection = void*;

// id: sender IPv4 address in host order (sockets) or the port number given
// at opening (serial ports, pipes). Only the first `count` bytes are valid.
using HalReceiveCallback = std::function<void(uint32_t id, const std::vector<uint8_t>& buffer, uint32_t count)>;
using HalNotifyCallback = std::function<void(uint32_t value)>;

enum UsbDeviceType : uint32_t { ComPort = 0, UsbDevice = 1 };
enum UsbDeviceStatus : uint32_t { Arrival = 0, Removal = 1, InUseChanged = 2 };

// (port number, in use), in increasing port order after a probe.
using UsbPortList = std::vector<std::pair<int32_t, bool>>;
using HalDeviceCallback = std::function<bool(UsbDeviceType, UsbDeviceStatus, UsbPortList&)>;

namespace hal {
constexpr uint32_t Ok = 0;
constexpr uint32_t ErrNoHal = 0x80000001;
constexpr uint32_t ErrNoConnection = 0x80000002;
constexpr uint32_t ErrPortMissing = 0x80000003;
constexpr uint32_t ErrPortInUse = 0x80000004;
constexpr uint32_t ErrStreamOperation = 0x80000005;
constexpr uint32_t ErrBindFailed = 0x80000006;
constexpr uint32_t ErrAlreadyOpen = 0x80000007;
constexpr uint32_t ErrSocketOpen = 0x80000008;
constexpr uint32_t ErrNoAdapter = 0x80000009;
} // namespace hal

HAL_EXPORT uint32_t HAL_Open(HalHandle* hal);
HAL_EXPORT uint32_t HAL_Close(HalHandle* hal);
HAL_EXPORT uint32_t HAL_Start(HalHandle hal);
HAL_EXPORT uint32_t HAL_Stop(HalHandle hal);
HAL_EXPORT uint32_t HAL_Pause(HalHandle hal, bool pause);

// An empty or unparsable address binds to 0.0.0.0.
HAL_EXPORT uint32_t HAL_OpenSocketConnection(HalHandle hal, const char* localAddress, uint32_t localPort,
                                             HalReceiveCallback onReceive, HalNotifyCallback onSent,
                                             HalNotifyCallback onError, HalConnection* connection);

// baud 0 opens a named pipe: id 0 creates it (server), any other id connects.
HAL_EXPORT uint32_t HAL_OpenSerialConnection(HalHandle hal, const char* portName, uint32_t baud, int32_t id,
                                             uint32_t inputQueueSize, uint32_t outputQueueSize,
                                             HalReceiveCallback onReceive, HalNotifyCallback onWritten,
                                             HalNotifyCallback onError, HalConnection* connection);

HAL_EXPORT uint32_t HAL_CloseConnection(HalHandle hal, HalConnection* connection);

// destination: IPv4 in network order; localAddress: preferred adapter in host order, or 0.
HAL_EXPORT uint32_t HAL_NetworkSend(HalHandle hal, HalConnection connection, uint32_t destination, uint32_t reserved,
                                    uint32_t port, const uint8_t* data, uint32_t length, uint32_t localAddress);

HAL_EXPORT uint32_t HAL_SerialSend(HalHandle hal, HalConnection connection, const uint8_t* data, uint32_t length);
HAL_EXPORT uint32_t HAL_SerialSetup(HalHandle hal, HalConnection connection, uint32_t baud);
// lineMask bit 0 selects RTS; rtsMode 0 off, 1 on, 2 handshake, 3 toggle.
HAL_EXPORT uint32_t HAL_SerialHWControl(HalHandle hal, HalConnection connection, uint32_t lineMask, uint8_t rtsMode);

HAL_EXPORT void HAL_StartMonitorUsbDevice(HalDeviceCallback onDevice);
HAL_EXPORT void HAL_StopMonitorUsbDevice();
