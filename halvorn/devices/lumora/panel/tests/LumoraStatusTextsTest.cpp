/*
 * Checks how a sonar's status record is turned into the texts and visibility flags the panel
 * shows. Tests start from fixture, whose readings all differ, so a value taken from the wrong slot
 * shows up in the compared string. They then change the few fields a rule depends on and call one
 * formatting function with the record and the panel's own flags. The tests cover the operational
 * state, temperatures, link, counters, times and the firmware indicator.
 */
#include "devices/lumora/panel/LumoraStatusTexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gui::lumora_panel {
namespace {

// A status record with the fields the panel reads set to distinct values.
StatusRecord fixture()
{
    StatusRecord r;
    // The reset comes before the assignments, since it would wipe them otherwise; fields not set
    // below keep what it leaves.
    r.reset();
    for (int t = 0; t < 15; ++t)
        r.readings[t] = 10.0 + t;   // T0..T3 10..13, PSU 14, FPGA 15, TX 16, A0..A7 17..24
    r.packetWords[0] = 1000;        // received
    r.packetWords[2] = 30;          // resent
    r.packetWords[3] = 20;          // dropped
    r.packetWords[5] = 4;           // lost
    r.packetWords[7] = 0x0A0002C0u; // sonar 192.2.0.10
    r.packetWords[8] = 0x640002C0u; // surface 192.2.0.100
    r.packetWords[9] = 0x00FFFFFFu;
    // The words are stored last part first: macAddressText starts with statusWords[2] and ends
    // with statusWords[0].
    r.statusWords[0] = 0x4455;      // W3
    r.statusWords[1] = 0x2233;      // W2
    r.statusWords[2] = 0x0011;      // W1
    r.lostLinePercent = 97;
    r.linkSpeed1 = 12.345;
    r.linkSpeed2 = 100.0;
    return r;
}

TEST(LumoraStatusOperational, StatesAndSuffixes)
{
    // Each row gives the record's flags first, then what the panel itself knows: whether the sonar
    // is alive, whether it transmits and whether an image has arrived.
    struct Case {
        const char* name;
        std::uint32_t boot;
        std::uint32_t boot2;
        std::uint16_t link;
        std::uint16_t alarm;
        bool alive;
        bool transmitting;
        bool imageReceived;
        const char* text;
    };
    // Boot states come first and take no alarm suffix, even with alarm 0x7. Busy needs a live
    // sonar that is not transmitting, link bit 0x0400 or 0x0800, and no image so far; after an
    // image the same flags read Offline. Alarm suffixes are added to Online and Disconnected
    // alike.
    const Case cases[] = {
        {"bootloader", 0x201, 0, 0, 0x7, true, true, false, "Bootloader booted"},
        {"fallen back, boot word", 0x2, 0, 0, 0x1, true, true, false, "Fallen back to Bootloader"},
        {"fallen back, byte 199", 0, 0x2, 0, 0, true, true, false, "Fallen back to Bootloader"},
        {"disconnected", 0, 0, 0, 0, false, false, false, "Disconnected"},
        {"online", 0, 0, 0, 0, true, true, false, "Online"},
        {"busy", 0, 0, 0x0400, 0, true, false, false, "Busy"},
        {"busy, bit 11", 0, 0, 0x0800, 0, true, false, false, "Busy"},
        {"offline after an image", 0, 0, 0x0400, 0, true, false, true, "Offline"},
        {"offline", 0, 0, 0, 0, true, false, false, "Offline"},
        {"over temp wins", 0, 0, 0, 0x3, true, true, false, "Online (Over temp)"},
        {"out of water", 0, 0, 0, 0x4, false, false, false, "Disconnected (Out of water)"},
    };
    for (const Case& c : cases) {
        // A fresh record for each row, so flags from one case cannot leak into the next.
        StatusRecord r = fixture();
        r.bootState = c.boot;
        r.bootState2 = c.boot2;
        r.statusFlags = c.link;
        r.alarmFlags = c.alarm;
        EXPECT_EQ(operationalStatus(r, c.alive, c.transmitting, c.imageReceived, 0).text.toStdString(), c.text)
            << c.name;
    }
}

TEST(LumoraStatusOperational, PendingAddressOnlyWhenDisconnectedFromAnotherAddress)
{
    StatusRecord r = fixture();
    // The pending address is applied when four things hold: the sonar is not alive, an address is
    // pending, the record has an address, and the two differ. Each line below breaks one of them.
    EXPECT_TRUE(operationalStatus(r, false, false, false, 0x0B0002C0u).applyPendingAddress);
    EXPECT_FALSE(operationalStatus(r, false, false, false, 0x0A0002C0u).applyPendingAddress);   // already there
    EXPECT_FALSE(operationalStatus(r, false, false, false, 0).applyPendingAddress);
    EXPECT_FALSE(operationalStatus(r, true, false, false, 0x0B0002C0u).applyPendingAddress);
    r.packetWords[7] = 0;
    EXPECT_FALSE(operationalStatus(r, false, false, false, 0x0B0002C0u).applyPendingAddress);
}

TEST(LumoraStatusTemperatures, LinesByDeviceType)
{
    StatusRecord r = fixture();
    struct Case {
        int type;
        const char* internal;
        const char* amplifiers;
    };
    // The fixture stores 10 + index, so the texts show their source: FPGA[15/10] is readings[5]
    // and readings[0], and the AFE pairs start at readings[7]. The space after Xdcr[13] is part of
    // the expected text.
    const Case cases[] = {
        {16, "FPGA[15/10] HSC[11] TX[16] PSU[14]", "FPGA[12] AFE[17/18][19/20][21/22][23/24]"},
        {14, "FPGA[15/10] HSC[11]", "FPGA[12] AFE[17/18][19/20]"},
        {64, "FPGA[15/10] HSC[11]", "FPGA[12] AFE[17/18][19/20] Xdcr[13] "},
        {65, "PSU[14] FPGA[15] TX[16]", "AFE[10]"},
        {11, "PSU[14] FPGA[15] TX[16]", "10/11/12/13"},
    };
    for (const Case& c : cases) {
        const auto lines = temperatureLines(r, c.type);
        EXPECT_EQ(lines.first.toStdString(), c.internal) << c.type;
        EXPECT_EQ(lines.second.toStdString(), c.amplifiers) << c.type;
    }
    // A reading of 0 drops the Xdcr part, but the space before it stays, so the string still ends
    // in a blank.
    r.readings[3] = 0.0;
    EXPECT_EQ(temperatureLines(r, 60).second, "FPGA[12] AFE[17/18][19/20] ");
    r.readings[5] = 42.6;   // no decimals, rounded
    EXPECT_EQ(temperatureLines(r, 15).first, "PSU[14] FPGA[43] TX[16]");
}

TEST(LumoraStatusTemperatures, GroupOfThreeHeads)
{
    StatusRecord h1 = fixture(), h2 = fixture(), h3 = fixture();
    // One reading is changed in each of the second and third heads; 50 and 70 must come out in the
    // second and third places, which proves the order of the heads.
    h2.readings[5] = 50;
    h3.readings[1] = 70;
    const auto lines = groupTemperatureLines(h1, h2, h3);
    EXPECT_EQ(lines.first, "FPGA[15/10],[50/10],[15/10] PSU[11],[11],[70]");
    EXPECT_EQ(lines.second, "FPGA[12],[12],[12] AFE[17/18][19/20],[17/18][19/20],[17/18][19/20]");
}

TEST(LumoraStatusLink, SerialAndNetworkLinks)
{
    StatusRecord r = fixture();
    r.statusFlags = 0x0800;   // RS232
    // The second argument tells whether the sonar can use a serial link. Here linkSpeed1 is shown
    // in bps without decimals, so 12.345 becomes 12.
    LinkStatus s = linkStatus(r, true, true);
    EXPECT_EQ(s.lineText, "RS232");
    EXPECT_EQ(s.linkSpeed, "12 bps");
    EXPECT_EQ(s.ethernetSpeed, "");
    EXPECT_TRUE(s.hideH264);
    EXPECT_FALSE(s.showVdslNoise);
    EXPECT_TRUE(s.serialPageEnabled);
    EXPECT_EQ(s.linkQuality, "97%");

    r.statusFlags = 0x1C00;   // RS485, negotiating
    s = linkStatus(r, true, true);
    EXPECT_EQ(s.lineText, "RS485 (Negotiating)");
    // The serial page is locked while the link is negotiating, though plain RS232 above leaves it
    // open.
    EXPECT_FALSE(s.serialPageEnabled);

    r.statusFlags = 0x0400;   // Ethernet on a serial-capable sonar
    s = linkStatus(r, true, true);
    EXPECT_EQ(s.lineText, "");
    EXPECT_EQ(s.ethernetSpeed, "100.0 Mbps");
    EXPECT_EQ(s.linkSpeed, "");
    EXPECT_FALSE(s.hideH264);

    r.statusFlags = 0x0009;   // VDSL negotiating
    s = linkStatus(r, false, true);
    EXPECT_EQ(s.lineText, "VDSL (Negotiating)");
    // VDSL shows both speeds with one decimal; the Ethernet cases show linkSpeed2 alone.
    EXPECT_EQ(s.ethernetSpeed, "12.3 / 100.0 Mbps");
    EXPECT_TRUE(s.showVdslNoise);
    // The same VDSL record hides the noise control once the third argument is false, so the link
    // type alone is not enough.
    EXPECT_FALSE(linkStatus(r, false, false).showVdslNoise);

    r.statusFlags = 0;
    s = linkStatus(r, false, true);
    EXPECT_EQ(s.lineText, "Ethernet");
    EXPECT_EQ(s.ethernetSpeed, "100.0 Mbps");
    EXPECT_FALSE(s.showVdslNoise);
}

TEST(LumoraStatusTexts, CountsAddressesAndTimes)
{
    StatusRecord r = fixture();
    // The text order is received, dropped, resent, lost, while the record holds resent before
    // dropped.
    EXPECT_EQ(packetCountsText(r), "1000 / 20 / 30 / 4");
    StatusRecord h2 = fixture();
    // The sum must be wider than 32 bits: 4294967295 + 1000 + 1000 is 4294969295, and a 32-bit sum
    // would wrap to 1999.
    h2.packetWords[0] = 4294967295u;
    EXPECT_EQ(groupPacketCountsText(r, h2, r), "4294969295 / 60 / 90 / 12");
    EXPECT_EQ(macAddressText(0x0011, 0x2233, 0x4455), "00:11:22:33:44:55");
    EXPECT_EQ(macAddressText(r), "00:11:22:33:44:55");
    EXPECT_EQ(macAddressText(0xABCD, 0x0E0F, 0x0001), "ab:cd:0e:0f:00:01");
    // Whole days are dropped: 25 hours leave one hour.
    EXPECT_EQ(poweredTimeText(25 * 3600), "01:00:00.000");
    EXPECT_EQ(poweredTimeText(59), "00:00:59.000");
    EXPECT_EQ(poweredTimeText(~std::uint64_t(0)), poweredTimeText(~std::uint64_t(0) % 86400));
    EXPECT_EQ(imageTimeText(1.5), "00:00:01.500");
    // Three days are removed, 3723 seconds give 01:02:03, and the remaining 4.5 ms are cut to 4.
    EXPECT_EQ(imageTimeText(86400.0 * 3 + 3723.0045), "01:02:03.004");
    EXPECT_EQ(imageTimeText(std::nan("")), "00:00:00.000");
    // Just the length is checked, 12 characters as in hh:mm:ss.mmm: a huge time must not stretch
    // the field.
    EXPECT_EQ(imageTimeText(1e300).size(), 12);
}

TEST(LumoraStatusFirmware, IndicatorRules)
{
    StatusRecord r = fixture();
    // The high byte is the major version, so this sonar is at 8.
    r.firmwareVersion0 = 0x0805;
    r.firmwareVersion1 = 1;
    FirmwareIndicatorInputs in;
    in.hasFirmwareFiles = true;
    in.updateNeeded = true;
    in.deviceType = 41;
    FirmwareIndicator f = firmwareIndicator(r, in);
    EXPECT_TRUE(f.warning);
    EXPECT_TRUE(f.buttonVisible);

    in.updateNeeded = false;
    f = firmwareIndicator(r, in);
    EXPECT_FALSE(f.warning);
    EXPECT_FALSE(f.buttonVisible);
    // Engineering mode shows the button even though no update is needed.
    in.engineeringMode = true;
    EXPECT_TRUE(firmwareIndicator(r, in).buttonVisible);

    // Types 15, 56, 65 never cross major version 9 either way.
    in = {};
    // The inputs were cleared first because engineeringMode was still set and would keep the
    // button visible.
    in.hasFirmwareFiles = true;
    in.updateNeeded = true;
    in.deviceType = 15;
    // The file has major version 9 and the sonar 8, so the update is not offered; 0x0810 below
    // stays within 8 and is.
    in.fileComponent2Version = 0x0901;
    r.firmwareVersion1 = 0;
    EXPECT_FALSE(firmwareIndicator(r, in).buttonVisible);
    in.fileComponent2Version = 0x0810;
    EXPECT_TRUE(firmwareIndicator(r, in).warning);

    // C: a second version word, or a type that always offers updates.
    in.deviceType = 41;
    // Type 41 had the button earlier with firmwareVersion1 at 1; that word is now 0, so it is
    // gone.
    EXPECT_FALSE(firmwareIndicator(r, in).buttonVisible);
    // Passive hides the button even for type 15 with the file that raised the warning above.
    in.passive = true;
    in.deviceType = 15;
    EXPECT_FALSE(firmwareIndicator(r, in).buttonVisible);
}

} // namespace
} // namespace gui::lumora_panel
