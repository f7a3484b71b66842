#pragma once
// The client node of a pressure/depth sensor: opens its port with the depth
// processing (kind 7), takes the back end's status of its device (type 16),
// hands the model's configuration block to that processing (property 3) and
// passes each depth reading (data kind 10) on to the model as a copy.

#include "framework/generic/DeviceGenericNode.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

namespace gui {

class DeviceDepthNode : public DeviceGenericNode {
    Q_OBJECT
public:
    static constexpr std::int32_t kConnectionKind = 7;
    static constexpr std::uint8_t kReadingKind = 10;
    static constexpr std::int32_t kStatusCode = 16;

    DeviceDepthNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    // Records reach the model through onMessage, which checks their length.
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}

public slots:
    void onConfigureDepth(Processor::DepthConfig depthConfig);
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

signals:
    void processDepthRecord(VQF::DepthDataRecord depthRec);
};

} // namespace gui
