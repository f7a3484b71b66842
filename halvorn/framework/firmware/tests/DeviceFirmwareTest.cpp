/*
 * Checks how DeviceFirmware joins the versions a device reports with the files a registry finds in
 * a temporary folder. The fixture writes three small files and builds the registry on them; each
 * test then makes its own DeviceFirmware, sets the device type and feeds in versions by part
 * number. Steps, texts and the need for an update follow from comparing the two sides, and signal
 * spies catch what would go to the back end or the dialog.
 */
#include "FirmwareFixtures.h"

#include "framework/firmware/DeviceFirmware.h"
#include "framework/firmware/FirmwareRegistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Lets a QVariant hold a std::string, so the spied arguments can be read back with
// value<std::string>(). It specializes a Qt template and so stands outside the namespaces.
Q_DECLARE_METATYPE(std::string)

using namespace gui;

namespace {

// A folder with the MCU program (part 4, version 5) of device type 61 and
// the main program (part 1, 01.02) and FPGA (part 2, 02.00) of sonar type 11.
class DeviceFirmwareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const std::string folder = dir.path().toStdString();
        std::vector<uint8_t> data(512, 0x42);
        const std::string text = fwtest::imageText(data);
        mcuPath = folder + "/KA_MCU_v05.hex";
        fwtest::writeBytes(mcuPath, {text.begin(), text.end()});
        const RqzHeaderMask& mask = defaultRqzHeaderMask();
        fwtest::writeBytes(folder + "/main.rqz", fwtest::scrambled(fwtest::sonarHeader(0, 0x0102, 1), mask));
        fwtest::writeBytes(folder + "/fpga.rqz", fwtest::scrambled(fwtest::sonarHeader(0, 0x0200, 2), mask));
        registry = std::make_unique<FirmwareRegistry>(folder);
    }

    // Declared before the registry and so destroyed after it: the folder outlives the object that
    // refers to it.
    QTemporaryDir dir;
    std::string mcuPath;
    std::unique_ptr<FirmwareRegistry> registry;
};

TEST_F(DeviceFirmwareTest, StepsAreTheReportedPartsThatHaveAFile)
{
    DeviceFirmware fw(nullptr, registry.get());
    fw.deviceType = 61;
    EXPECT_FALSE(fw.hasFirmwareFiles());   // nothing reported yet
    EXPECT_EQ(fw.firmwareFileCount(), 0);
    // Part 3 has no file in the folder and part 4 has one, so two reported parts make one step.
    fw.setVersion(3, FirmwareVersion(1));
    fw.setVersion(4, FirmwareVersion(2));
    EXPECT_TRUE(fw.hasFirmwareFiles());
    EXPECT_EQ(fw.firmwareFileCount(), 1);

    QSignalSpy sent(&fw, &DeviceFirmware::updateFirmware);
    fw.updateStep(0);
    ASSERT_EQ(sent.count(), 1);
    // The step index counts only parts with a file: step 0 is part 4, not the first reported part.
    EXPECT_EQ(sent.at(0).at(0).value<std::string>(), mcuPath);
    EXPECT_EQ(sent.at(0).at(1).toInt(), 4);
    // With one step, both 1 and -1 are out of range and must send nothing.
    fw.updateStep(1);
    fw.updateStep(-1);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(fw.firmwareFileName(4), mcuPath);
    EXPECT_EQ(fw.firmwareFileName(3), "");
    EXPECT_EQ(fw.fileVersion(4), 5);
    EXPECT_EQ(fw.fileVersion(3), 0);
}

TEST_F(DeviceFirmwareTest, VersionTexts)
{
    DeviceFirmware sonar(nullptr, registry.get());
    sonar.deviceType = 11;
    EXPECT_EQ(sonar.currentVersionText(), "");
    // Part 2 is reported first on purpose: the arguments follow the part number, not the order of
    // reporting.
    sonar.setVersion(2, FirmwareVersion(0x0A0B));
    sonar.setVersion(1, FirmwareVersion(0x0101));
    EXPECT_EQ(sonar.currentVersionText(), "01.01");   // "%1%": only the lower part
    sonar.versionPattern = "BF:%1% DA:%2%";
    EXPECT_EQ(sonar.currentVersionText(), "BF:01.01 DA:0A.0B");
    EXPECT_EQ(sonar.availableVersionText(), "BF:01.02 DA:02.00");

    DeviceFirmware other(nullptr, registry.get());
    other.deviceType = 7;
    // 266 is 0x010A, which a sonar would show as 01.0A; this type shows it in decimal.
    other.setVersion(3, FirmwareVersion(266));
    EXPECT_EQ(other.currentVersionText(), "266");
    EXPECT_EQ(other.availableVersionText(), "");
}

TEST_F(DeviceFirmwareTest, UpdateNeededAndVersionChanges)
{
    DeviceFirmware fw(nullptr, registry.get());
    QSignalSpy changed(&fw, &DeviceFirmware::firmwareVersionChanged);
    fw.forceCheck = true;
    EXPECT_TRUE(fw.isUpdateNeeded());
    fw.reset();
    EXPECT_TRUE(fw.forceCheck);
    // From here on the answers come from comparing versions alone.
    fw.forceCheck = false;

    fw.deviceType = 11;
    // Size and checksum differ from the file's zeros, yet the equal version decides, as the file
    // carries no checksum.
    fw.setVersion(1, FirmwareVersion(0x0102, 10, 20));
    fw.setVersion(2, FirmwareVersion(0x0200));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(fw.isUpdateNeeded());
    fw.setVersion(1, FirmwareVersion(0x0102, 10, 20));
    EXPECT_EQ(changed.count(), 2);
    // A changed checksum alone counts as a change, while the identical report before it stays
    // silent.
    fw.setVersion(1, FirmwareVersion(0x0102, 10, 21));
    EXPECT_EQ(changed.count(), 3);
    fw.setVersion(1, FirmwareVersion(0x0101, 10, 21));
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(fw.isUpdateNeeded());

    fw.reset();
    EXPECT_EQ(fw.deviceType, 0);
    EXPECT_TRUE(fw.components().empty());
    // False only because forceCheck was cleared above; reset() keeps that flag.
    EXPECT_FALSE(fw.isUpdateNeeded());
}

TEST_F(DeviceFirmwareTest, StatusAndCancelReachTheSignals)
{
    DeviceFirmware fw(nullptr, registry.get());
    QSignalSpy status(&fw, &DeviceFirmware::firmwareStatus);
    QSignalSpy cancelled(&fw, &DeviceFirmware::cancelUpdate);
    fw.onFirmwareUpdateStatus("Programming", 42, 1);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).value<std::string>(), "Programming");
    EXPECT_EQ(status.at(0).at(1).toUInt(), 42u);
    EXPECT_EQ(status.at(0).at(2).toInt(), 1);
    fw.cancel();
    EXPECT_EQ(cancelled.count(), 1);
}

} // namespace
