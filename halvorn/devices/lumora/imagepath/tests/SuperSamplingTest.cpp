/*
 * Checks how an ImagePath merges successive frames through a registration done elsewhere, and how
 * a replay step back clears the filter hand-off. Everything runs synchronously: the request
 * callback only stores the RegistrationRequest, and the registration stays open until the test
 * itself calls onRegistrationComplete. The fixture's clock moves only when a test changes it, so
 * measured durations are exact. The order of calls matters, because a frame handed in while a
 * registration is open is dropped.
 */
#include "devices/lumora/imagepath/ImagePath.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

using testing::makeFrame;
using Clock = std::chrono::steady_clock;

// Notes what it is given and never reports a frame as finished. With one worker, the first frame
// therefore stays in flight for the whole test and later ones are not posted.
class CountingTracker : public FrameProcessor {
public:
    int workerCount() const override { return 1; }
    void post(const CTgtImg& frame, std::uint32_t id) override
    {
        pingTimes.push_back(frame.m_header.m_pingTime);
        lastId = id;
    }
    std::vector<double> pingTimes;
    std::uint32_t lastId = 0;
};

class SuperSamplingTest : public ::testing::Test {
protected:
    SuperSamplingTest()
    {
        path.setRegistrationRequest([this](const RegistrationRequest& r) { requests.push_back(r); },
                                    [this] { return now; });
        options.superSampling = true;
    }
    bool frame(std::uint8_t value, double t) { return path.handleImage(makeFrame(4, 2, value, t), options, &tracker); }

    ImagePath path;
    CountingTracker tracker;
    ImageOptions options;
    std::vector<RegistrationRequest> requests;
    Clock::time_point now{};
};

TEST_F(SuperSamplingTest, TheFirstFrameIsShownAndKeptAsThePreviousFrame)
{
    EXPECT_TRUE(frame(102, 1.0));
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(path.superSampling().busy());
    EXPECT_EQ(path.currentImage().m_pixels.front(), 102);
    // The first frame enters both histories although it starts no registration.
    EXPECT_EQ(path.superSampling().durationsMs().size(), 1u);
    EXPECT_EQ(path.superSampling().skippedFrames(), std::deque<int>{0});
}

TEST_F(SuperSamplingTest, FramesDuringARegistrationAreDroppedAndCounted)
{
    frame(102, 1.0);
    EXPECT_TRUE(frame(204, 2.0));
    ASSERT_EQ(requests.size(), 1u);
    // Refers into the vector, so it may dangle once another request is stored; it is not used
    // after the frame at 5.0.
    const RegistrationRequest& r = requests[0];
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 2);
    EXPECT_NE(r.previous, r.current) << "the worker's input and output never share a buffer";
    EXPECT_DOUBLE_EQ(r.previous->front(), 102 / 255.0);
    EXPECT_DOUBLE_EQ(r.current->front(), 204 / 255.0);
    EXPECT_EQ(path.currentImage().m_pixels.front(), 102) << "the last registered image stays shown";
    // The header already comes from the new frame while the pixels are still the old ones.
    EXPECT_EQ(path.currentImage().m_header.m_pingTime, 2.0);

    EXPECT_FALSE(frame(50, 3.0));
    EXPECT_FALSE(frame(50, 4.0));
    EXPECT_EQ(path.superSampling().skippedFrames().front(), 2);
    EXPECT_EQ(tracker.pingTimes, (std::vector<double>{1.0})) << "dropped frames are not tracked; one in flight";

    now += std::chrono::milliseconds(40);
    // One value per pixel, 4 x 2 = 8; another size counts as a failed registration.
    std::vector<double> registered(8, 102 / 255.0);
    path.onRegistrationComplete(true, registered, false);
    EXPECT_FALSE(path.superSampling().busy());
    // The mean of 0.8 and 0.4 is about 0.6, near 153. The cast truncates, so the expectation
    // repeats the arithmetic instead of naming a literal.
    EXPECT_EQ(path.currentImage().m_pixels.front(), std::uint8_t((204 / 255.0 + 102 / 255.0) * 0.5 * 255.0));
    EXPECT_DOUBLE_EQ(path.superSampling().durationsMs().front(), 40.0);

    EXPECT_TRUE(frame(10, 5.0));
    ASSERT_EQ(requests.size(), 2u);
    // The merged image, not the raw 204 frame, is the base of the next registration.
    EXPECT_DOUBLE_EQ(requests[1].previous->front(), (204 / 255.0 + 102 / 255.0) * 0.5);
    // Newest first: 0 for the registration just started, 2 for the finished one, 0 for the first
    // frame.
    EXPECT_EQ(path.superSampling().skippedFrames(), (std::deque<int>{0, 2, 0}));
}

TEST_F(SuperSamplingTest, AFailedOrMisshapenRegistrationRestartsFromTheNewFrame)
{
    struct Case {
        bool success;
        // A reported failure with the right size, then a reported success with 3 values where 8
        // are needed.
        std::size_t registeredSize;
    } cases[] = {{false, 8}, {true, 3}};
    for (const Case& c : cases) {
        ImagePath p;
        std::vector<RegistrationRequest> made;
        p.setRegistrationRequest([&made](const RegistrationRequest& r) { made.push_back(r); });
        p.handleImage(makeFrame(4, 2, 100, 1.0), options, nullptr);
        p.handleImage(makeFrame(4, 2, 200, 2.0), options, nullptr);
        p.onRegistrationComplete(c.success, std::vector<double>(c.registeredSize, 0.9), false);
        EXPECT_FALSE(p.superSampling().busy());
        EXPECT_EQ(p.currentImage().m_pixels.front(), 100) << "nothing merged into the shown image";
        p.handleImage(makeFrame(4, 2, 0, 3.0), options, nullptr);
        ASSERT_EQ(made.size(), 2u);
        // The base is now the 200 frame, although the shown image was still the 100 one.
        EXPECT_DOUBLE_EQ(made[1].previous->front(), 200 / 255.0);
    }
}

TEST_F(SuperSamplingTest, HistoriesKeepTheNewestThirty)
{
    for (int i = 0; i < 40; ++i) {
        frame(1, 1.0 + i);
        // In the first round no registration is open, so this also covers a completion that
        // arrives while idle.
        path.onRegistrationComplete(false, {}, false);
    }
    EXPECT_EQ(path.superSampling().durationsMs().size(), kRegistrationHistory);
    EXPECT_EQ(path.superSampling().skippedFrames().size(), kRegistrationHistory);
}

TEST(ImagePathReplayTest, MovingReplayBackForgetsTheFiltersFrames)
{
    class Filter : public FrameProcessor {
    public:
        int workerCount() const override { return 1; }
        void post(const CTgtImg&, std::uint32_t) override {}
    } filter;
    ImagePath path;
    path.filterHandOff().handOff(makeFrame(4, 2), filter);
    // The only worker is taken by the first frame, so this one has to wait.
    path.filterHandOff().handOff(makeFrame(4, 2), filter);
    path.onSetReplayFrame(10);
    EXPECT_EQ(path.filterHandOff().inFlight().size(), 1u);
    // Going from 10 to 3 is a step back and empties both the in-flight and the waiting frames; the
    // step to 10 left them alone.
    path.onSetReplayFrame(3);
    EXPECT_TRUE(path.filterHandOff().inFlight().empty());
    EXPECT_EQ(path.filterHandOff().waiting(), 0u);
}

} // namespace
} // namespace lumora
