#pragma once
// The client node of a GPS receiver: opens its port with the NMEA processing
// (kind 0), takes the back end's status of its device (type 25), sends the
// model's configuration block as property 3 and turns the GPS (kind 1) and
// heading (kind 2) records of its node into copies for the model.

#include "framework/generic/DeviceGenericNode.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

namespace gui {

class DeviceGpsNode : public DeviceGenericNode {
    Q_OBJECT
public:
    DeviceGpsNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    // Records reach the model through onMessage, which checks their length.
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}

public slots:
    void onConfigureGps(Processor::GpsConfig gpsConfig);
    void onAttachToNode(rdx::UInt16 nodeID);
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

signals:
    void processGpsRecord(VQF::GpsDataRecord gpsRec);
    void processCompassRecord(VQF::CompassDataRecord compassRec);
};

} // namespace gui
