// The compass model's raw attitude history (the last 20 minutes on a monotonic
// clock, bounded in count) and its export as a table, and the compass on another device's
// port: what it tells its sensor on connection, by the kind of its parent.
#include "framework/base/DeviceCatalogue.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/node/DeviceCompassNode.h"
#include "framework/generic/SensorDataMessage.h"

#include "application/threading/DiskWork.h"
#include "console/ConsoleMessages.h"
#include "framework/base/tests/ScopedRunMode.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gui;

namespace {

constexpr int kCompassType = 33;

VQF::AHRSRawDataRecord sample(float magX)
{
    VQF::AHRSRawDataRecord r;
    r.magX = magX;
    return r;
}

struct Arrival {
    const char* timeOfDay;   // "hh:mm:ss.zzz"
    std::int64_t monotonicMs;
};

struct HistoryCase {
    const char* what;
    std::vector<Arrival> arrivals;   // in order
    std::vector<float> kept;         // magX of the kept samples, newest first
};

class RawHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(RawHistory, KeepsTheLastTwentyMinutesNewestFirst)
{
    DeviceCompass compass{DeviceCatalogue().findType(kCompassType)};
    QTime now;
    std::int64_t monotonic = 0;
    compass.setTimeOfDaySource([&now] { return now; });
    compass.setMonotonicClock([&monotonic] { return monotonic; });
    float magX = 0.0f;
    for (const Arrival& arrival : GetParam().arrivals) {
        now = QTime::fromString(QLatin1String(arrival.timeOfDay), QStringLiteral("hh:mm:ss.zzz"));
        ASSERT_TRUE(now.isValid()) << arrival.timeOfDay;
        monotonic = arrival.monotonicMs;
        compass.onProcessNavAHRSRawData(sample(magX += 1.0f));
    }
    std::vector<float> kept;
    std::vector<QString> times;
    for (const auto& entry : compass.rawHistory().entries()) {
        kept.push_back(entry.record.magX);
        times.push_back(entry.time.toString(QStringLiteral("hh:mm:ss.zzz")));
    }
    EXPECT_EQ(kept, GetParam().kept) << GetParam().what;
    // Each entry keeps the local time it arrived at, for the export.
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front(), QLatin1String(GetParam().arrivals.back().timeOfDay)) << GetParam().what;
}

// Ages come from the monotonic clock: neither midnight nor a clock set back
// loses samples.
INSTANTIATE_TEST_SUITE_P(
    Ages, RawHistory,
    ::testing::Values(
        HistoryCase{"all within 20 minutes",
                    {{"10:00:00.000", 0}, {"10:10:00.000", 600000}, {"10:19:59.000", 1199000}},
                    {3, 2, 1}},
        HistoryCase{"the oldest beyond 20 minutes goes",
                    {{"10:00:00.000", 0}, {"10:10:00.000", 600000}, {"10:20:00.001", 1200001}},
                    {3, 2}},
        HistoryCase{"everything older than 20 minutes goes at once",
                    {{"10:00:00.000", 0}, {"10:00:01.000", 1000}, {"10:30:00.000", 1800000}},
                    {3}},
        HistoryCase{"samples before midnight stay",
                    {{"23:59:50.000", 0}, {"23:59:59.000", 9000}, {"00:00:05.000", 15000}},
                    {3, 2, 1}},
        HistoryCase{"a clock set back keeps them",
                    {{"10:00:01.500", 0}, {"09:00:00.000", 10}},
                    {2, 1}}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return "case" + std::to_string(info.index); });

// A fast sensor fills the history up to its bound; beyond it the oldest go.
TEST(RawHistoryBound, DropsTheOldestBeyondTheCount)
{
    CompassRawHistory history;
    const QTime time(12, 0);
    const std::size_t extra = 5;
    for (std::size_t i = 0; i < CompassRawHistory::kMaxEntries + extra; ++i)
        history.add(time, 0, sample(static_cast<float>(i)));
    ASSERT_EQ(history.entries().size(), CompassRawHistory::kMaxEntries);
    EXPECT_EQ(history.entries().front().record.magX, static_cast<float>(CompassRawHistory::kMaxEntries + extra - 1));
    EXPECT_EQ(history.entries().back().record.magX, static_cast<float>(extra));
}

class RawExport : public ::testing::Test {
protected:
    RawExport()
    {
        compass.setTimeOfDaySource([this] { return now; });
        compass.setSaveFileChooser([this](const QString& folder) {
            offeredFolders.push_back(folder);
            return chosen;
        });
    }

    void take(const char* time, float gx, float gy, float gz, float mx, float my, float mz)
    {
        now = QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm:ss"));
        VQF::AHRSRawDataRecord r;
        r.grvX = gx;
        r.grvY = gy;
        r.grvZ = gz;
        r.magX = mx;
        r.magY = my;
        r.magZ = mz;
        compass.onProcessNavAHRSRawData(r);
    }

    // The exports are written on the disk worker: read once it is done.
    static QByteArray contents(const QString& path)
    {
        app::diskwork::finish();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    DeviceCompass compass{DeviceCatalogue().findType(kCompassType)};
    QTime now;
    QString chosen;
    std::vector<QString> offeredFolders;
    QTemporaryDir folder;
};

TEST_F(RawExport, WritesEverySampleNewestFirstAndRemembersTheFolder)
{
    // Gravity (0.5, 0, 1): pitch atan(-0.5) = -0.464 rad; (-1, 0, 1): atan(1) = 0.785 rad. Roll 0 in both.
    take("09:00:00", 0.5f, 0.0f, 1.0f, 3.0f, 4.0f, 0.0f);
    take("09:00:02", -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f);
    chosen = folder.filePath("samples.csv");
    compass.onAHRSGraphDataExport();

    EXPECT_EQ(contents(chosen), QByteArray("Time,MagX,MagY,MagZ,MagNorm,GrvX,GrvY,GrvZ,Pitch,Roll\n"
                                           "09:00:02,0.000,0.000,2.000,2.000,-1.000,0.000,1.000,0.785,0.000\n"
                                           "09:00:00,3.000,4.000,0.000,5.000,0.500,0.000,1.000,-0.464,0.000\n"));
    ASSERT_EQ(offeredFolders.size(), 1u);
    // The next export starts in the folder of this one.
    QFile::remove(chosen);
    compass.onAHRSGraphDataExport();
    ASSERT_EQ(offeredFolders.size(), 2u);
    EXPECT_EQ(offeredFolders[1], folder.path());
    app::diskwork::finish();   // the folder is written to the store on the disk worker
    QSettings settings;
    settings.beginGroup(DeviceCompass::kExportSettingsGroup);
    EXPECT_EQ(settings.value(DeviceCompass::kExportFolderKey).toString(), folder.path());
}

TEST_F(RawExport, InMagneticCalibrationOnlyTheMagneticValuesAreWritten)
{
    Processor::CompassConfig config = compass.configuration();
    config.magneticCalibrationMode = true;
    compass.onConfigureCompass(config);
    take("12:30:15", 1.0f, 1.0f, 1.0f, 0.0f, 3.0f, 4.0f);
    chosen = folder.filePath("calibration.csv");
    compass.onAHRSGraphDataExport();
    EXPECT_EQ(contents(chosen), QByteArray("Time,MagX,MagY,MagZ,MagNorm\n12:30:15,0.000,3.000,4.000,5.000\n"));
}

TEST_F(RawExport, NothingIsAskedOrWrittenWithoutSamplesOrACsvName)
{
    chosen = folder.filePath("never.csv");
    compass.onAHRSGraphDataExport();
    app::diskwork::finish();
    EXPECT_TRUE(offeredFolders.empty()) << "no samples, no dialog";
    EXPECT_FALSE(QFile::exists(chosen));

    take("08:00:00", 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    // A name that is not .csv is refused before anything is opened: a file of another kind keeps its contents.
    chosen = folder.filePath("notes.txt");
    {
        QFile earlier(chosen);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the user's notes\n");
    }
    compass.onAHRSGraphDataExport();
    EXPECT_EQ(contents(chosen), QByteArray("the user's notes\n"));
    chosen = folder.filePath("samples.txt");
    compass.onAHRSGraphDataExport();
    app::diskwork::finish();
    EXPECT_FALSE(QFile::exists(chosen)) << "nothing is made under a name that is not .csv";

    // Declined: nothing written, the folder not remembered from it.
    chosen.clear();
    QSettings().remove(DeviceCompass::kExportSettingsGroup);
    compass.onAHRSGraphDataExport();
    QSettings settings;
    settings.beginGroup(DeviceCompass::kExportSettingsGroup);
    EXPECT_FALSE(settings.contains(DeviceCompass::kExportFolderKey));
}

// A parent device of a given type and ID.
DeviceBasePtr parentOf(int type, std::uint32_t id)
{
    auto parent = std::make_shared<DeviceBase>(DeviceCatalogue().findType(type));
    parent->setDeviceID(id);
    return parent;
}

struct ParentCase {
    int parentType;
    bool integrated;         // the sonar has its own AHRS
    bool imagingSonar;       // the sensor is told how to work attitude out and asked what it is
    rdx::UInt16 configNode;  // where the configuration goes: the scanning sonar's ID, else 0
};

class AuxCompassConnection : public ::testing::TestWithParam<ParentCase> {};

TEST_P(AuxCompassConnection, TellsItsSensorWhatItsParentNeeds)
{
    const ParentCase& c = GetParam();
    const DeviceBasePtr parent = parentOf(c.parentType, 21);
    DeviceAuxCompass compass(DeviceCatalogue().findType(DeviceAuxCompass::kTypeId));
    static_cast<DeviceAux&>(compass).setParent(parent);
    compass.setPortIndex(1);
    QSignalSpy integrated(&compass, &DeviceCompass::setIsZephalLumoraAHRS);
    QSignalSpy query(&compass, &DeviceCompass::queryAHRSProductInfo);
    QSignalSpy fromRaw(&compass, &DeviceCompass::setCalculateHPRFromRaw);
    std::vector<rdx::UInt16> configNodes;
    QObject::connect(&compass, &DeviceCompass::configureCompass,
                     [&](Processor::CompassConfig, QString, rdx::UInt16 node) { configNodes.push_back(node); });

    compass.onConnectedToNode();

    EXPECT_TRUE(compass.isAttachedThroughHub());
    EXPECT_EQ(compass.integratedAhrs(), c.integrated);
    EXPECT_EQ(integrated.count(), c.integrated ? 1 : 0);
    EXPECT_EQ(query.count(), c.imagingSonar ? 1 : 0);
    EXPECT_EQ(fromRaw.count(), c.imagingSonar ? 1 : 0);
    EXPECT_EQ(configNodes, std::vector<rdx::UInt16>{c.configNode});
}

INSTANTIATE_TEST_SUITE_P(Parents, AuxCompassConnection,
                         ::testing::Values(ParentCase{15, true, true, 0}, ParentCase{56, true, true, 0},
                                           ParentCase{14, false, true, 0}, ParentCase{7, false, false, 21}),
                         [](const ::testing::TestParamInfo<ParentCase>& info) {
                             return "parentType" + std::to_string(info.param.parentType);
                         });

TEST(AuxCompass, WithoutAKnownPortItActsAsAPlainCompass)
{
    DeviceAuxCompass compass(DeviceCatalogue().findType(DeviceAuxCompass::kTypeId), parentOf(15, 3));
    QSignalSpy query(&compass, &DeviceCompass::queryAHRSProductInfo);
    QSignalSpy configured(&compass, &DeviceCompass::configureCompass);
    compass.onConnectedToNode();
    EXPECT_EQ(query.count(), 0);
    EXPECT_FALSE(compass.integratedAhrs());
    EXPECT_EQ(configured.count(), 1);
}

TEST(AuxCompass, KeepsItsParentPortAndSettingsInTheProject)
{
    DeviceAuxCompass saved(DeviceCatalogue().findType(DeviceAuxCompass::kTypeId), parentOf(15, 9));
    saved.setPortIndex(1);
    saved.onSetVariation(-2.5);
    saved.onSetCompassName("Sonar AHRS");
    boost::property_tree::ptree node;
    saved.saveSettings(node);

    DeviceAuxCompass loaded(DeviceCatalogue().findType(DeviceAuxCompass::kTypeId));
    loaded.loadSettings(node);
    EXPECT_EQ(loaded.getParentID(), 9u);
    EXPECT_EQ(loaded.getParentDeviceType(), 15);
    EXPECT_EQ(loaded.portIndex(), 1u);
    EXPECT_EQ(loaded.settings().variation, -2.5);
    EXPECT_EQ(loaded.label(), QStringLiteral("Compass - Sonar AHRS"));
}

// An imaging sonar's own attitude sensor reports under the sonar's nodes 100
// and 101: taken from there only in the diver, surface and untethered
// programs, and only by the compass standing for that sensor (the compass on
// the sonar's port, bound to node 111), not by any other compass.
struct SonarNodeCase {
    int type;
    rdx::UInt16 nodeId;
    std::size_t takenFromSonarNodes;   // of the two sent from 100 and 101 in the diver program
};

class SonarAhrsNodes : public ::testing::TestWithParam<SonarNodeCase> {};

TEST_P(SonarAhrsNodes, TakenOnlyByTheSonarsOwnCompassInTheMinifiedPrograms)
{
    const SonarNodeCase& c = GetParam();
    std::shared_ptr<DeviceCompass> compass;
    if (c.type == DeviceAuxCompass::kTypeId)
        compass = std::make_shared<DeviceAuxCompass>(DeviceCatalogue().findType(c.type));
    else
        compass = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(c.type));
    DeviceCompassNode node(compass, c.nodeId);
    node.attach();
    VQF::AHRSRawDataRecord raw;
    raw.magX = 2.5f;
    const auto deliverFrom = [&](rdx::UInt32 from) {
        SensorDataMessage message;
        message.header.length = sizeof message;
        message.kind = 17;
        message.recordLength = sizeof raw;
        message.record = &raw;
        node.onMessage(from, console::MsgV4Data, sizeof message, reinterpret_cast<const char*>(&message));
    };
    for (const rdx::UInt32 from : {100u, 101u, 102u})
        deliverFrom(from);
    EXPECT_EQ(compass->rawHistory().entries().size(), 0u) << "never outside the minified programs";
    {
        devicestest::ScopedRunMode mode(app::RunMode::diver, true);
        for (const rdx::UInt32 from : {100u, 101u, 102u})
            deliverFrom(from);
    }
    EXPECT_EQ(compass->rawHistory().entries().size(), c.takenFromSonarNodes);
    deliverFrom(c.nodeId);
    EXPECT_EQ(compass->rawHistory().entries().size(), c.takenFromSonarNodes + 1) << "its own node always";
}

INSTANTIATE_TEST_SUITE_P(Compasses, SonarAhrsNodes,
                         ::testing::Values(SonarNodeCase{DeviceAuxCompass::kTypeId, 111, 2},
                                           SonarNodeCase{DeviceAuxCompass::kTypeId, 112, 0},
                                           SonarNodeCase{kCompassType, 111, 0},
                                           SonarNodeCase{kCompassType, 40, 0}),
                         [](const ::testing::TestParamInfo<SonarNodeCase>& info) {
                             return "type" + std::to_string(info.param.type) + "node" +
                                    std::to_string(info.param.nodeId);
                         });

} // namespace
