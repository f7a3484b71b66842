// The HAL_* exports: argument checks, the registry lock and the hand-over
// to the connection objects.

#include "transport/LumoraHal.h"
#include "transport/SerialOpenPause.h"

#include "common/SystemErrors.h"
#include "registry/HalIoService.h"
#include "serial/AsyncSerial.h"
#include "stream/IAsynComm.h"
#include "udp/SonarSocketInterface.h"
#include "pipe/AsyncPipe.h"
#include "usb/PortInUse.h"

#include "logger/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

using rdx::HalIoService;

namespace {

std::shared_ptr<HalIoService> g_registry;
lmr::OrderedMutex g_registryMutex{lmr::LockLevel::Registry};
// Serialises serial opens, whose retries sleep, without blocking the other exports.
lmr::OrderedMutex g_serialOpenMutex{lmr::LockLevel::SerialOpenAttempt};

constexpr int SerialOpenAttempts = 3;
// The pause before each attempt at a serial port. A test may shorten the one
// before the first attempt; the attempts at a port still in use keep the
// whole second, which is what lets its holder let go of it.
constexpr std::chrono::milliseconds kSerialOpenPause{1000};
std::atomic<std::chrono::milliseconds::rep> g_serialOpenPauseMs{kSerialOpenPause.count()};

// The registry when hal is the handle HAL_Open gave, else null. Callers hold g_registryMutex.
HalIoService* registry(HalHandle hal)
{
    return hal && hal == g_registry.get() ? g_registry.get() : nullptr;
}

HalIoService* registryUnlocked(HalHandle hal)
{
    std::lock_guard<lmr::OrderedMutex> lock(g_registryMutex);
    return registry(hal);
}

std::shared_ptr<rdx::SonarSocketInterface> findSocket(HalIoService& hal, HalConnection connection)
{
    for (const auto& socket : hal.m_sockets)
        if (socket.get() == connection)
            return socket;
    return nullptr;
}

std::shared_ptr<rdx::IAsynComm> findStream(HalIoService& hal, HalConnection connection)
{
    for (const auto& stream : hal.m_streams)
        if (stream.get() == connection)
            return stream;
    return nullptr;
}

uint32_t serialOpenResult(uint32_t systemError)
{
    switch (systemError) {
    case rdx::syserr::FileNotFound: return hal::ErrPortMissing;
    case rdx::syserr::AccessDenied: return hal::ErrPortInUse;
    default: return hal::ErrStreamOperation;
    }
}

std::shared_ptr<rdx::IAsynComm> makeStream(const std::shared_ptr<rdx::IoService>& service, uint32_t baud,
                                           int32_t id, const HalReceiveCallback& onReceive,
                                           const HalNotifyCallback& onWritten, const HalNotifyCallback& onError)
{
    if (baud == 0)
        return std::make_shared<rdx::AsyncPipe>(service, id, onReceive, onWritten, onError);
    return std::make_shared<rdx::AsyncSerial>(service, id, onReceive, onWritten, onError);
}

} // namespace

HAL_EXPORT uint32_t HAL_Open(HalHandle* hal)
{
    std::lock_guard<lmr::OrderedMutex> lock(g_registryMutex);
    if (!hal)
        return hal::ErrNoHal;
    if (!g_registry)
        g_registry = std::make_shared<HalIoService>();
    *hal = g_registry.get();
    return hal::Ok;
}

HAL_EXPORT uint32_t HAL_Close(HalHandle* hal)
{
    if (!hal || !*hal)
        return hal::ErrNoHal;
    *hal = nullptr;
    return hal::Ok;
}

HAL_EXPORT uint32_t HAL_Start(HalHandle hal)
{
    HalIoService* registry = registryUnlocked(hal);
    if (!registry)
        return hal::ErrNoHal;
    registry->start();
    return hal::Ok;
}

HAL_EXPORT uint32_t HAL_Stop(HalHandle hal)
{
    HalIoService* registry = registryUnlocked(hal);
    if (!registry)
        return hal::ErrNoHal;
    registry->stop();
    return hal::Ok;
}

HAL_EXPORT uint32_t HAL_Pause(HalHandle hal, bool pause)
{
    std::lock_guard<lmr::OrderedMutex> lock(g_registryMutex);
    HalIoService* reg = registry(hal);
    if (!reg)
        return hal::ErrNoHal;
    if (pause)
        reg->resumeService();
    for (const auto& socket : reg->m_sockets)
        socket->setPaused(pause);
    for (const auto& stream : reg->m_streams)
        stream->setPause(pause);
    return hal::Ok;
}

HAL_EXPORT uint32_t HAL_OpenSocketConnection(HalHandle hal, const char* localAddress, uint32_t localPort,
                                             HalReceiveCallback onReceive, HalNotifyCallback onSent,
                                             HalNotifyCallback onError, HalConnection* connection)
{
    if (!hal || !connection)
        return hal::ErrNoHal;
    // Made outside the registry lock: a connection that fails half-way is
    // closed as it goes, and a close takes its callback lock, which ranks
    // above the registry's.
    std::shared_ptr<rdx::IoService> service;
    {
        std::lock_guard<lmr::OrderedMutex> lock(g_registryMutex);
        HalIoService* reg = registry(hal);
        if (!reg)
            return hal::ErrNoHal;
        service = reg->m_service;
    }
    std::shared_ptr<rdx::SonarSocketInterface> socket;
    try {
        socket = rdx::SonarSocketInterface::create(service, localAddress ? localAddress : "",
                                                   static_cast<uint16_t>(localPort), std::move(onReceive),
                                                   std::move(onSent), std::move(onError));
    } catch (const rdx::SocketSetupError& e) {
        char code[16];
        std::snprintf(code, sizeof code, "%x", e.code());
        SYS_LOG(error) << "Error Code received " << code;
        return e.code();
    } catch (const std::exception& e) {
        // Nothing was registered; the caller gets a failure, never the exception.
        SYS_LOG(error) << "UDP connection on port " << localPort << " not opened: " << e.what();
        return hal::ErrSocketOpen;
    }
    {
        std::lock_guard<lmr::OrderedMutex> lock(g_registryMutex);
        if (HalIoService* reg = registry(hal)) {
            socket->start();
            reg->m_sockets.push_back(socket);
            *connection = socket.get();
            return hal::Ok;
        }
    }
    socket->close();
    return hal::ErrNoHal;
}

namespace hal {

void setSerialOpenPause(std::chrono::milliseconds pause)
{
    g_serialOpenPauseMs = std::max<std::chrono::milliseconds::rep>(0, pause.count());
}

std::chrono::milliseconds serialOpenPause() { return std::chrono::milliseconds(g_serialOpenPauseMs.load()); }

} // namespace hal

HAL_EXPORT uint32_t HAL_OpenSerialConnection(HalHandle hal, const char* portName, uint32_t baud, int32_t id,
                                             uint32_t inputQueueSize, uint32_t outputQueueSize,
                                             HalReceiveCallback onReceive, HalNotifyCallback onWritten,
                                             HalNotifyCallback onError, HalConnection* connection)
{
    if (!hal || !connection)
        return hal::ErrNoHal;
    if (!registryUnlocked(hal))
        return hal::ErrNoHal;
    const std::string name = portName ? portName : "";
    // Streams not registered are closed (and let go of) once the open lock
    // is let go of: a close takes the stream's callback lock, which ranks
    // above it.
    std::vector<std::shared_ptr<rdx::IAsynComm>> refused;
    const auto closeRefused = [&refused] {
        for (const auto& stream : refused)
            stream->close();
    };
    std::unique_lock<lmr::OrderedMutex> openLock(g_serialOpenMutex);

    uint32_t result = hal::ErrPortInUse;
    for (int attempt = 0; attempt < SerialOpenAttempts && result == hal::ErrPortInUse; ++attempt) {
        std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                      (attempt == 0 ? hal::serialOpenPause() : kSerialOpenPause));

        // The port is opened outside the registry lock: a running stream's
        // receive callback may send through the registry, so the registry
        // lock is never held while a stream's own locks are taken.
        std::shared_ptr<rdx::IoService> service;
        {
            std::lock_guard<lmr::OrderedMutex> lock(g_registryMutex);
            HalIoService* reg = registry(hal);
            if (!reg) {
                result = hal::ErrNoHal;
                break;
            }
            service = reg->m_service;
        }
        auto stream = makeStream(service, baud, id, onReceive, onWritten, onError);
        uint32_t systemError = 0;
        stream->open(name, inputQueueSize, outputQueueSize, systemError);
        if (systemError != 0) {
            SYS_LOG(error) << "error : Serial port open() failed...ComPort Name=" << name
                           << ", e=" << rdx::syserr::messageFor(systemError)
                           << ". Error Code =" << rdx::syserr::errnoFor(systemError);
            result = serialOpenResult(systemError);
            refused.push_back(stream);
            continue;
        }
        // A pipe (baud 0) has no line speed. A serial port whose rate is
        // refused never starts reading: it is closed again, not registered.
        if (baud != 0 && !stream->setBaudRate(baud)) {
            SYS_LOG(error) << "error : Serial port baud rate refused...ComPort Name=" << name << ", baud=" << baud;
            refused.push_back(stream);
            result = hal::ErrStreamOperation;
            continue;
        }
        std::unique_lock<lmr::OrderedMutex> lock(g_registryMutex);
        HalIoService* reg = registry(hal);
        if (!reg) {
            refused.push_back(stream);
            result = hal::ErrNoHal;
            break;
        }
        reg->m_streams.push_back(stream);
        *connection = stream.get();
        service->post([id] { rdx::markPortInUse(id, true); });
        result = hal::Ok;
    }
    openLock.unlock();
    closeRefused();
    return result;
}

HAL_EXPORT uint32_t HAL_CloseConnection(HalHandle hal, HalConnection* connection)
{
    if (!hal)
        return hal::ErrNoHal;
    if (!connection)
        return hal::ErrNoConnection;

    std::shared_ptr<rdx::SonarSocketInterface> socket;
    std::shared_ptr<rdx::IAsynComm> stream;
    {
        std::lock_guard<lmr::OrderedMutex> lock(g_registryMutex);
        HalIoService* reg = registry(hal);
        if (!reg)
            return hal::ErrNoHal;
        socket = findSocket(*reg, *connection);
        if (socket) {
            reg->m_sockets.erase(std::remove(reg->m_sockets.begin(), reg->m_sockets.end(), socket),
                                 reg->m_sockets.end());
        } else if ((stream = findStream(*reg, *connection))) {
            reg->m_streams.erase(std::remove(reg->m_streams.begin(), reg->m_streams.end(), stream),
                                 reg->m_streams.end());
            const int32_t port = stream->getId();
            reg->m_service->post([port] { rdx::markPortInUse(port, false); });
        }
    }
    // Closed outside the registry lock: closing waits for a callback of this
    // connection that is running, and that callback may be sending.
    if (socket)
        socket->close();
    if (stream)
        stream->close();
    *connection = nullptr;
    return hal::Ok;
}

// Runs op on a registered connection of one kind under the registry lock.
template <typename Find, typename Op>
uint32_t withConnection(HalHandle hal, HalConnection connection, Find find, Op op)
{
    if (!hal)
        return hal::ErrNoHal;
    if (!connection)
        return hal::ErrNoConnection;
    std::lock_guard<lmr::OrderedMutex> lock(g_registryMutex);
    HalIoService* reg = registry(hal);
    if (!reg)
        return hal::ErrNoHal;
    auto found = find(*reg, connection);
    if (!found)
        return hal::ErrNoConnection;
    return op(*found);
}

template <typename Op>
uint32_t withStream(HalHandle hal, HalConnection connection, Op op)
{
    return withConnection(hal, connection, findStream, op);
}

HAL_EXPORT uint32_t HAL_NetworkSend(HalHandle hal, HalConnection connection, uint32_t destination,
                                    uint32_t reserved, uint32_t port, const uint8_t* data, uint32_t length,
                                    uint32_t localAddress)
{
    return withConnection(hal, connection, findSocket, [&](rdx::SonarSocketInterface& socket) {
        if (!data && length != 0)
            return hal::ErrNoHal;
        return socket.send(destination, reserved, port, data, length, localAddress);
    });
}

HAL_EXPORT uint32_t HAL_SerialSend(HalHandle hal, HalConnection connection, const uint8_t* data, uint32_t length)
{
    return withStream(hal, connection, [&](rdx::IAsynComm& stream) {
        if (!data && length != 0)
            return hal::ErrNoHal;
        stream.write(data, length);
        return hal::Ok;
    });
}

HAL_EXPORT uint32_t HAL_SerialSetup(HalHandle hal, HalConnection connection, uint32_t baud)
{
    if (!hal)
        return hal::ErrNoHal;
    if (!connection)
        return hal::ErrNoConnection;
    std::shared_ptr<rdx::IAsynComm> stream;
    {
        std::lock_guard<lmr::OrderedMutex> lock(g_registryMutex);
        HalIoService* reg = registry(hal);
        if (!reg)
            return hal::ErrNoHal;
        stream = findStream(*reg, connection);
    }
    if (!stream)
        return hal::ErrNoConnection;
    // Outside the registry lock: a change behind queued output waits for it
    // to leave, and every other connection goes on meanwhile.
    return stream->setBaudRate(baud) ? hal::Ok : hal::ErrStreamOperation;
}

HAL_EXPORT uint32_t HAL_SerialHWControl(HalHandle hal, HalConnection connection, uint32_t lineMask, uint8_t rtsMode)
{
    return withStream(hal, connection, [&](rdx::IAsynComm& stream) {
        return stream.setHardwareControl(lineMask, rtsMode) ? hal::Ok : hal::ErrStreamOperation;
    });
}
