/*
 * Turns the path of one firmware file into either a reason for refusing it or a list of places,
 * each with the identity the file carries there. readFirmwareFile chooses a reader by extension.
 * RQZ and BIT files name their device in a binary header, while the other kinds take it from the
 * file name and have their image parsed first. The choice of identity fields matters later,
 * because isFileNewer skips a zero checksum, a zero version or an entry without hasVersion.
 */
#include "framework/firmware/FirmwareFileReader.h"

#include "framework/base/TextChecks.h"
#include "console/helpers/FirmwareImageText.h"
#include "console/helpers/V4ProgramImage.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace gui {

namespace {

// Larger than any hexadecimal image text an instrument takes; refuses before reading.
constexpr qint64 kMaxImageTextBytes = 64ll << 20;

std::string upper(std::string s)
{
    // toupper is undefined for negative values, so each char goes through unsigned char first.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

FirmwareFileEntry entryOf(const std::string& path, FirmwareVersion id, bool hasVersion)
{
    FirmwareFileEntry e;
    e.identity = id;
    e.hasVersion = hasVersion;
    e.fileName = path;
    return e;
}

FirmwareFileReading refused(std::string why)
{
    // Placements stay empty. FirmwareRegistry::addFile logs the reason after the word "it", which
    // is why the texts begin with a verb.
    FirmwareFileReading r;
    r.refusal = std::move(why);
    return r;
}

FirmwareFileReading readSonarImage(const std::string& path, bool scrambled, const RqzHeaderMask& mask)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return refused("cannot be opened");
    std::array<uint8_t, 9> header{};
    file.read(reinterpret_cast<char*>(header.data()), header.size());
    // Without this test the missing bytes would stay zero, and a plain one-byte file would pass as
    // sonar code 0, device type 11.
    if (file.gcount() != static_cast<std::streamsize>(header.size()))
        return refused("is shorter than its nine-byte header");
    if (scrambled)
        for (size_t i = 0; i < header.size(); ++i)
            header[i] ^= mask[i];
    const int type = deviceTypeFromSonarCode(header[1]);
    if (type == 0)
        return refused("names sonar type code " + std::to_string(header[1]) + ", which no device has");
    FirmwareFileReading r;
    // High byte first: bytes 0x02 and 0x1A give 0x021A, which is 538 in decimal.
    const auto version = static_cast<uint16_t>(header[2] << 8 | header[3]);
    r.placements.push_back({type, header[4], entryOf(path, FirmwareVersion(version), true)});
    return r;
}

FirmwareFileReading readProgramImage(const std::string& path, int type)
{
    // The mode tells the image parser how to read the file and also serves as the firmware type of
    // the place.
    const uint32_t mode = (type == 9 || type == 32) ? 2 : 3;
    const console::V4ProgramImage image(path, mode);
    if (!image.loaded())
        return refused(image.error());
    const auto version = static_cast<uint16_t>(mode == 2 ? 0 : (image.header().word0 & 0xFF));
    // With hasVersion false, isFileNewer never compares the version number and judges this file by
    // size and checksum alone.
    const FirmwareFileEntry e = entryOf(path, FirmwareVersion(version, image.header().word1, image.header().checksum),
                                        false);
    FirmwareFileReading r;
    r.placements.push_back({type, static_cast<int>(mode), e});
    // One type 26 image serves type 25 as well, so a separate file for type 25 with the same mode
    // would conflict with it in the registry.
    if (type == 26)
        r.placements.push_back({25, static_cast<int>(mode), e});
    return r;
}

FirmwareFileReading readHdCode(const std::string& path, const std::string& name, int type)
{
    const console::V4ProgramImage image(path, 0);
    if (!image.loaded())
        return refused(image.error());
    // Stays 0 for other types and when the name lacks the marker. As the checksum below is 0 too,
    // isFileNewer then never reports the file as newer.
    uint8_t version = 0;
    if (type == 55)
        numberAfterMarker(name, "DF7", version);
    else if (type == 54)
        numberAfterMarker(name, "BAT7", version);
    FirmwareFileReading r;
    r.placements.push_back({type, 0, entryOf(path, FirmwareVersion(version, image.imageLength(), 0), true)});
    return r;
}

FirmwareFileReading readImageText(const std::string& path, const std::string& name, const std::string& kind, int type)
{
    // Opening at the end makes tellg give the file size, so the limit is tested before any text is
    // held in memory. The seek back to 0 is needed for the read that follows.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return refused("cannot be opened");
    if (file.tellg() > kMaxImageTextBytes)
        return refused("is larger than any image an instrument takes");
    file.seekg(0);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Every image is checked, also those whose sum is not compared.
    const console::FirmwareImage image = console::parseFirmwareImageText(text);
    if (!image.ok())
        return refused(image.error);
    // A zero sum turns off the checksum test in isFileNewer, so type 61 can only be newer by the
    // version in a HEX file's name.
    const uint16_t sum = type == 61 ? 0 : console::firmwareImageSum(image);

    FirmwareFileReading r;
    if (type == 61 && kind == "HEX") {
        uint8_t version = 0;
        numberAfterMarker(name, "MCU_", version);
        r.placements.push_back({61, 4, entryOf(path, FirmwareVersion(version), true)});
        return r;
    }
    const FirmwareFileEntry e = entryOf(path, FirmwareVersion(0, 0, sum), false);
    auto place = [&](int t, int f) { r.placements.push_back({t, f, e}); };
    // Some images serve several device types. Files for types 6 and 42 both claim (24, 5) and (53,
    // 5), so with both in the folder the registry drops those two places but keeps (6, 5) and (42,
    // 5). A file for type 24 goes to firmware type 6 and so does not meet them.
    switch (type) {
    case 61: place(61, 5); break;
    case 6:
    case 42: place(type, 5); place(24, 5); place(53, 5); break;
    case 24: place(24, 6); place(53, 6); break;
    case 55: place(55, 5); place(54, 5); break;
    case 26: place(26, 5); place(25, 5); break;
    default: place(type, 5); break;
    }
    return r;
}

} // namespace

RqzHeaderMask rqzHeaderMaskOfKey(const char* keyText)
{
    // The sonar library's default key starts with these nine characters.
    RqzHeaderMask mask{'H', 'a', 'l', 'v', 'o', 'r', 'n', '-', 't'};
    // The length is settled before any byte is copied, so the copy below cannot run past the end
    // of the key. A key that breaks either rule is ignored as a whole.
    if (!keyText || std::strlen(keyText) != kFirmwareKeyLength)
        return mask;
    for (size_t i = 0; i < kFirmwareKeyLength; ++i)
        if (!std::isprint(static_cast<unsigned char>(keyText[i])))
            return mask;
    std::memcpy(mask.data(), keyText, mask.size());
    return mask;
}

const RqzHeaderMask& defaultRqzHeaderMask()
{
    // Set by the first call, so a later change of the environment has no effect.
    static const RqzHeaderMask mask = rqzHeaderMaskOfKey(std::getenv(kFirmwareKeyVariable));
    return mask;
}

int deviceTypeFromSonarCode(int code)
{
    // Code 0 is a valid code, so callers must test the result for 0 and not the code.
    switch (code) {
    case 0: return 11;
    case 1: return 13;
    case 2: return 17;
    case 29: return 41;
    case 30: return 14;
    case 31: return 15;
    case 33: return 16;
    case 39: return 56;
    case 40: return 60;
    case 41: return 64;
    case 49: return 65;
    default: return 0;
    }
}

bool numberAfterMarker(const std::string& text, const std::string& marker, uint8_t& out)
{
    // The search respects case and takes the first match. When there is none, out is left
    // untouched, so callers set it beforehand.
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return false;
    // The extra 1 skips the separator unseen: "MCU_v07.hex" with marker "MCU_" reads "07" and
    // gives 7, while "MCU_12.hex" loses its 1 and gives 2.
    const size_t from = at + marker.size() + 1;
    std::string digits = from < text.size() ? text.substr(from, 2) : std::string();
    digits.erase(0, digits.find_first_not_of('0') == std::string::npos ? digits.size() : digits.find_first_not_of('0'));
    unsigned value = 0;
    // Stops at the first character that is no digit, so "7." gives 7. With no digit at all the
    // result is 0 and still counts as found.
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    out = static_cast<uint8_t>(value & 0xFF);
    return true;
}

FirmwareFileReading readFirmwareFile(const std::string& path, const RqzHeaderMask& mask)
{
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists())
        return refused("does not exist");
    const std::string kind = upper(info.suffix().toStdString());
    // Decided before the name is looked at, since these files carry their device in the header and
    // may have any name.
    if (kind == "RQZ" || kind == "BIT")
        return readSonarImage(path, kind == "RQZ", mask);
    if (kind != "BIN" && kind != "HDCODE" && kind != "MCS" && kind != "HEX")
        return refused("is of no firmware kind");

    // Only the file's own name says which device it is for.
    const std::string name = info.fileName().toStdString();
    const int type = deviceTypeFromFirmwareName(info.fileName());
    if (type == 0)
        return refused("names no known device");
    if (kind == "BIN")
        return readProgramImage(path, type);
    if (kind == "HDCODE")
        return readHdCode(path, name, type);
    return readImageText(path, name, kind, type);
}

} // namespace gui
