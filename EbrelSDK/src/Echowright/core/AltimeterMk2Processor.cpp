#include "core/AltimeterMk2Processor.h"

#include "Echowright/Echowright.h"
#include "core/AltimeterDialect.h"
#include "core/RecordText.h"
#include "logger/Log.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

namespace echowright {

namespace {

using namespace altimeter;

// Commands of the altimeter's node (the request's kind byte).
enum Command : uint8_t {
    Configure = 5,
    Reboot = 6,
    UpdateFirmware = 7,
    CancelFirmwareUpdate = 8,
    Online = 16,
    Offline = 17,
    Query = 19,
    Restore = 56,
    Reset = 58,
    EndRange = 60,
    PeakDetect = 61,
};

DecodedItem portWrite(const std::string& line)
{
    return {Processor::DecodedRawWrite, std::vector<uint8_t>(line.begin(), line.end())};
}

// The unit's programming progress, as the back end publishes it.
DecodedItem firmwareStatus(std::string_view text, uint32_t percent, int32_t state)
{
    FirmwareStatusItem item{};
    const size_t n = std::min(text.size(), sizeof(item.text) - 1);
    std::memcpy(item.text, text.data(), n);
    item.percent = percent;
    item.state = state;
    return toDecoded(Processor::DecodedFirmwareStatus, item);
}

// The image file's bytes; nothing when it cannot be read, is empty or is
// larger than any image a unit takes.
std::optional<std::vector<uint8_t>> readImage(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> image;
    char chunk[4096];
    while (file.read(chunk, sizeof(chunk)) || file.gcount() > 0) {
        const auto got = static_cast<size_t>(file.gcount());
        if (got > MaxFirmwareImage - image.size())
            return std::nullopt;
        image.insert(image.end(), chunk, chunk + got);
    }
    if (file.bad() || image.empty())
        return std::nullopt;
    return image;
}

// Longest text line passed on; the rest of a longer one is cut.
constexpr size_t kMaxTextLine = 255;

} // namespace

void AltimeterMk2Processor::process(const uint8_t* bytes, size_t length, uint32_t, std::vector<DecodedItem>& out)
{
    for (size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            if (m_overlong)
                refuse("overlong line");
            else if (!m_line.empty())
                takeLine(m_line, out);
            m_line.clear();
            m_overlong = false;
            continue;
        }
        if (m_overlong)
            continue;
        if (m_line.size() >= MaxLineLength) {
            m_overlong = true;
            m_line.clear();
            continue;
        }
        m_line.push_back(c);
    }
}

void AltimeterMk2Processor::takeLine(std::string_view line, std::vector<DecodedItem>& out)
{
    if (line.front() != '$') {
        const std::string_view text = line.substr(0, kMaxTextLine);
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        out.push_back({Processor::DecodedText, std::move(bytes)});
        ++m_counts.items;
        return;
    }
    const auto body = framedBody(line);
    if (!body) {
        refuse("bad frame or checksum");
        return;
    }
    if (takeFramed(*body, out))
        ++m_counts.items;
}

bool AltimeterMk2Processor::takeFramed(std::string_view body, std::vector<DecodedItem>& out)
{
    const std::vector<std::string_view> fields = splitFields(body);
    const std::string_view name = fields.front();
    if (name == "HVALT")
        return takeReading(fields, out);
    if (name == "HVSCN")
        return takeScan(fields);
    if (name == "HVCFG")
        return takeConfiguration(fields, out);
    if (name == "HVFWP")
        return takeProgress(fields, out);
    if (name == "HVFWA")
        return takeFirmwareRequest(fields, out);
    if (name == "HVINC") {
        double degrees = 0.0;
        if (fields.size() != 2 || !parseDecimal(fields[1], degrees)) {
            refuse("malformed inclination");
            return false;
        }
        m_inclinationDeg = degrees;
        return true;
    }
    refuse("unknown sentence");
    return false;
}

bool AltimeterMk2Processor::takeReading(const std::vector<std::string_view>& fields, std::vector<DecodedItem>& out)
{
    double altitude = 0.0;
    double slant = 0.0;
    uint64_t valid = 0;
    uint64_t timeOfDay = 0;
    uint64_t start = m_config.mk2.startRange;
    uint64_t end = m_config.mk2.endRange;
    const bool withWindow = fields.size() == 7;
    if ((fields.size() != 5 && !withWindow) || !parseDecimal(fields[1], altitude) || !parseDecimal(fields[2], slant) ||
        !parseUnsigned(fields[3], 1, valid) || !parseUnsigned(fields[4], 86399999, timeOfDay) ||
        (withWindow && (!parseUnsigned(fields[5], UINT32_MAX, start) || !parseUnsigned(fields[6], UINT32_MAX, end) ||
                        end < start))) {
        refuse("malformed reading");
        return false;
    }
    VQF::AltimeterDataRecordMk2& record = m_next;
    if (!m_scanPending) {
        // The unit's own window when it names it; else the one last sent or reported.
        record.scanLength = 0;
        record.startMm = static_cast<uint32_t>(start);
        record.endMm = static_cast<uint32_t>(end);
    }
    record.reading = VQF::AltimeterDataRecord();
    record.reading.altitudeM = altitude;
    record.reading.rangeM = slant;
    record.reading.valid = static_cast<uint8_t>(valid);
    record.reading.timeOfDayMs = static_cast<uint32_t>(timeOfDay);
    record.reading.channel = static_cast<char>('A' + (m_config.mk2.activeChannel & 1));
    copySlotText(record.reading.sourceName, m_config.name);
    record.inclinationDeg = m_inclinationDeg;
    out.push_back(toDecoded(Processor::DecodedAltimeterMk2Record, record));
    m_scanPending = false;
    return true;
}

bool AltimeterMk2Processor::takeScan(const std::vector<std::string_view>& fields)
{
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t count = 0;
    // The count is checked against the record's capacity before any byte is decoded.
    if (fields.size() != 6 || !parseUnsigned(fields[1], UINT32_MAX, start) ||
        !parseUnsigned(fields[2], UINT32_MAX, end) || !parseUnsigned(fields[3], VQF::AltimeterScanCapacity, count) ||
        fields[4].size() != 1 || end < start) {
        refuse("malformed scan frame");
        return false;
    }
    VQF::AltimeterDataRecordMk2& record = m_next;
    if (!decodeScan(fields[4][0], fields[5], static_cast<uint32_t>(count), record.scan, VQF::AltimeterScanCapacity)) {
        m_scanPending = false;
        refuse("scan data do not match their count");
        return false;
    }
    record.scanLength = static_cast<uint32_t>(count);
    record.startMm = static_cast<uint32_t>(start);
    record.endMm = static_cast<uint32_t>(end);
    m_scanPending = true;
    return true;
}

bool AltimeterMk2Processor::takeConfiguration(const std::vector<std::string_view>& fields,
                                              std::vector<DecodedItem>& out)
{
    Processor::AltimeterConfig reported = m_config;
    const std::vector<std::string_view> entries(fields.begin() + 1, fields.end());
    bool cut = false;
    if (!decodeConfiguration(entries, reported, &cut)) {
        refuse("malformed configuration report");
        return false;
    }
    if (cut)
        SYS_LOG(warning) << "Altimeter configuration: a reported text is longer than 23 bytes and is kept cut";
    m_config = reported;
    out.push_back(toDecoded(Processor::DecodedAltimeterConfig, reported));
    return true;
}

bool AltimeterMk2Processor::takeProgress(const std::vector<std::string_view>& fields, std::vector<DecodedItem>& out)
{
    uint64_t percent = 0;
    int64_t state = 0;
    if (fields.size() != 4 || !parseUnsigned(fields[1], 100, percent) ||
        !parseSigned(fields[2], INT32_MIN, INT32_MAX, state) || fields[3].size() >= sizeof(FirmwareStatusItem::text)) {
        refuse("malformed programming progress");
        return false;
    }
    if (state == 2 || state == 3)
        endTransfer();
    out.push_back(firmwareStatus(fields[3], static_cast<uint32_t>(percent), static_cast<int32_t>(state)));
    return true;
}

bool AltimeterMk2Processor::takeFirmwareRequest(const std::vector<std::string_view>& fields,
                                                std::vector<DecodedItem>& out)
{
    uint64_t offset = 0;
    if (fields.size() != 2 || !parseUnsigned(fields[1], MaxFirmwareImage, offset)) {
        refuse("malformed firmware line request");
        return false;
    }
    if (!m_transferring || offset != m_imageNext) {
        refuse("firmware line request out of turn");
        return false;
    }
    if (offset == m_image.size()) {
        out.push_back(portWrite(commandLine("FWEND")));
        endTransfer();
        return true;
    }
    const size_t n = std::min(FirmwareChunk, m_image.size() - static_cast<size_t>(offset));
    out.push_back(portWrite(firmwareDataLine(static_cast<uint32_t>(offset), m_image.data() + offset, n)));
    m_imageNext = static_cast<size_t>(offset) + n;
    return true;
}

void AltimeterMk2Processor::endTransfer()
{
    m_transferring = false;
    m_image.clear();
    m_image.shrink_to_fit();
    m_imageNext = 0;
}

uint32_t AltimeterMk2Processor::sendFirmware(const uint8_t* data, uint32_t size, std::vector<DecodedItem>& out)
{
    endTransfer();   // a new request replaces a transfer still running
    // The image file's name, then one byte of firmware type.
    if (!data || size < 2) {
        out.push_back(firmwareStatus("No firmware file", 0, 3));
        return ErrBadArgument;
    }
    const std::string path(reinterpret_cast<const char*>(data), size - 1u);
    const uint8_t type = data[size - 1u];
    const auto image = path.find('\0') == std::string::npos ? readImage(path) : std::nullopt;
    if (!image) {
        SYS_LOG(warning) << "Altimeter firmware image not readable: " << path;
        out.push_back(firmwareStatus("File not readable", 0, 3));
        return ErrBadArgument;
    }
    uint16_t sum = 0;
    for (uint8_t b : *image)
        sum = static_cast<uint16_t>(sum + b);
    // Only the start line now: the unit asks for each data line when it has
    // stored the one before.
    out.push_back(portWrite(firmwareStartLine(type, static_cast<uint32_t>(image->size()), sum)));
    m_image = std::move(*image);
    m_imageNext = 0;
    m_transferring = true;
    return Ok;
}

void AltimeterMk2Processor::refuse(const char* why)
{
    ++m_counts.refused;
    SYS_LOG(warning) << "Altimeter line dropped: " << why;
}

uint32_t AltimeterMk2Processor::configure(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    if (!record || size != sizeof(PointerConfig))
        return ProcessorCore::configure(size, record, out);
    PointerConfig command;
    std::memcpy(&command, record, sizeof(command));
    const auto* data = static_cast<const uint8_t*>(command.pointer);
    switch (command.header.kind) {
    case Configure: {
        if (command.header.size != sizeof(Processor::AltimeterConfig) || !data)
            return ErrBadArgument;
        // Taken through its line form: flags become 0 or 1 and texts end in their slots.
        Processor::AltimeterConfig given;
        std::memcpy(&given, data, sizeof(given));
        terminateSlot(given.name);
        terminateSlot(given.mk2.infoText);
        terminateSlot(given.mk2.dspRevision);
        terminateSlot(given.mk2.soapRevision);
        terminateSlot(given.mk2.serialNumber);
        const std::string fields = encodeConfiguration(given);
        Processor::AltimeterConfig taken;
        if (!decodeConfiguration(splitFields(fields), taken))
            return ErrBadArgument;
        m_config = taken;
        out.push_back(portWrite(configurationLine(m_config)));
        return Ok;
    }
    case Reboot: out.push_back(portWrite(commandLine("REBOOT"))); return Ok;
    case UpdateFirmware: return sendFirmware(data, command.header.size, out);
    case CancelFirmwareUpdate:
        endTransfer();
        out.push_back(portWrite(commandLine("FWCANCEL")));
        return Ok;
    case Online: out.push_back(portWrite(commandLine("ONLINE"))); return Ok;
    case Offline: out.push_back(portWrite(commandLine("OFFLINE"))); return Ok;
    case Query: out.push_back(portWrite(commandLine("QUERY"))); return Ok;
    case Restore: out.push_back(portWrite(commandLine("RESTORE"))); return Ok;
    case Reset: out.push_back(portWrite(commandLine("RESET"))); return Ok;
    case EndRange: {
        uint32_t mm = 0;
        if (command.header.size != sizeof(mm) || !data)
            return ErrBadArgument;
        std::memcpy(&mm, data, sizeof(mm));
        m_config.mk2.endRange = mm;
        out.push_back(portWrite(endRangeLine(mm)));
        return Ok;
    }
    case PeakDetect: {
        if (command.header.size != 1 || !data)
            return ErrBadArgument;
        m_config.mk2.peakDetect = data[0] != 0;
        out.push_back(portWrite(peakDetectLine(m_config.mk2.peakDetect)));
        return Ok;
    }
    default: return ProcessorCore::configure(size, record, out);
    }
}

} // namespace echowright
