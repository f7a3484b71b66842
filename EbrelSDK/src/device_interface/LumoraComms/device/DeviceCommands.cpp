#include "device/DeviceCommands.h"

#include "device/ConfigurationMessages.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include <cstring>

namespace lmr::command {

namespace {

Message make(uint8_t type, size_t length)
{
    Message m(length, 0);
    writeHostHeader(m.data(), type);
    return m;
}

Message withWord32(uint8_t type, size_t length, uint32_t word8)
{
    Message m = make(type, length);
    writeU32(m.data(), 8, word8);
    return m;
}

} // namespace

bool isProtectedFlashBlock(uint32_t blockAddress)
{
    return blockAddress == 0x3E0000 || blockAddress == 0x7C0000 || blockAddress == 0x7E0000;
}

Message stayAlive() { return make(wire::type::StayAlive, 8); }

std::optional<Message> writeToFlash(uint32_t address, bool verify, bool lastBlock, const uint8_t* data1024)
{
    const uint32_t block = address & ~uint32_t{1023};
    if (isProtectedFlashBlock(block))
        return std::nullopt;
    Message m = make(wire::type::WriteFlash, 1040);
    writeU32(m.data(), 8, block);
    writeU32(m.data(), 12, (verify ? 1u : 0u) | (lastBlock ? 2u : 0u));
    std::memcpy(m.data() + 16, data1024, 1024);
    return m;
}

Message readFromFlash(uint32_t address) { return withWord32(wire::type::ReadFlash, 12, address); }

Message programDeviceId(uint16_t newId, uint32_t flag)
{
    Message m = make(wire::type::DeviceSetup, 28);
    writeU32(m.data(), 8, 0);
    writeU32(m.data(), 16, newId);
    writeU32(m.data(), 20, flag == 0 ? 1u : 0u);
    return m;
}

Message setAltIpAddress(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t m1, uint8_t m2, uint8_t m3,
                        uint8_t m4, uint32_t wordA, uint32_t wordB)
{
    Message m = make(wire::type::DeviceSetup, 152);
    writeU32(m.data(), 8, 2);
    writeU32(m.data(), 16, (uint32_t{a1} << 24) | (uint32_t{a2} << 16) | (uint32_t{a3} << 8) | a4);
    writeU32(m.data(), 20, (uint32_t{m1} << 24) | (uint32_t{m2} << 16) | (uint32_t{m3} << 8) | m4);
    writeU32(m.data(), 24, wordA);
    writeU32(m.data(), 28, wordB);
    return m;
}

Message readFlashInfoBlock(uint16_t index) { return withWord32(wire::type::ReadFlashInfo, 12, index); }

Message reboot(uint8_t mode)
{
    Message m = make(wire::type::Reboot, 12);
    m[8] = static_cast<uint8_t>(mode * 8 + 1);
    return m;
}

Message inhibitReboot() { return withWord32(wire::type::Reboot, 12, 2); }
Message requestTestResult() { return withWord32(wire::type::RequestTestResult, 12, 0); }

Message productionTest(bool flag, uint32_t a, uint32_t b)
{
    Message m = make(wire::type::ProductionTest, 24);
    if (a != 0 || b != 0) {
        writeU32(m.data(), 8, a);
        writeU32(m.data(), 12, b | 0x80000000u);
    }
    m[16] = flag ? 1 : 0;
    return m;
}

Message powerOnSelfTest() { return withWord32(wire::type::PowerOnSelfTest, 12, 0); }
Message abortProductionTest() { return withWord32(wire::type::AbortProductionTest, 12, 0); }

Message requestRetry(uint16_t requestType, uint16_t firstLine, uint16_t count)
{
    Message m = make(wire::type::RequestRetry, 16);
    writeU16(m.data(), 8, requestType);
    writeU16(m.data(), 10, firstLine);
    writeU16(m.data(), 12, count);
    return m;
}

Message requestDiagnosticInfo() { return withWord32(wire::type::RequestDiagnostics, 12, 0); }

Message resetMaxTemps()
{
    Message m = make(wire::type::ResetMaxTemps, 10);
    writeU16(m.data(), 8, 0xFFFF);
    return m;
}

} // namespace lmr::command
