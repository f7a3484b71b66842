/*
 * Turns one back-end message, given as node, type, length and raw bytes, into a line of text.
 * describeMessage asks imageIn for a sonar image first, then tries the recorders' reports and
 * their replayed status and sensor records, and last of all switches on the type. A payload is
 * copied or cast here only after its length has been compared with the size of its struct: some
 * structs are copied out, others are read in place. The helpers append to one shared stream, so
 * number formatting set by one stays in force for whatever is appended after it.
 */
#include "client/MessageLine.h"

#include "devices/lumora/LumoraMessages.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"
#include "console/ListMessages.h"
#include "console/recorders/AltimeterReading.h"
#include "console/recorders/RecorderMessages.h"
#include "console/recorders/TargetImageRecord.h"

#include "vqf/SensorDataRecords.h"

#include <cstring>
#include <iomanip>
#include <sstream>

namespace consoleclient {

namespace {

// Copies a fixed-size message out of its bytes. A longer message is accepted and its tail ignored;
// on null or too short data `out` is left as it was and the result is false. T has to be a type
// whose bytes can simply be copied.
template <typename T>
bool readAs(int32_t length, const uint8_t* data, T& out)
{
    // The size is cast to signed on purpose: compared as unsigned, a length of -1 would become a
    // huge number and pass.
    if (!data || length < static_cast<int32_t>(sizeof(T)))
        return false;
    // A copy rather than a cast, because the bytes need not be aligned for T.
    std::memcpy(static_cast<void*>(&out), data, sizeof(T));
    return true;
}

// A null image stands for a message of the image type from which no image could be taken; the line
// then says so instead of listing values.
void describeImage(std::ostringstream& line, const VQF::GLogTargetImage* image, const ImageCount& count)
{
    if (!image) {
        line << " image of unexpected length";
        return;
    }
    const VQF::GMainImage& main = image->mainImage;
    // The unary plus promotes the id to int, so a byte-sized id prints as a number and not as a
    // character.
    line << " image ping=" << count.number << " sonar=" << +image->header.deviceId << " beams=" << main.firstBeam
         << ".." << main.lastBeam << " lines=" << main.firstRangeLine << ".." << main.lastRangeLine
         << " compression=" << main.rangeCompression << " pixels=" << main.pixels.size();
    if (image->zoomImage.zoomEnabled)
        line << " zoom=" << image->zoomImage.firstBeam << ".." << image->zoomImage.lastBeam;
    line << " rate=";
    // A rate of 0 means it is not known yet and prints "-"; 12.34 prints "12.3/s". The rate comes
    // last, so the fixed format set here does not change the look of another field.
    if (count.ratePerSecond > 0.0)
        line << std::fixed << std::setprecision(1) << count.ratePerSecond << "/s";
    else
        line << "-";
}

// Keeps the promise of one line per message for text that comes from elsewhere. Each line-end
// character becomes its own space, so "\r\n" gives two.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Serves live and replayed sonar statuses alike. A payload too short for the struct prints its
// length, with no values.
void describeStatus(std::ostringstream& line, int32_t length, const uint8_t* data)
{
    VQF::LumoraSonarStatusMessage status;
    if (!readAs(length, data, status)) {
        line << " status length=" << length;
        return;
    }
    // The address is packed with its first number in the top byte: 0x01020304 prints as 1, 2, 3, 4
    // in that order.
    const uint32_t address = status.status.packetWords[7];
    // The model is what lies above the low byte of typeWord: 0x1203 gives 0x12, printed as 18.
    // std::dec has to follow the firmware version, or the address and the percentage would come
    // out in hexadecimal too.
    line << " sonar-status id=" << +status.status.sonarId << " model=" << (+status.status.typeWord >> 8)
         << " firmware=" << std::hex << "0x" << +status.status.firmwareVersion0 << std::dec
         << " address=" << (address >> 24) << '.' << ((address >> 16) & 0xFF) << '.' << ((address >> 8) & 0xFF) << '.'
         << (address & 0xFF) << " lost-lines=" << +status.status.lostLinePercent << "%";
}

// The counterpart of readAs for a record inside a message. Its length is unsigned, so it can be
// compared with sizeof directly.
template <typename Item>
bool readItem(uint32_t length, const uint8_t* record, Item& item)
{
    if (!record || length < sizeof(Item))
        return false;
    std::memcpy(static_cast<void*>(&item), record, sizeof(Item));
    return true;
}

// A sensor's data record: its kind and, for the kinds known here, its values.
void describeSensor(std::ostringstream& line, uint8_t kind, uint32_t length, const uint8_t* record)
{
    line << " sensor kind=" << +kind << " length=" << length;
    // Nine significant digits keep a position usable: 123.456789 would print as 123.457 with the
    // stream's default of six.
    line << std::setprecision(9);
    // The kind is tested before the copy, so a record is read only as the struct of its own kind.
    // A GPS record that is too short fails readItem and adds no values to the kind and length
    // already printed.
    if (VQF::GpsDataRecord gps; kind == 1 && readItem(length, record, gps)) {
        using Gps = VQF::GpsDataRecord;
        // Both flags must be set, hence the comparison with the full mask; a plain test for
        // non-zero would accept a latitude without a longitude. The height has no test of its own
        // and is printed with the position.
        if ((gps.flags & (Gps::LatitudeValid | Gps::LongitudeValid)) == (Gps::LatitudeValid | Gps::LongitudeValid))
            line << " lat=" << gps.latitudeDeg << " lon=" << gps.longitudeDeg << " height=" << gps.heightM;
        if (gps.flags & Gps::SpeedValid)
            line << " speed=" << gps.speedKnots;
        if (gps.flags & Gps::CourseValid)
            line << " course=" << gps.courseDeg;
        if (gps.flags & Gps::HeadingValid)
            line << " heading=" << gps.headingDeg;
        if (gps.flags & Gps::TimeValid)
            line << " time=" << gps.fixTime;
    } else if (VQF::CompassDataRecord compass; kind == 2 && readItem(length, record, compass)) {
        using Compass = VQF::CompassDataRecord;
        if (compass.statusFlags & Compass::HeadingValid)
            line << " heading=" << compass.heading;
        if (compass.statusFlags & Compass::AttitudeValid)
            line << " roll=" << compass.roll << " pitch=" << compass.pitch;
    } else if (console::AltimeterReading reading; kind == console::kAltimeterReadingKind &&
                                                  readItem(length, record, reading)) {
        if (reading.valid)
            line << " altitude=" << reading.altitudeM;
        else
            line << " no-altitude";
    }
}

// What the two recorders report besides the replayed data.
bool describeRecorderReport(std::ostringstream& line, int32_t node, int32_t type, int32_t length, const uint8_t* data)
{
    using namespace console;
    // The length must match exactly, unlike in readAs, because the bytes are then read in place as
    // that struct. The node is tested as well wherever the two recorders use different structs for
    // the same type.
    const auto is = [&](uint32_t t, size_t size) { return type == int32_t(t) && data && length == int32_t(size); };
    if (node == kEcdRecorderNode && is(MsgRecordingStatus, sizeof(EcdRecordingStatusMessage))) {
        const auto* m = reinterpret_cast<const EcdRecordingStatusMessage*>(data);
        line << " recording file=" << m->fileName << " frames=" << m->framesWritten << " bytes=" << m->fileSize;
    } else if (node == kLogSetRecorderNode && is(MsgRecordingStatus, sizeof(LogSetStatusMessage))) {
        const auto* m = reinterpret_cast<const LogSetStatusMessage*>(data);
        // strnlen stops at the end of the array, so a name that fills it without a terminating
        // zero is still read within bounds.
        line << " recording file=" << std::string(m->info.fileName, strnlen(m->info.fileName, sizeof m->info.fileName))
             << " reports=" << m->info.reportCount << " bytes=" << m->info.fileSize;
    } else if (node == kEcdRecorderNode && is(MsgReplayFileList, sizeof(EcdFileListMessage))) {
        const auto* m = reinterpret_cast<const EcdFileListMessage*>(data);
        line << " replay frames=" << m->totalFrames << " loaded=" << m->progress << "% files=" << m->fileCount;
    } else if (node == kLogSetRecorderNode && is(MsgReplayFileList, sizeof(LogSetFileListMessage))) {
        const auto* m = reinterpret_cast<const LogSetFileListMessage*>(data);
        line << " replay records=" << m->info.totalRecords << " loaded=" << m->info.progress
             << "% files=" << m->info.fileCount;
    } else if (is(MsgReplayFileIndex, sizeof(ReplayFileIndexMessage))) {
        // This branch has no node test: the same struct is read for either recorder.
        line << " replay file-index=" << reinterpret_cast<const ReplayFileIndexMessage*>(data)->fileIndex;
    } else if (node == kEcdRecorderNode && is(MsgRecorderError, sizeof(EcdErrorMessage))) {
        line << " recorder-error \"" << oneLine(reinterpret_cast<const EcdErrorMessage*>(data)->text) << '"';
    } else if (node == kLogSetRecorderNode && is(MsgRecorderError, sizeof(LogSetErrorMessage))) {
        const auto* m = reinterpret_cast<const LogSetErrorMessage*>(data);
        line << " recorder-error \"" << oneLine(std::string(m->text, strnlen(m->text, sizeof m->text))) << '"';
    } else if (is(MsgFilesFinished, sizeof(FilesFinishedMessage))) {
        const auto* m = reinterpret_cast<const FilesFinishedMessage*>(data);
        line << " files-finished description=" << m->descriptionPath << " files=";
        // Paths are joined by commas without spaces; an empty list leaves "files=" with nothing
        // behind it.
        for (size_t i = 0; i < m->paths.size(); ++i)
            line << (i ? "," : "") << m->paths[i];
    } else {
        // Nothing has been appended when this is reached, so the caller can go on with the same
        // line.
        return false;
    }
    return true;
}

} // namespace

// The result is borrowed: it may point to `scratch` or to an image the message refers to, so it
// must not be kept beyond either. A replayed image whose pointer is null looks to the caller like
// a message without an image.
const VQF::GLogTargetImage* imageIn(int32_t node, int32_t type, int32_t length, const uint8_t* data,
                                    VQF::GLogTargetImage& scratch)
{
    if (type == console::MsgSonarImage)
        return console::sonarImageOf(length, data);
    if (!data)
        return nullptr;
    if (node == console::kLogSetRecorderNode && type == console::MsgRecordedSonarData &&
        length == static_cast<int32_t>(sizeof(console::ReplayedImagePayload)))
        return reinterpret_cast<const console::ReplayedImagePayload*>(data)->image;
    if (node == console::kEcdRecorderNode && type == console::MsgReplayedEcdFrame &&
        length == static_cast<int32_t>(sizeof(console::ReplayedEcdFrameMessage))) {
        const auto* message = reinterpret_cast<const console::ReplayedEcdFrameMessage*>(data);
        // Reset first, so that nothing of an earlier frame remains when a caller passes the same
        // scratch again. The conversion fills the image and returns the device id, which is stored
        // in the header afterwards.
        scratch = VQF::GLogTargetImage {};
        scratch.header.deviceId = console::pingRecordFromTargetImage(message->frame, scratch);
        return &scratch;
    }
    return nullptr;
}

// Gives a line for any type: whatever is not recognised still shows its node and type.
std::string describeMessage(int32_t node, int32_t type, int32_t length, const uint8_t* data, const ImageCount& image)
{
    std::ostringstream line;
    line << "node=" << node << " type=" << type;
    // Declared outside the if because the image found may be this very object and has to live
    // until it has been described.
    VQF::GLogTargetImage scratch;
    if (const VQF::GLogTargetImage* replayedOrLive = imageIn(node, type, length, data, scratch)) {
        describeImage(line, replayedOrLive, image);
        return line.str();
    }
    // When describeRecorderReport returns false the message goes on to the checks below, with only
    // node and type in the line so far.
    const bool recorder = node == console::kLogSetRecorderNode || node == console::kEcdRecorderNode;
    if (recorder && describeRecorderReport(line, node, type, length, data))
        return line.str();
    if (node == console::kLogSetRecorderNode && type == console::MsgRecordedV4Data) {
        describeStatus(line, length, data);   // a replayed sonar status
        return line.str();
    }
    if (node == console::kLogSetRecorderNode && type == console::MsgV4Reply && data &&
        length == static_cast<int32_t>(sizeof(VQF::GLogV4ReplyMessage))) {
        // A replayed sensor or device record: shown like the live one.
        const auto* reply = reinterpret_cast<const VQF::GLogV4ReplyMessage*>(data);
        // The length shown for a replayed record is the size of this payload container, while a
        // live record shows the length named in its message.
        const auto& payload = reply->data.payload;
        describeSensor(line, reply->data.payloadKind, static_cast<uint32_t>(payload.size()), payload.data());
        return line.str();
    }
    switch (type) {
    // Reached only when imageIn found no image for this type, so null is passed to have the line
    // say that.
    case console::MsgSonarImage:
        describeImage(line, nullptr, image);
        break;
    case console::MsgSonarStatus:
        describeStatus(line, length, data);
        break;
    case console::MsgV4Data:
        // The message may be longer than its struct. This check covers the struct alone; the
        // record it leads to is checked against payloadLength in readItem.
        if (data && length >= static_cast<int32_t>(sizeof(console::SensorDataMessage))) {
            const console::SensorDataMessage message = console::readSensorMessage(data);
            describeSensor(line, message.kind, message.payloadLength, static_cast<const uint8_t*>(message.record));
        } else {
            line << " length=" << length;
        }
        break;
    case console::MsgDeviceStatus: {
        console::DeviceStatusMessage status;
        // Only state 1 counts as alive; every other value prints "not-alive".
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
            // The text may fill its array, so the last byte is made a terminator before the array
            // is turned into a string. This changes the local copy, not the message.
            progress.text[sizeof progress.text - 1] = '\0';
            const std::string text = oneLine(progress.text);
            line << " firmware state=" << progress.state << " progress=" << progress.progressPercent << "% \""
                 << text << '"';
        }
        break;
    }
    case console::MsgSerialPortList:
        if (data && length == static_cast<int32_t>(sizeof(console::PortListMessage))) {
            const auto& ports = reinterpret_cast<const console::PortListMessage*>(data)->ports;
            line << " serial-ports=" << ports.size();
            // A space goes before the first name and a comma before the others: two ports a and b
            // print "serial-ports=2 a,b", no ports just "serial-ports=0".
            for (size_t i = 0; i < ports.size(); ++i)
                line << (i ? "," : " ") << oneLine(ports[i].name);
        } else {
            line << " serial-port-list length=" << length;
        }
        break;
    case console::MsgAdapterList:
        if (data && length == static_cast<int32_t>(sizeof(console::AdapterListMessage))) {
            const auto& adapters = reinterpret_cast<const console::AdapterListMessage*>(data)->adapters;
            line << " network-adapters=" << adapters.size();
            for (size_t i = 0; i < adapters.size(); ++i)
                line << (i ? "," : " ") << oneLine(adapters[i]);
        } else {
            line << " adapter-list length=" << length;
        }
        break;
    case console::MsgSonarNetworkUnavailable:
        line << " sonar-network-unavailable";
        break;
    case console::kLostPingsMessage: {
        console::LostPingsMessage lost;
        if (readAs(length, data, lost))
            line << " pings-lost=" << lost.lostPings;
        else
            line << " length=" << length;
        break;
    }
    default:
        line << " length=" << length;
        break;
    }
    return line.str();
}

} // namespace consoleclient
