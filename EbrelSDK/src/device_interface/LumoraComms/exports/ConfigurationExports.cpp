// LMRX_* functions of the network, serial and offline configuration, the
// MDIO list and the sonar's addresses.
#include "LumoraComms/LumoraComms.h"

#include "exports/NetworkInstance.h"

using lmr::CLmrSonar;
using lmr::DeviceConfiguration;
using lmr::flag16;
using lmr::flag8;
using lmr::NetworkConfigMessage;
using lmr::withSonar;

namespace {

// Edits the sonar's stored network, serial, offline and MDIO settings and starts the sends that
// use them. Most setters go through editConfiguration and call no send, so a host sets its values
// first and calls the matching send function afterwards. The rate adaption flags live apart, as
// 0/1 slots in the sonar object, and are packed into the network message only at send time. The
// address functions call the sonar's own methods instead. An id without a sonar gives 0.
uint32_t setRateAdaptionFlag(uint32_t id, size_t index, uint32_t flag)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // Stored as exactly 1 because the send compares with 1. Only the low 16 bits of the flag
        // count, so 0x10000 means off.
        s.rateAdaptionFlags()[index] = flag16(flag) ? 1 : 0;
        return 1;
    });
}

// A result of 0 covers both a missing sonar and an append that reports failure. The captured
// initializer_list only points at the caller's array, so the lambda has to run before this call
// returns, which withSonar ensures by calling it directly.
uint32_t appendMdio(uint32_t id, std::initializer_list<uint16_t> words)
{
    return withSonar(id, [words](CLmrSonar& s) {
        return s.editConfiguration([&](DeviceConfiguration& c) { return c.mdio.append(words.begin(), words.size()); })
                   ? 1
                   : 0;
    });
}

// Keeps the low 8 bits: 255 stays 255, 256 becomes 0.
uint8_t octet(uint32_t value) { return static_cast<uint8_t>(value); }

} // namespace

LMR_EXPORT uint32_t LMRX_SetNetworkConfigToDefaults(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) {
        // The slots are not part of DeviceConfiguration, so they need their own reset. Left alone,
        // they would overwrite the default rate adaption byte at the next send.
        for (auto& flag : s.rateAdaptionFlags())
            flag = 0;
        s.editConfiguration([](DeviceConfiguration& c) {
            c.network.resetToDefaults();
            c.serial0.resetToDefaults();
            c.serial1.resetToDefaults();
        });
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetNetworkRetriggerVDSLRateAdaption(uint32_t id, uint32_t flag)
{
    // Slot 0 works once: the send clears it, so a host sets it again for each retrigger.
    return setRateAdaptionFlag(id, 0, flag);
}

LMR_EXPORT uint32_t LMRX_SetNetworkInhibitRecommendedRateAdaption(uint32_t id, uint32_t flag)
{
    return setRateAdaptionFlag(id, 1, flag);
}

LMR_EXPORT uint32_t LMRX_SetNetworkEnableAllRateAdaption(uint32_t id, uint32_t flag)
{
    return setRateAdaptionFlag(id, 2, flag);
}

LMR_EXPORT uint32_t LMRX_SetNetworkEnableRAMonitoring(uint32_t id, uint32_t flag)
{
    return setRateAdaptionFlag(id, 3, flag);
}

LMR_EXPORT uint32_t LMRX_SendLumoraNetworkConfig(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) {
        auto& flags = s.rateAdaptionFlags();
        uint8_t bits = 0;
        // Slot i becomes bit i: slots 1, 0, 1, 0 give 5.
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i] == 1)
                bits |= static_cast<uint8_t>(1u << i);
        // The packed byte has to be in the stored message before SendNetworkConfig runs, or the
        // send would go out with the earlier flags.
        s.editConfiguration([bits](DeviceConfiguration& c) { c.network.setByte(NetworkConfigMessage::RateAdaption, bits); });
        s.SendNetworkConfig();
        // Slots 1 to 3 keep their values for later sends.
        flags[0] = 0;
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetNetworkIFGs(uint32_t id, uint32_t gap1, uint32_t gap2)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.editConfiguration([=](DeviceConfiguration& c) {
            c.network.setByte(NetworkConfigMessage::Gap1, octet(gap1));
            c.network.setByte(NetworkConfigMessage::Gap2, octet(gap2));
        });
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetNetworkIFGs(uint32_t id, uint8_t* gap1, uint8_t* gap2)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The lambda returns the network section by value, so both gaps come from one copy; two
        // separate reads could straddle an edit.
        const auto network = s.readConfiguration([](const DeviceConfiguration& c) { return c.network; });
        if (gap1)
            *gap1 = network.byteAt(NetworkConfigMessage::Gap1);
        if (gap2)
            *gap2 = network.byteAt(NetworkConfigMessage::Gap2);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetNetworkAdvertiseGigaBit(uint32_t id, uint32_t value)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // A value with its low 16 bits zero leaves the stored byte alone and still returns 1, so
        // passing 0 does not switch the setting off.
        if ((value & 0xFFFF) != 0)
            s.editConfiguration(
                [=](DeviceConfiguration& c) { c.network.setByte(NetworkConfigMessage::AdvertiseGigabit, octet(value)); });
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetNetworkInterPacketGap(uint32_t id, uint32_t gap)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.editConfiguration([=](DeviceConfiguration& c) {
            c.network.setWord(NetworkConfigMessage::InterPacketGap, static_cast<uint16_t>(gap));
        });
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetNetworkInterPacketGap(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) {
        // A stored gap of 0 and a missing sonar both read as 0.
        return s.readConfiguration(
            [](const DeviceConfiguration& c) { return c.network.word(NetworkConfigMessage::InterPacketGap); });
    });
}

LMR_EXPORT uint32_t LMRX_SetNetworkRS232Routing(uint32_t id, uint32_t routing, uint32_t flag)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The routing takes three bits, so 10 is stored as 2. The word is built from nothing, so
        // an enable bit from an earlier call does not survive.
        uint16_t word = routing & 7;
        // On link version 1 the enable bit is set whatever the flag says.
        if (flag16(flag) || s.linkVersion() == 1)
            word |= NetworkConfigMessage::RoutingEnable;
        s.editConfiguration([word](DeviceConfiguration& c) { c.network.setWord(NetworkConfigMessage::Routing, word); });
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetSerialRS232TimeStamps(uint32_t id, uint32_t port, uint32_t flags)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // Only ports 0 and 1 are passed on. Other ports change nothing but still return 1, so the
        // result does not show whether the flags were stored.
        if (port > 1)
            return 1;
        uint8_t value = octet(flags);
        // Bit 0 goes along with any other flag: 4 is stored as 5. A plain 0 stays 0, except on
        // link version 1, where it becomes 1.
        if (value != 0 || s.linkVersion() == 1)
            value |= 1;
        s.editConfiguration(
            [=](DeviceConfiguration& c) { c.serial(static_cast<int>(port)).setTimeStampFlags(value); });
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetOfflineConfigVelConfig(uint32_t id, uint32_t flag)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.setOfflineVelocimeter(flag8(flag));
        // The offline setters also move the sonar to link version 2, which ends the version 1
        // special cases in the RS232 routing and time stamp functions. The order of those calls
        // therefore matters.
        s.setLinkVersion(2);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetOfflineConfigVGAPowerUp(uint32_t id, uint32_t flag)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.setOfflineVgaPowerUp(flag8(flag));
        s.setLinkVersion(2);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SendLumoraOfflineConfig(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) {
        const uint8_t flags = s.hostOfflineFlags();
        // The flags byte is refreshed from the sonar before each send, so the message does not go
        // out with flags from an earlier one.
        s.editConfiguration([flags](DeviceConfiguration& c) { c.offline.setFlags(flags); });
        s.SendOfflineConfig();
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_MDIOInit(uint32_t id)
{
    // Call this before the add functions to start a new list; otherwise their words follow those
    // already in it.
    withSonar(id, [](CLmrSonar& s) {
        s.editConfiguration([](DeviceConfiguration& c) { c.mdio.clear(); });
        return 1;
    });
    // The result is 0 with or without a sonar, so it says nothing about success, unlike the add
    // functions.
    return 0;
}

LMR_EXPORT uint32_t LMRX_MDIOAddSwitchToEthernet(uint32_t id)
{
    return appendMdio(id, {85});
}

LMR_EXPORT uint32_t LMRX_MDIOAddSwitchToVDSL(uint32_t id)
{
    return appendMdio(id, {86});
}

LMR_EXPORT uint32_t LMRX_MDIOAddVDSLReg(uint32_t id, uint32_t value, uint32_t address)
{
    const auto registerValue = static_cast<uint16_t>(value);
    // The address fills the high byte and the low byte is 1: address 3 gives 769 (0x0301). The
    // mask keeps the product within 16 bits.
    const auto addressWord = static_cast<uint16_t>((address & 0xFF) * 256 + 1);
    // Both three-word entries or neither.
    return appendMdio(id, {83, 16, registerValue, 83, 17, addressWord});
}

LMR_EXPORT uint32_t LMRX_MDIOSend(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) {
        s.SendMDIO();
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetAltSonarIPAddress(uint32_t id, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                              uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The two trailing zeros are the words that LMRX_SetAltSonarIPAddressWithFlag lets the
        // host choose.
        s.SetAltIPAddress(octet(a1), octet(a2), octet(a3), octet(a4), octet(m1), octet(m2), octet(m3), octet(m4), 0,
                          0);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetAltSonarIPAddressWithFlag(uint32_t id, uint32_t address, uint32_t mask, uint32_t wordA,
                                                      uint32_t wordB)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The first octet sits in the top byte: 0x01020304 is passed as 1, 2, 3, 4.
        s.SetAltIPAddress(octet(address >> 24), octet(address >> 16), octet(address >> 8), octet(address),
                          octet(mask >> 24), octet(mask >> 16), octet(mask >> 8), octet(mask), wordA, wordB);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetAltSonarIPAddress(uint32_t id, uint8_t* a1, uint8_t* a2, uint8_t* a3, uint8_t* a4,
                                              uint8_t* m1, uint8_t* m2, uint8_t* m3, uint8_t* m4)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.GetAltIPAddress(a1, a2, a3, a4, m1, m2, m3, m4);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_UseAltSonarIPAddress(uint32_t id, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                              uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // Returns the sonar's own answer, whereas LMRX_SetAltSonarIPAddress returns 1 for any
        // sonar found.
        return s.UseAltIPAddress(octet(a1), octet(a2), octet(a3), octet(a4), octet(m1), octet(m2), octet(m3),
                                 octet(m4));
    });
}

LMR_EXPORT uint32_t LMRX_TxToAltIPAddress(uint32_t id, uint32_t flag)
{
    // The whole 32-bit flag counts here, so 0x10000 means on, unlike in the flag16 functions.
    return withSonar(id, [=](CLmrSonar& s) { return s.TxToAltIPAddress(flag != 0 ? 1 : 0); });
}

LMR_EXPORT uint32_t LMRX_UseHostIPAddress(uint32_t id, uint32_t address)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.UseHostIPAddress(address);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetSurveyNetworkEnable(uint32_t id, uint32_t mode)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.SetSurveyNetworkMode(static_cast<uint16_t>(mode)); });
}
