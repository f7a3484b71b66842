// The sonar's images reach its model on the GUI thread without queueing in
// its event loop: images decoded on the back end's thread while the GUI
// thread is busy wait in a place of a few, and the model takes the waiting
// ones a turn at a time; past the few, the newest takes the place of the
// older ones, counted as pings it did not draw.

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/imagepath/LatestFrame.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"

#include "console/recorders/TargetImageRecord.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace gui;

namespace {

constexpr rdx::UInt16 kNewestFrameNode = 9;
constexpr double kNewestFirstPing = 1700000000.0;

// The image record of a small valid ping sent at `pingTime`.
VQF::GLogTargetImage newestPingRecord(double pingTime)
{
    CTgtImg frame;
    frame.setImageSize(4, 3);
    frame.m_lastBeam = 3;
    frame.m_lastRange = 4;
    frame.m_header.setBearingCount(3);
    for (int b = 0; b < 3; ++b)
        frame.m_header.m_bearings[b] = 0.5 - 0.5 * b;
    frame.m_header.m_deviceId = 300;
    frame.m_header.m_sampleRate = 30000;
    frame.m_header.m_speedOfSound = 1500.0f;
    frame.m_header.m_pingTime = pingTime;
    VQF::GLogTargetImage record;
    console::pingRecordFromTargetImage(frame, record);
    return record;
}

struct NewestFrameSonar {
    NewestFrameSonar() : model(std::make_shared<DeviceLumora>(DeviceCatalogue().findType(41))), node(model, kNewestFrameNode)
    {
        model->setDeviceID(300);
        node.attach();
    }
    // The pings as the back end's thread hands them over, one after another.
    void deliverFromTheBackEnd(const std::vector<double>& pingTimes)
    {
        std::thread backEnd([&] {
            for (double time : pingTimes) {
                const VQF::GLogTargetImage record = newestPingRecord(time);
                node.onMessage(kNewestFrameNode, 32, sizeof record, reinterpret_cast<const char*>(&record));
            }
        });
        backEnd.join();
    }
    double shownPing() const
    {
        const CTgtImg* image = model->imageToShow();
        return image ? image->m_header.m_pingTime : 0.0;
    }
    std::shared_ptr<DeviceLumora> model;
    DeviceLumoraNode node;
};

} // namespace

TEST(LumoraNewestFrame, PingsThatCameWhileTheGuiThreadWasBusyGiveTheNewestAndAreCountedAsNotDrawn)
{
    constexpr std::size_t kWaiting = ::lumora::LatestFrame::kWaiting;
    constexpr std::size_t kBurst = kWaiting + 6;
    NewestFrameSonar sonar;
    QSignalSpy told(sonar.model.get(), &DeviceLumora::pingsNotDrawnChanged);
    // The images the model shows over fifty turns of its thread, one a turn.
    const auto turnAndSee = [&sonar] {
        std::vector<double> shown;
        for (int turn = 0; turn < 50; ++turn) {
            const int before = sonar.model->imageCount();
            QCoreApplication::processEvents();
            if (sonar.model->imageCount() > before)
                shown.push_back(sonar.shownPing());
        }
        return shown;
    };

    // A GUI thread late by as many pings as wait takes every one, in order.
    std::vector<double> few;
    for (std::size_t k = 0; k < kWaiting; ++k)
        few.push_back(kNewestFirstPing + 0.05 * double(k));
    sonar.deliverFromTheBackEnd(few);
    EXPECT_EQ(sonar.model->imageCount(), 0) << "nothing reached the model while its thread did not turn";
    EXPECT_EQ(turnAndSee(), few);
    EXPECT_EQ(sonar.model->pingsNotDrawn(), 0u);
    EXPECT_TRUE(told.empty());

    // A burst past the few that wait: the newest only, the rest counted once.
    std::vector<double> burst;
    for (std::size_t k = 0; k < kBurst; ++k)
        burst.push_back(kNewestFirstPing + 1.0 + 0.05 * double(k));
    sonar.deliverFromTheBackEnd(burst);
    EXPECT_EQ(turnAndSee(), std::vector<double>{burst.back()}) << "the newest, not a queue of the burst";
    EXPECT_EQ(std::size_t(sonar.model->imageCount()), kWaiting + 1);
    EXPECT_EQ(sonar.model->pingsNotDrawn(), kBurst - 1);
    EXPECT_EQ(sonar.model->pingsReplacedBeforeTaken(), kBurst - 1) << "the older never reached the model";
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front().front().toULongLong(), kBurst - 1);

    // A ping taken before the next comes replaces none.
    sonar.deliverFromTheBackEnd({kNewestFirstPing + 2.0});
    QCoreApplication::processEvents();
    EXPECT_EQ(std::size_t(sonar.model->imageCount()), kWaiting + 2);
    EXPECT_DOUBLE_EQ(sonar.shownPing(), kNewestFirstPing + 2.0);
    EXPECT_EQ(sonar.model->pingsNotDrawn(), kBurst - 1);
}

// On the model's own thread (a replay, a test's own delivery) the image is
// taken at once, as it comes.
TEST(LumoraNewestFrame, APingHandedOverOnTheModelsThreadIsTakenAtOnce)
{
    NewestFrameSonar sonar;
    for (int k = 0; k < 3; ++k) {
        const VQF::GLogTargetImage record = newestPingRecord(kNewestFirstPing + k);
        sonar.node.onMessage(kNewestFrameNode, 32, sizeof record, reinterpret_cast<const char*>(&record));
        EXPECT_EQ(sonar.model->imageCount(), k + 1);
        EXPECT_DOUBLE_EQ(sonar.shownPing(), kNewestFirstPing + k);
    }
    EXPECT_EQ(sonar.model->pingsNotDrawn(), 0u);
    EXPECT_EQ(sonar.model->pingsReplacedBeforeTaken(), 0u);
}
