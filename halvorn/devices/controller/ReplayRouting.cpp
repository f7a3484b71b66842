// The controller's routing of replayed records to the devices they belong to.
#include "devices/controller/DeviceController.h"
#include "devices/controller/LumoraTypeCodes.h"

#include "devices/base/DeviceFactory.h"
#include "devices/base/DeviceIdRegistry.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/generic/DeviceGeneric.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "gui/ClientNode.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarReplayInput.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/modem/DeviceZephalModem.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "vqf/SensorDataRecords.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace gui {

namespace {

// Images that arrive under this node or the next leave the device's node binding as it is.
constexpr ushort kLogSetRecorderNode = 242;
constexpr ushort kEcdRecorderNode = 243;
constexpr int kKestrelId = 45;
constexpr int kKestrelType = 43;
// Raw AHRS data under this ID goes to the positioning system instead of a compass.
constexpr uint kPositioningAhrsId = 90;
// Offsets in the sonar status record.
constexpr int kRecordTypeCodeAt = 5;
constexpr int kRecordSonarIdAt = 6;
constexpr int kRecordFlagWordAt = 211;
// One past the last byte read by offset, so it is also the shortest record that onSetLumoraStatus
// takes.
constexpr int kRecordFaultFlagsEnd = 215;
// In a record of the altimeter with AHRS: 'A' or 'B' marks an altimeter record.
constexpr int kKestrelRecordKindAt = 40;
// The vehicle-data record a vehicle (types 49 and 52) replays, kept whole as recorded.
constexpr std::size_t kVehicleControlsBytes = 192;

// A log set stores a scan-data reply as its first 39 bytes followed by its
// data block; the heads' decoders take the reply as it came from the head,
// with the 4-byte slot that refers to the data at 39..42, so the slot goes
// back in before a replayed scan is handed on.
constexpr std::size_t kReplyTypeAt = 5;
constexpr std::uint8_t kScanDataReply = 2;
constexpr std::size_t kStoredScanHead = 39;
constexpr std::size_t kDataSlotSize = 4;

// Inserts four zero bytes at offset 39 of a scan-data reply: one stored with 539 bytes comes back
// with 543, and its data starts at 43 instead of 39. Other replies, and those shorter than 39
// bytes, come back unchanged; the size test also guards the read of the type byte.
RawV4Reply asReceivedFromTheHead(RawV4Reply reply)
{
    if (reply.bytes.size() >= kStoredScanHead && reply.bytes[kReplyTypeAt] == kScanDataReply)
        reply.bytes.insert(reply.bytes.begin() + kStoredScanHead, kDataSlotSize, 0);
    return reply;
}

bool in(int type, std::initializer_list<int> types)
{
    for (int t : types)
        if (t == type)
            return true;
    return false;
}

// The imaging sonar types that take position and heading from other sensors.
bool takesSensorRecords(int type) { return in(type, {11, 14, 15, 16, 17, 41, 50, 56, 60, 64, 65}); }

// What a replayed sensor record of a source type is, as far as the listed
// device classes take it (altimeter, depth and vehicle records only reach
// vehicles).
struct RecordKinds {
    // These pointers look into the caller's record and own nothing, so they hold only while that
    // call runs. Null means the record is not of that kind.
    const VQF::GpsDataRecord* gps = nullptr;
    const VQF::CompassDataRecord* compass = nullptr;
    const VQF::AltimeterDataRecord* altimeter = nullptr;
    const VQF::AltimeterDataRecordMk2* altimeterMk2 = nullptr;
    const VQF::DepthDataRecord* depth = nullptr;
    // A vehicle's own record: the imaging sonars take its heading and attitude.
    const void* vehicleControls = nullptr;
};

bool isVehicleType(int type) { return type == TypeVlbv || type == TypeVehicle; }

// A vehicle takes every source's records and decides itself which are its
// sources'; its slots are reached by name, as the framework knows no family's class.
void routeToVehicle(DeviceBase* vehicle, const RecordKinds& kinds)
{
    // The type string must spell the slot's parameter type, or Qt finds no match. The call has to
    // be direct, because the argument is just a pointer to a record that the caller may drop
    // afterwards. Null records are skipped.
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

// The source type alone decides how the bytes are read, so the caller must pass the type the
// record was stored under. Types not listed leave every pointer null, and distributeGenericData
// then stops.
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
        // Records of this type come in two layouts, told apart by one byte. With 'A' or 'B'
        // nothing is set, so an altimeter record is never read as a compass one.
        const char kind = static_cast<const char*>(data)[kKestrelRecordKindAt];
        if (kind != 'A' && kind != 'B')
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

// head is the place within the group, 1 to 3, for type 50, and 0 for all other types.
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
        // Codes outside 1 to 9 fall back on the sonar family: 1 gives type 18, 2 gives 16, and
        // anything else 11.
        return {image.m_sonarFamily == 1 ? 18 : image.m_sonarFamily == 2 ? 16 : 11, 0};
    }
}

} // namespace

// Routes a replayed sonar image to its device, which is created if it is not listed yet. For a
// slave head the group device is added as well, and the head's place is set before it gets the
// image.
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
        // Gives the ID of the group's first head: head 3 with ID 702 leads to 702 - 3 + 1 = 700.
        const auto groupId = static_cast<std::uint16_t>(sonarId - frame.head + 1);
        if (!findDevice(TypeLumoraGroup, groupId))
            if (const DeviceBasePtr group = addDevice(TypeLumoraGroup, false))
                group->setDeviceID(groupId);
        if (auto* slave = dynamic_cast<DeviceLumoraSlave*>(d.get()))
            slave->changeGroupPosition(static_cast<std::uint16_t>(frame.head));
    }
    // The search by ID may return a device of another class, which then takes no image.
    if (auto* head = dynamic_cast<DeviceLumora*>(d.get()))
        head->onSetImage(image);
}

void DeviceController::OnSetASCIIString(uint deviceID, int typeId, const QString& text)
{
    const DeviceBasePtr d = findDevice(typeId, static_cast<std::uint16_t>(deviceID), true, true);
    // Text is taken only by a DeviceGeneric; for any other class it is dropped.
    if (auto* generic = dynamic_cast<DeviceGeneric*>(d.get()))
        generic->onProcessAsciiString(text);
}

// Hands an untyped replayed record to its own device first and then to the others that use it.
// typeId fixes the layout of data, so the two must belong together.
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
        // Only the records of a DeviceGeneric are shared out; a sonar's own compass record stays
        // with that sonar.
        distributeGenericData(deviceID, typeId, data);
    } else if (auto* head = dynamic_cast<DeviceLumora*>(d.get())) {
        // A sonar's own compass.
        head->onSetCompassRecord(*static_cast<const VQF::CompassDataRecord*>(data));
    }
}

void DeviceController::OnSetBathyData(uint deviceID, const VQF::DuskfinBathyRec& record)
{
    if (m_liveData)
        return;
    // Handed to the model's reading slot by name: the framework knows no family's class.
    const DeviceBasePtr d = findDevice(TypeDuskfinBathy, static_cast<std::uint16_t>(deviceID), true, true);
    // The call is direct, so the pointer to record stays valid until the slot returns.
    if (d)
        QMetaObject::invokeMethod(d.get(), "onProcessBathyDataRec", Qt::DirectConnection,
                                  QGenericArgument("VQF::DuskfinBathyRec", &record));
    // The vehicles get the record too, even if the sensor's own device could not be made.
    for (const DeviceBasePtr& device : m_list.devices())
        if (device && isVehicleType(device->typeId()))
            QMetaObject::invokeMethod(device.get(), "onProcessBathyRecord", Qt::DirectConnection,
                                      QGenericArgument("VQF::DuskfinBathyRec", &record));
}

void DeviceController::OnSetVideoFrame(uint deviceID, const cv::Mat& image)
{
    // Tested before the lookup, so an empty image does not put a camera in the list.
    if (m_liveData || image.empty())
        return;
    const DeviceBasePtr d = findDevice(DeviceCamera::kTypeId, static_cast<std::uint16_t>(deviceID), true, true);
    if (auto* camera = dynamic_cast<DeviceCamera*>(d.get()))
        camera->onSetImage(image);
}

// Shares one record with the listed devices that can use it. The order of the tests matters:
// vehicles take every kind and come first, then altimeter and depth records drop out, and cameras,
// scanning sonars and imaging sonars each take the kinds they know.
void DeviceController::distributeGenericData(uint, int sourceType, const void* data)
{
    const RecordKinds kinds = kindsOf(sourceType, data);
    // A record that fits no kind ends here, before the list is copied.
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
        if (auto* camera = dynamic_cast<DeviceCamera*>(device.get())) {
            if (kinds.gps)
                camera->onSetGPSRecord(*kinds.gps);
            if (kinds.compass)
                camera->onSetCompassRecord(*kinds.compass);
            continue;
        }
        if (!device || device->typeId() == sourceType)
            continue;
        if (isMechanicalSonarType(device->typeId())) {
            if (auto* sonar = dynamic_cast<DeviceMechanicalSonar*>(device.get())) {
                if (kinds.gps)
                    sonar->onProcessGPSRecord(mechsonar::GpsRecord{*kinds.gps});
                if (kinds.compass)
                    sonar->onProcessCompassRecord(mechsonar::CompassRecord{*kinds.compass});
            }
            continue;
        }
        // Being a DeviceLumora is not enough: types outside that set, such as 13, get nothing from
        // other sensors.
        if (!takesSensorRecords(device->typeId()))
            continue;
        auto* head = dynamic_cast<DeviceLumora*>(device.get());
        if (!head)
            continue;
        if (kinds.gps)
            head->onSetGPSRecord(*kinds.gps);
        if (kinds.compass)
            head->onSetCompassRecord(*kinds.compass);
        // The navigation link is optional. The receiver is told 192 bytes, so a vehicle's record
        // must be at least that long.
        if (kinds.vehicleControls && head->links().navigation)
            head->links().navigation->onProcessVLBVRecord(kinds.vehicleControls, kVehicleControlsBytes);
    }
}

// Accepts only a fix of exactly the message's size, so the copy fills it without a gap or an
// overrun. The message is built once and passed to every listed scanning sonar.
void DeviceController::routeFixToScanningSonars(const std::vector<DeviceBasePtr>& devices, const std::uint8_t* fix,
                                                std::size_t length)
{
    mechsonar::ZeRavQXNavDataMsg message;
    if (!fix || length != message.bytes.size())
        return;
    std::copy(fix, fix + length, message.bytes.begin());
    for (const DeviceBasePtr& device : devices)
        if (device && isMechanicalSonarType(device->typeId()))
            if (auto* sonar = dynamic_cast<DeviceMechanicalSonar*>(device.get()))
                sonar->onProcessNavDataMsg(message);
}

// Offers a raw reply to the serial sensors, then to the scanning sonars, and last to the other
// families, until one takes it. No lookup here creates a device, so a reply for something unlisted
// is dropped.
void DeviceController::OnSetRawV4Reply(uint deviceID, gui::RawV4Reply v4reply)
{
    if (m_liveData)
        return;
    // The serial sensors, in this order; the first one listed on the reply's node takes it.
    for (const int type : {33, 39, 34, 28, 40, 61, 58}) {
        // The ID alone is not enough here: the sensor must also be bound to the reply's node,
        // otherwise the next type is tried.
        const DeviceBasePtr d = findDevice(type, static_cast<std::uint16_t>(deviceID));
        const ClientNodePtr node = d ? getClientNode(d) : ClientNodePtr();
        if (!node || node->nodeID() != v4reply.nodeId)
            continue;
        // The length is passed along because the reply is a run of bytes with no closing zero to
        // rely on.
        if (auto* generic = dynamic_cast<DeviceGeneric*>(d.get()))
            generic->onProcessAsciiString(QString::fromUtf8(reinterpret_cast<const char*>(v4reply.bytes.data()),
                                                            static_cast<int>(v4reply.bytes.size())));
        // Leaves even if the cast failed, so a reply from a sensor's node never reaches the sonar
        // decoders.
        return;
    }
    // Only the sonars get the reply with its data slot put back; the sensors above read it as
    // stored.
    const RawV4Reply received = asReceivedFromTheHead(std::move(v4reply));
    if (!routeMechanicalSonarReply(deviceID, received))
        routeFamilyV4Reply(deviceID, received);
}

bool DeviceController::routeMechanicalSonarReply(uint deviceID, const RawV4Reply& reply)
{
    DeviceMechanicalSonar* target = nullptr;
    for (const DeviceBasePtr& device : m_list.devices()) {
        auto* sonar = dynamic_cast<DeviceMechanicalSonar*>(device.get());
        const ClientNodePtr node = sonar ? getClientNode(device) : ClientNodePtr();
        if (node && node->nodeID() == reply.nodeId) {
            target = sonar;
            break;
        }
    }
    // The ID counts only when no scanning sonar is bound to the reply's node.
    if (!target)
        target = dynamic_cast<DeviceMechanicalSonar*>(m_list.findMechanicalSonarById(static_cast<std::uint16_t>(deviceID)).get());
    // A refusal by the sonar also returns false, and OnSetRawV4Reply then tries the other
    // families.
    return target && takeReplayedReply(*target, reply.bytes.data(), reply.bytes.size());
}

// Finds the target in one pass: a node match wins and ends the search, while the first ID match is
// only held in reserve. If the first device has ID 12 and the second is bound to node 5, a reply
// for ID 12 from node 5 goes to the second.
bool DeviceController::routeFamilyV4Reply(uint deviceID, const RawV4Reply& reply)
{
    // Over a copy of the list: a receiver may change it.
    const std::vector<DeviceBasePtr> devices = m_list.devices();
    DeviceBasePtr target;
    for (const DeviceBasePtr& device : devices) {
        if (!device || !takesReplayedV4Replies(device->typeId()))
            continue;
        const ClientNodePtr node = getClientNode(device);
        if (node && node->nodeID() == reply.nodeId) {
            target = device;
            break;
        }
        // The test for an empty target keeps the first ID match when several devices share the ID.
        if (!target && device->getDeviceID() == deviceID)
            target = device;
    }
    return target && takeReplayedV4Reply(target, reply.bytes.data(), reply.bytes.size());
}

void DeviceController::OnSetAhrsRawData(uint deviceID, const VQF::AHRSRawDataRecord& ahrsRawData)
{
    if (m_liveData)
        return;
    if (deviceID == kPositioningAhrsId) {
        // The positioning system is created if needed, while the compass below must already be
        // listed.
        if (DeviceZephalNav* nav = replayedPositioning(true))
            nav->onProcessNavAHRSRawData(ahrsRawData);
        return;
    }
    const DeviceBasePtr d = findDevice(TypeAuxCompass, static_cast<std::uint16_t>(deviceID));
    if (auto* compass = dynamic_cast<DeviceCompass*>(d.get()))
        compass->onProcessNavAHRSRawData(ahrsRawData);
}

// Reads sonar ID, flag word and type code from the raw bytes to find the head, then passes the
// whole record on as a struct. A status never creates a device: for an unlisted sonar it is
// dropped.
void DeviceController::onSetLumoraStatus(QByteArray record)
{
    // The fields end with the fault flags; a record cut before them is refused.
    if (record.size() < kRecordFaultFlagsEnd)
        return;
    std::uint16_t sonarId = 0;
    std::uint16_t flagWord = 0;
    // Copied byte by byte, since a field at an odd offset such as 211 cannot be read through a
    // pointer to a 16-bit value. The bytes are taken in the machine's own order.
    std::memcpy(&sonarId, record.constData() + kRecordSonarIdAt, sizeof(sonarId));
    std::memcpy(&flagWord, record.constData() + kRecordFlagWordAt, sizeof(flagWord));
    // The inner cast makes the byte signed before it is widened: 0xFF becomes -1 on every
    // platform, not 255.
    const auto typeCode = static_cast<std::int16_t>(static_cast<std::int8_t>(record[kRecordTypeCodeAt]));
    const int type = lumoraDeviceTypeFromSonarType(typeCode, flagWord);
    auto* head = dynamic_cast<DeviceLumora*>(findDevice(type, sonarId).get());
    if (!head)
        return;
    VQF::LumoraStatusRecord status;
    // Cleared first, so a record shorter than the struct leaves zeros in the fields it does not
    // reach; a longer one is cut at the struct's size.
    std::memset(static_cast<void*>(&status), 0, sizeof status);
    std::memcpy(static_cast<void*>(&status), record.constData(),
                std::min(sizeof status, static_cast<std::size_t>(record.size())));
    head->onSetLumoraStatus(status);
}

// Passes a status to the device listed under its type's base ID; the deviceId inside the status
// plays no part in the search. When nothing is listed there, the casts below give null and the
// status is dropped.
void DeviceController::onSetV4Status(sensorhub::AliveStatus v4Status, int typeId)
{
    // The bathymetric sensor and the altimeter with AHRS take their status
    // once their models exist.
    const DeviceBasePtr d = findDevice(typeId, static_cast<std::uint16_t>(DeviceIdRegistry::baseID(typeId)));
    switch (typeId) {
    case TypeTidewell:
    case TypeVcx5:
        if (auto* hub = dynamic_cast<DeviceTidewell*>(d.get()))
            hub->onSetV4Status(v4Status);
        break;
    case TypeCalderwyn:
    case TypeZephal:
    case TypeSnson:
    case TypeSuperBrightgill:
    case TypeSuperDuskfin:
        // Sonars and the modem take just the packet, while the hub gets the whole status.
        if (auto* sonar = dynamic_cast<DeviceMechanicalSonar*>(d.get()))
            sonar->onSetV4Status(v4Status.packet);
        break;
    case TypeZephalModem:
        if (auto* modem = dynamic_cast<DeviceZephalModem*>(d.get()))
            modem->onSetV4Status(positioning::ModemAliveStatus{v4Status.packet});
        break;
    case TypeZephalNav:
    case TypePipit:
        if (auto* nav = dynamic_cast<DeviceZephalNav*>(d.get())) {
            // The positioning system has a status type of its own, so the fields are carried over
            // one by one; a field added to one type must be added here too.
            positioning::V4AliveStatus status;
            status.deviceId = v4Status.deviceId;
            status.nodeId = v4Status.nodeId;
            status.kind = v4Status.kind;
            status.packet = v4Status.packet;
            nav->onSetV4Status(status);
        }
        break;
    default:
        break;
    }
}

} // namespace gui
