#include "client/MessageLine.h"

#include "devices/lumora/LumoraMessages.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"

#include <cstring>
#include <iomanip>
#include <sstream>

namespace consoleclient {

namespace {

template <typename T>
bool readAs(int32_t length, const uint8_t* data, T& out)
{
    if (!data || length < static_cast<int32_t>(sizeof(T)))
        return false;
    std::memcpy(static_cast<void*>(&out), data, sizeof(T));
    return true;
}

void describeImage(std::ostringstream& line, int32_t length, const uint8_t* data, const ImageCount& count)
{
    const VQF::GLogTargetImage* image = console::sonarImageOf(length, data);
    if (!image) {
        line << " image of unexpected length";
        return;
    }
    const VQF::GMainImage& main = image->mainImage;
    line << " image ping=" << count.number << " sonar=" << +image->header.deviceId << " beams=" << main.firstBeam
         << ".." << main.lastBeam << " lines=" << main.firstRangeLine << ".." << main.lastRangeLine
         << " compression=" << main.rangeCompression << " pixels=" << main.pixels.size();
    if (image->zoomImage.zoomEnabled)
        line << " zoom=" << image->zoomImage.firstBeam << ".." << image->zoomImage.lastBeam;
    line << " rate=";
    if (count.ratePerSecond > 0.0)
        line << std::fixed << std::setprecision(1) << count.ratePerSecond << "/s";
    else
        line << "-";
}

} // namespace

std::string describeMessage(int32_t node, int32_t type, int32_t length, const uint8_t* data, const ImageCount& image)
{
    std::ostringstream line;
    line << "node=" << node << " type=" << type;
    switch (type) {
    case console::MsgSonarImage:
        describeImage(line, length, data, image);
        break;
    case console::MsgSonarStatus: {
        VQF::LumoraSonarStatusMessage status;
        if (readAs(length, data, status)) {
            const uint32_t address = status.status.packetWords[7];
            line << " sonar-status id=" << +status.status.sonarId << " model=" << (+status.status.typeWord >> 8)
                 << " firmware=" << std::hex << "0x" << +status.status.firmwareVersion0 << std::dec
                 << " address=" << (address >> 24) << '.' << ((address >> 16) & 0xFF) << '.'
                 << ((address >> 8) & 0xFF) << '.' << (address & 0xFF)
                 << " lost-lines=" << +status.status.lostLinePercent << "%";
        } else {
            line << " status length=" << length;
        }
        break;
    }
    case console::MsgDeviceStatus: {
        console::DeviceStatusMessage status;
        if (readAs(length, data, status))
            line << " device id=" << +status.header.deviceId << " kind=" << status.deviceType
                 << (status.state == 1 ? " alive" : " not-alive") << " wanted=" << int(status.availability);
        else
            line << " device-status length=" << length;
        break;
    }
    case console::kFirmwareStatusMessage: {
        console::FirmwareStatusMessage progress;
        if (readAs(length, data, progress)) {
            progress.text[sizeof progress.text - 1] = '\0';
            std::string text = progress.text;
            for (char& c : text)
                if (c == '\n')
                    c = ' ';
            line << " firmware state=" << progress.state << " progress=" << progress.progressPercent << "% \""
                 << text << '"';
        }
        break;
    }
    default:
        line << " length=" << length;
        break;
    }
    return line.str();
}

} // namespace consoleclient
