// Fuzz target: bus messages of the types a vehicle's node reads (0 status,
// 1 image, 9 sensor data, 10 reply, 32 ping image) of any size, read by the
// node's decoder and handed to a vehicle. The first byte picks the type
// (modulo 5) and how many times the message comes (1 + (byte / 5) % 8: the
// spike filter gives in only to a reading seen four times in a row);
// the records a type-9 or type-10 message points to are the rest of the
// input, their stated length never more than what is there (the in-process
// contract); a ping image is a real image object filled from the input.

#include "framework/base/DeviceCatalogue.h"
#include "framework/generic/SensorDataMessage.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/node/VehicleMessageDecoder.h"

#include "console/devices/generic/V4DataMessage.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using namespace gui;

class IntoVehicle : public vehicle::VehicleMessageSink {
public:
    explicit IntoVehicle(DeviceVehicle& v) : m_vehicle(v) {}
    void ownRecord(const VQF::VLBVControlsRecord& r) override { m_vehicle.onProcessSeabotixVlbvRecord(r); }
    void gps(const VQF::GpsDataRecord& r) override { m_vehicle.onProcessGPSRecord(r); }
    void compass(const VQF::CompassDataRecord& r) override { m_vehicle.onProcessCompassRecord(r); }
    void altimeter(const VQF::AltimeterDataRecord& r) override { m_vehicle.onProcessAltimeterRecord(r); }
    void altimeterMk2(const VQF::AltimeterDataRecordMk2& r) override { m_vehicle.onProcessAltimeterRecordMk2(r); }
    void depth(const VQF::DepthDataRecord& r) override { m_vehicle.onProcessDepthRecord(r); }
    void navFix(const VehicleNavFix& f) override { m_vehicle.onProcessNavDataMsg(f); }
    void bathy(const VQF::DuskfinBathyRec& r) override { m_vehicle.onProcessBathyRecord(r); }
    void sonarStatus(const VehicleSonarStatus& s) override { m_vehicle.onProcessLumoraStatus(s); }
    void sonarFields(const VehicleSonarFields& f) override { m_vehicle.onProcessLumoraParams(f); }

private:
    DeviceVehicle& m_vehicle;
};

DeviceVehicle& vehicleUnderTest()
{
    static const std::shared_ptr<DeviceVehicle> vehicle = [] {
        auto v = std::make_shared<DeviceVehicle>(DeviceCatalogue().findType(DeviceVehicle::kTypeVehicle));
        // Every path is taken: each quantity from the sources the records name by default.
        v->onSetHeadingSource("Compass");
        v->onSetPitchRollSource("Compass");
        v->onSetDepthSource("Pressure/Depth");
        v->onSetAltitudeSource("Altimeter");
        v->onSetGPSSource("GPS");
        return v;
    }();
    return *vehicle;
}

constexpr std::uint32_t kTypes[] = {0, 1, 9, 10, 32};

template <typename T>
T take(const std::uint8_t*& data, std::size_t& size)
{
    T value {};
    const std::size_t n = std::min(sizeof value, size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint32_t type = kTypes[data[0] % 5];
    const int repeats = 1 + (data[0] / 5) % 8;
    const std::uint16_t node = data[1];
    data += 2;
    size -= 2;
    DeviceVehicle& v = vehicleUnderTest();
    IntoVehicle sink(v);
    vehicle::VehicleMessageContext context;
    context.ownNode = 20;
    context.liveData = (node & 1) == 0;

    switch (type) {
    case 9:
    case 10: {
        const auto kind = take<std::uint8_t>(data, size);
        const auto stated = take<std::uint16_t>(data, size);
        const auto skew = take<std::int8_t>(data, size);
        const std::vector<std::uint8_t> record(data, data + size);
        const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(stated, record.size()));
        if (type == 9) {
            SensorDataMessage message;
            message.header.length = static_cast<std::uint32_t>(sizeof message + (skew % 2));
            message.recordLength = length;
            message.kind = kind;
            message.record = record.empty() ? nullptr : record.data();
            for (int i = 0; i < repeats; ++i)
                vehicle::decodeVehicleMessage(context, node, type, sizeof message,
                                              reinterpret_cast<const char*>(&message), sink);
        } else {
            console::V4DataMessage block;
            block.dataLength = length;
            block.dataKind = kind;
            block.data = record.empty() ? nullptr : record.data();
            for (int i = 0; i < repeats; ++i)
                vehicle::decodeVehicleMessage(context, node, type, sizeof block, reinterpret_cast<const char*>(&block),
                                              sink);
        }
        break;
    }
    case 32: {
        VQF::GLogTargetImage image;
        VQF::GMainImage& main = image.mainImage;
        main.pingScale = take<float>(data, size);
        main.pingWord2 = take<std::uint32_t>(data, size);
        main.pingWord3 = take<std::uint32_t>(data, size);
        main.lastRangeLine = take<std::uint32_t>(data, size);
        main.sonarModel = take<std::uint8_t>(data, size);
        main.pingFlags = take<std::uint16_t>(data, size);
        const bool whole = (take<std::uint8_t>(data, size) & 1) != 0;
        while (size >= sizeof(double))
            main.bearings.push_back(take<double>(data, size));
        for (int i = 0; i < repeats; ++i)
            vehicle::decodeVehicleMessage(context, node, type,
                                          static_cast<std::uint32_t>(sizeof image - (whole ? 0 : 1)),
                                          reinterpret_cast<const char*>(&image), sink);
        break;
    }
    default: {
        const std::vector<char> message(data, data + size);
        for (int i = 0; i < repeats; ++i)
            vehicle::decodeVehicleMessage(context, node, type, static_cast<std::uint32_t>(message.size()),
                                          message.empty() ? nullptr : message.data(), sink);
        break;
    }
    }
    // The spike filter never holds a negative or non-finite altitude, and
    // no reading leaves the vehicle's state infinite.
    if (!(v.altitude() >= 0.0f) || !std::isfinite(v.altitude()))
        std::abort();
    for (float value : {v.correctedAltitude(), v.depth(), v.heading(), v.pitch(), v.roll()})
        if (!std::isfinite(value))
            std::abort();
    return 0;
}
