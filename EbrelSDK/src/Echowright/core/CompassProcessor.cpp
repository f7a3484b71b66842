#include "core/CompassProcessor.h"

#include "Echowright/Echowright.h"
#include "vqf/SensorDataRecords.h"
#include "core/AttitudeSentences.h"
#include "core/NmeaFields.h"
#include "core/RecordText.h"
#include "core/V4Frame.h"

#include <cmath>
#include <cstring>

namespace echowright {

namespace {

// The selections of the NMEA heading sentences; the makers' forms have theirs
// in selectionsOf.
std::optional<int32_t> selectionOf(std::string_view formatter)
{
    if (formatter == "HDG")
        return Processor::HeadingMsgNmeaHdg;
    if (formatter == "HDT")
        return Processor::HeadingMsgNmeaHdt;
    if (formatter == "HDM")
        return Processor::HeadingMsgNmeaHdm;
    return std::nullopt;
}

// The attitude sensor's own commands, as the compass node codes them. Each
// goes to the sensor as a V4 packet whose message type is the command code,
// carrying the command's argument bytes.
bool isSensorCommand(uint8_t code)
{
    switch (code) {
    case 19: case 27: case 28: case 29: case 31: case 32: case 33: case 40:
    case 41: case 42: case 51: case 53: case 55: case 57: case 59:
        return true;
    default:
        return false;
    }
}

// The selections that take each maker's form, for heading and for pitch and
// roll (-1: the form gives none).
struct FormSelections {
    int32_t heading;
    int32_t attitude;
};

FormSelections selectionsOf(AttitudeForm form)
{
    switch (form) {
    case AttitudeForm::Tcm2: return {Processor::HeadingMsgTcm2, 1};
    case AttitudeForm::DigiLog: return {Processor::HeadingMsgDigiLog, 2};
    case AttitudeForm::Psxn: return {Processor::HeadingMsgPsxn, 6};
    case AttitudeForm::MicroTilt: return {-1, 9};
    case AttitudeForm::Togs: return {Processor::HeadingMsgTogs, 10};
    case AttitudeForm::Tss1: return {-1, 11};
    case AttitudeForm::Posii: return {Processor::HeadingMsgPosii, 3};
    case AttitudeForm::Tro: return {-1, 4};
    case AttitudeForm::Trh: return {-1, 5};
    case AttitudeForm::Psmcs: return {-1, 7};
    case AttitudeForm::Psmcd: return {Processor::HeadingMsgPsmcd, 8};
    case AttitudeForm::Hcc: return {Processor::HeadingMsgHcc, -1};
    case AttitudeForm::MtData2: return {Processor::HeadingMsgMtData2, 12};
    case AttitudeForm::Rnd: return {Processor::HeadingMsgNmeaRnd, 13};
    case AttitudeForm::Did: return {Processor::HeadingMsgNmeaDid, 14};
    }
    return {-1, -1};
}

constexpr int32_t kAttitudeMsgAuto = 15;
constexpr size_t kRawSampleFields = 9;

constexpr uint8_t kQueryProductInfo = 19;

// No command has more than a 32-bit argument.
constexpr uint16_t kMaxCommandArgument = 4;

constexpr std::string_view kInfoTag = "ahrs_info";
constexpr size_t kInfoFields = 4;
constexpr size_t kStatusFields = 4;
constexpr size_t kStatusFieldsWithTurn = 8;

// Up to eight hexadecimal digits.
std::optional<uint32_t> readStatusWord(std::string_view text)
{
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    uint32_t word = 0;
    for (const char c : text) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else
            return std::nullopt;
        word = word << 4 | digit;
    }
    return word;
}

// A number within [low, high]; an empty field reads 0.
std::optional<double> readBounded(std::string_view text, double low, double high)
{
    FieldValue value;
    if (!readNumber(text, value))
        return std::nullopt;
    if (!value.present)
        return 0.0;
    if (!std::isfinite(value.value) || value.value < low || value.value > high)
        return std::nullopt;
    return value.value;
}

} // namespace

CompassProcessor::CompassProcessor() : SensorLineProcessor(LineStart::AnyCharacter)
{
    std::memset(&m_config, 0, sizeof(m_config));
    m_config.headingMsgType = Processor::HeadingMsgAuto;
    m_config.attitudeMsgType = kAttitudeMsgAuto;
}

void CompassProcessor::process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out)
{
    m_mtData2.feed(
        bytes, length, [&](const uint8_t* text, size_t count) { SensorLineProcessor::process(text, count, stringKind, out); },
        [&](const uint8_t* message, size_t count) {
            // A line cut by the message cannot be whole.
            breakLine();
            const auto line = decodeMtData2(message, count);
            if (line) {
                // The sensor's own line as well, by which the settings panel knows an MTData2 sensor.
                DecodedItem text{Processor::DecodedText, std::vector<uint8_t>(message, message + count)};
                text.bytes.push_back(0);
                out.push_back(std::move(text));
            }
            auto item = line ? recordOf(*line) : std::nullopt;
            if (!item) {
                ++m_counts.refused;
                return;
            }
            ++m_counts.items;
            out.push_back(std::move(*item));
        },
        [this] { ++m_counts.refused; });
}

uint32_t CompassProcessor::configure(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    // The compass node's configuration command: the block travels by pointer, read during the call.
    if (record && size == sizeof(PointerConfig)) {
        PointerConfig command;
        std::memcpy(&command, record, sizeof command);
        if (command.header.kind == ConfigCompass) {
            if (command.header.size != sizeof(Processor::CompassConfig) || !command.pointer)
                return ErrBadArgument;
            return configure(sizeof(Processor::CompassConfig), command.pointer, out);
        }
        if (isSensorCommand(command.header.kind))
            return sendSensorCommand(command, out);
        if (command.header.kind == ConfigPortName) {
            // The scan for the sensor on its line: it is asked what it is.
            if (!command.pointer)
                return ErrBadArgument;
            out.push_back({Processor::DecodedPortWrite, framedPacket(command.header.node, kQueryProductInfo, nullptr, 0)});
            return Ok;
        }
    }
    if (!record || size != sizeof(Processor::CompassConfig))
        return ProcessorCore::configure(size, record, out);
    using Processor::CompassConfig;
    CompassConfig config;
    std::memcpy(&config, record, sizeof(config));
    if (config.headingMsgType < Processor::HeadingMsgNone || config.headingMsgType > Processor::HeadingMsgAuto ||
        config.attitudeMsgType < 0 || config.attitudeMsgType > kAttitudeMsgAuto ||
        !std::isfinite(config.variation) || std::fabs(config.variation) > 180.0)
        return ErrBadArgument;
    config.headingIsTrue = flagAt(record, offsetof(CompassConfig, headingIsTrue));
    config.verifyChecksum = flagAt(record, offsetof(CompassConfig, verifyChecksum));
    config.magneticCalibrationMode = flagAt(record, offsetof(CompassConfig, magneticCalibrationMode));
    config.calibrationInProgress = flagAt(record, offsetof(CompassConfig, calibrationInProgress));
    config.resetOrientation = flagAt(record, offsetof(CompassConfig, resetOrientation));
    config.resetHeading = flagAt(record, offsetof(CompassConfig, resetHeading));
    terminateSlot(config.name);
    m_config = config;
    return Ok;
}

ChecksumRule CompassProcessor::checksumRule() const
{
    return m_config.verifyChecksum ? ChecksumRule::Required : ChecksumRule::NotVerified;
}

std::optional<DecodedItem> CompassProcessor::decodeSentence(const NmeaSentence& sentence) const
{
    if (sentence.talker == "PHVA" && sentence.formatter == "S")
        return decodeStatus(sentence);
    if (sentence.talker == "PHVA" && sentence.formatter == "I")
        return decodeInfo(sentence);
    if (sentence.talker == "PHVA" && sentence.formatter == "R")
        return decodeRawSample(sentence);
    if (sentence.talker == "PSXN") {
        const auto line = decodePsxn(sentence);
        return line ? recordOf(*line) : std::nullopt;
    }
    if (const auto line = decodeAttitudeSentence(sentence))
        return recordOf(*line);
    const auto selection = selectionOf(sentence.formatter);
    if (!selection || (m_config.headingMsgType != *selection && m_config.headingMsgType != Processor::HeadingMsgAuto))
        return std::nullopt;
    const auto heading = decodeHeading(sentence);
    if (!heading)
        return std::nullopt;
    // The sensor's magnetic heading is corrected by its own deviation when it
    // reports one, then by the configured variation unless the sensor already
    // gives true heading.
    const double variation = m_config.headingIsTrue ? 0.0 : m_config.variation;

    VQF::CompassDataRecord record;
    record.heading = headingDegrees(*heading, variation);
    record.statusFlags = VQF::CompassDataRecord::HeadingValid;
    copySlotText(record.sourceName, m_config.name);
    return toDecoded(Processor::DecodedCompassRecord, record);
}

std::optional<DecodedItem> CompassProcessor::decodeOwnLine(std::string_view line) const
{
    auto attitude = decodeAttitudeLine(line, m_config.verifyChecksum);
    if (!attitude)
        attitude = decodeHccLine(line, m_config.verifyChecksum);
    return attitude ? recordOf(*attitude) : std::nullopt;
}

std::optional<DecodedItem> CompassProcessor::recordOf(const AttitudeLine& line) const
{
    const FormSelections selections = selectionsOf(line.form);
    const bool headingTaken = line.heading && (m_config.headingMsgType == selections.heading ||
                                               m_config.headingMsgType == Processor::HeadingMsgAuto);
    const bool attitudeTaken = line.pitch && line.roll && (m_config.attitudeMsgType == selections.attitude ||
                                                           m_config.attitudeMsgType == kAttitudeMsgAuto);
    if (!headingTaken && !attitudeTaken)
        return std::nullopt;
    VQF::CompassDataRecord record;
    if (headingTaken) {
        const double variation = m_config.headingIsTrue ? 0.0 : m_config.variation;
        record.heading = std::fmod(std::fmod(*line.heading + variation, 360.0) + 360.0, 360.0);
        record.statusFlags |= VQF::CompassDataRecord::HeadingValid;
    }
    if (attitudeTaken) {
        record.pitch = *line.pitch;
        record.roll = *line.roll;
        record.statusFlags |= VQF::CompassDataRecord::PitchValid | VQF::CompassDataRecord::RollValid;
    }
    copySlotText(record.sourceName, m_config.name);
    return toDecoded(Processor::DecodedCompassRecord, record);
}

std::optional<DecodedItem> CompassProcessor::decodeRawSample(const NmeaSentence& sentence)
{
    if (sentence.fields.size() != kRawSampleFields)
        return std::nullopt;
    double values[kRawSampleFields];
    for (size_t i = 0; i < kRawSampleFields; ++i) {
        const double limit = i < 3 ? 1000.0 : i < 6 ? 1e6 : 360.0;
        const auto value = readBounded(sentence.field(i), -limit, limit);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    VQF::AHRSRawDataRecord record;
    record.grvX = float(values[0]);
    record.grvY = float(values[1]);
    record.grvZ = float(values[2]);
    record.magX = float(values[3]);
    record.magY = float(values[4]);
    record.magZ = float(values[5]);
    record.headingZeroOffset = values[6];
    record.inclinationZeroOffsetA = values[7];
    record.inclinationZeroOffsetB = values[8];
    return toDecoded(Processor::DecodedAhrsRawRecord, record);
}

std::optional<DecodedItem> CompassProcessor::decodeStatus(const NmeaSentence& sentence) const
{
    const size_t count = sentence.fields.size();
    if (count != kStatusFields && count != kStatusFieldsWithTurn)
        return std::nullopt;
    const auto status = readStatusWord(sentence.field(0));
    const auto heading = readBounded(sentence.field(1), 0.0, 360.0);
    const auto pitch = readBounded(sentence.field(2), -180.0, 180.0);
    const auto roll = readBounded(sentence.field(3), -180.0, 180.0);
    if (!status || !heading || !pitch || !roll)
        return std::nullopt;
    VQF::CompassDataRecord record;
    record.statusFlags = *status;
    record.heading = *heading;
    record.pitch = *pitch;
    record.roll = *roll;
    if (count == kStatusFieldsWithTurn) {
        for (size_t i = 0; i < 4; ++i) {
            const auto q = readBounded(sentence.field(4 + i), -1.0, 1.0);
            if (!q)
                return std::nullopt;
            record.attitudeQuaternion[i] = *q;
        }
    }
    copySlotText(record.sourceName, m_config.name);
    return toDecoded(Processor::DecodedCompassRecord, record);
}

std::optional<DecodedItem> CompassProcessor::decodeInfo(const NmeaSentence& sentence)
{
    if (sentence.fields.size() != kInfoFields)
        return std::nullopt;
    std::string text(kInfoTag);
    for (const std::string& field : sentence.fields)
        text += ',' + field;
    DecodedItem item{Processor::DecodedText, std::vector<uint8_t>(text.begin(), text.end())};
    item.bytes.push_back(0);
    return item;
}

uint32_t CompassProcessor::sendSensorCommand(const PointerConfig& command, std::vector<DecodedItem>& out) const
{
    // Commands without an argument give a count but no block.
    const uint8_t* argument = static_cast<const uint8_t*>(command.pointer);
    const uint32_t length = argument ? command.header.size : 0;
    if (length > kMaxCommandArgument)
        return ErrBadArgument;
    out.push_back({Processor::DecodedPortWrite, framedPacket(command.header.node, command.header.kind, argument, length)});
    return Ok;
}

} // namespace echowright
