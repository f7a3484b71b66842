/*
 * Checks that type names resolve after registerMetaTypes, that they stand for the intended types
 * with the intended sizes, and that values survive a trip to another thread. Each test registers
 * for itself, so the tests can run alone or in any order; Qt's registry is shared by the whole
 * process and repeated registration must not disturb it. Receiver is the far end of the queued
 * calls in the last test. The moc include at the end is needed because Receiver has Q_OBJECT in a
 * source file.
 */
#include "mainwindow/startup/MetaTypes.h"
#include "mainwindow/startup/ProgramMetaTypes.h"
#include "devices/mechanical/records/MechanicalMetaTypes.h"
#include "devices/positioning/modem/ModemRecords.h"

#include <boost/property_tree/ptree.hpp>

#include <QMetaType>
#include <QObject>
#include <QSequentialIterable>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "support/Eventually.h"

namespace {

// Every name the program registers for a type it has today.
const char* const kRegisteredNames[] = {
    "rdx::UInt32", "rdx::UInt16", "rdx::CommPortMapping", "std::string", "std::vector<std::string>",
    "std::map<std::string,std::vector<std::string>>", "std::vector<QVector3D>", "cv::Mat", "DeviceBasePtr",
    "gui::ClientNodePtr", "gui::EPropertyType", "gui::EDeviceTypeID", "CTgtImg", "console::LumoraR140Config",
    "console::LumoraFrequencyConfig", "console::LumoraR165Config", "console::LumoraAuxConfig",
    "console::LumoraConfig", "VQF::LumoraStatusRecord", "VQF::GLogTargetImage", "VQF::HalvornPlaybackTargetImage",
    "Processor::AltimeterConfig", "Processor::AltimeterMK2Config", "VQF::AltimeterDataRecord",
    "Processor::CompassConfig", "VQF::CompassDataRecord", "Processor::GpsConfig", "VQF::GpsDataRecord",
    "Processor::NavConfig", "SonarAuxConfig", "VQF::DepthDataRecord", "Processor::DepthConfig", "VQF::AHRSRawDataRecord", "gui::sensorhub::FpgaVersionMsg",
    "gui::sensorhub::FpgaCalibrationMsg", "gui::sensorhub::VersionMsg", "TidewellBBUserMsg", "TidewellUserCfg", "ZoomParamsInfo",
    "ScreencastSettings", "DeviceAltimeterSettings", "DeviceGpsSettings", "DeviceCompassSettings",
    "RuzI4Viz::RemV4OutputConfig", "TargetTracking::TargetTrackingStatus", "ParamsBInfo", "units::UnitSystem",
    "boost::property_tree::ptree", "std::vector<std::shared_ptr<boost::property_tree::ptree>>",
    "RawV4Reply", "std::shared_ptr<QTemporaryDir>", "LoggerDataSettings::EDataFormat", "GenericCursorRec", "void*const",
    "TargetTrackingSettings", "PipeDetectionSettings", "KorrantSettings", "TrainedModelSettings", "OdbcSettings",
    "Device3DSonarSettings", "DeviceSceneSettings", "gui::ESosMode", "console::PING_RUN_MODE",
    "console::LumoraGainConfig", "AcousticZoomConfig", "SonarBBUserMsg", "DigSonarBBUserMsg", "SonarDataReplyMsg",
    "MurmelBBUserMsg", "RatDataMsg", "SonUserCfg", "DigSonUserCfg", "GainBInfo", "BathyProfile",
    "DevicePosition::EMountingMode"};

// Collects the id of each name after a first registration and compares it with the id after a
// second one.
TEST(MetaTypes, EveryNameResolvesAndRepeatedRegistrationKeepsIt)
{
    app::registerMetaTypes();
    std::vector<int> ids;
    for (const char* name : kRegisteredNames) {
        // The lookup goes by text alone, so a misspelt or unregistered name gives UnknownType.
        ids.push_back(QMetaType::type(name));
        EXPECT_NE(ids.back(), QMetaType::UnknownType) << name;
    }
    app::registerMetaTypes();
    // Ids already held by connections or variants stay meaningful only if a second registration
    // leaves them as they were.
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(QMetaType::type(kRegisteredNames[i]), ids[i]) << kRegisteredNames[i];
}

// The names are looked up at run time and compared with ids the compiler picks from the C++ type,
// so a name tied to the wrong type fails even though it resolves.
TEST(MetaTypes, NamesMeanTheProgramsOwnTypes)
{
    app::registerMetaTypes();
    // The fixed-width integers are aliases of types Qt has built in, so their names must lead to
    // Qt's own ids and not to new ones.
    EXPECT_EQ(QMetaType::type("rdx::UInt32"), QMetaType::UInt);
    EXPECT_EQ(QMetaType::type("rdx::UInt16"), QMetaType::UShort);
    // This name stands for a plain int, not for an enumeration type with an id of its own.
    EXPECT_EQ(QMetaType::type("gui::EPropertyType"), QMetaType::Int);
    EXPECT_EQ(QMetaType::type("units::UnitSystem"), qMetaTypeId<units::UnitSystem>());
    EXPECT_EQ(QMetaType::type("DeviceBasePtr"), qMetaTypeId<gui::DeviceBasePtr>());
    EXPECT_EQ(QMetaType::type("console::LumoraConfig"), qMetaTypeId<console::LumoraConfig>());
    // The registered name and the C++ namespace differ here: the text says TargetTracking, the
    // type lives in tracking.
    EXPECT_EQ(QMetaType::type("TargetTracking::TargetTrackingStatus"), qMetaTypeId<tracking::TargetTrackingStatus>());
    EXPECT_EQ(QMetaType::sizeOf(QMetaType::type("VQF::LumoraStatusRecord")), int(sizeof(VQF::LumoraStatusRecord)));
    // The sensor data records and configuration blocks travel whole.
    const std::pair<const char*, int> sizes[] = {{"VQF::GpsDataRecord", 336},     {"VQF::CompassDataRecord", 112},
                                                 {"VQF::AltimeterDataRecord", 72}, {"VQF::DepthDataRecord", 96},
                                                 {"VQF::AHRSRawDataRecord", 64},   {"Processor::GpsConfig", 72},
                                                 {"Processor::CompassConfig", 72}, {"Processor::DepthConfig", 64},
                                                 {"Processor::AltimeterConfig", 480},
                                                 {"Processor::AltimeterMK2Config", 416}};
    // The sizes are written as numbers, not as sizeof, so a field added to or taken from a record
    // fails here even when the code still compiles.
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(QMetaType::sizeOf(QMetaType::type(name)), size) << name;
    // The family records under the names queued connections use for them.
    EXPECT_EQ(QMetaType::type("SonUserCfg"), qMetaTypeId<mechsonar::SonUserCfg>());
    EXPECT_EQ(QMetaType::sizeOf(QMetaType::type("MurmelBBUserMsg")), int(sizeof(positioning::MurmelBBUserMsg)));
}

// A vector in a variant can be walked through without naming its C++ type, provided Qt knows it as
// a sequential container.
TEST(MetaTypes, StringVectorIsIterableInAVariant)
{
    app::registerMetaTypes();
    const QVariant variant = QVariant::fromValue(std::vector<std::string>{"a", "b"});
    // Checked first, because the size read below means something only if the conversion exists.
    ASSERT_TRUE(variant.canConvert<QVariantList>());
    EXPECT_EQ(variant.value<QSequentialIterable>().size(), 2);
}

// Takes values on its own thread; the queued calls name the types only by their
// registered names, as a queued connection does.
class Receiver : public QObject {
    Q_OBJECT
public:
    // Guards the fields below: the slots write them on the worker thread while the test polls
    // received from its own.
    std::mutex lock;
    console::LumoraConfig config;
    VQF::LumoraStatusRecord status;
    CTgtImg image;
    // Remembers where takeConfig ran, which proves that the call was queued and not run directly
    // by the caller.
    QThread* configThread = nullptr;
    int received = 0;

public slots:
    // The parameter type's spelling is part of the slot's signature, and invokeMethod matches it
    // against the text in Q_ARG.
    void takeConfig(console::LumoraConfig value)
    {
        std::lock_guard<std::mutex> hold(lock);
        config = value;
        configThread = QThread::currentThread();
        // Counted last and under the lock, so whoever sees the new count also sees the stored
        // value.
        ++received;
    }
    void takeStatus(VQF::LumoraStatusRecord value)
    {
        std::lock_guard<std::mutex> hold(lock);
        status = value;
        ++received;
    }
    void takeImage(CTgtImg value)
    {
        std::lock_guard<std::mutex> hold(lock);
        image = value;
        ++received;
    }
};

// Sends three records by queued call to an object living on a worker thread and compares fields
// after the thread has ended.
TEST(MetaTypes, RepresentativeRecordsCrossAQueuedConnectionIntact)
{
    app::registerMetaTypes();
    QThread worker;
    Receiver receiver;
    // A queued call runs in the thread its receiver belongs to, so the move comes before any call
    // is made.
    receiver.moveToThread(&worker);
    worker.start();

    console::LumoraConfig config;
    // Values chosen to be recognisable, so that a default-constructed record on the far side would
    // not pass.
    config.range = 42.5;
    config.gain = 77;
    config.manualTxLength = 1234;
    VQF::LumoraStatusRecord status;
    status.sonarId = 0x1234;
    CTgtImg image;
    image.m_header.m_deviceId = 321;
    image.m_sonarTypeCode = 4;

    // Returns false when the slot or an argument's type name is not found, so a missing
    // registration stops the test here instead of at the wait.
    ASSERT_TRUE(QMetaObject::invokeMethod(&receiver, "takeConfig", Qt::QueuedConnection,
                                          Q_ARG(console::LumoraConfig, config)));
    ASSERT_TRUE(QMetaObject::invokeMethod(&receiver, "takeStatus", Qt::QueuedConnection,
                                          Q_ARG(VQF::LumoraStatusRecord, status)));
    ASSERT_TRUE(QMetaObject::invokeMethod(&receiver, "takeImage", Qt::QueuedConnection, Q_ARG(CTgtImg, image)));
    // The calls return before the slots have run, so the test polls until all three have been
    // counted.
    EXPECT_TRUE(testsupport::eventually([&] {
        std::lock_guard<std::mutex> hold(receiver.lock);
        return receiver.received == 3;
    }));
    worker.quit();
    // Once the thread has finished nothing else writes to receiver, so the checks below read its
    // fields without the lock.
    worker.wait();
    EXPECT_EQ(receiver.configThread, &worker);
    EXPECT_EQ(receiver.config.range, 42.5);
    EXPECT_EQ(receiver.config.gain, 77);
    EXPECT_EQ(receiver.config.manualTxLength, 1234u);
    EXPECT_EQ(receiver.status.sonarId, 0x1234);
    EXPECT_EQ(receiver.image.m_header.m_deviceId, 321);
    EXPECT_EQ(receiver.image.m_sonarTypeCode, 4);
}

} // namespace

#include "MetaTypesTest.moc"
