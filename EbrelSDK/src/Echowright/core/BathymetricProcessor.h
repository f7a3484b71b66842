#pragma once
// The bathymetric sensor's processing: its '@'-framed V4 packets as a V4
// packet processor reads them, and besides, from every data reply (message
// type 32) a processed reading (DecodedBathyRecord) and a row of the
// sound-velocity profile it keeps; barometer lines (string kind 10) become
// barometer samples. It takes its configuration, the barometer input's and
// the profile requests (clear, load, query: answered with a copy of the
// table, DecodedBathyProfile); user blocks, reboots, firmware and node
// changes go on to the sensor as packets. Each reading also becomes a line
// for every enabled data output of the routing it was given (decoded types
// 501-504), and the sensor's first version reply from the node it was told
// to move to confirms the node change (DecodedNodeChange).

#include "core/V4PacketProcessor.h"

#include "Echowright/BathyConfigs.h"
#include "vqf/BathyDataRecords.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace echowright {

class BathymetricProcessor : public V4PacketProcessor {
public:
    static constexpr uint32_t kBarometerStringKind = 10;
    static constexpr size_t kBarometerLineLimit = 256;

    // `timeOfDayMs` gives the surface time (ms since midnight UTC) of readings
    // stamped with the program's time; by default the system clock.
    explicit BathymetricProcessor(std::function<uint32_t()> timeOfDayMs = {});

    void process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out) override;
    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;

    // The reading a data reply gives (and the profile row it fills); nothing
    // for a reply of another size or mark.
    std::optional<VQF::DuskfinBathyRec> takeDataReply(const uint8_t* packet, size_t length);

    const Processor::BathyConfig& config() const { return m_config; }
    const BathyProfile& profile() const { return *m_profile; }

protected:
    std::optional<Processor::EProcessorDecodedType> packetType(uint8_t messageType) const override;

private:
    void takeBarometerBytes(const uint8_t* bytes, size_t length, std::vector<DecodedItem>& out);
    void takeVersionReply(const DecodedItem& item, std::vector<DecodedItem>& out);
    void writeOutputs(const VQF::DuskfinBathyRec& reading, std::vector<DecodedItem>& out) const;
    bool fillProfileRow(int row, const VQF::DuskfinBathyRec& reading, double pressurePsi);
    double atmosphericMbar() const;

    std::function<uint32_t()> m_timeOfDayMs;
    Processor::BathyConfig m_config;
    Processor::BarometerConfig m_barometer;
    std::optional<double> m_lastBarometerMbar;
    std::string m_barometerLine;
    std::unique_ptr<BathyProfile> m_profile;
    std::optional<BathyOutputRouting> m_routing;
    double m_lastAbsoluteMbar = 0.0;
    std::optional<uint16_t> m_nodeChangeTo;
};

// The first decimal number of a barometer line (hPa = mbar), when it has one.
std::optional<double> barometerPressureOf(const std::string& line);

} // namespace echowright
