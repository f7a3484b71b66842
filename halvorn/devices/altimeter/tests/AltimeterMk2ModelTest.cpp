// The second-generation altimeter's model and node on their own: the node's
// command slots and the requests they send, the messages it turns into
// signals, and the model's rules for range, bins, height and scans.
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/records/AltimeterRecords.h"
#include "devices/altimeter/node/DeviceAltimeterNode.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"
#include "console/GenericRequestBlock.h"
#include "console/devices/generic/V4DataMessage.h"

#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

using namespace gui;

namespace {

constexpr rdx::UInt16 kNode = 7;

std::shared_ptr<DeviceAltimeter> makeAltimeter(int type)
{
    return std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(type));
}

struct SentRequest {
    rdx::UInt32 property = 0;
    std::uint8_t code = 0;
    std::uint8_t nodeLow = 0;
    std::uint16_t length = 0;
    bool hasData = false;
    std::vector<std::uint8_t> data;
};

// Copies each request while it is sent: its data live only during the call.
std::vector<SentRequest>* recordRequests(DeviceAltimeterNode& node, std::vector<SentRequest>& sent)
{
    QObject::connect(&node, &ClientNode::setProperty, [&sent](rdx::UInt16, rdx::UInt32 id, rdx::UInt32 size, void* value) {
        SentRequest r;
        r.property = id;
        if (id == 3 && size == sizeof(console::GenericRequestBlock)) {
            console::GenericRequestBlock block;
            std::memcpy(&block, value, sizeof block);
            r.code = block.code;
            r.nodeLow = block.nodeLow;
            r.length = block.length;
            r.hasData = block.data != nullptr;
            if (block.data)
                r.data.assign(static_cast<const std::uint8_t*>(block.data),
                              static_cast<const std::uint8_t*>(block.data) + block.length);
        }
        sent.push_back(r);
    });
    return &sent;
}

TEST(AltimeterMk2Node, EachSlotSendsItsCommandWithACopyOfItsData)
{
    auto altimeter = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    DeviceAltimeterNode node(altimeter, kNode);
    EXPECT_EQ(node.connectionKind(), 9);
    EXPECT_EQ(node.dataRecordKind(), 18);
    EXPECT_EQ(node.statusCode(), 45);
    std::vector<SentRequest> sent;
    recordRequests(node, sent);

    Processor::AltimeterConfig unnamed;
    Processor::AltimeterConfig named;
    std::strcpy(named.name, "Bow");
    const std::uint8_t firmware[] = {'f', 'w', '.', 'r', 'q', 'z', 4};
    const std::uint32_t mm = 50000;
    struct Case {
        std::function<void()> call;
        std::uint8_t code;
        std::uint16_t length;
        std::vector<std::uint8_t> prefix;   // the data's first bytes; empty: no data
        const char* name;                   // the configuration's name, for command 5
    } cases[] = {
        {[&] { node.onConfigureAltimeter(unnamed, "Altimeter MKII - Keel"); }, 5, 480, {0}, "Altimeter MKII - Keel"},
        {[&] { node.onConfigureAltimeter(named, "Altimeter MKII - Keel"); }, 5, 480, {0}, "Bow"},
        {[&] { node.onRebootMk2(); }, 6, 0, {}, nullptr},
        {[&] { node.onUpdateFirmware("fw.rqz", 4); }, 7, 7, {firmware, firmware + 7}, nullptr},
        {[&] { node.onCancelFirmwareUpdate(); }, 8, 8, {}, nullptr},
        {[&] { node.onSetOnline(true); }, 16, 0, {}, nullptr},
        {[&] { node.onSetOnline(false); }, 17, 0, {}, nullptr},
        {[&] { node.onQueryUserCfg(); }, 19, 0, {}, nullptr},
        {[&] { node.onRestoreMk2(); }, 56, 0, {}, nullptr},
        {[&] { node.onResetMk2(); }, 58, 0, {}, nullptr},
        {[&] { node.onSetEndRange(mm); }, 60, 4, {0x50, 0xC3, 0x00, 0x00}, nullptr},
        {[&] { node.onSetPeakDetect(true); }, 61, 1, {1}, nullptr},
        {[&] { node.onSetPeakDetect(false); }, 61, 1, {0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        sent.clear();
        c.call();
        ASSERT_EQ(sent.size(), 1u);
        const SentRequest& r = sent[0];
        EXPECT_EQ(r.property, 3u);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.nodeLow, kNode);
        EXPECT_EQ(r.length, c.length);
        EXPECT_EQ(r.hasData, !c.prefix.empty());
        if (c.prefix.empty())
            continue;
        ASSERT_GE(r.data.size(), c.prefix.size());
        if (c.name) {
            Processor::AltimeterConfig carried;
            std::memcpy(&carried, r.data.data(), sizeof carried);
            EXPECT_STREQ(carried.name, c.name);
            EXPECT_EQ(carried.mk2.endRange, 100000u);
        } else {
            EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), r.data.begin()));
        }
    }
    EXPECT_STREQ(unnamed.name, "") << "the caller's record keeps its empty name";
}

// A type-9 message as the back end publishes it.
struct Published {
    SensorDataMessage message;
    rdx::UInt32 size = sizeof(SensorDataMessage);

    Published(std::uint8_t kind, const void* record, std::size_t length)
    {
        message.header.length = sizeof(SensorDataMessage);
        message.kind = kind;
        message.record = record;
        message.recordLength = static_cast<std::uint16_t>(length);
    }
    const char* bytes() const { return reinterpret_cast<const char*>(&message); }
};

TEST(AltimeterMk2Node, OnlyWholeMessagesOfItsOwnNodeBecomeSignals)
{
    auto mk2 = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    auto first = makeAltimeter(DeviceAltimeter::kTypeId);
    DeviceAltimeterNode mk2Node(mk2, kNode);
    DeviceAltimeterNode firstNode(first, kNode);
    static const char text[] = "ALIVE 1";
    VQF::AltimeterDataRecordMk2 reading;
    reading.scanLength = 3;
    VQF::AltimeterDataRecord firstReading;
    Processor::AltimeterConfig config;
    std::uint8_t progress[56] = {};
    std::memcpy(progress + 24, "Writing", 7);
    progress[48] = 40;
    progress[52] = 1;

    struct Counts {
        int text = 0, first = 0, mk2 = 0, config = 0, progress = 0, status = 0;
    };
    const auto watch = [](DeviceAltimeterNode& node, Counts& c) {
        QObject::connect(&node, &DeviceGenericNode::processAsciiString, [&c](QString) { ++c.text; });
        QObject::connect(&node, &DeviceAltimeterNode::processAltimeterRecord, [&c](VQF::AltimeterDataRecord) { ++c.first; });
        QObject::connect(&node, &DeviceAltimeterNode::processAltimeterRecordMk2,
                         [&c](VQF::AltimeterDataRecordMk2 r) { c.mk2 += r.scanLength == 3 ? 1 : 100; });
        QObject::connect(&node, &DeviceAltimeterNode::processAltimeterConfig, [&c](Processor::AltimeterConfig) { ++c.config; });
        QObject::connect(&node, &DeviceAltimeterNode::processAltMk2ProgStatusMsg,
                         [&c](altimeter::FirmwareUpgradeStatus s) { c.progress += s.percent == 40 && s.state == 1 ? 1 : 100; });
        QObject::connect(&node, &DeviceAltimeterNode::firmwareUpdateStatus,
                         [&c](std::string s, uint, int) { c.status += s == "Writing" ? 1 : 100; });
    };

    struct Case {
        const char* what;
        bool mk2;
        rdx::UInt32 node;
        std::uint8_t kind;
        const void* record;
        std::size_t length;
        int sizeDelta;
        Counts expected;
    } cases[] = {
        {"text", true, kNode, 0, text, sizeof text, 0, {1, 0, 0, 0, 0, 0}},
        {"reading", true, kNode, 18, &reading, sizeof reading, 0, {0, 0, 1, 0, 0, 0}},
        {"reading of another node", true, kNode + 1, 18, &reading, sizeof reading, 0, {}},
        {"reading, size not its length", true, kNode, 18, &reading, sizeof reading, 4, {}},
        {"short reading", true, kNode, 18, &reading, sizeof reading - 1, 0, {}},
        {"configuration", true, kNode, 19, &config, sizeof config, 0, {0, 0, 0, 1, 0, 0}},
        {"configuration to a first generation", false, kNode, 19, &config, sizeof config, 0, {}},
        {"first-generation reading", false, kNode, 9, &firstReading, sizeof firstReading, 0, {0, 1, 0, 0, 0, 0}},
        {"first-generation record to the second", true, kNode, 9, &firstReading, sizeof firstReading, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceAltimeterNode& node = c.mk2 ? mk2Node : firstNode;
        Counts counts;
        QObject guard;
        watch(node, counts);
        Published message(c.kind, c.record, c.length);
        node.onMessage(c.node, console::MsgV4Data, static_cast<rdx::UInt32>(message.size + c.sizeDelta),
                       message.bytes());
        EXPECT_EQ(counts.text, c.expected.text);
        EXPECT_EQ(counts.first, c.expected.first);
        EXPECT_EQ(counts.mk2, c.expected.mk2);
        EXPECT_EQ(counts.config, c.expected.config);
        node.disconnect(&node, nullptr, nullptr, nullptr);
    }

    // A longer message that opens like a block (its header saying the longer
    // size) is some other record: the bytes where the address would be are none.
    for (std::size_t trailing : {8u, 1u}) {
        SCOPED_TRACE(trailing);
        Counts longer;
        watch(mk2Node, longer);
        for (const auto& [kind, record, length] : {std::tuple<std::uint8_t, const void*, std::size_t>{0, text, sizeof text},
                                                   {18, &reading, sizeof reading}}) {
            Published message(kind, record, length);
            std::vector<char> bytes(sizeof message.message + trailing, 0);
            message.message.header.length = static_cast<std::uint32_t>(bytes.size());
            std::memcpy(bytes.data(), &message.message, sizeof message.message);
            mk2Node.onMessage(kNode, console::MsgV4Data, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
        }
        console::V4DataMessage block;
        block.data = progress;
        block.dataLength = sizeof progress;
        std::vector<char> bytes(sizeof block + trailing, 0);
        block.header.length = static_cast<std::uint32_t>(bytes.size());
        std::memcpy(bytes.data(), &block, sizeof block);
        mk2Node.onMessage(kNode, console::MsgFirmwareStatus, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
        EXPECT_EQ(longer.text, 0);
        EXPECT_EQ(longer.mk2, 0);
        EXPECT_EQ(longer.progress, 0);
        mk2Node.disconnect(&mk2Node, nullptr, nullptr, nullptr);
    }

    Counts counts;
    watch(mk2Node, counts);
    console::V4DataMessage block;
    block.data = progress;
    block.dataLength = sizeof progress;
    mk2Node.onMessage(kNode, console::MsgFirmwareStatus, sizeof block, reinterpret_cast<const char*>(&block));
    block.dataLength = sizeof progress - 1;
    mk2Node.onMessage(kNode, console::MsgFirmwareStatus, sizeof block, reinterpret_cast<const char*>(&block));
    EXPECT_EQ(counts.progress, 1);
    EXPECT_EQ(counts.status, 1);
}

TEST(AltimeterBins, FollowTheResolutionAndStayWithinTenTo1024)
{
    struct Case {
        unsigned height, resolution, bins;
    } cases[] = {{2000, 3, 1024}, {0, 0, 10}, {0, 3, 10}, {400, 0, 50}, {400, 1, 100},
                 {400, 2, 200},   {400, 3, 400}, {400, 9, 400}, {40, 0, 10}, {70000, 2, 1024}};
    for (const Case& c : cases)
        EXPECT_EQ(altimeter::binCountForResolution(c.height, c.resolution), c.bins) << c.height << " " << c.resolution;
}

class AltimeterMk2Model : public ::testing::Test {
protected:
    std::shared_ptr<DeviceAltimeter> altimeter = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    std::vector<std::pair<int, QVariant>> properties;
    void SetUp() override
    {
        QObject::connect(altimeter.get(), &DeviceBase::propertyChanged,
                         [this](int key, QVariant value) { properties.emplace_back(key, value); });
    }
    std::vector<QVariant> propertiesOf(int key) const
    {
        std::vector<QVariant> values;
        for (const auto& [k, v] : properties)
            if (k == key)
                values.push_back(v);
        return values;
    }
};

TEST_F(AltimeterMk2Model, StartsAsTheSecondGeneration)
{
    EXPECT_EQ(altimeter->settings().baudRate, 115200);
    EXPECT_EQ(altimeter->settings().plotColour, QColor(255, 85, 255));
    EXPECT_TRUE(altimeter->settings().altitudeLineAsPoints);
    EXPECT_TRUE(altimeter->getStatus().transmitStatusMode());
    const Processor::AltimeterConfig config = altimeter->configuration();
    EXPECT_EQ(config.mk2.endRange, 100000u);
    EXPECT_EQ(config.mk2.binCount, 400u);
    EXPECT_EQ(config.mk2.uartBaud, 6u);
    EXPECT_EQ(config.mk2.asciiNode, 8u);
    EXPECT_EQ(config.mk2.outputFormat, 3u);
    EXPECT_EQ(config.manualVos, 1475.0);
}

TEST_F(AltimeterMk2Model, AReportedEndRangeIsShownInWholeMetresUpToAHundred)
{
    QSignalSpy told(altimeter.get(), &DeviceAltimeter::setEndRange);
    QSignalSpy offered(altimeter.get(), &DeviceAltimeter::enablePeakDetect);
    struct Case {
        std::uint32_t reportedMm;
        std::int32_t shownMm;
    } cases[] = {{150000, 100000}, {99999, 99000}, {42500, 42000}, {0, 42000}};
    for (const Case& c : cases) {
        Processor::AltimeterConfig report;
        report.mk2.endRange = c.reportedMm;
        report.mk2.firmwareVersion[0] = 8;
        altimeter->onProcessAltimeterCfg(report);
        EXPECT_EQ(altimeter->endRangeMm(), c.shownMm) << c.reportedMm;
    }
    EXPECT_EQ(told.count(), 0) << "the unit's own range is not sent back to it";
    ASSERT_EQ(offered.count(), 4);
    EXPECT_TRUE(offered.last().at(0).toBool());
    EXPECT_EQ(propertiesOf(DeviceAltimeter::Detection).back().toUInt(), 1u) << "no peak detection reported";
    EXPECT_TRUE(altimeter->configReceived());

    altimeter->setRange(50.0);
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.last().at(0).toUInt(), 50000u);
}

TEST_F(AltimeterMk2Model, TheBinCountFollowsOnlyAHeightHeldForFourPaints)
{
    QSignalSpy configured(altimeter.get(), &DeviceAltimeter::configureAltimeter);
    for (int i = 0; i < 12; ++i)
        altimeter->onDisplayHeight(i % 2 ? 400 : 430);
    EXPECT_EQ(altimeter->displayHeight(), 400);
    EXPECT_EQ(configured.count(), 0);
    for (int i = 0; i < 3; ++i)
        altimeter->onDisplayHeight(430);
    EXPECT_EQ(altimeter->displayHeight(), 400);
    altimeter->onDisplayHeight(430);
    EXPECT_EQ(altimeter->displayHeight(), 430);
    EXPECT_EQ(configured.count(), 0) << "nothing goes to the unit before it has reported its own";

    // The unit's report: the bin count the view asked for goes out over the unit's own setup.
    Processor::AltimeterConfig reported;
    reported.mk2.binCount = 400;
    reported.mk2.scanDataEnabled = true;
    reported.mk2.inclinationEnabled = true;
    altimeter->onProcessAltimeterCfg(reported);
    ASSERT_EQ(configured.count(), 1);
    const auto sent = *static_cast<const Processor::AltimeterConfig*>(configured.last().at(0).constData());
    EXPECT_EQ(sent.mk2.binCount, 107u) << "Medium: a quarter of the height";
    EXPECT_TRUE(sent.mk2.scanDataEnabled);
    EXPECT_TRUE(sent.mk2.inclinationEnabled);
    EXPECT_EQ(altimeter->settings().config.mk2.binCount, 107u);

    // From then on a new height goes out as it is taken.
    for (int i = 0; i < 4; ++i)
        altimeter->onDisplayHeight(800);
    ASSERT_EQ(configured.count(), 2);
    const auto again = *static_cast<const Processor::AltimeterConfig*>(configured.last().at(0).constData());
    EXPECT_EQ(again.mk2.binCount, 200u);
    EXPECT_TRUE(again.mk2.scanDataEnabled);
}

TEST_F(AltimeterMk2Model, ScansAreCappedAndTheirStatisticsSkipTheFirstFiveBytes)
{
    QSignalSpy readings(altimeter.get(), &DeviceAltimeter::processAltimeterRecordMk2);
    VQF::AltimeterDataRecordMk2 record;
    record.reading.valid = 1;
    record.scanLength = 5;
    std::memset(record.scan, 200, 5);
    altimeter->onProcessAltimeterRecordMk2(record);
    EXPECT_TRUE(propertiesOf(DeviceAltimeter::ScanMeanPeak).empty());

    record.scanLength = 6;
    record.scan[5] = 33;
    altimeter->onProcessAltimeterRecordMk2(record);
    ASSERT_EQ(propertiesOf(DeviceAltimeter::ScanMeanPeak).size(), 1u);
    const QVariantList meanPeak = propertiesOf(DeviceAltimeter::ScanMeanPeak).back().toList();
    EXPECT_EQ(meanPeak.at(0).toUInt(), 33u);
    EXPECT_EQ(meanPeak.at(1).toUInt(), 33u);

    for (std::uint32_t length : {1025u, 0xFFFFFFFFu}) {
        record.scanLength = length;
        altimeter->onProcessAltimeterRecordMk2(record);
        EXPECT_EQ(altimeter->scanData().size(), 1024u) << length;
    }
    record.scanLength = 0;
    altimeter->onProcessAltimeterRecordMk2(record);
    EXPECT_TRUE(altimeter->scanData().empty());
    EXPECT_EQ(readings.count(), 5);
}

// The copy the model keeps of each scan is made in the same pass as its
// statistics: both as a plain copy and the byte-by-byte statistics give,
// at lengths about the copy's 16-byte steps, with the peak placed in the
// five skipped bytes, in the first step and in the tail.
TEST(AltimeterScanCopy, CopiesTheScanAndTakesTheStatisticsOfAByteByByteSum)
{
    struct Case {
        std::size_t length;
        std::size_t peakAt;   // where a 255 goes; past the end for none
    } cases[] = {{0, 9999},  {1, 0},    {5, 4},     {6, 5},     {6, 0},     {15, 14},  {16, 4},  {16, 15},
                 {17, 16},   {21, 5},   {31, 30},   {32, 31},   {33, 32},   {47, 20},  {1000, 999},
                 {1023, 1022}, {1024, 2}, {1024, 512}, {1024, 1023}};
    std::uint32_t seed = 99;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> scan(c.length + 16, 0xEE);   // bytes past the length are never read into the target
        for (std::size_t i = 0; i < c.length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            scan[i] = static_cast<std::uint8_t>(seed >> 26);   // 0..63
        }
        if (c.peakAt < c.length)
            scan[c.peakAt] = 255;
        std::vector<std::uint8_t> target(c.length + 16, 0x11);
        const auto copied = altimeter::copyScan(target.data(), scan.data(), c.length);
        const auto byteByByte = altimeter::scanStatistics(scan.data(), c.length);
        EXPECT_TRUE(std::equal(scan.begin(), scan.begin() + static_cast<long>(c.length), target.begin())) << c.length;
        EXPECT_EQ(target[c.length], 0x11) << "nothing written past the length " << c.length;
        ASSERT_EQ(copied.has_value(), byteByByte.has_value()) << c.length;
        ASSERT_EQ(copied.has_value(), c.length > 5);
        if (!copied)
            continue;
        EXPECT_EQ(copied->mean, byteByByte->mean) << c.length << " " << c.peakAt;
        EXPECT_EQ(copied->peak, byteByByte->peak) << c.length << " " << c.peakAt;
        EXPECT_EQ(copied->peak == 255, c.peakAt >= 5 && c.peakAt < c.length) << c.length << " " << c.peakAt;
    }
}

// Every reading sends its origin, its scan's mean and peak (and the
// dynamic range's limits while they are automatic), its inclination and
// the record, also when it repeats the last one. The lists of the two
// properties are filled in place: values a receiver kept keep their own
// numbers when later readings differ.
TEST_F(AltimeterMk2Model, EveryReadingIsSentWholeEvenWhenItRepeatsTheLast)
{
    altimeter->getStatus().onSetEnabled(true);
    altimeter->dynamicRange().setEnabled(true);
    altimeter->dynamicRange().setAuto(true);
    QSignalSpy origins(altimeter.get(), &DeviceAltimeter::setOriginAltiInMm);
    std::vector<std::uint8_t> recordLevels;
    QObject::connect(altimeter.get(), &DeviceAltimeter::processAltimeterRecordMk2,
                     [&recordLevels](const VQF::AltimeterDataRecordMk2& r) { recordLevels.push_back(r.scan[10]); });
    QSignalSpy inclinations(altimeter.get(), &DeviceAltimeter::processAltimeterInclination);
    QSignalSpy altitudes(altimeter.get(), &DeviceAltimeter::broadcastAltimeterValue);
    struct Reading {
        std::uint32_t startMm;
        std::uint8_t level;   // every scan byte
        double inclination;
    };
    const std::vector<Reading> readings{{0, 40, 1.5},   {0, 40, 1.5},         {0, 40, 1.5},        {500, 90, -2.0},
                                        {500, 90, -2.0}, {3000000000u, 7, 0.0}, {3000000000u, 7, 0.0}};
    VQF::AltimeterDataRecordMk2 record;
    record.reading.valid = 1;
    record.reading.altitudeM = 12.345;
    record.scanLength = 64;
    std::vector<std::pair<unsigned, unsigned>> limitsAfter;
    for (const Reading& r : readings) {
        record.startMm = r.startMm;
        record.inclinationDeg = r.inclination;
        std::memset(record.scan, r.level, record.scanLength);
        altimeter->onProcessAltimeterRecordMk2(record);
        EXPECT_EQ(altimeter->settings().originMm, altimeter->originMm()) << r.startMm;
        limitsAfter.emplace_back(static_cast<unsigned>(altimeter->dynamicRange().minimum()),
                                 static_cast<unsigned>(altimeter->dynamicRange().maximum()));
    }
    const std::size_t n = readings.size();
    ASSERT_EQ(static_cast<std::size_t>(origins.count()), n);
    ASSERT_EQ(recordLevels.size(), n);
    ASSERT_EQ(static_cast<std::size_t>(inclinations.count()), n);
    EXPECT_EQ(static_cast<std::size_t>(altitudes.count()), n);
    const std::vector<QVariant> meanPeaks = propertiesOf(DeviceAltimeter::ScanMeanPeak);
    const std::vector<QVariant> limits = propertiesOf(DeviceAltimeter::DynamicLimits);
    ASSERT_EQ(meanPeaks.size(), n);
    ASSERT_EQ(limits.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        const Reading& r = readings[i];
        const int origin = static_cast<int>(std::min<std::uint32_t>(r.startMm, INT32_MAX));
        EXPECT_EQ(origins.at(static_cast<int>(i)).at(0).toInt(), origin) << i;
        EXPECT_EQ(inclinations.at(static_cast<int>(i)).at(0).toDouble(), r.inclination) << i;
        EXPECT_EQ(recordLevels[i], r.level) << i;
        // Kept since its reading, through the readings after it.
        EXPECT_EQ(meanPeaks[i].toList(), (QVariantList{unsigned(r.level), unsigned(r.level)})) << i;
        EXPECT_EQ(limits[i].toList(), (QVariantList{limitsAfter[i].first, limitsAfter[i].second})) << i;
    }
    EXPECT_NE(limitsAfter.front(), limitsAfter.back()) << "the limits moved with the scans";

    // One set by someone else (the panel) is put right by the next reading.
    emit altimeter->setOriginAltiInMm(250);
    EXPECT_EQ(altimeter->settings().originMm, 250);
    altimeter->onProcessAltimeterRecordMk2(record);
    EXPECT_EQ(altimeter->settings().originMm, INT32_MAX);
    EXPECT_EQ(origins.count(), static_cast<int>(n) + 2);
    EXPECT_TRUE(altimeter->getStatus().isReceiving());
    EXPECT_TRUE(altimeter->getStatus().isAlive());
}

// The diagnostics text is made while anyone listens: each listener gets
// it, and readings after the listeners are gone (their destruction tells
// the model from inside Qt's connection bookkeeping) make none. Many
// listeners, so that some share Qt's connection lock with the model.
TEST_F(AltimeterMk2Model, TheDiagnosticsTextReachesItsListenersAndIsNotMadeAfterTheyGo)
{
    altimeter->getStatus().onSetEnabled(true);
    VQF::AltimeterDataRecordMk2 record;
    record.reading.valid = 1;
    record.reading.altitudeM = 7.25;
    std::vector<QString> texts;
    {
        std::vector<std::unique_ptr<QObject>> listeners;
        for (int i = 0; i < 400; ++i) {
            listeners.push_back(std::make_unique<QObject>());
            QObject::connect(altimeter.get(), &DeviceAltimeter::displayDiagnosticsString, listeners.back().get(),
                             [&texts](QString text) { texts.push_back(text); });
        }
        altimeter->onProcessAltimeterRecordMk2(record);
        ASSERT_EQ(texts.size(), 400u);
        EXPECT_EQ(texts.front(), "<< Data Reply, Altitude value = 7.25");
    }
    altimeter->onProcessAltimeterRecordMk2(record);
    EXPECT_EQ(texts.size(), 400u);
    QSignalSpy spy(altimeter.get(), &DeviceAltimeter::displayDiagnosticsString);
    altimeter->onProcessAltimeterRecordMk2(record);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(AltimeterMk2Model, FirstReturnSendsDetectionOffAndAsksForTheConfigurationUntilReported)
{
    QSignalSpy detection(altimeter.get(), &DeviceAltimeter::setPeakDetect);
    QSignalSpy queries(altimeter.get(), &DeviceAltimeter::queryUserCfg);
    altimeter->onSetMK2Detect(1);
    ASSERT_EQ(detection.count(), 1);
    EXPECT_FALSE(detection.last().at(0).toBool());
    EXPECT_EQ(propertiesOf(DeviceAltimeter::Detection).back().toUInt(), 1u);
    EXPECT_FALSE(altimeter->configuration().mk2.peakDetect);

    VQF::AltimeterDataRecordMk2 record;
    altimeter->onProcessAltimeterRecordMk2(record);
    EXPECT_EQ(queries.count(), 1);
    altimeter->onProcessAltimeterCfg(Processor::AltimeterConfig());
    altimeter->onProcessAltimeterRecordMk2(record);
    EXPECT_EQ(queries.count(), 1);

    // While firmware is programmed, readings are not taken.
    QSignalSpy cleared(altimeter.get(), &DeviceAltimeter::resetData);
    QSignalSpy readings(altimeter.get(), &DeviceAltimeter::processAltimeterRecordMk2);
    altimeter->setFirmwareUpdating(true);
    altimeter->onProcessAltimeterRecordMk2(record);
    EXPECT_EQ(readings.count(), 0);
    EXPECT_EQ(cleared.count(), 1);
}

TEST_F(AltimeterMk2Model, AReplayedSecondGenerationRecordIsTakenWhole)
{
    altimeter->setReplayMode(true);
    VQF::AltimeterDataRecordMk2 record;
    record.reading.altitudeM = 7.25;
    record.reading.valid = 1;
    record.scanLength = 2;
    record.scan[1] = 9;
    QSignalSpy readings(altimeter.get(), &DeviceAltimeter::processAltimeterRecordMk2);
    altimeter->processGenericData(&record);
    ASSERT_EQ(readings.count(), 1);
    EXPECT_EQ(altimeter->lastRecord().altitudeM, 7.25);
    EXPECT_EQ(altimeter->scanData(), (std::vector<std::uint8_t>{0, 9}));
}

} // namespace
