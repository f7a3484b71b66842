#include "console/helpers/FirmwareImageText.h"

#include "logger/Log.h"
#include "v4utils/HexText.h"

#include <algorithm>

namespace console {

namespace {

constexpr uint8_t DataRecord = 0x00;
constexpr uint8_t EndRecord = 0x01;
constexpr uint8_t SegmentAddressRecord = 0x02;
constexpr uint8_t UpperAddressRecord = 0x04;
constexpr uint8_t PageSizeRecord = 0xFF;
constexpr size_t DefaultPageSize = 512;
// Byte count, two address bytes, record type and checksum.
constexpr size_t RecordOverhead = 5;

struct Chunk {
    uint64_t address;
    std::vector<uint8_t> data;
};

// The record's bytes after the ':', or an error text.
std::string decodeRecord(std::string_view digits, std::vector<uint8_t>& bytes)
{
    if (digits.size() < 2 * RecordOverhead)
        return "record too short";
    if (digits.size() % 2 != 0)
        return "odd number of hexadecimal digits";
    if (!v4utils::isHexString(digits))
        return "character that is not a hexadecimal digit";
    bytes.clear();
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(*v4utils::hexTo(digits.substr(i, 2))));
    if (bytes.size() != bytes[0] + RecordOverhead)
        return "record holds " + std::to_string(bytes.size() - RecordOverhead) + " data bytes, its count says " +
               std::to_string(bytes[0]);
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    if ((sum & 0xFF) != 0)
        return "checksum mismatch";
    return {};
}

std::string_view trimLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

} // namespace

FirmwareImage parseFirmwareImageText(std::string_view text, size_t maxBytes)
{
    FirmwareImage image;
    std::vector<Chunk> chunks;
    std::vector<uint8_t> record;
    uint64_t upperAddress = 0;
    uint64_t highest = 0;
    size_t pageSize = DefaultPageSize;
    bool ended = false;
    size_t lineNumber = 0;

    auto refuse = [&](const std::string& why) {
        image.error = "line " + std::to_string(lineNumber) + ": " + why;
        return image;
    };

    size_t start = 0;
    while (!ended && start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimLineEnd(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line[0] != ':')
            continue;

        const std::string why = decodeRecord(line.substr(1), record);
        if (!why.empty())
            return refuse(why);
        const uint8_t count = record[0];
        const uint32_t address = (uint32_t{record[1]} << 8) | record[2];
        const uint8_t type = record[3];
        const uint8_t* data = record.data() + 4;

        switch (type) {
        case DataRecord: {
            const uint64_t first = upperAddress + address;
            if (first + count > maxBytes)
                return refuse("data at 0x" + v4utils::toHexString(static_cast<uint32_t>(first), 8) +
                              " lies beyond the image limit of " + std::to_string(maxBytes) + " bytes");
            highest = std::max(highest, first + count);
            chunks.push_back(Chunk{first, std::vector<uint8_t>(data, data + count)});
            break;
        }
        case EndRecord:
            ended = true;
            break;
        case UpperAddressRecord:
            if (count != 2)
                return refuse("upper address record without two data bytes");
            upperAddress = ((uint64_t{data[0]} << 8) | data[1]) << 16;
            break;
        case PageSizeRecord:
            if (count != 2)
                return refuse("page size record without two data bytes");
            pageSize = (size_t{data[0]} << 8) | data[1];
            if (pageSize == 0)
                return refuse("page size 0");
            break;
        case SegmentAddressRecord:
            return refuse("segment address records are not supported");
        default:
            break;   // start addresses and the like do not shape the image
        }
    }
    if (!ended)
        return refuse("no end record");

    const uint64_t size = (highest + pageSize - 1) / pageSize * pageSize;
    if (size > maxBytes)
        return refuse("image of " + std::to_string(size) + " bytes after rounding to the page size exceeds the limit of " +
                      std::to_string(maxBytes) + " bytes");
    image.bytes.assign(static_cast<size_t>(size), 0xFF);
    for (const Chunk& chunk : chunks)
        std::copy(chunk.data.begin(), chunk.data.end(), image.bytes.begin() + static_cast<ptrdiff_t>(chunk.address));
    return image;
}

std::optional<uint16_t> firmwareImageByteSum(std::string_view text, bool skip)
{
    if (skip)
        return uint16_t{0};
    const FirmwareImage image = parseFirmwareImageText(text);
    if (!image.ok()) {
        SYS_LOG(error) << "Firmware image refused: " << image.error;
        return std::nullopt;
    }
    return firmwareImageSum(image);
}

uint16_t firmwareImageSum(const FirmwareImage& image)
{
    uint32_t sum = 0;
    for (uint8_t b : image.bytes)
        sum += b;
    return static_cast<uint16_t>(sum & 0xFFFF);
}

} // namespace console
