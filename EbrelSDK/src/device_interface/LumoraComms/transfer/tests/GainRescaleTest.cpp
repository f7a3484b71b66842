// The gain-rescale curve and its upload object.
#include "transfer/GainRescaleCurve.h"
#include "transfer/GainRescaleUpload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lmr::test {
namespace {

// Gain 0 turns the exponential form into 0 / 0, so it is a case of its own: the curve returns each
// index unchanged.
TEST(GainRescaleCurve, ZeroIsTheIdentity)
{
    const GainRescaleCurve curve = computeGainRescaleCurve(0);
    for (size_t i = 0; i < curve.size(); ++i)
        EXPECT_EQ(curve[i], i);
}

TEST(GainRescaleCurve, MatchesTheExponentialForm)
{
    // 1 - 10^(-i c / 2550), normalised to reach 255 at i = 255, written
    // through exp and a rounding of its own.
    for (uint16_t c : {1, 10, 37, 100, 255, 1000, 65535}) {
        const GainRescaleCurve curve = computeGainRescaleCurve(c);
        // 10^(-i c / 2550) equals exp(-k i) with this k. For c = 1, k is only about 0.0009, and
        // expm1 keeps the digits that computing 1 - exp(-k i) directly would lose.
        const long double k = static_cast<long double>(c) * std::log(10.0L) / 2550.0L;
        for (int i = 0; i < 256; ++i) {
            // For c = 65535, k is about 59, so the value is 0 at i = 0 and already rounds to 255
            // at i = 1.
            const long double expected = 255.0L * -std::expm1(-k * i) / -std::expm1(-k * 255);
            EXPECT_EQ(curve[static_cast<size_t>(i)], static_cast<int>(std::lround(expected))) << "c " << c << " i " << i;
        }
        EXPECT_EQ(curve.front(), 0) << c;
        EXPECT_EQ(curve.back(), 255) << c;
    }
}

class RecordingDevice : public ILmrDevice {
public:
    // Keeps a copy of the bytes, so that messages can still be compared after later sends.
    void Send(const uint8_t* message, uint32_t length) override { sent.emplace_back(message, message + length); }
    std::vector<std::vector<uint8_t>> sent;
};

class GainRescale : public ::testing::Test {
protected:
    RecordingDevice device;
    // Holds the device's address, so it is declared after the device and destroyed before it.
    CBMGRescaleMutex rescale{&device};

    // Arms and takes the first step: the curve goes out.
    void startUpload(uint16_t gain)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // an upload that never started.
        rescale.SetGainParameter(gain);
        ASSERT_TRUE(rescale.Arm());
        ASSERT_TRUE(rescale.Upload(true));
        ASSERT_EQ(rescale.State(), UploadState::Sending);
    }
};

TEST_F(GainRescale, MessageCarriesGainCurveAndSteps)
{
    startUpload(300);
    ASSERT_EQ(device.sent.size(), 1u);
    const auto& m = device.sent[0];
    // 9 bytes of header, 256 of curve and 256 of steps make 521.
    ASSERT_EQ(m.size(), 521u);
    EXPECT_EQ(m[0], 0xCB);
    // Only the low byte of the gain travels: 300 is 0x12C, so byte 8 is 0x2C.
    EXPECT_EQ(m[8], 300 & 0xFF);
    const GainRescaleCurve curve = computeGainRescaleCurve(300);
    EXPECT_TRUE(std::equal(curve.begin(), curve.end(), m.begin() + 9));
    // Step i is the rise from curve entry i to i + 1. 256 entries have 255 such rises, starting at
    // byte 9 + 256 = 265, so the last byte, 520, has none and is 0.
    for (size_t i = 0; i < 255; ++i)
        EXPECT_EQ(m[265 + i], static_cast<uint8_t>(m[9 + i + 1] - m[9 + i])) << i;
    EXPECT_EQ(m[520], 0);

    std::array<uint8_t, 256> readBack{};
    rescale.CopyCurve(readBack.data(), readBack.size());
    EXPECT_EQ(readBack, curve);
}

TEST_F(GainRescale, MatchingEchoCompletesAndTheToggleReopens)
{
    startUpload(42);
    rescale.StoreAcknowledgement(42);
    // False means that nothing was sent, not that the upload failed: the matching echo completes
    // it.
    EXPECT_FALSE(rescale.Upload(true));
    EXPECT_EQ(rescale.State(), UploadState::Complete);

    rescale.OnStatusToggle(true);   // the first toggle is only remembered
    rescale.OnStatusToggle(true);
    EXPECT_EQ(rescale.State(), UploadState::Complete);
    // A complete upload cannot be armed again until the toggle has changed.
    EXPECT_FALSE(rescale.Arm());
    // Only a change of the toggle's value reopens the upload; the repeated true before it had no
    // effect.
    rescale.OnStatusToggle(false);
    EXPECT_EQ(rescale.State(), UploadState::Idle);

    // Idle alone is not enough to arm, a changed gain is needed too. Setting 42 again is no
    // change, 43 is, and a successful Arm uses the change up.
    EXPECT_FALSE(rescale.Arm());   // nothing changed since
    EXPECT_FALSE(rescale.SetGainParameter(42));
    EXPECT_TRUE(rescale.SetGainParameter(43));
    EXPECT_TRUE(rescale.Arm());
    EXPECT_EQ(rescale.State(), UploadState::Requested);
    EXPECT_FALSE(rescale.Changed());
}

// Five resends, then the upload falls back to idle: whether the sonar
// echoes another gain or says nothing.
class GainRescaleRetries : public GainRescale, public ::testing::WithParamInterface<bool> {};

TEST_P(GainRescaleRetries, FiveResendsThenGiveUp)
{
    const bool answersWrongly = GetParam();
    startUpload(10);
    // startUpload sent the first copy. Attempts 1 to 5 each send one more, and the sixth sends
    // nothing and goes idle, which makes six messages in all.
    for (int attempt = 1; attempt <= 6; ++attempt) {
        if (answersWrongly)
            rescale.StoreAcknowledgement(11);
        // The argument says whether an answer was signalled: true goes with the wrong echo, false
        // with a wait that ran out.
        const bool sent = rescale.Upload(answersWrongly);
        EXPECT_EQ(sent, attempt <= 5) << attempt;
    }
    EXPECT_EQ(device.sent.size(), 6u);
    EXPECT_EQ(rescale.State(), UploadState::Idle);
    EXPECT_EQ(device.sent.back(), device.sent.front());
}

INSTANTIATE_TEST_SUITE_P(Answers, GainRescaleRetries, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "wrongEcho" : "silence"; });

TEST_F(GainRescale, SignalWithoutAnAnswerWaitsOn)
{
    startUpload(10);
    // A signal with no stored echo is neither an answer nor a time-out, so it uses up no retry and
    // sends nothing.
    EXPECT_FALSE(rescale.Upload(true));
    EXPECT_EQ(rescale.RetryCount(), 0u);
    EXPECT_EQ(rescale.State(), UploadState::Sending);
}

TEST_F(GainRescale, AnswerBeforeTheRequestIsNotTakenForIt)
{
    // A new object has gain 0 and can be armed without SetGainParameter, so this early echo would
    // match. The first Upload must still send the curve instead of completing on it.
    rescale.StoreAcknowledgement(0);   // echoes gain 0, but nothing was sent
    ASSERT_TRUE(rescale.Arm());
    EXPECT_TRUE(rescale.Upload(true));
    EXPECT_EQ(rescale.State(), UploadState::Sending);
}

TEST_F(GainRescale, RestartRearmsACompleteUpload)
{
    startUpload(7);
    rescale.StoreAcknowledgement(7);
    rescale.Upload(true);
    ASSERT_EQ(rescale.State(), UploadState::Complete);
    rescale.RestartUpload();
    EXPECT_EQ(rescale.State(), UploadState::Idle);
    // Unlike the reopening by a toggle, a restart lets Arm succeed with the gain unchanged.
    EXPECT_TRUE(rescale.Arm());
}

TEST_F(GainRescale, IdleAndCompleteStepsSendNothing)
{
    // An echo that matches the initial gain must not move an idle upload to complete.
    rescale.StoreAcknowledgement(0);
    EXPECT_FALSE(rescale.Upload(false));
    EXPECT_EQ(rescale.State(), UploadState::Idle);
    EXPECT_TRUE(device.sent.empty());
}

} // namespace
} // namespace lmr::test
