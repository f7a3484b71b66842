// The attitude sensor's commands: each goes to the back end's processing as
// a request of the node's own sensor with the command's byte count. The
// counts are part of the format: commands without an argument carry 8,
// except the product-info query and the magnetic-field reset, which carry 0.

#include "devices/compass/node/DeviceCompassNode.h"

#include <cstdio>
#include <cstring>

namespace gui {

namespace {

constexpr std::uint16_t kNoArgumentCount = 8;
// "COM" plus the longest 32-bit number is 13 characters, so the name and its terminator fit with
// room left over.
constexpr std::size_t kScanPortNameBytes = 24;

// Low byte first, whatever the machine's own byte order: 115200 (0x0001C200) becomes 00 C2 01 00.
// The cast to unsigned makes the shift well defined for negative values too; -1 gives four FF
// bytes.
std::vector<std::uint8_t> int32Bytes(std::int32_t value)
{
    std::vector<std::uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    return bytes;
}

} // namespace

// count is passed apart from the argument because the two can differ: a command without argument
// bytes still announces 8 with empty data. nodeLow takes the low byte of the node id, as in
// onConfigureCompass.
void DeviceCompassNode::sendCommand(std::uint8_t code, std::uint16_t count, std::vector<std::uint8_t> argument)
{
    GenericRequest request;
    request.code = code;
    request.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
    request.length = count;
    request.data = std::move(argument);
    sendRequest(request);
}

// The flag travels as a single byte, 1 or 0, with a byte count of 1.
void DeviceCompassNode::sendFlagCommand(std::uint8_t code, bool flag)
{
    sendCommand(code, 1, {static_cast<std::uint8_t>(flag ? 1 : 0)});
}

void DeviceCompassNode::onQueryAHRSProductInfo() { sendCommand(QueryProductInfo, 0); }

void DeviceCompassNode::onScanForAHRSDevice(uint portNumber, int baudRate)
{
    // The zero-filled name field comes first and the baud rate after it. Port 7 at 115200 gives
    // "COM7", 20 zero bytes, then 00 C2 01 00: 28 bytes of data.
    std::vector<std::uint8_t> argument(kScanPortNameBytes, 0);
    // The name stays terminated inside its field whatever the number.
    std::snprintf(reinterpret_cast<char*>(argument.data()), kScanPortNameBytes, "COM%u", portNumber);
    const std::vector<std::uint8_t> baud = int32Bytes(baudRate);
    argument.insert(argument.end(), baud.begin(), baud.end());
    sendCommand(ScanForDevice, static_cast<std::uint16_t>(argument.size()), std::move(argument));
}

void DeviceCompassNode::onStopAHRSCalibration() { sendCommand(StopCalibration, kNoArgumentCount); }

void DeviceCompassNode::onAbortAHRSCalibration() { sendCommand(AbortCalibration, kNoArgumentCount); }

void DeviceCompassNode::onGotoConfigAHRSDevice() { sendCommand(GotoConfig, kNoArgumentCount); }

void DeviceCompassNode::onWriteAHRSResults() { sendCommand(WriteResults, kNoArgumentCount); }

// The rotation picks the command and isStoring is its argument byte. Without rotate90deg the code
// is 32 and cw is ignored; with it, cw true gives 57 and cw false gives 59.
void DeviceCompassNode::onResetAHRSOrientation(bool isStoring, bool rotate90deg, bool cw)
{
    const std::uint8_t code =
        !rotate90deg ? ResetOrientation : (cw ? ResetOrientationVerticalCw : ResetOrientationVerticalCcw);
    sendFlagCommand(code, isStoring);
}

// Without a direction, a 90 degree reset is taken as clockwise.
void DeviceCompassNode::onResetAHRSOrientation(bool isStoring, bool rotate90deg)
{
    onResetAHRSOrientation(isStoring, rotate90deg, true);
}

// The last argument has no effect here, since cw only counts when rotate90deg is true.
void DeviceCompassNode::onResetAHRSOrientation(bool isStoring) { onResetAHRSOrientation(isStoring, false, true); }

void DeviceCompassNode::onUndoResetAHRSOrientation() { sendCommand(UndoResetOrientation, kNoArgumentCount); }

void DeviceCompassNode::onSetAHRSNoRotation() { sendCommand(SetNoRotation, kNoArgumentCount); }

void DeviceCompassNode::onResetAHRSHeading(bool isStoring) { sendFlagCommand(ResetHeading, isStoring); }

// The mode goes out unchecked as four bytes, low byte first: mode 2 is 02 00 00 00.
void DeviceCompassNode::onSetMountingMode(int mode) { sendCommand(SetMountingMode, 4, int32Bytes(mode)); }

void DeviceCompassNode::onResetMFMResults() { sendCommand(ResetMfmResults, 0); }

void DeviceCompassNode::onSetCalculateHPRFromRaw(bool enabled) { sendFlagCommand(CalculateHprFromRaw, enabled); }

void DeviceCompassNode::onSetIsZephalLumoraAHRS(bool enabled) { sendFlagCommand(IsZephalLumoraAhrs, enabled); }

} // namespace gui
