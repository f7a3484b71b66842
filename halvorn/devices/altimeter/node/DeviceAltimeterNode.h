#pragma once
// The client node of a first-generation altimeter: opens its port with the
// altimeter processing (kind 3), takes the back end's status of its device
// (type 15, or 36 on a sonar's port), sends the model's configuration and end
// range as commands for the processing, and turns the readings of its node
// (data kind 9) into copies for the model.

#include "devices/generic/DeviceGenericNode.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QString>

namespace gui {

class DeviceAltimeterNode : public DeviceGenericNode {
    Q_OBJECT
public:
    static constexpr std::uint8_t kConfigureCommand = 5;
    static constexpr std::uint8_t kEndRangeCommand = 60;
    static constexpr std::uint8_t kReadingKind = 9;

    DeviceAltimeterNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    // Readings reach the model through onMessage, which checks their length.
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}

public slots:
    // The block's name is the label when it has none.
    void onConfigureAltimeter(Processor::AltimeterConfig config, QString label);
    void onSetEndRange(uint endRangeMm);
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

signals:
    void processAltimeterRecord(VQF::AltimeterDataRecord record);
};

} // namespace gui
