// The pipe-lay tracker behind the model's tracking control, with its gate:
// in the default set-up a drawn gate is only shown, so the pipe is followed
// by one tracker over many frames; with the gate applied it is tested in the
// sonar's mounted frame, where the gate was drawn.

#include "devices/lumora/tracking/LumoraTrackers.h"
#include "devices/lumora/tracking/LumoraTrackingControl.h"

#include <QMatrix4x4>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace gui::lumora;

CTgtImg pipeFrame(int row, double time)
{
    CTgtImg frame;
    const int rows = 200;
    const int beams = 128;
    frame.m_header.m_sampleRate = static_cast<std::uint32_t>(750.0 * rows / 100.0);
    frame.m_header.m_pingTime = time;
    frame.m_header.setBearingCount(beams);
    for (int i = 0; i < beams; ++i)
        frame.m_header.m_bearings[std::size_t(i)] = (60.0 - i * 120.0 / (beams - 1)) * 0.017453292519943295;
    frame.m_rangeCount = rows;
    frame.m_beamCount = beams;
    frame.m_lastRange = rows;
    frame.m_lastBeam = beams;
    frame.m_pixels.assign(std::size_t(rows) * beams, 8);
    for (int r = row; r < row + 8; ++r)
        for (int b = 60; b < 68; ++b)
            frame.m_pixels[std::size_t(r) * beams + std::size_t(b)] = 250;
    return frame;
}

struct Case {
    const char* name;
    bool applyGate;         // absent from the block when false: the default set-up
    double mountedShiftX;   // the mounting moves tracker x by this many metres
    double gateShiftX;      // the gate is drawn around the pipe moved by this
    int starts;             // trackers started over the frames
    bool followed;          // the last frame reports the pipe as followed
};

class PipeGate : public ::testing::TestWithParam<Case> {};

TEST_P(PipeGate, ThePipeIsFollowedOrRefusedByTheGateInTheMountedFrame)
{
    const Case& c = GetParam();
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TargetTracking::TargetTrackingStatus> statuses;
    std::atomic<int> starts {0};

    LumoraTrackingControl::Hooks hooks;
    hooks.factory = [&starts](int type, TargetTracking::StatusSink sink) {
        return makeLumoraTrackerWith(type, std::move(sink), [&starts](int mode, double kcf) {
            ++starts;
            return tracking::BasicTargetTracking::createTracker(mode, kcf);
        });
    };
    hooks.setTargetTrackingStatus = [&](const TargetTracking::TargetTrackingStatus& s) {
        std::lock_guard<std::mutex> lock(mutex);
        statuses.push_back(s);
        changed.notify_all();
    };
    LumoraTrackingControl control(std::move(hooks));

    const CTgtImg first = pipeFrame(100, 1.0e9);
    tracking::TargetTracking::Target pipe;
    ASSERT_TRUE(pipe.setDimensionsFromBox(first, cv::Rect2d(64, 104, 1, 1)));
    const double gx = pipe.position.x + c.gateShiftX;
    const double gy = pipe.position.y;
    control.onSetAreaDefinitionPoints({{gx - 20, gy - 20, 0}, {gx + 20, gy - 20, 0}, {gx + 20, gy + 20, 0}, {gx - 20, gy + 20, 0}});
    QMatrix4x4 mounting;
    mounting.translate(float(c.mountedShiftX), 0.0f, 0.0f);
    control.setMountingTransform(mounting);
    TrackerParameters p;
    p.detectionMethod = 2;
    if (c.applyGate)
        p.further.insert(QStringLiteral("applyGate"), true);
    control.onSetPipeDetectionParameters(p);
    control.onSetTargetTrackingMode(4);
    control.onSetTargetTrackingType(PipeLayMoonpool);
    control.onSetTargetTrackingState(true);
    ASSERT_TRUE(control.hasTracker());

    const int frames = 6;
    for (int i = 0; i < frames; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        const std::size_t before = statuses.size();
        lock.unlock();
        control.onHandleImage(pipeFrame(100 + i, 1.0e9 + 0.05 * i));
        lock.lock();
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return statuses.size() > before; }));
    }
    control.onSetTargetTrackingState(false);

    EXPECT_EQ(starts.load(), c.starts);
    std::lock_guard<std::mutex> lock(mutex);
    const auto& last = statuses.back();
    const bool followed = last.targets.size() == 1 && last.targets[0].detected == 1;
    EXPECT_EQ(followed, c.followed);
}

INSTANTIATE_TEST_SUITE_P(
    Tracking, PipeGate,
    ::testing::Values(Case {"DefaultSetUpOnlyShowsTheGate", false, 0.0, 0.0, 1, true},
                      Case {"DefaultSetUpFollowsAPipeOutsideTheGate", false, 0.0, -100.0, 1, true},
                      Case {"AppliedGateInTheMountedFrame", true, 100.0, 100.0, 1, true},
                      Case {"AppliedGateRefusesAPipeOutsideIt", true, 100.0, 0.0, 0, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
