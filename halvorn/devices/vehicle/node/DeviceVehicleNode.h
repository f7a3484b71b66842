#pragma once
// The client node of a vehicle: opens the vehicle's back-end device (kind 5),
// takes the status of back-end device type 19 as its own, hands the
// vehicle's configuration block to the back end (property 3), and listens
// to the nodes of the vehicle's candidate sources as well as its own. Each
// record it finds reaches the vehicle as a copy, queued onto the GUI thread.

#include "framework/generic/DeviceGenericNode.h"
#include "devices/vehicle/node/VehicleMessageDecoder.h"

#include <atomic>
#include <functional>
#include <set>

namespace gui {

class DeviceVehicleNode : public DeviceGenericNode, private vehicle::VehicleMessageSink {
    Q_OBJECT
public:
    static constexpr std::int32_t kConnectionKind = 5;
    static constexpr std::uint8_t kOwnRecordKind = 6;
    static constexpr std::int32_t kStatusCode = 19;

    // liveData tells, on the delivering thread, whether live data is on.
    DeviceVehicleNode(const DeviceBasePtr& device, rdx::UInt16 nodeID, std::function<bool()> liveData = {});

    void attach() override;
    // Records are read in onMessage, with their lengths checked.
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}

public slots:
    void onConfigureSeabotixVLBV(Processor::VLBVConfig config);
    void onAttachToNode(rdx::UInt16 nodeID);
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

signals:
    void processSeabotixVlbvRecord(VQF::VLBVControlsRecord record);
    void processCompassRecord(VQF::CompassDataRecord compassRecord);
    void processGPSRecord(VQF::GpsDataRecord gpsRecord);
    void processAltimeterRecord(VQF::AltimeterDataRecord altimeterRecord);
    void processAltimeterRecordMk2(VQF::AltimeterDataRecordMk2 altimeterRecordMk2);
    void processDepthRecord(VQF::DepthDataRecord depthRecord);
    void processBathyRecord(VQF::DuskfinBathyRec bathyRecord);
    void processNavDataMsg(gui::VehicleNavFix fix);
    void processLumoraStatus(gui::VehicleSonarStatus status);
    void processLumoraParams(gui::VehicleSonarFields fields);

private:
    void ownRecord(const VQF::VLBVControlsRecord& record) override { emit processSeabotixVlbvRecord(record); }
    void gps(const VQF::GpsDataRecord& record) override { emit processGPSRecord(record); }
    void compass(const VQF::CompassDataRecord& record) override { emit processCompassRecord(record); }
    void altimeter(const VQF::AltimeterDataRecord& record) override { emit processAltimeterRecord(record); }
    void altimeterMk2(const VQF::AltimeterDataRecordMk2& record) override { emit processAltimeterRecordMk2(record); }
    void depth(const VQF::DepthDataRecord& record) override { emit processDepthRecord(record); }
    void navFix(const VehicleNavFix& fix) override { emit processNavDataMsg(fix); }
    void bathy(const VQF::DuskfinBathyRec& record) override { emit processBathyRecord(record); }
    void sonarStatus(const VehicleSonarStatus& status) override { emit processLumoraStatus(status); }
    void sonarFields(const VehicleSonarFields& fields) override { emit processLumoraParams(fields); }

    void attachWaiting();

    std::function<bool()> m_liveData;
    // Sources asked for before the back end placed this node; on the node's thread only.
    std::set<rdx::UInt16> m_attachWhenPlaced;
};

} // namespace gui
