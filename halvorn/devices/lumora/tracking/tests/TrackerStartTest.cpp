// A tracker's worker busy starting a followed object (an OpenCV tracker's
// init held by the test) while the window changes the tracking settings:
// every change returns at once, the window's event loop keeps turning, and
// the last of the changes is the one the worker applies afterwards.

#include "devices/lumora/tracking/LumoraTrackers.h"
#include "devices/lumora/tracking/LumoraTrackingControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using namespace gui::lumora;

CTgtImg centredBlobFrame(double time)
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
    for (int r = 100; r < 108; ++r)
        for (int b = 60; b < 68; ++b)
            frame.m_pixels[std::size_t(r) * beams + std::size_t(b)] = 250;
    return frame;
}

// Where the test holds the worker: init waits here until released (or, on
// a tracker that makes its caller wait, until the bound ends the test's wait).
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;

    void enterAndHold()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
        released = true;
    }
    bool waitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [this] { return entered; });
    }
    bool isReleased()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return released;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

class HeldTracker : public cv::legacy::Tracker {
public:
    explicit HeldTracker(Gate& gate) : m_gate(gate) {}
    void read(const cv::FileNode&) override {}
    void write(cv::FileStorage&) const override {}

protected:
    bool initImpl(const cv::Mat&, const cv::Rect2d&) override
    {
        m_gate.enterAndHold();
        return true;
    }
    bool updateImpl(const cv::Mat&, cv::Rect2d&) override { return true; }

private:
    Gate& m_gate;
};

struct Statuses {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;

    std::size_t now()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }
    bool waitBeyond(std::size_t seen)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return count > seen; });
    }
};

TrackerParameters korrantBlock(int maxWidth, bool csv, const QString& folder)
{
    TrackerParameters p;
    p.further.insert(QStringLiteral("korrant_max_target_width"), maxWidth);
    p.further.insert(QStringLiteral("korrant_max_target_height"), 10000);
    p.further.insert(QStringLiteral("korrant_write_2_csv"), csv);
    p.further.insert(QStringLiteral("korrant_folder"), folder);
    return p;
}

TEST(TrackerStart, SettingsChangedWhileTheWorkerStartsATrackerNeverHoldTheWindow)
{
    int argc = 1;
    char name[] = "tracker_start";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());

    Gate gate;
    Statuses statuses;
    LumoraTrackingControl::Hooks hooks;
    hooks.factory = [&gate](int type, TargetTracking::StatusSink sink) {
        return makeLumoraTrackerWith(type, std::move(sink), [&gate](int, double) {
            return cv::Ptr<cv::legacy::Tracker>(std::make_shared<HeldTracker>(gate));
        });
    };
    hooks.setTargetTrackingStatus = [&statuses](const TargetTracking::TargetTrackingStatus&) {
        std::lock_guard<std::mutex> lock(statuses.mutex);
        ++statuses.count;
        statuses.changed.notify_all();
    };
    LumoraTrackingControl control(std::move(hooks));
    control.onSetKorrantParameters(korrantBlock(10000, false, logs.path()));
    control.onSetTargetTrackingType(KorrantTracking);
    control.onSetTargetTrackingState(true);
    ASSERT_TRUE(control.hasTracker());

    // The blob is found and a followed object starts: the worker is now inside init.
    control.onHandleImage(centredBlobFrame(1.0e9));
    ASSERT_TRUE(gate.waitEntered());

    // Mouse-wheel steps over a spin box, then the mode and display switches,
    // each from the event loop; a watchdog counts the loop's turns meanwhile.
    int turns = 0;
    bool changesReturned = false;
    bool heldThroughout = false;
    QTimer watchdog;
    watchdog.setInterval(5);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ++turns;
        if (changesReturned && turns >= 10)
            app.quit();
    });
    QTimer::singleShot(0, [&] {
        for (int step = 1; step <= 5; ++step)
            control.onSetKorrantParameters(korrantBlock(10000 + step, step == 5, logs.path()));
        control.onSetShowDetectedTargets(true);
        control.onSetTargetTrackingMode(2);
        changesReturned = true;
        heldThroughout = !gate.isReleased();
    });
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);   // a bound, never reached when all is well
    watchdog.start();
    app.exec();
    const bool stillHeld = !gate.isReleased();
    gate.release();

    EXPECT_TRUE(changesReturned);
    EXPECT_TRUE(heldThroughout) << "a settings change waited for the worker's tracker start";
    EXPECT_TRUE(stillHeld) << "the loop turned only after the worker let go";
    EXPECT_GE(turns, 10);

    // The held frame is answered; a frame after the changes runs with the last of them.
    const std::size_t seen = statuses.now();
    ASSERT_TRUE(statuses.waitBeyond(0));
    control.onHandleImage(centredBlobFrame(1.0e9 + 0.05));
    ASSERT_TRUE(statuses.waitBeyond(std::max<std::size_t>(seen, 1)));
    const QStringList written = QDir(logs.path()).entryList({QStringLiteral("Korrant_Log*.csv")}, QDir::Files);
    EXPECT_EQ(written.size(), 1) << "the last change (the CSV log on) reached the worker";
}

} // namespace
