#include "core/ProcessorRequest.h"

#include <cstring>

namespace echowright {

bool isRequestKind(uint8_t kind)
{
    switch (kind) {
    case RequestNavigationConfig:
    case RequestSetUserConfig:
    case RequestReboot:
    case RequestUpdateFirmware:
    case RequestCancelFirmwareUpdate:
    case RequestAcknowledgeUserConfig:
    case RequestDiverAlarmAck:
    case RequestQueryUserConfig:
    case RequestRebootToConfiguration:
    case RequestAhrsStopCalibration:
    case RequestAhrsAbortCalibration:
    case RequestAhrsConfigMode:
    case RequestAhrsWriteResults:
    case RequestAhrsResetOrientation:
    case RequestAhrsUndoOrientationReset:
    case RequestAhrsNoRotation:
    case RequestAhrsResetHeading:
    case RequestAhrsReboot:
    case RequestReceiverCalibrate:
    case RequestReceiverZeroCalibrate:
    case RequestAhrsGyros:
    case RequestAhrsRestoreDefaults:
    case RequestAhrsBaudRate:
    case RequestAhrsResetFieldMapping:
    case RequestAhrsMagFilterPeriod:
    case RequestFixToOutputs:
    case RequestHeadingToOutputs:
    case RequestCursorOutput:
        return true;
    default:
        return false;
    }
}

std::optional<ProcessorRequest> readRequest(uint32_t size, const void* record)
{
    if (!record || size != sizeof(PointerConfig))
        return std::nullopt;
    PointerConfig config;
    std::memcpy(&config, record, sizeof(config));
    if (!isRequestKind(config.header.kind))
        return std::nullopt;
    ProcessorRequest request;
    request.kind = config.header.kind;
    request.node = config.header.node;
    request.length = config.header.size;
    request.data = static_cast<const uint8_t*>(config.pointer);
    // Requests that carry data must carry as many as they announce.
    const bool needsData = request.kind == RequestNavigationConfig || request.kind == RequestSetUserConfig || request.kind == RequestUpdateFirmware ||
                           request.kind == RequestCursorOutput || request.kind == RequestDiverAlarmAck ||
                           request.kind == RequestAhrsResetOrientation || request.kind == RequestAhrsResetHeading ||
                           request.kind == RequestAhrsGyros || request.kind == RequestAhrsMagFilterPeriod ||
                           request.kind == RequestFixToOutputs || request.kind == RequestHeadingToOutputs;
    if (needsData && (!request.data || request.length == 0))
        return std::nullopt;
    return request;
}

} // namespace echowright
