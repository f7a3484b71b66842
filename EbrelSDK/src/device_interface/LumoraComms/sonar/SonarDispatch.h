#pragma once
// Which handling a received message type gets in the sonar object, and the
// shortest message that handling may read.

#include <cstddef>
#include <cstdint>

namespace lmr {

enum class SonarHandling : uint8_t {
    Status,
    PingHead,
    PingLine,
    PingTail,
    Acknowledgment,
    FlashBlock,
    Ignored,
    ReportG,
    SerialDataLink0,
    MessageI,
    MessageJ,
    MessageK,
    ReportL,
    DeviceStatus,
    ReportN,
    SerialAcknowledgment,
    DetectionP,
    DetectionR,
    ReportS,
    ModifierAck,
    TableAck,
    SerialDataLink1,
    ZoomHead,
    ZoomLine,
    ZoomTail,
    BmgRescaleAck,
    BeamTableAck,
    H264Fragment,
    Unknown,
    Count
};

SonarHandling sonarHandlingFor(uint8_t type);
size_t minimumLength(SonarHandling handling);

} // namespace lmr
