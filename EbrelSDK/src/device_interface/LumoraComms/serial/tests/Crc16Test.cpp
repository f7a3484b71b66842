// Check values of the CRC-16 variants over the nine ASCII digits.
#include "serial/Crc16.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rdx {
namespace {

const uint8_t Digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

struct CrcCase {
    const char* name;
    std::function<uint16_t(const uint8_t*, uint16_t)> crc;
    uint16_t check;
};

TEST(Crc16, CheckValuesOfEveryPreset)
{
    auto generic = [](int model, uint16_t initial, uint16_t polynomial) {
        return [=](const uint8_t* d, uint16_t n) { return crc16Generic(d, n, model, 0xDEAD, initial, polynomial); };
    };
    const CrcCase cases[] = {
        {"IBM-3740", crc16, 0x29B1},
        {"SPI-FUJITSU", crc16Aug, 0xE5CC},
        {"XMODEM", crc16Xmodem, 0x31C3},
        {"KERMIT swapped", crc16KermitSwapped, 0x8921},
        {"ARC", crc16Arc, 0xBB3D},
        {"table 0x8005", crc16Table8005, 0x82A7},
        {"generic model 0 = IBM-3740", generic(0, 0xFFFF, 0x1021), 0x29B1},
        {"generic model 1 = XMODEM", generic(1, 0x0000, 0x1021), 0x31C3},
        {"generic model 3 = SPI-FUJITSU", generic(3, 0x1D0F, 0x1021), 0xE5CC},
        {"generic model 2 = ARC", generic(2, 0x0000, 0x8005), 0xBB3D},
        {"generic model 4 = KERMIT", generic(4, 0x0000, 0x1021), 0x2189},
        {"generic model 2 = MODBUS", generic(2, 0xFFFF, 0x8005), 0x4B37},
        {"generic model 5 = fallback", generic(5, 0xFFFF, 0x1021), 0xDEAD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.crc(Digits, sizeof Digits), c.check) << c.name;
}

TEST(Crc16, EmptyDataLeavesTheInitialValue)
{
    EXPECT_EQ(crc16(Digits, 0), 0xFFFF);
    EXPECT_EQ(crc16Aug(Digits, 0), 0x1D0F);
    EXPECT_EQ(crc16(nullptr, 5), 0xFFFF);
}

TEST(Crc16, ReflectionReversesBitOrder)
{
    EXPECT_EQ(reflect8(0x01), 0x80);
    EXPECT_EQ(reflect8(0xC4), 0x23);
    EXPECT_EQ(reflect16(0x0001), 0x8000);
    EXPECT_EQ(reflect16(0x1021), 0x8408);
    EXPECT_EQ(reflect16(reflect16(0xBEEF)), 0xBEEF);
    EXPECT_EQ(identity16(0x1234), 0x1234);
}

} // namespace
} // namespace rdx
