#pragma once
// Message type codes of the node protocol and the names node kinds are shown by.

#include <cstdint>

namespace zephalnav {

enum MessageType : uint8_t {
    mtVersionData = 1, mtHeadData = 2, mtAlive = 4, mtPrgAck = 5, mtBBUserData = 6, mtAuxData = 8,
    mtLanStatus = 13, mtTimeout = 15, mtReBoot = 16, mtEraseSector = 20, mtProgBlock = 21, mtSendVersion = 23,
    mtSendBBUser = 24, mtSendData = 25, mtGenericData = 36, mtQXNavData = 52, mtQXNavParams = 53,
    mtFpgaVersion = 57, mtGlobal = 60, mtFpgaCalibrationData = 63, mtQXNavMarlockHsData = 77, mtPipit_Cmd = 80,
    mtPipit_Data = 81, mtQXMarlockCmd = 82,
};

constexpr int MessageTypeCount = 108;
// "mtNull" .. "mtHC_PTData"; an empty text beyond the table.
const char* messageTypeName(int code);
// The text a node of the given kind is shown by; empty for unknown kinds.
const char* nodeKindName(uint8_t code);

constexpr uint8_t HubNode = 90;
constexpr uint8_t AttitudeNode = 75;
constexpr uint8_t HostNode = 255;

} // namespace zephalnav
