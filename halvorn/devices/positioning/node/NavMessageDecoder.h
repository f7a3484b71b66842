#pragma once
// Turns one bus message delivered to the positioning system's node into what
// the node reports. Runs on the delivering thread; reads only inside the
// message and the record it points to, never past the byte counts both
// give, and copies what it keeps.

#include "devices/positioning/records/NavAhrsConfig.h"
#include "devices/positioning/records/NavRecords.h"

#include "gui/ClientTypes.h"
#include "vqf/SensorDataRecords.h"

#include <cstdint>
#include <string>

namespace positioning {

// Back-end message types the node reads.
enum NavMessageType : rdx::UInt32 {
    MsgSoundSpeed = 1,
    MsgDeviceStatus = 2,
    MsgSensorRecord = 9,
    MsgReply = 10,
    MsgPingNotice = 12,
    MsgDiagnostics = 13,
    MsgAliveStatus = 15,
    MsgProgramming = 17,
    MsgInterrogationStatus = 20,
    MsgDiverStatus = 22,
    MsgButtons = 31,
    MsgSonarImage = 32,
    MsgAhrsRaw = 35,
};

// The back-end device type of the hub, as its status messages give it.
constexpr std::int32_t kHubStatusCode = 11;
// The node whose sound-speed records (kind 13) any positioning node takes.
constexpr rdx::UInt32 kSoundSpeedNode = 40;

struct DecodedNavMessage {
    enum Kind {
        Nothing,
        SoundSpeed,
        Alive,
        Compass,
        Gps,
        OutputText,
        Version,
        PipitReply,
        AhrsReply,
        WayholdReply,
        FpgaVersion,
        FpgaCalibration,
        Fix,
        PingId,
        Diagnostics,
        AliveStatus,
        Programming,
        InterrogationStatus,
        DiverStatus,
        AhrsRaw,
        Key,
    };
    Kind kind = Nothing;
    float soundSpeed = 0.0f;            // SoundSpeed
    bool alive = false;                 // Alive
    VQF::CompassDataRecord compass;     // Compass
    VQF::GpsDataRecord gps;             // Gps
    std::string text;                   // OutputText
    VersionMsg version;                 // Version
    NavPipitSenBBUserMsg pipit;         // PipitReply
    NavAHRSBBUserMsg ahrs;              // AhrsReply
    WayholdBBUserMsg wayhold;           // WayholdReply
    FpgaVersionMsg fpgaVersion;         // FpgaVersion
    FpgaCalibrationMsg calibration;     // FpgaCalibration
    ZeRavQXNavDataMsg fix;              // Fix
    std::uint32_t pingId = 0;           // PingId
    USBLDiagRec diagnostics;            // Diagnostics
    V4AliveStatus aliveStatus;          // AliveStatus
    ProgrammingStatus programming;      // Programming
    USBLStatusRec status;               // InterrogationStatus
    USBLDiverStatusRec diver;           // DiverStatus
    VQF::AHRSRawDataRecord raw;         // AhrsRaw
    int key = 0;                        // Key: a Qt::Key
};

DecodedNavMessage decodeNavMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value,
                                   rdx::UInt16 ownNode);

} // namespace positioning
