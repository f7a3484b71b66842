#pragma once
// Builders of the generic command messages every device understands. Each
// returns the whole fixed-length message with the library's header
// (link version 1, id 0, destination 0, source 1); Send fills the rest.

#include <cstdint>
#include <optional>
#include <vector>

namespace lmr::command {

using Message = std::vector<uint8_t>;

Message stayAlive();
// nullopt for the protected blocks (0x3E0000, 0x7C0000, 0x7E0000).
std::optional<Message> writeToFlash(uint32_t address, bool verify, bool lastBlock, const uint8_t* data1024);
Message readFromFlash(uint32_t address);
Message programDeviceId(uint16_t newId, uint32_t flag);
Message setAltIpAddress(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t m1, uint8_t m2, uint8_t m3,
                        uint8_t m4, uint32_t wordA, uint32_t wordB);
Message readFlashInfoBlock(uint16_t index);
Message reboot(uint8_t mode);
Message inhibitReboot();
Message requestTestResult();
Message productionTest(bool flag, uint32_t a, uint32_t b);
Message powerOnSelfTest();
Message abortProductionTest();
Message requestRetry(uint16_t requestType, uint16_t firstLine, uint16_t count);
Message requestDiagnosticInfo();
Message resetMaxTemps();

bool isProtectedFlashBlock(uint32_t blockAddress);

} // namespace lmr::command
