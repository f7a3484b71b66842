// A sensor hub listed by the controller reports its firmware while the
// start-up scan of the firmware files is held on a file: the comparison made
// then (on the GUI thread, which does not wait for the scan) knows no file.
// Once the scan ends, the program's wiring has the listed devices compare
// again, and the hub shows the update alert.
#include "HubMessages.h"

#include "framework/base/DeviceAlerts.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/FirmwareRecheck.h"
#include "framework/firmware/FirmwareLoader.h"
#include "framework/firmware/FirmwareRegistry.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "devices/sensorhub/node/DeviceTidewellNode.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using namespace gui;

TEST(FirmwareRecheck, AVersionReportedDuringTheStartUpScanRaisesTheUpdateAlertWhenTheScanEnds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString image = folder.filePath("hub.bin");
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("image");
    }
    // The file offers program version 9 for the hub; its reading waits for the test.
    std::mutex gate;
    std::condition_variable changed;
    bool reached = false, released = false;
    FirmwareRegistry registry(folder.path().toStdString(), defaultRqzHeaderMask(),
                              [&](const std::string& path, const RqzHeaderMask&) {
                                  {
                                      std::unique_lock<std::mutex> lock(gate);
                                      reached = true;
                                      changed.notify_all();
                                      changed.wait(lock, [&] { return released; });
                                  }
                                  FirmwarePlacement placement;
                                  placement.deviceType = TypeTidewell;
                                  placement.firmwareType = DeviceTidewell::kFirmwareProgram;
                                  placement.entry.identity = FirmwareVersion(9);
                                  placement.entry.hasVersion = true;
                                  placement.entry.fileName = path;
                                  FirmwareFileReading reading;
                                  reading.placements.push_back(placement);
                                  return reading;
                              });
    const auto letScanEnd = [&] {
        std::lock_guard<std::mutex> lock(gate);
        released = true;
        changed.notify_all();
    };
    // Whatever fails, the scan ends before the loader waits for its thread.
    const std::shared_ptr<void> endScan(nullptr, [&](void*) { letScanEnd(); });

    DeviceController controller;
    auto hub = std::make_shared<DeviceTidewell>(DeviceCatalogue().findType(TypeTidewell), nullptr, &registry);
    controller.deviceList().addDevice(hub, false);
    DeviceTidewellNode node(hub, 37);
    node.attach();
    const auto deliverReply = [&](const hubtest::Bytes& record) {
        const std::vector<char> message =
            hubtest::blockMessage(3, record.data(), static_cast<std::uint16_t>(record.size()));
        node.onMessage(37, 10, static_cast<rdx::UInt32>(message.size()), message.data());
    };

    FirmwareLoader loader(registry);
    recheckFirmwareWhenLoaded(loader);
    QSignalSpy finished(&loader, &FirmwareLoader::loadFinished);
    loader.start();
    {
        std::unique_lock<std::mutex> lock(gate);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return reached; }));
    }

    deliverReply(hubtest::versionReply(5));
    deliverReply(hubtest::fpgaReply(2, 7, 0x1234));
    ASSERT_EQ(hub->firmware().components().size(), 2u);
    EXPECT_FALSE(hub->getStatus().alerts().hasAlert(alert::FirmwareUpdate)) << "compared with files not yet known";

    letScanEnd();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    EXPECT_TRUE(registry.hasFile(TypeTidewell, DeviceTidewell::kFirmwareProgram));
    EXPECT_TRUE(hub->getStatus().alerts().hasAlert(alert::FirmwareUpdate));
    EXPECT_TRUE(hub->getStatus().isFirmwareUpdateNeeded());
}

} // namespace
