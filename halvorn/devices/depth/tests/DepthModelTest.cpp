// The depth sensor's model on its own: what its configuration carries and
// when it goes out, what a reading gives the views and the panel, and what
// it keeps in a project.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/depth/model/DeviceDepth.h"

#include "application/project/ProjectSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gui;

namespace {

// The name is left as the record's own default, because the tests here look only at the depth and
// the validity.
VQF::DepthDataRecord reading(double depth, bool valid = true)
{
    VQF::DepthDataRecord record;
    record.tag = VQF::DepthRecordTag;
    record.depthM = depth;
    record.valid = valid ? 1 : 0;
    return record;
}

// Records what the model emits. The lambdas are connected without a context object, so Qt calls
// them directly inside the emitting call. A test can therefore check the lists as soon as a setter
// returns, with no event loop. The shared events list exists because separate lists could not show
// whether a block or a reading came first.
class DepthModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fraction .75 tells dropping from rounding: 1013.75 is sent as 1013, where rounding
        // would give 1014.
        project.environment.atmosphericPressure = 1013.75;
        project.environment.density = 1.029;
        project.environment.localGravity = 9.81;
        QObject::connect(&depth, &DeviceDepth::configureDepth, [this](Processor::DepthConfig config) {
            sent.push_back(config);
            events.push_back("config");
        });
        QObject::connect(&depth, &DeviceDepth::processDepthRec, [this](VQF::DepthDataRecord record) {
            readings.push_back(record);
            events.push_back("reading");
        });
        QObject::connect(&depth, &DeviceDepth::displayDiagnosticsString,
                         [this](QString line) { diagnostics.push_back(line); });
        QObject::connect(&depth, &DeviceGeneric::openDevice,
                         [this](std::string port, int) { opened.push_back(port); });
    }

    // Declared before the model, so it is constructed first and destroyed after it.
    app::ProjectSettings project;
    DeviceDepth depth{DeviceCatalogue().findType(DeviceDepth::kTypeId)};
    std::vector<Processor::DepthConfig> sent;
    std::vector<VQF::DepthDataRecord> readings;
    std::vector<QString> diagnostics;
    std::vector<std::string> opened;
    std::vector<std::string> events;
};

TEST_F(DepthModel, AFreshConfigurationHoldsTheDefaultsAndTheFirstSendTheProjectsValues)
{
    const Processor::DepthConfig& fresh = depth.configuration();
    EXPECT_EQ(fresh.messageSelection, Processor::DepthMsgAuto);
    // Still the default and not the project's 1013.75: the project's values enter the block only
    // when it is sent.
    EXPECT_EQ(fresh.atmosphericPressureMbar, 1000.0);
    EXPECT_EQ(fresh.density, 1.029);
    EXPECT_FALSE(fresh.verifyChecksum);
    EXPECT_STREQ(fresh.name, "");
    EXPECT_FALSE(depth.configurationPending());

    // Without this the change below would be held as pending instead of going out at once.
    depth.getStatus().onSetAlive(true);
    depth.onSetVerifyCheckSum(true);
    ASSERT_EQ(sent.size(), 1u);
    // Whole millibars with the fraction dropped, the density as the sensor's float holds it.
    EXPECT_EQ(sent[0].atmosphericPressureMbar, 1013.0);
    EXPECT_EQ(sent[0].density, 1.0290000438690186);
    EXPECT_EQ(sent[0].localGravity, 9.81);
    EXPECT_TRUE(sent[0].verifyChecksum);
    EXPECT_EQ(sent[0].reserved, 0);
    EXPECT_EQ(sent[0].padding60[0], 0);

    // An environment change sends the block again with the new values.
    project.environment.onSetAtmosphericPressure(1020.99);
    // The environment's own slot causes this send; no setter of the model is called. 1020.99
    // becomes 1020, again cut and not rounded.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].atmosphericPressureMbar, 1020.0);
}

TEST_F(DepthModel, AChangeWhileTheSensorIsSilentGoesOutBeforeItsNextReading)
{
    // Two changes while silent leave one pending block, which carries both the sentence and the
    // name.
    depth.onSetDepthMessage(Processor::DepthMsgYsi);
    depth.onSetDepthName("Keel");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(depth.configurationPending());

    depth.onProcessDepthRecord(reading(12.3456789));
    // Comparing the whole list fixes the count as well as the order: one block, then the reading
    // that released it.
    ASSERT_EQ(events, (std::vector<std::string>{"config", "reading"}));
    EXPECT_EQ(sent[0].messageSelection, Processor::DepthMsgYsi);
    EXPECT_STREQ(sent[0].name, "Keel");
    EXPECT_FALSE(depth.configurationPending());
    EXPECT_TRUE(depth.getStatus().isAlive());
    ASSERT_EQ(diagnostics.size(), 1u);
    // The line shows six significant digits, so 12.3456789 becomes 12.3457, while the record
    // itself is passed on separately.
    EXPECT_EQ(diagnostics[0], "<< Data Reply, Depth(m) = 12.3457");

    // No second send for the next reading.
    depth.onProcessDepthRecord(reading(1.5));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(readings.size(), 2u);
}

TEST_F(DepthModel, AnInvalidReadingIsPassedOnButLeavesTheDataInvalid)
{
    // An invalid reading still counts as receiving and still gets its diagnostics line. Validity
    // follows the latest reading, so the valid one below turns it on.
    depth.onProcessDepthRecord(reading(3.0, false));
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(diagnostics.size(), 1u);
    EXPECT_TRUE(depth.getStatus().isReceiving());
    EXPECT_FALSE(depth.getStatus().isValid());
    depth.onProcessDepthRecord(reading(3.0, true));
    EXPECT_TRUE(depth.getStatus().isValid());
}

TEST_F(DepthModel, InReplayOnlyTheControllersRecordsAreTakenAndConfigurationsStillGoOut)
{
    depth.setReplayMode(true);
    ASSERT_TRUE(depth.isPassive());
    // The live entry point drops its reading in replay; the recorded one has to come in through
    // processGenericData.
    depth.onProcessDepthRecord(reading(4.0));
    EXPECT_TRUE(readings.empty());
    const VQF::DepthDataRecord recorded = reading(5.5);
    depth.processGenericData(&recorded);
    // A null record is ignored, so the count below stays at one.
    depth.processGenericData(nullptr);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].depthM, 5.5);
    depth.onSetDepthMessage(Processor::DepthMsgDq);
    ASSERT_FALSE(sent.empty());
    // Only the last block is checked, so the test does not fix how many were sent in replay.
    EXPECT_EQ(sent.back().messageSelection, Processor::DepthMsgDq);
}

TEST_F(DepthModel, LoadedSettingsNameTheDeviceAndTheConnectionNameFollowsTheLabel)
{
    boost::property_tree::ptree node;
    {
        // The saved model is gone before the load, so the tree alone carries the settings over.
        DeviceDepth saved{DeviceCatalogue().findType(DeviceDepth::kTypeId)};
        saved.onSetDepthName("Tank");
        saved.onSetDepthMessage(Processor::DepthMsgDq);
        saved.onSetBaudRate(19200);
        saved.saveSettings(node);
    }
    depth.loadSettings(node);
    EXPECT_EQ(depth.displayName(false), "Depth - Tank");
    EXPECT_EQ(depth.settings().messageIndex, Processor::DepthMsgDq);
    EXPECT_EQ(depth.settings().baudRate, 19200);

    // A device labelled by hand with no name of its own keeps its label on loading.
    boost::property_tree::ptree unnamedNode;
    {
        DeviceDepth saved{DeviceCatalogue().findType(DeviceDepth::kTypeId)};
        // Sets only the label. The saved name stays empty, and loading it must not wipe out
        // "Well".
        saved.setLabel("Pressure/Depth - Well");
        saved.saveSettings(unnamedNode);
    }
    DeviceDepth unnamed{DeviceCatalogue().findType(DeviceDepth::kTypeId)};
    unnamed.loadSettings(unnamedNode);
    EXPECT_EQ(unnamed.displayName(false), "Pressure/Depth - Well") << "an empty name leaves the label";

    // Connected, the block is named by the label's suffix.
    unnamed.getStatus().onSetAlive(true);
    // The model is already alive and the list is connected before the node, so the block goes out
    // during onConnectedToNode and is caught here.
    std::vector<Processor::DepthConfig> unnamedSent;
    QObject::connect(&unnamed, &DeviceDepth::configureDepth,
                     [&](Processor::DepthConfig config) { unnamedSent.push_back(config); });
    unnamed.onConnectedToNode();
    ASSERT_EQ(unnamedSent.size(), 1u);
    EXPECT_STREQ(unnamedSent[0].name, "Well");
}

TEST_F(DepthModel, ThePortIsOpenedOnceAndOfferedPortsFillAnEmptyOne)
{
    // With no port stored, the first one offered is taken and opened: COM3, not COM4.
    depth.onPortsUpdated({"COM3", "COM4"});
    EXPECT_EQ(depth.settings().port, "COM3");
    ASSERT_EQ(opened, (std::vector<std::string>{"COM3"}));
    depth.onSetConnectionPort("COM3");
    EXPECT_EQ(opened.size(), 1u) << "the port already stored is not opened again";
    depth.onSetConnectionPort("COM4");
    EXPECT_EQ(opened.back(), "COM4");
}

} // namespace
