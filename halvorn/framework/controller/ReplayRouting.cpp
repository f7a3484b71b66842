// The controller's routing of replayed records to the devices they belong to.
#include "framework/controller/DeviceController.h"
#include "framework/controller/LumoraTypeCodes.h"
#include "framework/controller/ReplayHooks.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceIdRegistry.h"
#include "framework/generic/DeviceGeneric.h"
#include "gui/ClientNode.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "vqf/SensorDataRecords.h"

#include <opencv2/core/mat.hpp>

#include <algorithm>
#include <cstring>
#include <utility>

namespace gui {

namespace {

constexpr ushort kLogSetRecorderNode = 242;
constexpr ushort kEcdRecorderNode = 243;
constexpr int kKestrelId = 45;
constexpr int kKestrelType = 43;
constexpr uint kPositioningAhrsId = 90;
constexpr uint kHighestCameraId = 10;
// Offsets in the sonar status record.
constexpr int kRecordTypeCodeAt = 5;
constexpr int kRecordSonarIdAt = 6;
constexpr int kRecordFlagWordAt = 211;
constexpr int kRecordFaultFlagsEnd = 215;
// In a record of the altimeter with AHRS: 'A' or 'B' marks an altimeter record.
constexpr int kKestrelRecordKindAt = 40;

// A log set stores a scan-data reply as its first 39 bytes followed by its
// data block; the heads' decoders take the reply as it came from the head,
// with the 4-byte slot that refers to the data at 39..42, so the slot goes
// back in before a replayed scan is handed on.
constexpr std::size_t kReplyTypeAt = 5;
constexpr std::uint8_t kScanDataReply = 2;
constexpr std::size_t kStoredScanHead = 39;
constexpr std::size_t kDataSlotSize = 4;

RawV4Reply asReceivedFromTheHead(RawV4Reply reply)
{
    if (reply.bytes.size() >= kStoredScanHead && reply.bytes[kReplyTypeAt] == kScanDataReply)
        reply.bytes.insert(reply.bytes.begin() + kStoredScanHead, kDataSlotSize, 0);
    return reply;
}

// What a replayed sensor record of a source type is, as far as the listed
// devices take it (altimeter, depth and vehicle records only reach vehicles;
// the imaging sonars take a vehicle's own record for its heading and attitude).
using RecordKinds = ReplayedSensorRecords;

bool isVehicleType(int type) { return type == TypeVlbv || type == TypeVehicle; }

// A vehicle takes every source's records and decides itself which are its
// sources'; its slots are reached by name, as the framework knows no family's class.
void routeToVehicle(DeviceBase* vehicle, const RecordKinds& kinds)
{
    const auto hand = [vehicle](const char* slot, const char* type, const void* record) {
        if (record)
            QMetaObject::invokeMethod(vehicle, slot, Qt::DirectConnection, QGenericArgument(type, record));
    };
    hand("onProcessGPSRecord", "VQF::GpsDataRecord", kinds.gps);
    hand("onProcessCompassRecord", "VQF::CompassDataRecord", kinds.compass);
    hand("onProcessAltimeterRecord", "VQF::AltimeterDataRecord", kinds.altimeter);
    hand("onProcessAltimeterRecordMk2", "VQF::AltimeterDataRecordMk2", kinds.altimeterMk2);
    hand("onProcessDepthRecord", "VQF::DepthDataRecord", kinds.depth);
}

RecordKinds kindsOf(int sourceType, const void* data)
{
    RecordKinds kinds;
    switch (sourceType) {
    case 33:
    case 39:
        kinds.compass = static_cast<const VQF::CompassDataRecord*>(data);
        break;
    case 34:
        kinds.gps = static_cast<const VQF::GpsDataRecord*>(data);
        break;
    case 43: {
        const char kind = static_cast<const char*>(data)[kKestrelRecordKindAt];
        if (kind == 'A' || kind == 'B')
            kinds.altimeter = static_cast<const VQF::AltimeterDataRecord*>(data);
        else
            kinds.compass = static_cast<const VQF::CompassDataRecord*>(data);
        break;
    }
    case 28:
    case 40:
        kinds.altimeter = static_cast<const VQF::AltimeterDataRecord*>(data);
        break;
    case 61:
        kinds.altimeterMk2 = static_cast<const VQF::AltimeterDataRecordMk2*>(data);
        break;
    case 58:
        kinds.depth = static_cast<const VQF::DepthDataRecord*>(data);
        break;
    case TypeVlbv:
    case TypeVehicle:
        kinds.vehicleControls = data;
        break;
    default:
        break;
    }
    return kinds;
}

struct FrameType {
    int type;
    int head;
};

FrameType frameTypeOf(const CTgtImg& image)
{
    switch (image.m_sonarTypeCode) {
    case 1: return {16, 0};
    case 2: return {14, 0};
    case 3: return {15, 0};
    case 4: return {41, 0};
    case 5: return {50, 1};
    case 6: return {50, 2};
    case 7: return {50, 3};
    case 8: return {60, 0};
    case 9: return {64, 0};
    default:
        return {image.m_sonarFamily == 1 ? 18 : image.m_sonarFamily == 2 ? 16 : 11, 0};
    }
}

} // namespace

void DeviceController::OnSetImage(ushort nodeID, const CTgtImg& image)
{
    if (m_liveData)
        return;
    const FrameType frame = frameTypeOf(image);
    const std::uint16_t sonarId = image.m_header.m_deviceId;
    const DeviceBasePtr d = findDevice(frame.type, sonarId, true, true);
    if (!d)
        return;
    if (nodeID != kEcdRecorderNode && nodeID != kLogSetRecorderNode)
        bindNode(d, nodeID);
    if (frame.type == TypeLumoraSlave) {
        const auto groupId = static_cast<std::uint16_t>(sonarId - frame.head + 1);
        if (!findDevice(TypeLumoraGroup, groupId))
            if (const DeviceBasePtr group = addDevice(TypeLumoraGroup, false))
                group->setDeviceID(groupId);
    }
    if (const ReplayHook& hook = replayHookOf(d); hook.image)
        hook.image(d, image, frame.head);
    // The vehicles that carry this sonar place its field of view from the frame.
    if (!gui::isLumoraType(d->typeId()))
        return;
    const QString sonarName = d->labelSuffix(d->displayName(false));
    const std::vector<DeviceBasePtr> devices = m_list.devices();
    for (const DeviceBasePtr& device : devices)
        if (device && isVehicleType(device->typeId()))
            if (const ReplayHook& hook = replayHookOf(device); hook.sonarFrame)
                hook.sonarFrame(device, nodeID, image, sonarName);
}

void DeviceController::OnSetASCIIString(uint deviceID, int typeId, const QString& text)
{
    const DeviceBasePtr d = findDevice(typeId, static_cast<std::uint16_t>(deviceID), true, true);
    if (auto* generic = dynamic_cast<DeviceGeneric*>(d.get()))
        generic->onProcessAsciiString(text);
}

void DeviceController::OnSetGenericData(uint deviceID, int typeId, const void* data)
{
    if (m_liveData || !data)
        return;
    const DeviceBasePtr d = findDevice(typeId, static_cast<std::uint16_t>(deviceID), true, true);
    if (!d)
        return;
    // Device id 45 is the altimeter with AHRS: only that family's model takes its records.
    if (deviceID == kKestrelId && d->typeId() != kKestrelType)
        return;
    if (auto* generic = dynamic_cast<DeviceGeneric*>(d.get())) {
        generic->processGenericData(data);
        distributeGenericData(deviceID, typeId, data);
    } else if (const ReplayHook& hook = replayHookOf(d); hook.ownRecord) {
        // A sonar's own compass.
        hook.ownRecord(d, data);
    }
}

void DeviceController::OnSetBathyData(uint deviceID, const VQF::DuskfinBathyRec& record)
{
    if (m_liveData)
        return;
    // Handed to the model's reading slot by name: the framework knows no family's class.
    const DeviceBasePtr d = findDevice(TypeDuskfinBathy, static_cast<std::uint16_t>(deviceID), true, true);
    if (d)
        QMetaObject::invokeMethod(d.get(), "onProcessBathyDataRec", Qt::DirectConnection,
                                  QGenericArgument("VQF::DuskfinBathyRec", &record));
    for (const DeviceBasePtr& device : m_list.devices())
        if (device && isVehicleType(device->typeId()))
            QMetaObject::invokeMethod(device.get(), "onProcessBathyRecord", Qt::DirectConnection,
                                      QGenericArgument("VQF::DuskfinBathyRec", &record));
}

void DeviceController::OnSetVideoFrame(uint deviceID, const cv::Mat& image)
{
    if (m_liveData || image.empty())
        return;
    // Cameras are numbered up to 10; a frame of a higher id is the first camera's.
    const uint cameraId = deviceID <= kHighestCameraId ? deviceID : 1;
    const DeviceBasePtr d = findDevice(TypeCamera, static_cast<std::uint16_t>(cameraId), true, true);
    if (const ReplayHook& hook = replayHookOf(d); hook.videoFrame)
        hook.videoFrame(d, image);
}

void DeviceController::distributeGenericData(uint, int sourceType, const void* data)
{
    const RecordKinds kinds = kindsOf(sourceType, data);
    if (!kinds.gps && !kinds.compass && !kinds.altimeter && !kinds.altimeterMk2 && !kinds.depth &&
        !kinds.vehicleControls)
        return;
    // Over a copy of the list: a receiver may change it.
    const std::vector<DeviceBasePtr> devices = m_list.devices();
    for (const DeviceBasePtr& device : devices) {
        if (device && isVehicleType(device->typeId())) {
            routeToVehicle(device.get(), kinds);
            continue;
        }
        if (!kinds.gps && !kinds.compass && !kinds.vehicleControls)
            continue;
        // A device of the record's own type does not take it back (no source type takes other sources' records).
        if (!device || device->typeId() == sourceType)
            continue;
        // The cameras, the scanning sonars and the imaging sonars that take them, through their families.
        if (const ReplayHook& hook = replayHookOf(device); hook.sensorRecords)
            hook.sensorRecords(device, kinds);
    }
}

void DeviceController::OnSetRawV4Reply(uint deviceID, gui::RawV4Reply v4reply)
{
    if (m_liveData)
        return;
    // The serial sensors, in this order; the first one listed on the reply's node takes it.
    for (const int type : {33, 39, 34, 28, 40, 61, 58}) {
        const DeviceBasePtr d = findDevice(type, static_cast<std::uint16_t>(deviceID));
        const ClientNodePtr node = d ? getClientNode(d) : ClientNodePtr();
        if (!node || node->nodeID() != v4reply.nodeId)
            continue;
        if (auto* generic = dynamic_cast<DeviceGeneric*>(d.get()))
            generic->onProcessAsciiString(QString::fromUtf8(reinterpret_cast<const char*>(v4reply.bytes.data()),
                                                            static_cast<int>(v4reply.bytes.size())));
        return;
    }
    const RawV4Reply received = asReceivedFromTheHead(std::move(v4reply));
    if (!routeMechanicalSonarReply(deviceID, received))
        routeFamilyV4Reply(deviceID, received);
}

bool DeviceController::routeMechanicalSonarReply(uint deviceID, const RawV4Reply& reply)
{
    DeviceBasePtr target;
    for (const DeviceBasePtr& device : m_list.devices()) {
        const bool sonar = device && isMechanicalSonarType(device->typeId());
        const ClientNodePtr node = sonar ? getClientNode(device) : ClientNodePtr();
        if (node && node->nodeID() == reply.nodeId) {
            target = device;
            break;
        }
    }
    if (!target)
        target = m_list.findMechanicalSonarById(static_cast<std::uint16_t>(deviceID));
    const ReplayHook& hook = replayHookOf(target);
    return hook.headReply && hook.headReply(target, reply.bytes.data(), reply.bytes.size());
}

bool DeviceController::routeFamilyV4Reply(uint deviceID, const RawV4Reply& reply)
{
    // Over a copy of the list: a receiver may change it.
    const std::vector<DeviceBasePtr> devices = m_list.devices();
    DeviceBasePtr target;
    for (const DeviceBasePtr& device : devices) {
        // The scanning sonars were offered the reply already.
        if (!device || isMechanicalSonarType(device->typeId()) || !replayHookOf(device).headReply)
            continue;
        const ClientNodePtr node = getClientNode(device);
        if (node && node->nodeID() == reply.nodeId) {
            target = device;
            break;
        }
        if (!target && device->getDeviceID() == deviceID)
            target = device;
    }
    return target && replayHookOf(target).headReply(target, reply.bytes.data(), reply.bytes.size());
}

void DeviceController::OnSetAhrsRawData(uint deviceID, const VQF::AHRSRawDataRecord& ahrsRawData)
{
    if (m_liveData)
        return;
    const DeviceBasePtr d = deviceID == kPositioningAhrsId
                                ? replayedPositioning(true)
                                : findDevice(TypeAuxCompass, static_cast<std::uint16_t>(deviceID));
    if (const ReplayHook& hook = replayHookOf(d); hook.ahrsRawData)
        hook.ahrsRawData(d, ahrsRawData);
}

void DeviceController::onSetLumoraStatus(QByteArray record)
{
    // The fields end with the fault flags; a record cut before them is refused.
    if (record.size() < kRecordFaultFlagsEnd)
        return;
    std::uint16_t sonarId = 0;
    std::uint16_t flagWord = 0;
    std::memcpy(&sonarId, record.constData() + kRecordSonarIdAt, sizeof(sonarId));
    std::memcpy(&flagWord, record.constData() + kRecordFlagWordAt, sizeof(flagWord));
    const auto typeCode = static_cast<std::int16_t>(static_cast<std::int8_t>(record[kRecordTypeCodeAt]));
    const int type = lumoraDeviceTypeFromSonarType(typeCode, flagWord);
    const DeviceBasePtr head = findDevice(type, sonarId);
    if (const ReplayHook& hook = replayHookOf(head); hook.statusRecord)
        hook.statusRecord(head, record);
}

void DeviceController::onSetV4Status(sensorhub::AliveStatus v4Status, int typeId)
{
    // The sensor hubs, scanning sonars, modem and positioning system take it
    // through their families; the bathymetric sensor and the altimeter with
    // AHRS take their status once their models exist.
    const DeviceBasePtr d = findDevice(typeId, static_cast<std::uint16_t>(DeviceIdRegistry::baseID(typeId)));
    if (const ReplayHook& hook = replayHookOf(d); hook.v4Status)
        hook.v4Status(d, v4Status);
}

} // namespace gui
