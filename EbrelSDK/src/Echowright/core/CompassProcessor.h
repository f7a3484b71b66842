#pragma once
// A compass (processor type 1): its heading and attitude sentences (NMEA HDG,
// HDT and HDM, the other makers' forms of AttitudeLines.h and
// AttitudeSentences.h, and the binary messages of MtData2Frame.h, taken out
// of the text stream wherever they come; each such message whole is also
// passed on as a text line) become compass
// records (decoded type 21), as its compass configuration selects and
// corrects them: the heading selection decides which forms give the heading,
// the pitch and roll selection which give the attitude, and the record's
// status bits say which of the three it carries. A sentence that gives
// nothing selected is refused. The makers' headings are magnetic unless the
// configuration says the sensor gives true heading.
// An attitude sensor's commands are sent on to it as V4 packets; a scan for
// the sensor (a port-name configuration) asks it for its information (19).
//
// An attitude sensor also reports in two line forms of this program's own:
// - the status sentence "$PHVAS,<status>,<heading>,<pitch>,<roll>[,<q0>,<q1>,
//   <q2>,<q3>]*hh": the status word of the compass record in hexadecimal (up
//   to eight digits; its bits are those of the record: acknowledgements,
//   calibration states, measurement status, AHRS), the attitude in degrees
//   (heading 0 to 360, pitch and roll -180 to 180; empty fields read 0) and,
//   with calibration angles, the sensor's turn as a unit quaternion. It
//   becomes a compass record whatever the heading selection, and its checksum
//   is checked as the configuration says;
// - the information sentence "$PHVAI,<name>,<serial>,<firmware>,<self test>*hh"
//   (self test: the decimal bits of the passed tests), passed on as the text
//   line "ahrs_info,<name>,<serial>,<firmware>,<self test>" (decoded type 0);
// - the raw sample sentence "$PHVAR,<grvX>,<grvY>,<grvZ>,<magX>,<magY>,<magZ>,
//   <heading zero offset>,<inclination zero offset A>,<B>*hh": gravity in
//   m/s^2 (within +-1000), the magnetic field (within +-1e6) and the sensor's
//   zero offsets in degrees (within +-360); empty fields read 0. It becomes a
//   raw AHRS record (decoded type 28), its other bytes zero.

#include "Echowright/SensorConfigs.h"
#include "core/AttitudeLines.h"
#include "core/MtData2Frame.h"
#include "core/HeadingDecoder.h"
#include "core/SensorLineProcessor.h"

namespace echowright {

class CompassProcessor : public SensorLineProcessor {
public:
    CompassProcessor();

    void process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out) override;
    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;
    const Processor::CompassConfig& config() const { return m_config; }

protected:
    ChecksumRule checksumRule() const override;
    std::optional<DecodedItem> decodeSentence(const NmeaSentence& sentence) const override;
    std::optional<DecodedItem> decodeOwnLine(std::string_view line) const override;

private:
    std::optional<DecodedItem> decodeStatus(const NmeaSentence& sentence) const;
    static std::optional<DecodedItem> decodeInfo(const NmeaSentence& sentence);
    static std::optional<DecodedItem> decodeRawSample(const NmeaSentence& sentence);
    std::optional<DecodedItem> recordOf(const AttitudeLine& line) const;
    uint32_t sendSensorCommand(const PointerConfig& command, std::vector<DecodedItem>& out) const;

    Processor::CompassConfig m_config;
    MtData2Splitter m_mtData2;
};

} // namespace echowright
