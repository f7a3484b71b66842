/*
 * Recognises the bus messages that matter to a vehicle, checks their lengths and passes typed
 * copies to the sink. decodeVehicleMessage picks a reader by message type, and that reader makes
 * at most one call to the sink before it returns. A message can be claimed without giving a
 * record: the return value says whose message it is, not whether it was good. Outside live data
 * only the vehicle's own control record still gets through.
 */
#include "devices/vehicle/node/VehicleMessageDecoder.h"

#include "framework/generic/SensorDataMessage.h"

#include "console/devices/generic/V4DataMessage.h"
#include "console/devices/lumora/VqfTargetImage.h"

#include <cstring>

namespace gui::vehicle {

namespace {

// Copies byte by byte because the offsets used here, such as 85 and 167, are not aligned for the
// types read. It checks no bounds: the caller must have compared the length first.
template <typename T>
T at(const void* bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(bytes) + offset, sizeof value);
    return value;
}

// A whole record of the block's own length: a shorter block is dropped.
template <typename Record>
bool copyRecord(const void* data, std::size_t length, Record& record)
{
    // A longer block is accepted and only its first sizeof(Record) bytes are taken, so fields
    // added at a record's end do not stop it from being read.
    if (!data || length < sizeof(Record))
        return false;
    std::memcpy(static_cast<void*>(&record), data, sizeof(Record));
    return true;
}

} // namespace

bool navFixFromRecord(const void* record, std::size_t length, VehicleNavFix& fix)
{
    // The last field read ends at byte 191, within the 199 required. On false, fix is left
    // untouched.
    if (!record || length < kNavFixBytes)
        return false;
    fix.unitId = at<std::uint16_t>(record, 85);
    fix.longitude = at<double>(record, 167);
    fix.latitude = at<double>(record, 175);
    fix.height = at<double>(record, 183);
    return true;
}

namespace {

void sensorData(const VehicleMessageContext& context, std::uint32_t node, std::uint32_t size, const char* value,
                VehicleMessageSink& sink)
{
    if (size != sizeof(SensorDataMessage))
        return;
    SensorDataMessage message;
    std::memcpy(&message, value, sizeof message);
    // The length in the header must agree with the size the bus gave. The message holds a pointer
    // to the record and not the record itself, so the bytes behind it must stay valid until this
    // call returns.
    if (message.header.length != size || !message.record)
        return;
    const void* data = message.record;
    const std::size_t length = message.recordLength;
    // Handled ahead of the live data test, so the vehicle's own record passes in replay too. The
    // same kind from another node is dropped, or one vehicle would show another's controls.
    if (message.kind == kind::Vehicle) {
        VQF::VLBVControlsRecord record;
        if (node == context.ownNode && copyRecord(data, length, record))
            sink.ownRecord(record);
        return;
    }
    if (!context.liveData)
        return;
    switch (message.kind) {
    case kind::Gps: {
        VQF::GpsDataRecord record;
        if (copyRecord(data, length, record))
            sink.gps(record);
        return;
    }
    case kind::Compass: {
        VQF::CompassDataRecord record;
        if (copyRecord(data, length, record))
            sink.compass(record);
        return;
    }
    case kind::Altimeter: {
        VQF::AltimeterDataRecord record;
        if (copyRecord(data, length, record))
            sink.altimeter(record);
        return;
    }
    case kind::Depth: {
        VQF::DepthDataRecord record;
        if (copyRecord(data, length, record))
            sink.depth(record);
        return;
    }
    case kind::AltimeterMk2: {
        // The reading alone: its scan is of no use to the vehicle.
        VQF::AltimeterDataRecordMk2 record;
        // The length is compared with the reading's size only, so a block that ends before the
        // scan is still taken.
        if (copyRecord(data, length, record.reading))
            sink.altimeterMk2(record);
        return;
    }
    default:
        return;
    }
}

void reply(const VehicleMessageContext& context, std::uint32_t size, const char* value, VehicleMessageSink& sink)
{
    if (!context.liveData || size != sizeof(console::V4DataMessage))
        return;
    console::V4DataMessage block;
    std::memcpy(&block, value, sizeof block);
    if (!block.data)
        return;
    // These kinds are numbers of the reply's own dataKind field and are matched only here, apart
    // from the sensor kinds above.
    if (block.dataKind == kind::NavFix) {
        VehicleNavFix fix;
        if (navFixFromRecord(block.data, block.dataLength, fix))
            sink.navFix(fix);
    } else if (block.dataKind == kind::Bathy) {
        VQF::DuskfinBathyRec record;
        if (copyRecord(block.data, block.dataLength, record))
            sink.bathy(record);
    }
}

void sonarStatus(const VehicleMessageContext& context, std::uint32_t node, std::uint32_t size, const char* value,
                 VehicleMessageSink& sink)
{
    // The flags are the last byte read, at 23 + 211 = 234, so 235 bytes are needed. The pressure,
    // at bytes 144 to 151, is covered by the same test.
    if (!context.liveData || size <= kStatusSensorFlagsAt)
        return;
    VehicleSonarStatus status;
    status.nodeId = static_cast<std::uint16_t>(node);
    status.pressureReading = at<double>(value, kStatusPressureAt);
    status.sensorFlags = at<std::uint8_t>(value, kStatusSensorFlagsAt);
    sink.sonarStatus(status);
}

void sonarImage(const VehicleMessageContext& context, std::uint32_t node, std::uint32_t size, const char* value,
                VehicleMessageSink& sink)
{
    // The size is passed on as a signed 32-bit number; a larger one would turn negative in the
    // cast.
    if (!context.liveData || size > static_cast<std::uint32_t>(INT32_MAX))
        return;
    const console::SonarImageMessage* image =
        console::sonarImageOf(static_cast<std::int32_t>(size), reinterpret_cast<const std::uint8_t*>(value));
    if (!image)
        return;
    const VQF::GMainImage& main = image->mainImage;
    VehicleSonarFields fields;
    fields.nodeId = static_cast<std::uint16_t>(node);
    fields.speedOfSound = main.pingScale;
    fields.sampleRate = main.pingWord2;
    fields.rangeLines = main.lastRangeLine;
    float aperture = 0.0f;
    // The word carries the bits of a float, so they are copied and not converted: 0x43020000 is
    // 130.0, where a cast would give 1124204544.
    std::memcpy(&aperture, &main.pingWord3, sizeof aperture);
    fields.aperture = aperture;
    // front() and back() may not be called on an empty list.
    if (!main.bearings.empty()) {
        fields.hasBearings = true;
        fields.firstBearing = main.bearings.front();
        fields.lastBearing = main.bearings.back();
    }
    fields.sonarTypeCode = main.sonarModel;
    fields.modeWord = main.pingFlags;
    sink.sonarFields(fields);
}

} // namespace

bool decodeVehicleMessage(const VehicleMessageContext& context, std::uint32_t node, std::uint32_t msgType,
                          std::uint32_t size, const char* value, VehicleMessageSink& sink)
{
    // A message without a body is still claimed if its type is one handled below, so the generic
    // node is not handed a null body of these types.
    if (!value)
        return msgType == msg::SonarStatus || msgType == msg::TargetImage || msgType == msg::SensorData ||
               msgType == msg::Reply || msgType == msg::SonarImage;
    switch (msgType) {
    case msg::SonarStatus:
        sonarStatus(context, node, size, value, sink);
        return true;
    case msg::TargetImage:
        // Frames travel as ping images (type 32); an image object is never read from raw bytes.
        return true;
    case msg::SensorData: {
        // Text lines and configuration records are the generic node's.
        if (size == sizeof(SensorDataMessage)) {
            // The kind is read at its offset in the raw bytes, which the size test has just shown
            // to be there. A message of any other size is claimed and then dropped by sensorData.
            const auto recordKind = static_cast<std::uint8_t>(value[offsetof(SensorDataMessage, kind)]);
            if (recordKind == datakind::Text || recordKind == datakind::Configuration)
                return false;
        }
        sensorData(context, node, size, value, sink);
        return true;
    }
    case msg::Reply:
        reply(context, size, value, sink);
        return true;
    case msg::SonarImage:
        sonarImage(context, node, size, value, sink);
        return true;
    default:
        return false;
    }
}

} // namespace gui::vehicle
