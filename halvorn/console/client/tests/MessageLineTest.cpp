/*
 * Checks the exact text that describeMessage gives for a message, which it receives as a node, a
 * type, a length and raw bytes. Most tests fill a message object, hand over its bytes through
 * describe and compare the whole line. Others pass a short length or no bytes, where the line must
 * do without the values. Live and replayed forms of the same data are also compared with each
 * other: after the node and type, their lines must be equal.
 */
#include "client/MessageLine.h"

#include "console/ListMessages.h"

#include "devices/lumora/LumoraMessages.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"
#include "console/recorders/AltimeterReading.h"
#include "console/recorders/RecorderMessages.h"
#include "console/recorders/TargetImageRecord.h"

#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using consoleclient::describeMessage;

// Passes the object's own bytes with its full size. Nothing checks that T belongs to the node and
// type given, so the caller has to pair them correctly. Strings, vectors and pointers inside the
// message stay where they are, so the bytes are of use only while the object lives.
template <typename T>
std::string describe(int32_t node, int32_t type, const T& message, const consoleclient::ImageCount& count = {})
{
    return describeMessage(node, type, sizeof message, reinterpret_cast<const uint8_t*>(&message), count);
}

TEST(MessageLineTest, ImageLineNamesPingGeometryAndRate)
{
    VQF::GLogTargetImage image;
    image.header.deviceId = 801;
    image.mainImage.lastBeam = 512;
    image.mainImage.firstRangeLine = 2;
    image.mainImage.lastRangeLine = 300;
    image.mainImage.rangeCompression = 1;
    // The pixel count in the line is the size of this vector, 512 * 300 = 153600. It is not worked
    // out from the line range 2..300.
    image.mainImage.pixels.resize(512 * 300);
    // The rate is rounded to one decimal, so 9.96 reads 10.0.
    EXPECT_EQ(describe(100, console::MsgSonarImage, image, {7, 9.96}),
              "node=100 type=32 image ping=7 sonar=801 beams=0..512 lines=2..300 compression=1 pixels=153600 rate=10.0/s");
    // A rate of 0 stands for none known yet and is printed as a dash. The last 7 characters are
    // just " rate=-".
    const std::string first = describe(100, console::MsgSonarImage, image, {1, 0.0});
    EXPECT_EQ(first.substr(first.size() - 7), " rate=-");
    const uint8_t shortImage[8] = {};
    EXPECT_EQ(describeMessage(100, console::MsgSonarImage, 8, shortImage), "node=100 type=32 image of unexpected length");
}

TEST(MessageLineTest, StatusAndDeviceLines)
{
    VQF::LumoraSonarStatusMessage status;
    status.status.sonarId = 801;
    // The model is read from above the low byte of this word: 30 << 8 is 7680, and shifting back
    // gives the 30 in the line.
    status.status.typeWord = 30 << 8;
    status.status.firmwareVersion0 = 0x2021;
    // Printed from the highest byte down: 7F, 00, 00, 01 becomes 127.0.0.1.
    status.status.packetWords[7] = 0x7F000001;
    status.status.lostLinePercent = 3;
    EXPECT_EQ(describe(100, console::MsgSonarStatus, status),
              "node=100 type=0 sonar-status id=801 model=30 firmware=0x2021 address=127.0.0.1 lost-lines=3%");

    console::DeviceStatusMessage device;
    device.header.deviceId = 801;
    device.state = 1;
    device.deviceType = 12;
    device.availability = 1;
    EXPECT_EQ(describe(100, console::MsgDeviceStatus, device), "node=100 type=2 device id=801 kind=12 alive wanted=1");

    console::FirmwareStatusMessage progress;
    // The line break in the text must come out as a space, since each message has to stay on one
    // line.
    std::snprintf(progress.text, sizeof progress.text, "%s", "Block 1 of 2\nProgramming Succeeded");
    progress.state = 1;
    progress.progressPercent = 50;
    EXPECT_EQ(describe(100, console::kFirmwareStatusMessage, progress),
              "node=100 type=17 firmware state=1 progress=50% \"Block 1 of 2 Programming Succeeded\"");

    console::LostPingsMessage lost;
    lost.lostPings = 12;
    EXPECT_EQ(describe(100, console::kLostPingsMessage, lost), "node=100 type=39 pings-lost=12");
    // The same bytes with a length of 8 must not be read as a whole message: the line falls back
    // to the bare length and shows no count.
    EXPECT_EQ(describeMessage(100, console::kLostPingsMessage, 8, reinterpret_cast<const uint8_t*>(&lost)),
              "node=100 type=39 length=8");

    // The null pointer shows that the length is tested before the data is touched. 40 bytes are
    // not a port list, so only the length is printed.
    EXPECT_EQ(describeMessage(255, 16, 40, nullptr), "node=255 type=16 serial-port-list length=40");
    console::PortListMessage ports;
    ports.ports.push_back({"COM3", 3, 0, 0});
    ports.ports.push_back({"COM7", 7, 1, 0});
    EXPECT_EQ(describe(255, console::MsgSerialPortList, ports), "node=255 type=16 serial-ports=2 COM3,COM7");
    console::AdapterListMessage adapters;
    // An empty list gives the count alone, with no names and no space after it.
    EXPECT_EQ(describe(255, console::MsgAdapterList, adapters), "node=255 type=38 network-adapters=0");
    EXPECT_EQ(describeMessage(255, console::MsgSonarNetworkUnavailable, 0, nullptr),
              "node=255 type=18 sonar-network-unavailable");
    EXPECT_EQ(describeMessage(100, 99, 12, nullptr), "node=100 type=99 length=12");
    // A known type with too few bytes keeps its name but shows only the length; type 99 above has
    // no name to show.
    EXPECT_EQ(describeMessage(100, console::MsgSonarStatus, 10, nullptr), "node=100 type=0 status length=10");
}

TEST(MessageLineTest, ReplayedImagesAndStatusReadLikeLiveOnes)
{
    CTgtImg frame;
    frame.setImageSize(300, 512);
    frame.m_firstBeam = 0;
    frame.m_lastBeam = 512;
    frame.m_firstRange = 2;
    frame.m_lastRange = 302;
    frame.m_rangeCompression = 1;
    frame.m_header.m_deviceId = 801;
    frame.m_header.setBearingCount(512);
    VQF::GLogTargetImage image;
    // Fills the image from the frame and returns the device id, which has to be stored in the
    // header for the line to say sonar=801. From here on, image and frame describe the same ping.
    image.header.deviceId = console::pingRecordFromTargetImage(frame, image);
    // The same count goes into all three descriptions, so ping number and rate cannot make them
    // differ.
    const consoleclient::ImageCount count { 3, 10.0 };
    const std::string live = describe(100, console::MsgSonarImage, image, count);
    // The live line is checked by itself first; otherwise the comparisons below could agree on a
    // wrong text.
    ASSERT_EQ(live.rfind("node=100 type=32 image ping=3 sonar=801 beams=0..512 lines=2..302 ", 0), 0u) << live;
    // Cuts off the node and type, the only part that may differ. What is left starts with a space,
    // so it can be joined to another prefix.
    const std::string rest = live.substr(std::string("node=100 type=32").size());

    // Holds a pointer to the image, not the pixels, so image has to outlive the call to describe.
    console::ReplayedImagePayload fromLogSet { &image, 17 };
    EXPECT_EQ(describe(console::kLogSetRecorderNode, console::MsgRecordedSonarData, fromLogSet, count),
              "node=242 type=33" + rest);
    console::ReplayedEcdFrameMessage fromEcd;
    fromEcd.frame = frame;
    EXPECT_EQ(describe(console::kEcdRecorderNode, console::MsgReplayedEcdFrame, fromEcd, count), "node=243 type=4" + rest);
    // Type 4 of another node and a short type 33 are no images.
    EXPECT_EQ(describe(100, console::MsgReplayedEcdFrame, fromEcd).find("image"), std::string::npos);
    // Four bytes cannot hold the payload with its pointer, so the length has to rule it out before
    // the pointer is followed.
    EXPECT_EQ(describeMessage(console::kLogSetRecorderNode, console::MsgRecordedSonarData, 4,
                              reinterpret_cast<const uint8_t*>(&fromLogSet))
                  .find("image"),
              std::string::npos);

    VQF::LumoraSonarStatusMessage status;
    status.status.sonarId = 801;
    status.status.typeWord = 30 << 8;
    status.status.packetWords[7] = 0x7F000001;
    const std::string liveStatus = describe(100, console::MsgSonarStatus, status);
    EXPECT_EQ(describe(console::kLogSetRecorderNode, console::MsgRecordedV4Data, status),
              "node=242 type=34" + liveStatus.substr(std::string("node=100 type=0").size()));
}

TEST(MessageLineTest, SensorDataLinesAreTheSameLiveAndReplayedFromALogSet)
{
    VQF::GpsDataRecord fix;
    // The flags say which values of the record count.
    fix.flags = VQF::GpsDataRecord::LatitudeValid | VQF::GpsDataRecord::LongitudeValid | VQF::GpsDataRecord::TimeValid;
    fix.latitudeDeg = 48.1173;
    fix.longitudeDeg = 11.5166667;
    fix.heightM = 545.5;
    fix.fixTime = 1797500000;
    VQF::CompassDataRecord heading;
    heading.statusFlags = VQF::CompassDataRecord::HeadingValid;
    heading.heading = 12.25;
    console::AltimeterReading altitude;
    altitude.valid = 1;
    altitude.altitudeM = 3.5;
    // Left as constructed, without the valid mark, so the line must say no-altitude rather than
    // print a number.
    console::AltimeterReading noAltitude;
    // The array has ten bytes with its closing zero; the case below passes 9, the text alone.
    const uint8_t text[] = "SELF TEST";
    // The expected text starts after the type, so one entry serves both the live and the replayed
    // message.
    struct Case {
        uint8_t kind;
        const void* record;
        uint16_t length;
        const char* expected;
    } cases[] = {
        { 1, &fix, sizeof fix, " sensor kind=1 length=336 lat=48.1173 lon=11.5166667 height=545.5 time=1797500000" },
        { 2, &heading, sizeof heading, " sensor kind=2 length=112 heading=12.25" },
        { 9, &altitude, sizeof altitude, " sensor kind=9 length=72 altitude=3.5" },
        { 9, &noAltitude, sizeof noAltitude, " sensor kind=9 length=72 no-altitude" },
        { 1, &fix, 100, " sensor kind=1 length=100" },   // too short for a fix: no values
        { 0, text, 9, " sensor kind=0 length=9" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The live message points at the record, while the replayed one below carries its own copy
        // of the bytes. Both must lead to the same text.
        console::SensorDataMessage live;
        live.kind = c.kind;
        live.payloadLength = c.length;
        live.record = c.record;
        EXPECT_EQ(describe(40, console::MsgV4Data, live), std::string("node=40 type=9") + c.expected);
        VQF::GLogV4ReplyMessage replayed;
        replayed.data.payloadKind = c.kind;
        const auto* bytes = static_cast<const uint8_t*>(c.record);
        // Copies only the length given, so in the case of 100 bytes the replayed payload really
        // ends there.
        replayed.data.payload.assign(bytes, bytes + c.length);
        EXPECT_EQ(describe(console::kLogSetRecorderNode, console::MsgV4Reply, replayed),
                  std::string("node=242 type=10") + c.expected);
    }
}

TEST(MessageLineTest, RecorderReports)
{
    console::EcdRecordingStatusMessage ecdStatus;
    ecdStatus.fileName = "/data/2026-12-17-120000.ecd";
    ecdStatus.framesWritten = 12;
    ecdStatus.fileSize = 4096;
    EXPECT_EQ(describe(console::kEcdRecorderNode, console::MsgRecordingStatus, ecdStatus),
              "node=243 type=3 recording file=/data/2026-12-17-120000.ecd frames=12 bytes=4096");
    console::FilesFinishedMessage finished;
    finished.descriptionPath = "/data/a.cfg";
    // The description file appears twice in the line: by itself and again among the files, which
    // are joined by commas without spaces.
    finished.paths = { "/data/data_a.dat", "/data/a.cfg" };
    EXPECT_EQ(describe(console::kLogSetRecorderNode, console::MsgFilesFinished, finished),
              "node=242 type=8 files-finished description=/data/a.cfg files=/data/data_a.dat,/data/a.cfg");
    console::LogSetErrorMessage error;
    std::snprintf(error.text, sizeof error.text, "%s", "disk full");
    EXPECT_EQ(describe(console::kLogSetRecorderNode, console::MsgRecorderError, error),
              "node=242 type=7 recorder-error \"disk full\"");
    // Both recorders report errors as type 7 but with different structures: a character array
    // above, a string here. The node therefore decides how the bytes are read, and a wrong node
    // would misread them.
    console::EcdErrorMessage ecdError;
    ecdError.text = "Error opening file /data/a.ecd\nFile header version is incorrect";
    EXPECT_EQ(describe(console::kEcdRecorderNode, console::MsgRecorderError, ecdError),
              "node=243 type=7 recorder-error \"Error opening file /data/a.ecd File header version is incorrect\"");
    console::EcdFileListMessage list;
    list.totalFrames = 40;
    list.progress = 100;
    list.fileCount = 1;
    EXPECT_EQ(describe(console::kEcdRecorderNode, console::MsgReplayFileList, list),
              "node=243 type=5 replay frames=40 loaded=100% files=1");
}

} // namespace
