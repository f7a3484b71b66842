#pragma once
// The commands a scanning-sonar client node sends to the back end on node
// property 3, and the size of the block each one carries. The command record
// itself is the in-process request block of the generic serial device.

#include "console/GenericRequestBlock.h"

#include <cstdint>
#include <optional>

namespace mechsonar {

using ProcessorCommand = console::GenericRequestBlock;

enum ECommand : std::uint8_t {
    CmdUserConfig = 4,
    CmdReboot = 6,
    CmdUpdateFirmware = 7,
    CmdCancelFirmware = 8,
    CmdParams = 10,
    CmdGain = 11,
    CmdZoomOn = 12,
    CmdZoomOff = 13,
    CmdOnline = 16,
    CmdOffline = 17,
    CmdQueryUserConfig = 19,
    CmdAuxPort = 22,
    CmdNodeChange = 24,
    CmdSonarConfig = 38,
    CmdBaudChanged = 39,
};

// The length field of a command without a block.
constexpr std::uint16_t kNoBlockLength = 8;

// True when `length` is a block size the command may carry (kNoBlockLength
// for the commands without a block); false for unknown commands.
bool commandLengthFits(std::uint8_t command, std::uint16_t length);
bool commandCarriesBlock(std::uint8_t command);

// The sub-bottom profiler head takes the same V4 commands with its own
// blocks: an analog (186) or digital (216) user block, and the user-block
// query (command 19), which carries nothing (length 0) and names in its node
// byte the node to query.
constexpr std::uint16_t kProfilerDigitalUserBlockSize = 216;
constexpr std::uint16_t kQueryUserConfigLength = 0;
bool profilerCommandLengthFits(std::uint8_t command, std::uint16_t length);
bool profilerCommandCarriesBlock(std::uint8_t command);

} // namespace mechsonar
