#pragma once
// The client node of a compass or attitude sensor: opens its port with the
// compass processing (kind 1), takes the back end's status of its device
// (type 17), sends the model's configuration as a command for the processing,
// and turns the heading (kind 2) and raw attitude (kind 17) records of its
// node into copies for the model.

#include "devices/generic/DeviceGenericNode.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QString>

namespace gui {

class DeviceCompassNode : public DeviceGenericNode {
    Q_OBJECT
public:
    static constexpr std::uint8_t kConfigureCommand = 2;
    static constexpr rdx::UInt32 kSonarAhrsNodeA = 100;
    static constexpr rdx::UInt32 kSonarAhrsNodeB = 101;

    DeviceCompassNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    // Records reach the model through onMessage, which checks their length.
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}

public slots:
    // The block's name is the label when it has none; auxNode, when not 0, is the node the command is for.
    void onConfigureCompass(Processor::CompassConfig config, QString label, rdx::UInt16 auxNode);
    void onAttachToNode(rdx::UInt16 nodeID);
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

private:
    bool fromOwnSensor(rdx::UInt32 node) const;

signals:
    void processCompassRecord(VQF::CompassDataRecord compassRec);
    void processNavAHRSRawData(VQF::AHRSRawDataRecord ahrsRawData);
};

} // namespace gui
