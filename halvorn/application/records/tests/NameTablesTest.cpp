/*
 * Checks the name lists against literal texts, because these strings are stored in settings and a
 * changed spelling or order would go unnoticed by the compiler. Each list is fetched by device
 * kind or directly and compared as a whole, except where noted.
 */
#include "application/records/NameTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace app::names;

// Copies the entries into strings, so that comparisons look at the characters and not at pointer
// addresses.
std::vector<std::string> texts(const std::vector<const char*>& list) { return {list.begin(), list.end()}; }

TEST(NameTables, FormatListsPerDeviceKind)
{
    EXPECT_EQ(outputFormats(0).size(), 12u);
    EXPECT_EQ(texts(outputFormats(1)), (std::vector<std::string>{"TP-2EC", "HPR 300P", "$GPGGA", "$GPGLL", "$GPRMC", "$PSIMSSB"}));
    EXPECT_EQ(texts(outputFormats(2)),
              (std::vector<std::string>{"Corvale Proc", "Corvale Raw", "Duskfin Short", "Duskfin Long", "UK90 STD",
                                        "UK90 ALT", "MB1000/HB200", "ALT1", "ALT2"}));
    EXPECT_EQ(texts(outputFormats(3)), (std::vector<std::string>{"Vaisala Baro", "DB2 Baro", "DQ Baro"}));
    EXPECT_EQ(texts(outputFormats(4, false)), (std::vector<std::string>{"TgtImgRec"}));
    EXPECT_EQ(texts(outputFormats(4, true)), (std::vector<std::string>{"TgtImgRec", "$PKRVTR"}));
    // Kind 5 is the first one past the valid range.
    EXPECT_TRUE(outputFormats(5).empty());
    // For kind 0 only the length and both ends are checked, so a swap in the middle would pass.
    EXPECT_EQ(std::string(outputFormats(0).front()), "Proc XYZ");
    EXPECT_EQ(std::string(outputFormats(0).back()), "$TINAV");
}

TEST(NameTables, ModesRatesAndSources)
{
    EXPECT_EQ(texts(dataModes(2)), (std::vector<std::string>{"ASCII", "Hex", "Binary", "CSV"}));
    EXPECT_EQ(texts(dataModes(4)), (std::vector<std::string>{"Binary"}));
    EXPECT_EQ(texts(outputRates()), (std::vector<std::string>{"1 Hz", "2 Hz", "4 Hz", "5 Hz", "10 Hz"}));
    const auto sources = texts(sourceNames());
    // Tests membership alone; the order of the sources is not covered.
    EXPECT_NE(std::find(sources.begin(), sources.end(), "GPS Heading"), sources.end());
    EXPECT_EQ(std::string(sourceVehicleDataManager), "vLBV Vehicle Data Manager");
    EXPECT_EQ(std::string(sourceRemoteAddress), "Remote IP Address");
}

} // namespace
