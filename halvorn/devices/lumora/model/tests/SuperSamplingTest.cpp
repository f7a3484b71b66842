// Super sampling on a sonar model: the frame goes to the registration worker
// on its own thread, the real registration library aligns the previous frame
// onto it, and the model's current image becomes the average of the two
// aligned frames; a frame arriving meanwhile is dropped and counted.

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"

#include "support/Eventually.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace gui {
namespace {

constexpr int kBeams = 96;
constexpr int kLines = 80;

// A smooth, structured scene: a few echoes of different strength and size.
double scene(double x, double y)
{
    struct Echo {
        double x, y, size, strength;
    };
    double value = 10.0;
    for (const Echo e : {Echo{20, 18, 4, 200}, Echo{60, 25, 7, 150}, Echo{35, 55, 5, 230}, Echo{75, 60, 3, 180},
                         Echo{48, 40, 9, 90}}) {
        const double d2 = (x - e.x) * (x - e.x) + (y - e.y) * (y - e.y);
        value += e.strength * std::exp(-d2 / (2.0 * e.size * e.size));
    }
    return std::min(255.0, value);
}

// The scene seen with the sonar moved: every echo dx beams and dy lines further on.
CTgtImg frameOf(double dx, double dy)
{
    CTgtImg frame;
    frame.setImageSize(std::uint32_t(kLines), std::uint32_t(kBeams));
    for (int line = 0; line < kLines; ++line)
        for (int beam = 0; beam < kBeams; ++beam)
            frame.m_pixels[std::size_t(line) * kBeams + std::size_t(beam)] =
                static_cast<std::uint8_t>(std::lround(scene(beam - dx, line - dy)));
    frame.m_header.setBearingCount(static_cast<std::int16_t>(kBeams));
    for (int b = 0; b < kBeams; ++b)
        frame.m_header.m_bearings[std::size_t(b)] = (60.0 - 120.0 * b / (kBeams - 1)) * M_PI / 180.0;
    frame.m_firstBeam = 0;
    frame.m_lastBeam = kBeams;
    frame.m_firstRange = 0;
    frame.m_lastRange = kLines;
    frame.m_header.m_speedOfSound = 1500.0f;
    frame.m_header.m_sampleRate = 3000;
    return frame;
}

// Mean absolute difference of the inner pixels (away from the edges the shift uncovers).
double innerDifference(const CTgtImg& shown, const CTgtImg& expected)
{
    double sum = 0.0;
    int count = 0;
    for (int line = 8; line < kLines - 8; ++line)
        for (int beam = 8; beam < kBeams - 8; ++beam) {
            const std::size_t i = std::size_t(line) * kBeams + std::size_t(beam);
            sum += std::abs(int(shown.m_pixels[i]) - int(expected.m_pixels[i]));
            ++count;
        }
    return sum / count;
}

TEST(LumoraSuperSampling, ANewFrameIsAveragedWithThePreviousOneAlignedOntoItByTheRegistrationWorker)
{
    auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(11));
    model->setSuperSamplingFactor(2.0f);
    model->setSuperSamplingEnabled(true);

    const CTgtImg first = frameOf(0.0, 0.0);
    const CTgtImg moved = frameOf(4.0, -3.0);
    model->onSetImage(first);
    // The first frame has nothing to be registered with: shown as it came.
    ASSERT_EQ(model->currentImage().m_pixels, first.m_pixels);

    model->onSetImage(moved);
    // Until the worker answers, the last registered image stays on show and
    // new frames are dropped (its answer cannot arrive before events run).
    EXPECT_EQ(model->currentImage().m_pixels, first.m_pixels);
    model->onSetImage(frameOf(8.0, -6.0));
    const std::vector<int> skipped = model->registrationSkippedFrames();
    ASSERT_FALSE(skipped.empty());
    EXPECT_EQ(skipped.front(), 1);

    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return model->registrationDurationsMs().size() == 2;
    })) << "the registration worker never answered";

    // Aligned, the average of the two frames is the new frame; unaligned it
    // would be a double image.
    CTgtImg unaligned = moved;
    for (std::size_t i = 0; i < unaligned.m_pixels.size(); ++i)
        unaligned.m_pixels[i] = std::uint8_t((int(first.m_pixels[i]) + int(moved.m_pixels[i])) / 2);
    const double registered = innerDifference(model->currentImage(), moved);
    EXPECT_LT(registered, 2.0) << "the previous frame was not aligned onto the new one";
    EXPECT_GT(innerDifference(unaligned, moved), 5.0 * std::max(registered, 1.0));

    // Off again: frames are shown as they come.
    model->setSuperSamplingEnabled(false);
    const CTgtImg last = frameOf(1.0, 1.0);
    model->onSetImage(last);
    EXPECT_EQ(model->currentImage().m_pixels, last.m_pixels);
}

} // namespace
} // namespace gui
