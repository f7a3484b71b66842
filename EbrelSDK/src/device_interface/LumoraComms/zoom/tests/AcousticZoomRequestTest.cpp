/*
 * Checks the byte layout of the request and message records, the state of a new LmrAcousticZoom,
 * and which requests SetConfig stores. The layout tests compare whole wire arrays, so a moved
 * field or a wrong byte order shows at once. The SetConfig tests read the outcome back through
 * GetConfig, isChanged and pingView. A stored request leaves a change mark that Apply clears once
 * a host is set, so a test that watches a second SetConfig has to run Apply first.
 */
#include "zoom/AcousticZoomRequest.h"
#include "zoom/LmrAcousticZoom.h"
#include "zoom/ZoomMessage.h"
#include "FakeZoomHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lmr {
namespace {

TEST(AcousticZoomRecord, RequestLayoutIsLittleEndianWithZeroPadding)
{
    AcousticZoomRequest r;
    r.zoomOn = 1;
    r.force = 2;
    r.compared = 3;
    r.zoomFactor = 1.5;     // 0x3FF8000000000000
    r.rangeStart = 2.0;     // 0x4000000000000000
    r.rangeEnd = -1.0;      // 0xBFF0000000000000
    r.angleStart = 0.5;     // 0x3FE0000000000000
    r.angleEnd = 0.25;      // 0x3FD0000000000000
    // Three one-byte fields and five bytes of padding, then five doubles of eight bytes, low byte
    // first: 1.5 is 0x3FF8000000000000, so its F8 3F lands at offsets 14 and 15.
    const AcousticZoomRequest::Wire expected = {
        1, 2, 3, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0xF8, 0x3F,
        0, 0, 0, 0, 0, 0, 0x00, 0x40,
        0, 0, 0, 0, 0, 0, 0xF0, 0xBF,
        0, 0, 0, 0, 0, 0, 0xE0, 0x3F,
        0, 0, 0, 0, 0, 0, 0xD0, 0x3F,
    };
    EXPECT_EQ(r.encode(), expected);

    // Offset 5 lies in the padding. Decoding has to drop the 0xAA there, or it would come back in
    // the second encode.
    AcousticZoomRequest::Wire withPadding = expected;
    withPadding[5] = 0xAA;
    const auto back = AcousticZoomRequest::decode(withPadding);
    EXPECT_FALSE(back.differsFrom(r));
    EXPECT_EQ(back.force, 2);
    EXPECT_EQ(back.encode(), expected);
}

TEST(AcousticZoomRecord, MessageLayoutByteByByte)
{
    ZoomMessage m;
    m.rowWord = 0x0305;
    m.firstSample = 0x1234;
    m.lastSample = 0xABCD;
    m.firstBeam = 0x0102;
    m.lastBeam = 0x00FF;
    m.decimationCode = 0x0103;
    m.centreRange64 = -2;
    m.centreAngle64 = 0x0140;
    m.zoomFactor1638 = 2457;
    // The words follow an eight-byte head, low byte first. Two zero bytes at offsets 20 and 21
    // separate the decimation code from the signed centre range, where -2 is FE FF; 2457 is
    // 0x0999.
    const ZoomMessage::Wire expected = {
        0xC9, 0, 0, 0, 0, 0, 0, 1,
        0x05, 0x03, 0x34, 0x12, 0xCD, 0xAB, 0x02, 0x01, 0xFF, 0x00, 0x03, 0x01,
        0, 0, 0xFE, 0xFF, 0x40, 0x01, 0x99, 0x09,
    };
    EXPECT_EQ(m.encode(), expected);
    EXPECT_EQ(ZoomMessage::decode(expected), m);
}

TEST(AcousticZoomRecord, ConstructionStateMatchesTheIdleSonar)
{
    LmrAcousticZoom zoom;
    const auto r = zoom.GetConfig();
    EXPECT_EQ(r.zoomOn, 0);
    EXPECT_EQ(r.zoomFactor, 1.5);
    EXPECT_EQ(r.rangeStart, 0.0);
    EXPECT_EQ(r.angleEnd, 0.0);
    EXPECT_FALSE(zoom.isChanged());
    const auto m = zoom.message(0);
    EXPECT_EQ(m.rowWord, 0);
    EXPECT_EQ(m.firstSample, 0);
    EXPECT_EQ(m.lastSample, 33);
    EXPECT_EQ(m.firstBeam, 0);
    EXPECT_EQ(m.lastBeam, 255);
    EXPECT_EQ(m.decimationCode, 0);
    // The idle message is not computed from the idle request: a zoom factor of 1.5 would give 1.5
    // * 1638 = 2457 here.
    EXPECT_EQ(m.zoomFactor1638, 1);
}

TEST(AcousticZoomSetConfig, AnglesAreClampedToSixtyDegrees)
{
    LmrAcousticZoom zoom;
    AcousticZoomRequest r;
    r.angleStart = -80;
    r.angleEnd = 75;
    zoom.SetConfig(r);
    EXPECT_EQ(zoom.GetConfig().angleStart, -60.0);
    EXPECT_EQ(zoom.GetConfig().angleEnd, 60.0);

    // Inside the limits nothing moves, and a missing angle takes its limit.
    r.angleStart = -59.5;
    r.angleEnd = NAN;
    zoom.SetConfig(r);
    EXPECT_EQ(zoom.GetConfig().angleStart, -59.5);
    EXPECT_EQ(zoom.GetConfig().angleEnd, 60.0);
    // No Apply has run, so the ping view takes its angle straight from the stored request.
    EXPECT_EQ(zoom.pingView().startAngle, -59.5);
}

TEST(AcousticZoomSetConfig, OnlyChangesOrForceAreStored)
{
    // The start angle sits exactly on the limit, so a request for -90 is clamped to the stored -60
    // and counts as no change.
    AcousticZoomRequest base;
    base.zoomOn = 1;
    base.rangeStart = 1;
    base.rangeEnd = 10;
    base.angleStart = -60;
    base.angleEnd = 10;

    struct Case {
        const char* what;
        void (*edit)(AcousticZoomRequest&);
        bool stored;
    };
    const Case cases[] = {
        { "same again", [](AcousticZoomRequest&) {}, false },
        { "force byte", [](AcousticZoomRequest& r) { r.force = 1; }, true },
        { "zoom on", [](AcousticZoomRequest& r) { r.zoomOn = 0; }, true },
        { "compared byte", [](AcousticZoomRequest& r) { r.compared = 7; }, true },
        { "zoom factor", [](AcousticZoomRequest& r) { r.zoomFactor = 2; }, true },
        { "range start", [](AcousticZoomRequest& r) { r.rangeStart = 2; }, true },
        { "range end", [](AcousticZoomRequest& r) { r.rangeEnd = 11; }, true },
        { "angle start", [](AcousticZoomRequest& r) { r.angleStart = -11; }, true },
        { "angle start beyond the stored limit", [](AcousticZoomRequest& r) { r.angleStart = -90; }, false },
        { "angle end", [](AcousticZoomRequest& r) { r.angleEnd = 11; }, true },
    };
    // Each case gets its own host and zoom; otherwise an edit stored by one case would become the
    // baseline of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FakeZoomHost host;
        LmrAcousticZoom zoom;
        zoom.setHost(&host);
        ASSERT_TRUE(zoom.SetConfig(base));
        // Clears the mark left by the base request, so that isChanged below speaks for the edited
        // request alone.
        zoom.Apply(1500, false, 4000);
        ASSERT_FALSE(zoom.isChanged());
        AcousticZoomRequest next = base;
        c.edit(next);
        EXPECT_EQ(zoom.SetConfig(next), c.stored);
        EXPECT_EQ(zoom.isChanged(), c.stored);
    }
}

TEST(AcousticZoomSetConfig, SettingTheSameRequestTwiceMarksOneChange)
{
    testing::FakeZoomHost host;
    LmrAcousticZoom zoom;
    zoom.setHost(&host);
    AcousticZoomRequest r;
    r.zoomOn = 1;
    r.rangeEnd = 5;
    EXPECT_TRUE(zoom.SetConfig(r));
    zoom.Apply(1500, false, 4000);
    EXPECT_FALSE(zoom.SetConfig(r));
    EXPECT_FALSE(zoom.isChanged());
    // Sets the mark without any new request.
    zoom.MarkChanged();
    EXPECT_TRUE(zoom.isChanged());
}

} // namespace
} // namespace lmr
