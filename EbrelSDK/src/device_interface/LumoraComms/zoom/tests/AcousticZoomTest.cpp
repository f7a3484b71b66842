/*
 * Drives LmrAcousticZoom against a fake sonar, from SetConfig through Apply to the messages it
 * returns. Apply works out the messages and sendAll hands them to the host, so most tests look at
 * the returned list and never send. Messages are remembered per row, and a later Apply returns
 * only what has to be sent again. The order of Apply calls within a test therefore matters: each
 * result depends on the calls before it.
 */
#include "zoom/LmrAcousticZoom.h"

#include "FakeZoomHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lmr {
namespace {

using testing::evenAngles;
using testing::FakeZoomHost;

constexpr double SpeedOfSound = 1500.0;

std::vector<ZoomMessage> decodeAll(const ZoomMessages& wires)
{
    std::vector<ZoomMessage> out;
    for (const auto& w : wires) {
        EXPECT_EQ(w[0], ZoomMessage::Type);
        out.push_back(ZoomMessage::decode(w));
    }
    return out;
}

// The expected values read as row * 2, plus 1 when the zoom is on: 1 is row 0 on, 6 is row 3 off,
// 7 is row 3 on.
std::vector<uint16_t> rowWords(const ZoomMessages& wires)
{
    std::vector<uint16_t> out;
    for (const auto& m : decodeAll(wires))
        out.push_back(m.rowWord);
    return out;
}

class AcousticZoom : public ::testing::Test {
protected:
    AcousticZoom()
    {
        // All four rows get the same fan, so a test may switch the sector mode without filling
        // tables first.
        for (auto& table : host.angles)
            table = evenAngles(256, -60, 60);
        zoom.setHost(&host);
    }

    // A request that zooms on `metres` from the transducer over the whole fan.
    static AcousticZoomRequest window(double startMetres, double endMetres)
    {
        AcousticZoomRequest r;
        r.zoomOn = 1;
        r.rangeStart = startMetres;
        r.rangeEnd = endMetres;
        r.angleStart = -60;
        r.angleEnd = 60;
        return r;
    }

    // The range whose sample is exactly `samples` at the host's rate.
    double rangeOfSamples(double samples) const { return samples * (SpeedOfSound * 0.5 / host.sampleRate); }

    // Declared before the zoom, so it is destroyed after it: the zoom is given this host's
    // address.
    FakeZoomHost host;
    LmrAcousticZoom zoom;
};

TEST_F(AcousticZoom, TenMetreWindowGivesSamplesUpTo1206AndNoDecimation)
{
    zoom.SetConfig(window(0, 10));
    auto sent = decodeAll(zoom.Apply(SpeedOfSound, false, 4000));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rowWord, 1);
    EXPECT_EQ(sent[0].firstSample, 0);
    EXPECT_EQ(sent[0].lastSample, 1206);
    EXPECT_EQ(sent[0].firstBeam, 0);
    EXPECT_EQ(sent[0].lastBeam, 255);
    EXPECT_EQ(sent[0].decimationCode, 0);

    // The request stays the same, so the mark asks for the message again. A span of 1206 gives G =
    // 2 and code 0; the flag adds 0x100, which is 256.
    zoom.MarkChanged();
    sent = decodeAll(zoom.Apply(SpeedOfSound, true, 4000));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].decimationCode, 256);
}

TEST_F(AcousticZoom, SixThousandSampleWindowDecimatesByEight)
{
    // The span of 6000 samples gives G = 12. The largest power of two not above 11 is 8, hence
    // code 3. The 8000 range lines lie beyond sample 7000 and cut nothing.
    zoom.SetConfig(window(rangeOfSamples(1000), rangeOfSamples(7000)));
    const auto sent = decodeAll(zoom.Apply(SpeedOfSound, false, 8000));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].firstSample, 1000);
    EXPECT_EQ(sent[0].lastSample, 7000);
    EXPECT_EQ(sent[0].decimationCode, 3);
}

TEST_F(AcousticZoom, RangeLinesCutTheWindowAndGiveItBack)
{
    zoom.SetConfig(window(0, 10));
    ASSERT_EQ(zoom.Apply(SpeedOfSound, false, 4000).size(), 1u);

    struct Step {
        uint16_t rangeLines;
        bool flag;
        std::vector<uint16_t> rowWords;
        uint16_t lastSample;
    };
    // The steps share one zoom and build on each other, so their order is part of the test. The
    // range lines cap the last sample: 500 lines turn 1206 into 500, and 0 lines leave no window,
    // which sends row word 0 once.
    const Step steps[] = {
        { 4000, false, {}, 1206 },    // nothing changed: nothing sent
        { 0, false, { 0 }, 0 },       // cut to nothing: zoom off
        { 0, false, {}, 0 },          // still nothing: not repeated
        { 500, false, { 1 }, 500 },   // partly back
        { 4000, false, { 1 }, 1206 }, // the whole window again
        { 4000, true, { 1 }, 1206 },  // the decimation flag alone changed
        { 4000, true, {}, 1206 },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << "range lines " << s.rangeLines << " flag " << s.flag);
        const auto sent = zoom.Apply(SpeedOfSound, s.flag, s.rangeLines);
        EXPECT_EQ(rowWords(sent), s.rowWords);
        // The stored message is checked even when nothing was sent, so a cut has to be remembered
        // as well as reported.
        EXPECT_EQ(zoom.message(0).lastSample, s.lastSample);
        EXPECT_EQ((zoom.message(0).decimationCode & ZoomMessage::DecimationFlag) != 0, s.flag);
    }
}

TEST_F(AcousticZoom, NarrowSpanSelectsBeamsAndARowWithoutAnglesKeepsTheWholeFan)
{
    AcousticZoomRequest r = window(0, 10);
    r.angleStart = -30;
    r.angleEnd = 30;
    zoom.SetConfig(r);
    auto sent = decodeAll(zoom.Apply(SpeedOfSound, false, 4000));
    ASSERT_EQ(sent.size(), 1u);
    // Beam i at -60 + 120 i / 255 degrees.
    EXPECT_EQ(sent[0].firstBeam, 63);    // beam 64 is the first above -30
    EXPECT_EQ(sent[0].lastBeam, 192);    // beam 191 is the last below +30
    EXPECT_EQ(sent[0].centreAngle64, 0);

    // This host's angle tables are empty. The beams then stay at the initial 0 to 255, while the
    // samples are still computed from the range.
    FakeZoomHost blind;
    LmrAcousticZoom other;
    other.setHost(&blind);
    other.SetConfig(r);
    sent = decodeAll(other.Apply(SpeedOfSound, false, 4000));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].firstBeam, 0);
    EXPECT_EQ(sent[0].lastBeam, 255);
    EXPECT_EQ(sent[0].lastSample, 1206);
}

TEST_F(AcousticZoom, IdleZoomSendsNothingAndAChangeWaitsForTheHost)
{
    EXPECT_TRUE(zoom.Apply(SpeedOfSound, false, 4000).empty());

    LmrAcousticZoom unhosted;
    unhosted.SetConfig(window(0, 10));
    // Without a host, Apply returns nothing and must leave the change mark set, or the request
    // would be lost before setHost.
    EXPECT_TRUE(unhosted.Apply(SpeedOfSound, false, 4000).empty());
    EXPECT_TRUE(unhosted.isChanged());
    unhosted.setHost(&host);
    const auto sent = unhosted.Apply(SpeedOfSound, false, 4000);
    ASSERT_EQ(sent.size(), 1u);
    unhosted.sendAll(sent);
    ASSERT_EQ(host.sent.size(), 1u);
    // The four-iterator form also compares the lengths, so a cut or padded message fails.
    EXPECT_TRUE(std::equal(sent[0].begin(), sent[0].end(), host.sent[0].begin(), host.sent[0].end()));
    EXPECT_FALSE(unhosted.isChanged());
}

TEST_F(AcousticZoom, PingViewFollowsTheStoredRequest)
{
    // No Apply is run: the view reflects the request as stored, with -70 already clamped to -60.
    AcousticZoomRequest r = window(0, 10);
    r.angleStart = -70;
    r.angleEnd = 20;
    zoom.SetConfig(r);
    const auto view = zoom.pingView();
    EXPECT_EQ(view.on, 1);
    EXPECT_EQ(view.startAngle, -60.0);
    EXPECT_EQ(view.endAngle, 20.0);
}

TEST_F(AcousticZoom, TwoSectorPathsSendPerRowAsTheSectorChoiceSays)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> before;   // choices of earlier configurations, request unchanged since
        uint8_t choice;
        std::vector<uint16_t> rowWords;
        bool twoSectorState;
    };
    // Choice 0 uses rows 1 and 3, choices 1, 2 and 3 use row 1, 2 or 3 alone, and 4 uses none.
    // Where a case sends switch-off messages, they come before the switch-on ones: going from both
    // to the middle gives 2, 6, 5. A row already on with the same message is not repeated, so
    // going from both to the first sends only 6.
    const Case cases[] = {
        { "both", {}, 0, { 3, 7 }, true },
        { "first", {}, 1, { 3 }, false },
        { "middle", {}, 2, { 5 }, false },
        { "second", {}, 3, { 7 }, false },
        { "none", {}, 4, {}, false },
        { "both again", { 0 }, 0, {}, true },
        { "first after both: the second sector is switched off", { 0 }, 1, { 6 }, false },
        { "middle after both: both sectors off, the middle on", { 0 }, 2, { 2, 6, 5 }, false },
        { "second after both: the first sector off", { 0 }, 3, { 2 }, false },
        { "both after middle: the middle off first", { 2 }, 0, { 4, 3, 7 }, true },
        { "none after both keeps the state", { 0 }, 4, {}, true },
        { "second after first: no sector was on twice", { 1 }, 3, { 7 }, false },
        { "first after second after both", { 0, 3 }, 1, { 3 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeZoomHost h;
        for (auto& table : h.angles)
            table = evenAngles(256, -60, 60);
        h.twoSector = true;
        LmrAcousticZoom z;
        z.setHost(&h);
        z.SetConfig(window(0, 10));
        // Replays the earlier choices and discards their messages; only the last Apply is judged.
        for (uint8_t before : c.before) {
            h.choice = before;
            z.Apply(SpeedOfSound, false, 4000);
        }
        h.choice = c.choice;
        const auto sent = z.Apply(SpeedOfSound, false, 4000);
        EXPECT_EQ(rowWords(sent), c.rowWords);
        EXPECT_EQ(z.twoSectorState(), c.twoSectorState);
        // The mark is cleared even when the choice selects no row and nothing is sent.
        EXPECT_FALSE(z.isChanged());
    }
}

TEST_F(AcousticZoom, EachSectorKeepsItsOwnBeamsWhenTheRangeLinesCut)
{
    host.twoSector = true;
    host.choice = 0;
    // The two rows differ in both angles and beam count, so a beam interval taken from the wrong
    // row would show.
    host.angles[1] = evenAngles(256, -60, 0);
    host.angles[3] = evenAngles(128, 0, 60);
    AcousticZoomRequest r = window(0, 10);
    r.angleStart = -30;
    r.angleEnd = 30;
    zoom.SetConfig(r);
    auto sent = decodeAll(zoom.Apply(SpeedOfSound, false, 4000));
    ASSERT_EQ(sent.size(), 2u);
    const ZoomMessage firstSector = sent[0];
    const ZoomMessage secondSector = sent[1];
    EXPECT_EQ(firstSector.rowWord, 3);
    EXPECT_EQ(firstSector.firstBeam, 127);   // beam 128 is the first above -30
    EXPECT_EQ(firstSector.lastBeam, 255);
    EXPECT_EQ(secondSector.rowWord, 7);
    EXPECT_EQ(secondSector.firstBeam, 0);
    EXPECT_EQ(secondSector.lastBeam, 64);    // beam 63 is the last below +30

    // 600 range lines cut the window below sample 1206, so both rows are sent again, each with its
    // own beams.
    sent = decodeAll(zoom.Apply(SpeedOfSound, false, 600));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rowWord, 3);
    EXPECT_EQ(sent[0].firstBeam, firstSector.firstBeam);
    EXPECT_EQ(sent[0].lastSample, 600);
    EXPECT_EQ(sent[1].rowWord, 7);
    EXPECT_EQ(sent[1].lastBeam, secondSector.lastBeam);
    EXPECT_EQ(sent[1].lastSample, 600);
}

TEST(AcousticZoomThreads, AChangeDuringApplyIsNotLost)
{
    FakeZoomHost host;
    host.angles[0] = evenAngles(256, -60, 60);
    LmrAcousticZoom zoom;
    zoom.setHost(&host);

    std::atomic<bool> setterDone{false};
    AcousticZoomRequest last;
    std::thread setter([&] {
        for (int i = 1; i <= 2000; ++i) {
            AcousticZoomRequest r;
            r.zoomOn = 1;
            r.rangeEnd = i * 0.01;
            zoom.SetConfig(r);
            last = r;
        }
        setterDone = true;
    });
    // Apply runs while the setter stores requests, so a request can arrive in the middle of a
    // computation. Its change mark must survive that Apply.
    while (!setterDone) {
        const auto sent = zoom.Apply(SpeedOfSound, false, 60000);
        zoom.sendAll(sent);
    }
    // The join also orders the setter's writes to `last` before the read below.
    setter.join();
    // Picks up a request that came during or after the last pass of the loop. If that pass already
    // sent it, this returns nothing and the host's last record is still the right one.
    zoom.sendAll(zoom.Apply(SpeedOfSound, false, 60000));

    // The last range is 2000 * 0.01 = 20 m, sample 2411, well below the 60000 range lines, so no
    // cut hides a stale value.
    const uint16_t expected = host.rangeToSample(SpeedOfSound, last.rangeEnd);
    EXPECT_EQ(zoom.message(0).lastSample, expected);
    ASSERT_FALSE(host.sent.empty());
    ZoomMessage::Wire lastSent{};
    std::copy(host.sent.back().begin(), host.sent.back().end(), lastSent.begin());
    EXPECT_EQ(ZoomMessage::decode(lastSent).lastSample, expected);
}

} // namespace
} // namespace lmr
