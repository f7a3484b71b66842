// What a new model of each imaging-sonar type starts with, read from the
// bytes of the configuration record it sends.

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace gui;
using devicestest::ScopedRunMode;

namespace {

// The bytes are copied out with memcpy because a field may sit at an offset that is not aligned
// for T. T must have the width of the stored field, and nothing here checks that offset plus
// sizeof T stays inside the record.
template <typename T>
T at(const console::LumoraConfig& c, std::size_t offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const char*>(&c) + offset, sizeof v);
    return v;
}

// Types 12 and 13 have no catalogue entry; their record is made here.
std::shared_ptr<DeviceLumora> model(int type)
{
    // A lookup that finds nothing shows up as a record with a different id, so the id comparison
    // below is the test for a missing entry.
    DeviceType record = DeviceCatalogue().findType(type);
    if (record.id() != type)
        record = DeviceType(type, QString(), QString(), QString(), 0, 1, 1);
    // The model is new on each call, so nothing set on one model carries over to the next check.
    return std::make_shared<DeviceLumora>(record);
}

// The rows below are filled by position, so a field added or moved here shifts the meaning of the
// numbers after it. The row for type 14, for instance, reads gain 70, chirp 2, noise reduction 0,
// improved range resolution 1, then two zeros, automatic range 80 and angles 60 to -60.
struct TypeDefaults {
    int type;
    uint16_t gain;
    int32_t chirp;
    uint8_t noiseReduction, improvedRangeRes;
    int32_t sosUsed, pingRunMode;
    double autoRange, startAngle, endAngle;
    int32_t beamformer;
};

// Outside every run mode that changes defaults.
const TypeDefaults kDefaults[] = {
    {11, 70, 0, 0, 0, 0, 0, 40, 60, -60, 0},  {12, 70, 2, 0, 0, 1, 0, 40, 45, -45, 0},
    {13, 70, 0, 0, 0, 0, 0, 40, 60, -60, 0},  {14, 70, 2, 0, 1, 0, 0, 80, 60, -60, 0},
    {15, 70, 2, 1, 0, 1, 1, 40, 45, -45, 0},  {16, 70, 2, 0, 1, 0, 0, 40, 60, -60, 0},
    {17, 70, 0, 0, 0, 1, 0, 40, 65, -65, 0},  {18, 70, 0, 0, 0, 1, 0, 40, 65, -65, 0},
    {41, 70, 2, 0, 1, 0, 0, 40, 60, -60, 0},  {47, 70, 2, 0, 0, 0, 0, 40, 60, -60, 0},
    {50, 70, 2, 0, 0, 0, 0, 40, 65, -65, 0},  {56, 50, 2, 0, 0, 1, 1, 40, 45, -45, 0},
    {60, 70, 2, 0, 1, 0, 0, 40, 60, -60, 0},  {64, 70, 2, 0, 1, 0, 0, 40, 60, -60, 0},
    {65, 50, 2, 0, 0, 1, 0, 30, 45, -45, 1},
};

} // namespace

// The record is checked by offset rather than by member name, so a field that moves in the
// structure fails here even when its value is still right.
TEST(LumoraModelDefaults, RecordBytesPerType)
{
    // The modes are switched off before the first model is made, because the mode in force decides
    // some of the defaults: diver mode, for one, changes the speed of sound.
    ScopedRunMode surface(app::RunMode::surface, false);
    ScopedRunMode diver(app::RunMode::diver, false);
    ScopedRunMode untethered(app::RunMode::untethered, false);
    for (const TypeDefaults& d : kDefaults) {
        SCOPED_TRACE(d.type);
        // The record is copied into c because the model is a temporary that is gone at the end of
        // this statement.
        alignas(8) const console::LumoraConfig c = model(d.type)->lumoraConfig();
        // What every type shares.
        EXPECT_EQ(at<float>(c, 0), 1500.0f);
        EXPECT_EQ(at<double>(c, 8), 20.0);
        EXPECT_EQ(at<uint16_t>(c, 16), 2000);
        EXPECT_EQ(at<uint32_t>(c, 24), 20u);
        EXPECT_EQ(at<uint8_t>(c, 32), 6);
        EXPECT_EQ(at<uint8_t>(c, 33), 29);
        EXPECT_EQ(at<uint16_t>(c, 34), 1);
        EXPECT_EQ(at<uint32_t>(c, 36), 2048u);
        EXPECT_EQ(at<uint8_t>(c, 48), 1);     // chirp mode changed
        EXPECT_EQ(at<uint8_t>(c, 51), 1);     // out-of-water override
        EXPECT_EQ(at<int32_t>(c, 80), 0);     // frequency mode
        EXPECT_EQ(at<uint8_t>(c, 84), 1);     // frequency configuration changed
        EXPECT_EQ(at<int32_t>(c, 88), 0);     // ping sector
        EXPECT_EQ(at<uint8_t>(c, 104), 0);    // zoom off
        EXPECT_EQ(at<double>(c, 112), 1.5);   // zoom magnitude
        EXPECT_EQ(at<double>(c, 168), 15.0);  // gain set 0 start
        // The gain sets start at byte 168 and take 32 bytes each, and 24 is the fourth double
        // within a set. Set 6 is therefore read at 168 + 192 + 24 = 384, and set 7 on the next
        // line at 416.
        EXPECT_EQ(at<double>(c, 168 + 6 * 32 + 24), 89.0);
        EXPECT_EQ(at<double>(c, 168 + 7 * 32 + 24), 83.0);
        EXPECT_EQ(at<uint32_t>(c, 500), 1u);  // serial mode
        EXPECT_EQ(at<uint32_t>(c, 504), 115200u);
        // 7 is binary 111, so the three lowest bits are set.
        EXPECT_EQ(at<uint8_t>(c, 532), 7);    // heads bitmask
        EXPECT_EQ(at<uint8_t>(c, 534), 1);
        EXPECT_EQ(at<uint16_t>(c, 546), 5);
        EXPECT_EQ(at<uint32_t>(c, 556), 8u);
        EXPECT_EQ(at<uint32_t>(c, 560), 5u);
        EXPECT_EQ(at<uint32_t>(c, 572), 0u);
        // What differs by type.
        EXPECT_EQ(at<uint16_t>(c, 18), d.gain);
        EXPECT_EQ(at<int32_t>(c, 44), d.chirp);
        EXPECT_EQ(at<uint8_t>(c, 54), d.noiseReduction);
        EXPECT_EQ(at<uint8_t>(c, 55), d.improvedRangeRes);
        EXPECT_EQ(at<int32_t>(c, 60), d.sosUsed);
        EXPECT_EQ(at<int32_t>(c, 68), d.pingRunMode);
        EXPECT_EQ(at<double>(c, 96), d.autoRange);
        EXPECT_EQ(at<double>(c, 152), d.startAngle);
        EXPECT_EQ(at<double>(c, 160), d.endAngle);
        EXPECT_EQ(at<int32_t>(c, 540), d.beamformer);
    }
}

// These values are read through the model's own accessors, not from the record's bytes, so they
// are checked apart from the table.
TEST(LumoraModelDefaults, ModelMembersByType)
{
    ScopedRunMode surface(app::RunMode::surface, false);
    EXPECT_EQ(model(64)->renderer(), "Combined Frequency");
    EXPECT_EQ(model(41)->renderer(), "Default");
    EXPECT_TRUE(model(11)->gainAssist());
    EXPECT_FALSE(model(41)->gainAssist());
    EXPECT_EQ(model(56)->serialConfig().port, 1);
    EXPECT_EQ(model(65)->serialConfig().port, 1);
    EXPECT_EQ(model(15)->serialConfig().port, 0);
    EXPECT_TRUE(model(15)->autoPingRunMode());
    EXPECT_FALSE(model(41)->autoPingRunMode());
    EXPECT_EQ(model(41)->sosMode(), SosSonarSensor);
    EXPECT_EQ(model(15)->sosMode(), SosFixed);
    // Types 14 and 41 start with this set and 60 does not. The next test shows that diver mode
    // turns it off for type 14.
    EXPECT_TRUE(model(14)->ahrsDisabled());
    EXPECT_TRUE(model(41)->ahrsDisabled());
    EXPECT_FALSE(model(60)->ahrsDisabled());
}

// Diver mode is on before the models are made, so these are starting values and not the result of
// a later change. Type 15 shows the contrast: outside the mode it starts with SosFixed and
// automatic ping run mode on, and here with SosFreshWater and the latter off.
TEST(LumoraModelDefaults, MinifiedModesChangeSpeedOfSoundAndPinging)
{
    ScopedRunMode diver(app::RunMode::diver, true);
    for (int type : {15, 56, 65}) {
        auto m = model(type);
        EXPECT_EQ(m->sosMode(), SosFreshWater) << type;
        EXPECT_EQ(m->sosInUse(), 1450.0f) << type;
        EXPECT_EQ(m->lumoraConfig().pingMode, 0u) << type;
        EXPECT_FALSE(m->autoPingRunMode()) << type;
    }
    EXPECT_FALSE(model(14)->ahrsDisabled());
}

TEST(LumoraModelDefaults, GeometryHelpers)
{
    // The range is an output argument. Starting it at -1 makes a call that never writes it fail
    // the check for 0.
    double range = -1;
    // An offset as small as 1e-7 has to give a range of exactly 0, not a tiny positive number,
    // hence the exact comparison.
    DeviceLumora::cartesianToPolar(1e-7, 0, 0, 0, 0, range);
    EXPECT_EQ(range, 0.0);
    // The angle is zero along +y and turns negative towards +x, unlike the usual atan2(y, x). The
    // point (0, 5) gives 0 instead of 90, and (5, 5) gives -45 instead of 45.
    EXPECT_DOUBLE_EQ(DeviceLumora::cartesianToPolar(0, 5, 0, 0, 0, range), 0.0);
    EXPECT_DOUBLE_EQ(range, 5.0);
    EXPECT_NEAR(DeviceLumora::cartesianToPolar(5, 5, 0, 0, 0, range), -45.0, 1e-9);
    // A window that is not 1.44-1.45 wide for its height takes the bisector form, which is finite.
    const QRectF r = DeviceLumora::zoomAreaRect(10, 20, -10, 10);
    EXPECT_TRUE(std::isfinite(r.width()) && std::isfinite(r.height()));
}
