// The catalogue of device types, firmware names and the small text checks.
#include "ScopedRunMode.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/base/TextChecks.h"

#include <gtest/gtest.h>

using namespace gui;
using devicestest::ScopedRunMode;

namespace {

// One row of the offer table: the device type, the two run modes, whether the sonar network is
// there, and the value `enabled()` must then give. That value is an int because the record holds
// it as one.
struct OfferCase {
    int type;
    bool developer;
    bool vlbv;
    bool networkAvailable;
    int enabled;
};

// Lumora availability is static state of DeviceCatalogue. It is reset after each test, or a test
// that marked the network unavailable would change the records the next one reads.
class Catalogue : public ::testing::Test {
protected:
    void TearDown() override { DeviceCatalogue::resetLumoraAvailability(); }
};

} // namespace

TEST_F(Catalogue, EntriesCarryTheirRecordAndUnlistedIdsGiveTheDefaultRecord)
{
    const DeviceCatalogue catalogue;
    const DeviceType r100 = catalogue.findType(11);
    EXPECT_EQ(r100.name(), "Lumora R100");
    EXPECT_EQ(r100.category(), "Multibeam Sonar");
    EXPECT_EQ(r100.icon(), ":/images/devices/lumoraR100.png");
    EXPECT_EQ(r100.maximumCount(), DeviceType::kNoLimit);
    EXPECT_EQ(catalogue.findType(7).maximumCount(), 1);
    // The bathymetric sensor's variant is listed, so that a device of it carries its own type.
    const DeviceType variant = catalogue.findType(31);
    EXPECT_EQ(variant.id(), 31);
    EXPECT_EQ(variant.category(), catalogue.findType(32).category());
    EXPECT_EQ(variant.sortGroup(), catalogue.findType(32).sortGroup());
    EXPECT_NE(variant.name(), catalogue.findType(32).name());
    // Ids 12 and 38 have no catalogue entry although isLumoraType accepts them, so a type
    // predicate's yes does not promise a record. The default record is recognised by id 0; its
    // `enabled()` is 1, so that value alone does not show that a type is listed.
    for (int unlisted : {12, 38, 0, 66}) {
        const DeviceType none = catalogue.findType(unlisted);
        EXPECT_EQ(none.id(), 0) << unlisted;
        EXPECT_EQ(none.maximumCount(), -1) << unlisted;
        EXPECT_EQ(none.enabled(), 1) << unlisted;
        EXPECT_TRUE(none.name().isEmpty()) << unlisted;
    }
    // The limit and the offer play no part in equality.
    EXPECT_EQ(DeviceType(11, "a", "b", "c", 1, 0, 5), DeviceType(11, "a", "b", "c", 1, 1, 7));
    // Here the icon differs, "c" against "d", and that is enough to make the records unequal.
    EXPECT_NE(DeviceType(11, "a", "b", "c", 1, 0, 5), DeviceType(11, "a", "b", "d", 1, 0, 5));
}

TEST_F(Catalogue, WhatIsOfferedFollowsTheModesAndTheSonarNetwork)
{
    // Type 11 follows the network: 1 with it, 0 without. Type 60 needs developer mode and then
    // ignores the missing network. Type 49 is offered in either mode, developer or vLBV, while 47
    // and 51 stay at 0 even for a developer.
    const OfferCase cases[] = {
        {11, false, false, true, 1},  {11, false, false, false, 0}, {64, false, false, false, 0},
        {60, false, false, true, 0},  {60, true, false, false, 1},  {65, true, false, false, 1},
        {49, false, false, true, 0},  {49, true, false, true, 1},   {49, false, true, true, 1},
        {6, false, false, true, 0},   {6, true, false, true, 1},    {47, true, false, true, 0},
        {51, true, false, true, 0},   {33, false, false, false, 1}, {31, false, false, true, 0},
        {31, true, false, true, 1},
    };
    for (const OfferCase& c : cases) {
        // Both modes are set for this row alone: the scoped objects end with the loop body. They
        // come before the catalogue is built, so that its records are made under them.
        ScopedRunMode developer(app::RunMode::developer, c.developer);
        ScopedRunMode vlbv(app::RunMode::vLBV, c.vlbv);
        // An earlier row may have marked the network unavailable, and that would last into this
        // one without the reset.
        DeviceCatalogue::resetLumoraAvailability();
        if (!c.networkAvailable)
            DeviceCatalogue::setLumoraUnavailable();
        const DeviceType type = DeviceCatalogue().findType(c.type);
        EXPECT_EQ(type.id(), c.type);
        EXPECT_EQ(type.enabled(), c.enabled)
            << "type " << c.type << " developer " << c.developer << " vlbv " << c.vlbv << " network " << c.networkAvailable;
    }
}

TEST_F(Catalogue, SortsByGroupThenCategoryThenName)
{
    const DeviceCatalogue catalogue;
    const auto& types = catalogue.types();
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types[0].name(), "Tidewell");
    EXPECT_EQ(types[1].name(), "VCX5");
    EXPECT_EQ(types.back().name(), "Duskfin Bathy");
    // Group 1 starts with the entries without a category.
    EXPECT_EQ(types[2].name(), "Annotate");
    EXPECT_EQ(types[3].name(), "Global");
    // Each entry is compared with the one before it: it must not sort earlier. Entries that
    // compare equal pass, so the check does not demand a strict order.
    for (std::size_t i = 1; i < types.size(); ++i)
        EXPECT_FALSE(DeviceCatalogue::lessThan(types[i], types[i - 1])) << i;
}

TEST_F(Catalogue, VehicleIconFollowsTheVehicleModes)
{
    {
        ScopedRunMode outland(app::RunMode::outland, true);
        EXPECT_EQ(DeviceCatalogue().findType(52).icon(), ":/images/devices/Outland UWR 3000.png");
        // Outland mode is still on here, so this also fixes the precedence: with both modes set,
        // blueROV2 decides the icon. Both end at the closing brace, after which the generic icon
        // is back.
        ScopedRunMode blue(app::RunMode::blueROV2, true);
        EXPECT_EQ(DeviceCatalogue().findType(52).icon(), ":/images/devices/BlueROV2.png");
    }
    EXPECT_EQ(DeviceCatalogue().findType(52).icon(), ":/images/devices/genericvehicle.png");
}

TEST(FirmwareNames, TheFirstMatchingNameDecides)
{
    // The first row holds two known names, and 54 is the answer for the pair. "x_DFSS_v2.hex"
    // shows that a match may lie inside the name. "TidewellNav200.mcs" and "TidewellV3" share
    // their beginning but give 53 and 6, so a change to the matching order or patterns must keep
    // them apart.
    const std::pair<const char*, int> cases[] = {
        {"DigDF7_DigBAT7.bin", 54}, {"x_DFSS_v2.hex", 7},    {"TidewellNav200.mcs", 53}, {"TidewellV3", 6},
        {"KA_FPGA.rqz", 61},        {"SERIES6_SONAR_ID05", 10}, {"nothing.bin", 0},       {"", 0},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(deviceTypeFromFirmwareName(QString::fromLatin1(name)), type) << name;
}

TEST(CatalogueTextChecks, BaudRatesNumbersAndAddresses)
{
    // Zero, negative and unlisted rates all fall back: 28800 lies between accepted rates, yet
    // gives 19200 and not a neighbour.
    for (const auto& [rate, expected] : std::vector<std::pair<int, int>>{
             {28800, 19200}, {19200, 19200}, {921600, 921600}, {300, 300}, {0, 19200}, {-9600, 19200}})
        EXPECT_EQ(validBaudRate(rate), expected) << rate;

    // Digits alone count: leading zeros pass, while a sign, a letter or an empty text fails.
    EXPECT_FALSE(isNumberText(""));
    EXPECT_TRUE(isNumberText("0123"));
    EXPECT_FALSE(isNumberText("12a"));
    EXPECT_FALSE(isNumberText("+1"));

    struct Address {
        const char* parts[4];
        bool valid;
    };
    // The first part is refused at 0, 127 and 230 but accepted at 240, and a last part of 0 is
    // refused. A sign or an empty part fails too. The long run of nines does not fit an integer,
    // so a failed conversion has to mean invalid.
    const Address addresses[] = {
        {{"192", "168", "2", "0"}, false}, {{"10", "0", "0", "1"}, true},  {{"230", "1", "1", "1"}, false},
        {{"1", "2", "3", "256"}, false},   {{"+10", "0", "0", "1"}, false}, {{"127", "0", "0", "1"}, false},
        {{"0", "1", "1", "1"}, false},     {{"240", "0", "0", "1"}, true},  {{"10", "", "0", "1"}, false},
        {{"10", "0", "0", "99999999999999999999999"}, false},
    };
    for (const Address& a : addresses)
        EXPECT_EQ(isValidIPv4Text(a.parts[0], a.parts[1], a.parts[2], a.parts[3]), a.valid)
            << a.parts[0] << "." << a.parts[1] << "." << a.parts[2] << "." << a.parts[3];
}

TEST(TypePredicates, NameTheirSets)
{
    int group = 0;
    EXPECT_TRUE(lumoraGroupTypeOf(50, group));
    EXPECT_EQ(group, 47);
    // The output is set back to 0 to show that a false result leaves it alone. Type 50 belongs to
    // group 47, but 47 itself is not a member of a group.
    group = 0;
    EXPECT_FALSE(lumoraGroupTypeOf(47, group));
    EXPECT_EQ(group, 0);
    for (int t : {11, 12, 18, 38, 41, 47, 50, 56, 60, 64, 65})
        EXPECT_TRUE(isLumoraType(t)) << t;
    for (int t : {10, 19, 37, 39, 62})
        EXPECT_FALSE(isLumoraType(t)) << t;
    // Id 10 is in this set and not in the Lumora one, and 11 is the reverse: the two sets meet
    // between neighbouring ids.
    for (int t : {7, 8, 9, 10, 26})
        EXPECT_TRUE(isMechanicalSonarType(t)) << t;
    EXPECT_FALSE(isMechanicalSonarType(11));
}
