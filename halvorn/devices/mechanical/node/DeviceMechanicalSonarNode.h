#pragma once
// The GUI-side proxy of one scanning sonar's node: the V4 head's node with
// the scanning sonar's binding rule (the back end places a head on a node of
// its own choosing), its digital user block, the acoustic zoom, the node
// change block and the compass records of the sensor nodes it listens to.
//
// Threads: as the V4 head's node; lives on the console thread.

#include "devices/mechanical/v4head/V4HeadNode.h"

namespace gui {

class DeviceMechanicalSonar;

namespace mechprop = v4prop;

class DeviceMechanicalSonarNode : public V4HeadNode {
    Q_OBJECT
public:
    static constexpr std::int32_t kStatusCode = 3;   // the back end's type of a scanning sonar

    DeviceMechanicalSonarNode(const DeviceBasePtr& model, rdx::UInt16 nodeID);

    void attach() override;

public slots:
    void onSetDigSonUserConfig(mechsonar::DigSonUserCfg config);
    void onZoomOn(devset::ZoomParamsInfo zoom);
    void onZoomOff();
    void onSetNodeChange(rdx::UInt16 nodeID, QString fileName);

signals:
    void processSonarDataReplyMsg(mechsonar::SonarDataReplyMsg reply);
    void processDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg reply);
    void processCompassRecord(mechsonar::CompassRecord record);

protected:
    bool ownsStatus(const console::DeviceStatusMessage& status) const override;
    void onHeadReply(const std::uint8_t* record, std::size_t length) override;
    void onCompassData(const std::uint8_t* data, std::size_t length) override;
};

} // namespace gui
