// The USBL processor on the simulator's recordings, the least-squares
// solvers and the attitude processor's sample handling.
#include "NavRawHubSim.h"

#include "core/AttitudeProcessor.h"
#include "core/NavLibrary.h"
#include "framework/ConMsg.h"
#include "solvers/NavFiltLsqProcessor.h"
#include "solvers/NavLsqProcessor.h"
#include "usbl/Rotations.h"
#include "usbl/UsblProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zephalnav;

namespace {

// One recording with the two header values the tests need. The reference is a sample index, kept
// as a double because processPing takes it beside the sample rate.
struct Ping {
    std::vector<uint8_t> block;
    uint32_t samples;
    double reference;
};

Ping simulatedPing(navrawsim::BeaconPosition beacon)
{
    navrawsim::SimOptions options;
    options.beacon = beacon;
    navrawsim::NavRawHubSim sim(options);
    Ping p;
    p.block = sim.recording(1);
    // Layout of the recording as used here: reference index at byte 99, samples per channel at
    // 103, and from byte 113 the 16-bit samples, one whole channel after another.
    p.samples = readU32(&p.block[103]);
    p.reference = readU32(&p.block[99]);
    return p;
}

// Copies a recording into the processor, turning channel-after-channel storage into rows of one
// sample for all four channels. Channels listed as silent are written as zeros, not skipped, so a
// processor used before keeps nothing of an earlier ping.
void load(UsblProcessor& usbl, const Ping& p, const std::vector<int>& silent = {})
{
    usbl.setSampleCount(p.samples);
    for (int ch = 0; ch < 4; ++ch) {
        const bool quiet = std::find(silent.begin(), silent.end(), ch) != silent.end();
        // Channel ch starts at byte 113 + 2 * ch * samples. Dividing by 32768 brings the 16-bit
        // range to -1 up to just below 1.
        for (uint32_t i = 0; i < p.samples; ++i)
            usbl.samples()[i][ch] = quiet ? 0.0 : readI16(&p.block[113 + 2 * (ch * p.samples + i)]) / 32768.0;
    }
}

// The settings shared by the tests: a 50 ms pulse sweeping down from 28 to 20 kHz, sound at 1475
// m/s and two-way timing. The sample rate is not set here but passed with each ping.
void configure(UsblProcessor& u)
{
    u.setBinaryCorrelation(true);
    u.setPulseLength(0.05);
    u.setStartFreq(28000);
    u.setEndFreq(20000);
    u.setVos(1475);
    u.setTwoWay(true);
}

} // namespace

TEST(Usbl, TheFixOfASimulatedBeaconLiesOnItsPosition)
{
    const Ping p = simulatedPing({-25, 60, 30});
    // The detector correlates the sign of the filtered signal with the sign
    // replica, or with the windowed replica when binary correlation is off;
    // both find the arrival, whatever the recording's level.
    struct Mode { bool binary; bool windowing; };
    const Mode modes[] = {{true, true}, {false, true}, {false, false}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(testing::Message() << "binary " << mode.binary << ", windowing " << mode.windowing);
        // A new processor for each mode, so that no replica or result of the previous mode can
        // help this one.
        UsblProcessor u;
        configure(u);
        u.setBinaryCorrelation(mode.binary);
        u.setWindowing(mode.windowing);
        load(u, p);
        TUSBLFixRec fix;
        ASSERT_TRUE(u.processPing(fix, 42.0, 100000, p.samples, p.reference));
        EXPECT_EQ(fix.valid, 1);
        // The caller's value is handed through to the fix unchanged.
        EXPECT_EQ(fix.callerValue, 42.0);
        EXPECT_EQ(fix.detecting, 4);
        // For this beacon the range is sqrt(625 + 3600 + 900) = 71.6 m, and the tolerance 0.5 +
        // 0.72 = 1.22 m.
        const double range = std::sqrt(25.0 * 25 + 60 * 60 + 30 * 30);
        EXPECT_NEAR(fix.slantRange, range, 0.5 + 0.01 * range);
        // Stored order: the second (starboard), first (forward), third (up) component.
        EXPECT_NEAR(fix.attitudePosition[0], -25, 0.5);
        EXPECT_NEAR(fix.attitudePosition[1], 60, 0.5);
        // The beacon's third coordinate is 30, but the fix counts this component upwards, so it
        // comes back as -30.
        EXPECT_NEAR(fix.attitudePosition[2], -30, 0.5);
        EXPECT_GT(fix.directionQuality, 0.99);
    }
}

TEST(Usbl, ReplicasAreRebuiltOnlyForANewRate)
{
    const Ping p = simulatedPing({10, 10, 10});
    UsblProcessor u;
    configure(u);
    load(u, p);
    TUSBLFixRec fix;
    ASSERT_TRUE(u.processPing(fix, 0, 100000, p.samples, p.reference));
    // Taken after the first ping, which builds the replicas; a second ping at the same rate must
    // leave the count alone.
    const int rebuilds = u.rebuilds();
    ASSERT_TRUE(u.processPing(fix, 0, 100000, p.samples, p.reference));
    EXPECT_EQ(u.rebuilds(), rebuilds);
    // The replica spans the pulse: 0.05 s at 100000 samples per second is 5000 samples, and at
    // 96000 it is 4800.
    EXPECT_EQ(u.replicaLength(), 5000);
    EXPECT_EQ(u.filterLength(), 52);
    // The result is not checked, since only the rebuild matters here. The filter length follows
    // the rate as well, from 52 to 50.
    u.processPing(fix, 0, 96000, p.samples, p.reference);
    EXPECT_EQ(u.rebuilds(), rebuilds + 1);
    EXPECT_EQ(u.replicaLength(), 4800);
    EXPECT_EQ(u.filterLength(), 50);
}

TEST(Usbl, OneDetectingChannelFailsThePingAndTwoSuffice)
{
    const Ping p = simulatedPing({20, 30, 15});
    UsblProcessor u;
    configure(u);
    TUSBLFixRec fix;
    // Only channel 0 still hears the pulse. One arrival gives no time difference between elements,
    // so the ping fails and the fix is marked invalid.
    load(u, p, {1, 2, 3});
    EXPECT_FALSE(u.processPing(fix, 0, 100000, p.samples, p.reference));
    EXPECT_EQ(fix.valid, 0);
    // Loading again into the same processor restores channel 1; two detecting channels are the
    // fewest accepted.
    load(u, p, {2, 3});
    EXPECT_TRUE(u.processPing(fix, 0, 100000, p.samples, p.reference));
    EXPECT_EQ(fix.detecting, 2);
    EXPECT_EQ(fix.valid, 1);
}

TEST(Usbl, TwoWayAndOneWayRanges)
{
    const Ping p = simulatedPing({20, 30, 15});
    UsblProcessor u;
    configure(u);
    load(u, p);
    TUSBLFixRec twoWay, oneWay;
    ASSERT_TRUE(u.processPing(twoWay, 0, 100000, p.samples, p.reference));
    u.setTwoWay(false);
    ASSERT_TRUE(u.processPing(oneWay, 0, 100000, p.samples, p.reference));
    // Sample indexes become seconds through the 100000 Hz rate. Both fixes come from the same
    // samples, so the arrival of the first one serves for both checks.
    const double t = (p.reference - twoWay.earliest) / 100000.0;
    // Two-way time gets its fixed corrections before it is halved. With t = 0.1 s this gives
    // 0.10233 * 0.5 * 1475 = 75.47 m.
    EXPECT_NEAR(twoWay.slantRange, (t + 0.005 - 0.00267) * 0.5 * 1475, 1e-9);
    // One-way time is not halved and has a different correction: t = 0.1 s gives 0.0985 * 1475 =
    // 145.29 m.
    EXPECT_NEAR(oneWay.slantRange, (t - 0.0015) * 1475, 1e-9);
}

TEST(Usbl, AnArrivalNearTheEndOfTheBlockIsMeasuredInsideTheBuffers)
{
    Ping p = simulatedPing({20, 30, 15});
    const uint32_t s = p.samples;
    UsblProcessor u;
    configure(u);
    load(u, p);
    TUSBLFixRec fix;
    // This first pass only finds where the pulse arrives in the untouched recording; the shift
    // below is computed from it.
    ASSERT_TRUE(u.processPing(fix, 0, 100000, p.samples, p.reference));
    // Delay the recording so that the pulse arrives 2500 samples before the
    // block ends: half the 5000-sample pulse is cut off, enough to detect,
    // and every replica window after the arrival runs past the block's end.
    const int32_t target = static_cast<int32_t>(s) - 2500;
    const uint32_t delay = static_cast<uint32_t>(target - fix.earliest);
    // The delay is unsigned, so a target before the arrival would turn into a huge shift. The test
    // stops here before using it.
    ASSERT_GT(target, fix.earliest);
    // Zero filled, so the gap that opens before the delayed pulse reads as silence.
    std::vector<uint8_t> moved(p.block.size(), 0);
    std::copy(p.block.begin(), p.block.begin() + 113, moved.begin());
    for (int ch = 0; ch < 4; ++ch)
        for (uint32_t i = 0; i + delay < s; ++i) {
            // Two bytes per sample. The loop bound i + delay < s keeps each channel's tail from
            // spilling into the start of the next channel.
            const std::size_t from = 113 + 2 * (ch * s + i), to = 113 + 2 * (ch * s + i + delay);
            moved[to] = p.block[from];
            moved[to + 1] = p.block[from + 1];
        }
    p.block = moved;
    load(u, p);
    u.processPing(fix, 0, 100000, p.samples, p.reference);
    // Under AddressSanitizer: no read outside the buffers. The envelope is
    // found only in the part of the window around the arrival.
    ASSERT_GE(fix.detecting, 2);
    EXPECT_NEAR(fix.earliest, target, 3);
    ASSERT_GT(fix.strongestEnvelope, 0.0);
    // The strongest envelope must lie within ten samples of the arrival, although the search
    // window itself would run past the block.
    EXPECT_GE(fix.strongestIndex, fix.earliest - 10);
    EXPECT_LT(fix.strongestIndex, fix.earliest + 10);
}

TEST(Rotations, TheArrayRotationMapsTheBaselinesOntoTheAxes)
{
    const Eigen::Matrix3d r = arrayRotation();
    for (int k = 1; k <= 3; ++k) {
        // The element positions differ in length as well as direction; only the direction is
        // compared with the rotated axis.
        const Eigen::Vector3d e = UsblProcessor::elements()[k].normalized();
        const int axis = k == 1 ? 2 : k - 2;   // baseline 2 -> x, 3 -> y, 1 -> z
        EXPECT_NEAR((r * Eigen::Vector3d::Unit(axis) - e).norm(), 0, 1e-3) << k;   // positions given to 5 decimals
    }
    // Zero angles must leave a vector as it is.
    EXPECT_NEAR((attitudeRotation(0, 0, 0) - Eigen::Matrix3d::Identity()).norm(), 0, 1e-15);
}

TEST(NavLsq, SigmasHaveAFloorAndASolveConvergesOnTheTruth)
{
    NavLsqProcessor s;
    // Four observations, numbered 0 to 3, for the three unknowns x, y and z.
    s.setup(4, {plcoordX, plcoordY, plcoordZ});
    const Eigen::Vector3d origin = Eigen::Vector3d::Zero();
    // A sigma of 0.0001 is raised to the floor of 0.001. Without a floor, a tiny sigma would give
    // its observation an enormous weight.
    s.setStation("0", 0, 0.0001, origin, false, plcoordX);
    EXPECT_DOUBLE_EQ(s.station(0).sigma, 0.001);
    s.setStation("1", 1, 0.15, origin, false, plcoordY);
    s.setStation("2", 2, 0.15, origin, false, plcoordZ);
    s.setStation("3", 3, 0.3, origin, false, plrange);
    // Index 4 lies outside the four observations and sets the bad-index status. That status
    // doesn't block later work: the solve below ends with LsqOK.
    s.setStation("x", 4, 0.3, origin, false, plrange);
    EXPECT_EQ(s.status(), LsqBadPLIdx);
    const Eigen::Vector3d truth(3, 4, 12);
    s.setObservation(0, truth.x());
    s.setObservation(1, truth.y());
    s.setObservation(2, truth.z());
    // The range to (3, 4, 12) is 13, which agrees exactly with the three coordinates, so the
    // solution must land on the truth whatever the weights.
    s.setObservation(3, truth.norm());
    // A range is not linear in the position, so the solver iterates from a starting point; this
    // one is about 1.7 m off.
    s.setInitialPosition(2, 5, 11);
    ASSERT_TRUE(s.solve());
    EXPECT_EQ(s.status(), LsqOK);
    EXPECT_NEAR((s.result() - truth).norm(), 0, 1e-3);
    EXPECT_STREQ(lsqStatusName(LsqBadConverge), "BadConverge");
    EXPECT_STREQ(lsqStatusName(LsqBadSigmaInv), "BadSigmaInv");
}

TEST(NavLsq, AnUnknownObservationKindIsBadPLType)
{
    NavLsqProcessor s;
    s.setup(1, {plcoordX});
    // A velocity kind set on a solver that only has the unknown plcoordX: the solve must not end
    // with LsqOK.
    s.setStation("v", 0, 1, Eigen::Vector3d::Zero(), false, plVelX);
    s.setObservation(0, 1);
    s.solve();
    EXPECT_NE(s.status(), LsqOK);
}

TEST(NavFiltLsq, EpochsFarApartUseTheDefaultStepAndPositionRowsCarryMinusDt)
{
    NavFiltLsqProcessor f;
    f.setupForBeacon();
    for (int i = 0; i < 3; ++i)
        f.setObservation(i, 0, 0, 10.0 * (i + 1));
    // The range that fits the position (10, 20, 30): sqrt(1400), about 37.42.
    f.setObservation(3, 0, 0, std::sqrt(100.0 + 400 + 900));
    // Epoch times are day numbers. The first epoch has no predecessor to measure from, so the
    // default step of 0.99 s applies.
    ASSERT_TRUE(f.startEpoch(46000.0));
    EXPECT_DOUBLE_EQ(f.dt(), 0.99);
    ASSERT_TRUE(f.solve());
    EXPECT_NEAR(f.result()(0), 10, 0.5);
    EXPECT_NEAR(f.result()(2), 30, 0.5);
    EXPECT_DOUBLE_EQ(f.design()(4, 0), 1);
    // Row 4 is the first after the four observations, numbered 0 to 3. It holds 1 for x and -dt
    // for the fourth state, tying the two together over one step.
    EXPECT_DOUBLE_EQ(f.design()(4, 3), -0.99);
    ASSERT_TRUE(f.startEpoch(46000.0 + 0.5 / 86400));
    // Day numbers near 46000 lie about 0.6 microseconds apart, so the plain difference is not
    // exactly half a second. This check needs dt to be 0.5 to within a few units in the last
    // place.
    EXPECT_DOUBLE_EQ(f.dt(), 0.5);
    ASSERT_TRUE(f.startEpoch(46000.0 + 0.5 / 86400));    // out of order: the default step
    EXPECT_DOUBLE_EQ(f.dt(), 0.99);
    // The gap is 86399.5 s, far too long to carry the state over as one step.
    ASSERT_TRUE(f.startEpoch(46001.0));                   // a day later
    EXPECT_DOUBLE_EQ(f.dt(), 0.99);
}

namespace {
// Global because the callback is a plain function pointer without a context argument. Clear it
// before each group of checks, or earlier deliveries are counted too.
std::vector<int> g_attitudeKinds;
void recordKind(const uint8_t*, int32_t, int32_t kind) { g_attitudeKinds.push_back(kind); }

// Builds a 44-byte message: 15 bytes of header, whose first two hold the total length, then 29 of
// payload. The gyro value sits at 15 + 5 + 14 = byte 34, and everything not set stays zero.
std::vector<uint8_t> attitudeMessage(int16_t gyro7)
{
    std::vector<uint8_t> m(15 + 29, 0);
    writeU16(m.data(), static_cast<uint16_t>(m.size()));
    m[10] = 75;
    m[11] = 255;
    m[12] = 81;
    m[13] = 0x80;
    m[15] = 1;
    writeU16(&m[15 + 5 + 2 * 7], static_cast<uint16_t>(gyro7));
    return m;
}
} // namespace

TEST(Attitude, AGyroBeyond999IsDroppedAndTheNextSampleRequested)
{
    g_attitudeKinds.clear();
    NavLibrary lib;
    lib.setCallback(&recordKind);
    // One above the limit of 999. The whole sample is dropped, but the next one must still be
    // requested or the flow of samples would stop.
    auto bad = attitudeMessage(1000);
    lib.attitude().onAttitudeData(ConMsg{bad.data(), bad.size()});
    EXPECT_EQ(g_attitudeKinds, (std::vector<int>{5}));   // a data request, no attitude
    g_attitudeKinds.clear();
    auto good = attitudeMessage(12);
    lib.attitude().onAttitudeData(ConMsg{good.data(), good.size()});
    // The attitude is delivered first, then the request for the next sample.
    EXPECT_EQ(g_attitudeKinds, (std::vector<int>{1, 5}));
    // After a ping the next three samples carry the held gyros.
    lib.attitude().holdGyros();
    for (int i = 0; i < 3; ++i) {
        // The count is still above zero before each of the three samples and reaches zero after
        // the third, so it goes down once per sample.
        EXPECT_GT(lib.attitude().holdCount(), 0);
        lib.attitude().onAttitudeData(ConMsg{good.data(), good.size()});
    }
    EXPECT_EQ(lib.attitude().holdCount(), 0);
    // A short sample is not read.
    lib.attitude().onAttitudeData(ConMsg{good.data(), 30});
}

TEST(Attitude, CalibrationGainsFromTheConfiguration)
{
    NavLibrary lib;
    std::vector<uint8_t> config(SensorConfigSize, 0);
    // The calibration table starts at byte 62. Minima are 16-bit values at 2 * channel, and each
    // maximum lies 24 bytes after its minimum.
    uint8_t* table = config.data() + 62;
    writeU16(table + 0, static_cast<uint16_t>(-100));   // channel 0 minimum
    writeU16(table + 24, 300);                            // channel 0 maximum
    writeU16(table + 2, 50);                              // channel 1: min = max
    writeU16(table + 26, 50);
    lib.attitude().setSensorConfig(config.data(), config.size());
    // The centre is the middle of the range: (-100 + 300) / 2 = 100.
    EXPECT_DOUBLE_EQ(lib.attitude().centre(0), 100);
    // The gain maps the range onto -1 to 1: 2 / (300 + 100) = 0.005, and (300 - 100) * 0.005 = 1.
    EXPECT_DOUBLE_EQ(lib.attitude().gain(0), 2.0 / 400);
    // With equal minimum and maximum the formula would divide by zero, so the gain is 1 instead.
    EXPECT_DOUBLE_EQ(lib.attitude().gain(1), 1.0);
    EXPECT_FALSE(lib.attitude().state().gyroMode);
}
