/*
 * Opens, writes and closes one serial port through LumoraHal and turns the received bytes into
 * messages for a callback. Bytes go from onBytes into the parser, which calls decode, and what
 * decode accepts leaves through deliver. The connection handle is shared between threads under
 * m_lock, and each way of closing first takes the handle out under that lock and then closes it
 * outside.
 */
#include "serial/SerialSonar.h"

#include "serial/Crc16.h"
#include "serial/FtdiLineMode.h"
#include "serial/SerialKindMessages.h"

#include "logger/Log.h"

#include <chrono>
#include <thread>

namespace rdx {

namespace {

std::string comName(int32_t portNumber) { return "COM" + std::to_string(portNumber); }

} // namespace

SerialSonar::SerialSonar(MessageCallback callback, std::shared_ptr<IUsbAdapterLibrary> adapters)
    : m_messageCallback(std::move(callback)), m_adapters(adapters ? std::move(adapters) : makeFtdiLineModeLibrary())
{
    if (HAL_Open(&m_halHandle) != hal::Ok || HAL_Start(m_halHandle) != hal::Ok) {
        // The destructor does not run when a constructor throws, so a handle obtained before the
        // failure has to be given back here.
        if (m_halHandle)
            HAL_Close(&m_halHandle);
        throw std::runtime_error("no LumoraHal instance for a serial sonar");
    }
}

SerialSonar::~SerialSonar()
{
    {
        // The callback goes first, so that bytes arriving while the port is being closed no longer
        // reach the owner.
        std::lock_guard<lmr::OrderedMutex> lock(m_callbackMutex);
        m_messageCallback = nullptr;
    }
    HalConnection open;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        open = takeConnectionLocked();
    }
    closeConnection(open);
    // LumoraHal's instance is shared by the whole process: it is let go of,
    // never stopped here.
    HAL_Close(&m_halHandle);
}

bool SerialSonar::namesAdapter(const std::string& d)
{
    // JIG overrules the other names: a description holding both "R140" and "JIG" is no adapter.
    // The search is case-sensitive.
    const bool jig = d.find("JIG") != std::string::npos;
    return !jig && (d.find("R140") != std::string::npos || d.find("Zephal Lumora") != std::string::npos);
}

std::string SerialSonar::deviceName() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_lock);
    return m_deviceName;
}

bool SerialSonar::connected() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_lock);
    return m_connection != nullptr;
}

void SerialSonar::deliver(const uint8_t* message, uint32_t length)
{
    // The callback is copied under its mutex and called outside it, so a callback that takes long
    // or takes other locks does not block m_callbackMutex.
    MessageCallback callback;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_callbackMutex);
        callback = m_messageCallback;
    }
    if (callback)
        callback(static_cast<uint32_t>(m_portNumber.load()), message, length);
}

int32_t SerialSonar::decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool)
{
    if (!payload || length == 0)
        return 0;
    if (crc16(payload, static_cast<uint16_t>(length)) == crc && payload[0] == '@')
        deliver(payload, length);
    return 0;
}

bool SerialSonar::openByEntry(const DeviceEntry& entry, int32_t portNumber, bool)
{
    m_adapterDevice = namesAdapter(entry.description);
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        m_deviceName = entry.description;
    }
    return openPort(comName(portNumber), portNumber, InitialBaud);
}

void SerialSonar::sendMessage(const uint8_t*, uint32_t) {}

bool SerialSonar::open(bool negotiate, bool fullDuplex, uint32_t baud, const DeviceEntry&, int32_t)
{
    // Only the wanted settings are stored; this kind does not touch the port here.
    m_negotiate = negotiate;
    m_fullDuplex = fullDuplex;
    m_baudRate = baud;
    return true;
}

void SerialSonar::onBytes(uint32_t, const uint8_t* bytes, uint32_t count) { m_parser.parse(bytes, count); }

// Called with `lock` held. From here on no send reaches the connection; the
// caller closes it once `lock` is let go of.
HalConnection SerialSonar::takeConnectionLocked()
{
    HalConnection taken = m_connection;
    m_connection = nullptr;
    return taken;
}

// Called with no lock of this object held: a close waits for a delivery of
// the connection under way on LumoraHal's I/O thread, and that delivery may
// send on this line.
void SerialSonar::closeConnection(HalConnection connection)
{
    if (connection)
        HAL_CloseConnection(m_halHandle, &connection);
}

bool SerialSonar::openPort(const std::string& name, int32_t portNumber, uint32_t baud)
{
    // With port 3 open, a request for port 5 closes 3 and opens 5, while a request for port 3
    // returns true at once and leaves the rate as it was, whatever baud says. Port number 0 opens
    // nothing and also returns true.
    HalConnection stale = nullptr;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        if (portNumber != 0 && portNumber != m_portNumber && m_connection)
            stale = takeConnectionLocked();
        else if (m_connection || portNumber == 0)
            return true;
    }
    closeConnection(stale);
    std::lock_guard<lmr::OrderedMutex> lock(m_lock);
    if (m_connection)
        return true;   // another caller opened it meanwhile
    HalConnection opened = nullptr;
    const uint32_t result = HAL_OpenSerialConnection(
        m_halHandle, name.c_str(), baud, portNumber, 0x1000000, 4096,
        [this](uint32_t id, const std::vector<uint8_t>& buffer, uint32_t count) {
            // The count is capped at the buffer's size, so the parser never reads past the
            // received data.
            onBytes(id, buffer.data(), std::min<uint32_t>(count, static_cast<uint32_t>(buffer.size())));
        },
        nullptr, nullptr, &opened);
    if (result != hal::Ok || !opened)
        return false;
    // Both fields change only on success; after a failed open m_connection is still null, so the
    // next call tries again.
    m_connection = opened;
    m_portNumber = portNumber;
    return true;
}

void SerialSonar::closePort()
{
    HalConnection open;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        open = takeConnectionLocked();
        m_deviceName.clear();
    }
    closeConnection(open);
}

bool SerialSonar::setAdapterMode(bool fullDuplex, uint32_t baud)
{
    if (!m_adapterDevice || !m_adapters)
        return false;
    // The port is closed before the adapter is opened by its description, and it stays closed
    // whatever the result: the caller has to open it again.
    HalConnection open;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        open = takeConnectionLocked();
    }
    closeConnection(open);
    // The lock is kept through both attempts and the pause between them, so no other thread can
    // open the port in the meantime; sends wait as well.
    std::lock_guard<lmr::OrderedMutex> lock(m_lock);
    for (int attempt = 0; attempt < 2; ++attempt) {
        void* device = nullptr;
        if (m_adapters->Open(m_deviceName, baud, &device) != IUsbAdapterLibrary::Success) {
            if (attempt == 0)
                m_pause(std::chrono::milliseconds(300));
            continue;
        }
        uint32_t value = fullDuplex ? 0 : 1;
        m_adapters->IoCtrl(device, IUsbAdapterLibrary::LineModeCode, sizeof value, &value);
        if (m_adapters->Close(device) == IUsbAdapterLibrary::Success)
            return true;
        SYS_LOG(warning) << "Failed to close Ftdi Device ";
    }
    return false;
}

uint16_t SerialSonar::stampStatus(bool fullDuplex, uint16_t linkBits) const
{
    // Bits 0 to 7 carry the port number, bits 10 and 11 the line mode (2 full, 3 half duplex) and
    // AdapterBit the adapter. Port 3 on a half-duplex adapter line with linkBits 0 gives 0x0003 |
    // 0x0C00 | 0x4000 = 0x4C03. With linkBits 2 or 3 the sonar has named the mode itself, so none
    // is added.
    auto word = static_cast<uint16_t>(m_portNumber & 0xFF);
    if (linkBits <= 1)
        word = static_cast<uint16_t>(word | ((fullDuplex ? 2 : 3) << 10));
    if (m_adapterDevice)
        word |= AdapterBit;
    return word;
}

void SerialSonar::synthesizeStatus(uint8_t model, bool fullDuplex)
{
    // The made-up status goes straight to deliver, past parser and checksum. Fields not set below
    // stay zero, and the mode bits 0x0800 and 0x0C00 are the same 2 and 3 in bits 10 and 11 that
    // stampStatus uses.
    uint8_t status[StatusLength] = {};
    status[0] = '@';
    serialkind::writeU16(status + 2, m_deviceId);
    status[7] = 2;
    serialkind::writeU16(status + 10, m_deviceId);
    status[25] = model;
    auto word = static_cast<uint16_t>((m_portNumber & 0xFF) | (fullDuplex ? 0x0800 : 0x0C00));
    if (m_adapterDevice)
        word |= AdapterBit;
    serialkind::writeU16(status + LinkWordOffset, word);
    deliver(status, StatusLength);
}

int32_t SerialSonar::writeRaw(const uint8_t* bytes, uint32_t length)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_lock);
    if (!m_connection || !bytes)
        return 0;
    HAL_SerialSend(m_halHandle, m_connection, bytes, length);
    // The length means that the bytes were handed to LumoraHal, not that they have left the line;
    // 0 means no open port or no bytes.
    return static_cast<int32_t>(length);
}

bool SerialSonar::setRts(bool on)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_lock);
    if (!m_connection)
        return false;
    // The value passed is the inverse of `on`: true goes out as 0 and false as 1.
    return HAL_SerialHWControl(m_halHandle, m_connection, 1, on ? 0 : 1) == hal::Ok;
}

} // namespace rdx
