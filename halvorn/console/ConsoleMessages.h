#pragma once
// Message types carried beside every back-end message, and the node ids
// with a fixed role.

#include <cstdint>

namespace console {

enum EConsoleMessages : uint32_t {
    MsgSonarStatus = 0,
    MsgTargetImage = 1,
    MsgDeviceStatus = 2,
    MsgReplayedEcdFrame = 4,
    MsgV4Data = 9,
    MsgV4Reply = 10,
    MsgVideoFrame = 14,
    MsgDecodedReply = 15,
    MsgSerialPortList = 16,
    MsgFirmwareStatus = 17,
    MsgSonarNetworkUnavailable = 18,
    MsgNavigationReply = 22,
    MsgSonarImage = 32,
    MsgRecordedSonarData = 33,
    MsgRecordedV4Data = 34,
    MsgNavigationRecord = 35,
    MsgAdapterList = 38,
};

constexpr uint16_t kNoNode = 0xFFFF;
constexpr uint16_t kNodeCount = 256;
constexpr uint16_t kStatusNode = 255;
constexpr uint16_t kBroadcastNode = 255;
constexpr uint16_t kLogSetRecorderNode = 242;
constexpr uint16_t kEcdRecorderNode = 243;
constexpr uint16_t kGuiClientNode = 144;

// True for the types the router hands to the two recorders.
bool isRecordable(uint32_t type);
// True for the types published on the broadcast channel.
bool isBroadcast(uint32_t type);

} // namespace console
