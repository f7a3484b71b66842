// LMRX_* functions of the ping configuration.
#include "LumoraComms/LumoraComms.h"

#include "exports/NetworkInstance.h"

#include <algorithm>

using lmr::CLmrSonar;
using lmr::flag16;
using lmr::flag8;
using lmr::LmrPingConfig;
using lmr::withSonar;
using C = lmr::LmrPingConfig;

namespace {

// Reads and changes the sonar's stored ping configuration, a block whose fields are addressed by
// offset, and sends it on request. The field functions pass a small callback through editConfig,
// so that reading a word, changing some bits and storing it happens inside one edit. Settings that
// need more than a field store, such as ranges and chirp modes, call methods of the sonar. The
// field setters call no send; LMRX_SendLumoraPingConfig does that once the values are in place. A
// 0 stands for a missing sonar, but it can also be a field's value.
template <typename Fn>
uint32_t editConfig(uint32_t id, Fn&& fn)
{
    return withSonar(id, [&](CLmrSonar& s) { return s.editPingConfig([&](LmrPingConfig& p) { return fn(p); }); });
}

// Writes the value as it comes, so callers mask or map it first. The 1 only says that the sonar
// was found.
uint32_t storeU16(uint32_t id, size_t offset, uint16_t value)
{
    return editConfig(id, [=](LmrPingConfig& p) { p.setU16(offset, value); return 1; });
}

uint32_t storeU8(uint32_t id, size_t offset, uint8_t value)
{
    return editConfig(id, [=](LmrPingConfig& p) { p.setU8(offset, value); return 1; });
}

// Reading uses the same edit path as writing. A stored 0 cannot be told from a missing sonar.
uint32_t readU16Field(uint32_t id, size_t offset)
{
    return editConfig(id, [=](LmrPingConfig& p) { return p.u16(offset); });
}

// Sets or clears bits of the extended mode word; returns the previous word
// with those bits cleared.
uint32_t setExtModeBits(uint32_t id, uint16_t bits, uint32_t flag)
{
    return editConfig(id, [=](LmrPingConfig& p) {
        // For example, with the word at 0x0024 and bits 0x0004, switching on leaves 0x0024 and
        // switching off gives 0x0020. The result is 0x0020 both times.
        const uint16_t old = p.u16(C::ExtModeWord);
        p.setU16(C::ExtModeWord, static_cast<uint16_t>(flag16(flag) ? (old | bits) : (old & ~bits)));
        // Not a success code: 0 comes back for a missing sonar and also when no other bit was set.
        return static_cast<uint16_t>(old & ~bits);
    });
}

} // namespace

LMR_EXPORT uint32_t LMRX_SendLumoraPingConfig(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { s.SendPingConfig(); return 1; });
}

LMR_EXPORT uint32_t LMRX_SetPingToDefaults(uint32_t id)
{
    return editConfig(id, [](LmrPingConfig& p) { p.setToDefaults(); return 1; });
}

LMR_EXPORT uint32_t LMRX_AutoPingConfig(uint32_t id, float range, int32_t gain, float speedOfSound)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.AutoPingConfig(range, gain, speedOfSound); });
}

LMR_EXPORT uint32_t LMRX_AutoPingConfig2(uint32_t id, float range, int32_t softGain, float speedOfSound)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.AutoPingConfig2(range, softGain, speedOfSound); });
}

LMR_EXPORT uint32_t LMRX_AutoTXLength(uint32_t id, float range)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.AutoTXLength(range); });
}

LMR_EXPORT uint32_t LMRX_AutoTXLengthDisable(uint32_t id, uint32_t flag)
{
    // Returns the low byte of the flag instead of 1, so passing 0 gives the same result as a
    // missing sonar.
    return withSonar(id, [=](CLmrSonar& s) { s.AutoTXLengthDisable(flag8(flag)); return flag & 0xFF; });
}

LMR_EXPORT uint32_t LMRX_SetTXLength(uint32_t id, uint32_t length)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.SetTXLength(length); });
}

// Returns the whole word, including C::MultiBeamOverrideBit when LMRX_SetMultiBeamTransmitOverride
// has set it.
LMR_EXPORT uint32_t LMRX_GetTXLength(uint32_t id) { return readU16Field(id, C::TxLengthWord); }

LMR_EXPORT uint32_t LMRX_AutoHighRangeResolution(uint32_t id, uint32_t flag)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.AutoHighRangeResolution(flag8(flag), true) ? 1 : 0; });
}

LMR_EXPORT uint32_t LMRX_ConfigureAutoRangeFrequency(uint32_t id, int32_t mode, int32_t value, double threshold)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.ConfigureAutoRangeFrequency(mode, value, threshold) ? 1 : 0; });
}

LMR_EXPORT bool LMRX_ConfigureChirpMode(uint32_t id, uint32_t mode)
{
    // False covers both a missing sonar and a mode that the sonar did not accept.
    return withSonar(id, [=](CLmrSonar& s) { return s.ConfigureChirpMode(mode) ? 1 : 0; }) != 0;
}

LMR_EXPORT uint32_t LMRX_GetActiveChirpMode(uint32_t id)
{
    // Only bit 15 of the sonar's value is reported: 0x8000 gives 1 and 0x7FFF gives 0.
    return withSonar(id, [](CLmrSonar& s) { return static_cast<uint32_t>((s.GetActiveChirpMode() >> 15) & 1); });
}

LMR_EXPORT uint32_t LMRX_SetStartRange(uint32_t id, uint32_t lines) { return storeU16(id, C::StartRange, static_cast<uint16_t>(lines)); }
LMR_EXPORT uint32_t LMRX_GetStartRange(uint32_t id) { return readU16Field(id, C::StartRange); }

LMR_EXPORT uint32_t LMRX_SetEndRange(uint32_t id, uint32_t lines)
{
    // Unlike the start range, which is a plain field store, the end range is set and read through
    // the sonar's own methods. Keep both directions on that path.
    return withSonar(id, [=](CLmrSonar& s) { return static_cast<uint32_t>(s.SetEndRange(static_cast<uint16_t>(lines), true)); });
}

LMR_EXPORT uint32_t LMRX_GetEndRange(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return static_cast<uint32_t>(s.GetEndRange()); });
}

LMR_EXPORT uint32_t LMRX_SetRangeCompression(uint32_t id, uint32_t level, uint32_t flag)
{
    return withSonar(id, [=](CLmrSonar& s) {
        return s.SetRangeCompression(static_cast<uint16_t>(level), static_cast<uint16_t>(flag));
    });
}

LMR_EXPORT uint32_t LMRX_GetRangeCompression(uint32_t id, uint16_t* level, uint16_t* flag)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.GetRangeCompression(level, flag);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetRequestedCompressionFactor(uint32_t id)
{
    // An id with its low 16 bits zero is answered with 1 before the lookup, so no sonar object is
    // created for it.
    if (static_cast<uint16_t>(id) == 0)
        return 1;
    return withSonar(id, [](CLmrSonar& s) { return s.requestedCompressionFactor(); });
}

LMR_EXPORT uint32_t LMRX_SetInterPingPeriod(uint32_t id, uint32_t microseconds)
{
    return editConfig(id, [=](LmrPingConfig& p) { p.setU32(C::InterPingPeriod, microseconds); return 1; });
}

LMR_EXPORT uint32_t LMRX_GetInterPingPeriod(uint32_t id)
{
    return editConfig(id, [](LmrPingConfig& p) { return p.u32(C::InterPingPeriod); });
}

LMR_EXPORT uint32_t LMRX_SetPingMode(uint32_t id, uint32_t mode)
{
    return editConfig(id, [=](LmrPingConfig& p) {
        // Replaces bits 0 and 1 and keeps the rest: 0x8005 with mode 2 becomes 0x8006.
        p.setU16(C::RunModeWord, static_cast<uint16_t>((p.u16(C::RunModeWord) & ~3u) | (mode & 3)));
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetPingMode(uint32_t id)
{
    return editConfig(id, [](LmrPingConfig& p) { return p.pingMode(); });
}

LMR_EXPORT uint32_t LMRX_SetRunMode(uint32_t id, uint32_t flag, uint32_t mode)
{
    return editConfig(id, [=](LmrPingConfig& p) {
        const uint16_t old = p.u16(C::RunModeWord);
        p.setU16(C::RunModeWord, static_cast<uint16_t>((flag16(flag) ? 0x8000 : 0) | (mode & 3) | (old & 0xFFFC)));
        // Like setExtModeBits, this returns earlier contents, here the old word without its mode
        // bits, and not a success code.
        return static_cast<uint16_t>(old & 0xFFFC);
    });
}

LMR_EXPORT uint32_t LMRX_SetRunModeBits(uint32_t id, uint32_t andMask, uint32_t orBits)
{
    return editConfig(id, [=](LmrPingConfig& p) {
        // The mask is applied before the OR, so a bit named in both ends up set. With the word at
        // 0x8003, andMask 0x7FFF and orBits 4 the result is 0x0007. A mask of 0xFFFF with orBits 0
        // changes nothing.
        p.setU16(C::RunModeWord, static_cast<uint16_t>(orBits | (andMask & p.u16(C::RunModeWord))));
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetRunMode(uint32_t id, uint16_t* flag, uint16_t* mode)
{
    // The return type is spelled out because the return statements have different types, which a
    // lambda cannot deduce.
    return editConfig(id, [=](LmrPingConfig& p) -> uint32_t {
        const uint16_t word = p.u16(C::RunModeWord);
        if (mode)
            *mode = word & 3;
        // Without a flag pointer the result is 1. With one it repeats bit 15 of the word, so a 0
        // may simply mean that the bit is clear.
        if (!flag)
            return 1;
        *flag = (word >> 15) & 1;
        return *flag;
    });
}

LMR_EXPORT uint32_t LMRX_SetTxMark(uint32_t id, uint32_t mark)
{
    return editConfig(id, [=](LmrPingConfig& p) {
        const auto value = static_cast<uint8_t>(mark);
        // Marks outside 1 to 35 leave the stored mark unchanged: 35 is stored, 36 is ignored. The
        // result is 1 in both cases.
        if (value >= 1 && value <= 35)
            p.setU8(C::TxMark, value);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetTXAngle(uint32_t id, uint32_t angle) { return storeU16(id, C::TxAngle, static_cast<uint16_t>(angle)); }
LMR_EXPORT uint32_t LMRX_SetRXAddress1(uint32_t id, uint32_t a) { return storeU16(id, C::RxAddress1, static_cast<uint16_t>(a)); }
LMR_EXPORT uint32_t LMRX_SetRXAddress2(uint32_t id, uint32_t a) { return storeU16(id, C::RxAddress2, static_cast<uint16_t>(a)); }
LMR_EXPORT uint32_t LMRX_SetTXAddress1(uint32_t id, uint32_t a) { return storeU16(id, C::TxAddress1, static_cast<uint16_t>(a)); }
LMR_EXPORT uint32_t LMRX_SetTXAddress2(uint32_t id, uint32_t a) { return storeU16(id, C::TxAddress2, static_cast<uint16_t>(a)); }
LMR_EXPORT uint32_t LMRX_GetRXAddress1(uint32_t id) { return readU16Field(id, C::RxAddress1); }
LMR_EXPORT uint32_t LMRX_GetRXAddress2(uint32_t id) { return readU16Field(id, C::RxAddress2); }
LMR_EXPORT uint32_t LMRX_GetTXAddress1(uint32_t id) { return readU16Field(id, C::TxAddress1); }
LMR_EXPORT uint32_t LMRX_GetTXAddress2(uint32_t id) { return readU16Field(id, C::TxAddress2); }

LMR_EXPORT uint32_t LMRX_SetMultiBeamTransmitOverride(uint32_t id, uint32_t flag)
{
    return editConfig(id, [=](LmrPingConfig& p) {
        // The override bit shares its word with the transmit length, so the word is read first and
        // only that bit changes.
        const uint16_t word = p.u16(C::TxLengthWord);
        p.setU16(C::TxLengthWord, static_cast<uint16_t>(flag8(flag) ? word | C::MultiBeamOverrideBit
                                                                     : word & ~C::MultiBeamOverrideBit));
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetMultiBeamTransmitOverride(uint32_t id)
{
    return editConfig(id, [](LmrPingConfig& p) { return (p.u16(C::TxLengthWord) & C::MultiBeamOverrideBit) ? 1 : 0; });
}

// The field is 16 bits wide but takes only the low byte: 0x160 is stored as 0x60.
LMR_EXPORT uint32_t LMRX_SetChannelSample(uint32_t id, uint32_t value) { return storeU16(id, C::ChannelSample, value & 0xFF); }

LMR_EXPORT uint32_t LMRX_SetRLEThreshold(uint32_t id, uint32_t type)
{
    const auto value = static_cast<uint8_t>(type);
    // Types 1 and 2 are both stored as 3, while the others go in unchanged, such as 0 as 0 and 5
    // as 5.
    return storeU16(id, C::RleThreshold, (value == 1 || value == 2) ? 3 : value);
}

// Three bits select the bank, so 9 is stored as 1.
LMR_EXPORT uint32_t LMRX_SetShadeBank(uint32_t id, uint32_t bank) { return storeU16(id, C::ShadeBank, bank & 7); }

LMR_EXPORT uint32_t LMRX_SetSpeedOfSound(uint32_t id, uint32_t tenths)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The limits come from the head, so the same request can store different values on
        // different sonars. If a head allowed 14000 to 16000, a request for 17000 would be stored
        // as 16000. The result is 1 even when the value was moved; LMRX_GetSpeedOfSound reports
        // the limits.
        const auto head = s.headParameters();
        const int lower = head.firstSpeedOfSoundTenths(), upper = head.lastSpeedOfSoundTenths();
        int value = static_cast<uint16_t>(tenths);
        if (value < lower)
            value = lower;
        if (value > upper)
            value = upper;
        // The 0 returned by this callback is dropped; the host gets the 1 below.
        s.editPingConfig([=](LmrPingConfig& p) { p.setU16(C::SpeedOfSound, static_cast<uint16_t>(value)); return 0; });
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetSpeedOfSound(uint32_t id, uint16_t* value, uint16_t* lower, uint16_t* upper)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // Each output may be null and is then skipped. The value comes from the sonar's own method
        // rather than from a read of the field.
        if (value)
            *value = s.GetSpeedOfSound();
        const auto head = s.headParameters();
        if (lower)
            *lower = static_cast<uint16_t>(head.firstSpeedOfSoundTenths());
        if (upper)
            *upper = static_cast<uint16_t>(head.lastSpeedOfSoundTenths());
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetAutoGain(uint32_t id, uint32_t flag, uint32_t level)
{
    // Bits 0 to 2 hold the level and bit 3 the switch: level 5 with the flag set gives 13. The
    // whole field is replaced, so the level has to be passed even when only the switch changes.
    return storeU16(id, C::AutoGain, static_cast<uint16_t>((level & 7) | (flag16(flag) ? 8 : 0)));
}

LMR_EXPORT uint32_t LMRX_SetExtModeDataType(uint32_t id, uint32_t type)
{
    return editConfig(id, [=](LmrPingConfig& p) {
        // Bits 0 and 1 hold the data type; the other mode bits in the word are kept.
        p.setU16(C::ExtModeWord, static_cast<uint16_t>((p.u16(C::ExtModeWord) & ~3u) | (type & 3)));
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetExtModeFocusMode(uint32_t id, uint32_t mode)
{
    return editConfig(id, [=](LmrPingConfig& p) {
        const auto m = static_cast<uint16_t>(mode);
        // The mode sits in bits 3 and 4: mode 2 gives 0x10. Modes 0 and above 3 clear both bits.
        const uint16_t bits = (m >= 1 && m <= 3) ? static_cast<uint16_t>(m << 3) : 0;
        // The old mode has to be cleared first; otherwise going from mode 1 (0x08) to mode 2
        // (0x10) would leave 0x18, which is mode 3.
        p.setU16(C::ExtModeWord, static_cast<uint16_t>((p.u16(C::ExtModeWord) & ~0x18u) | bits));
        return 1;
    });
}

// This and the switches below return the result of setExtModeBits, the previous word without their
// own bits, and not 1 for success.
LMR_EXPORT uint32_t LMRX_SetExtModeDataSize(uint32_t id, uint32_t f) { return setExtModeBits(id, 1u << 2, f); }
LMR_EXPORT uint32_t LMRX_SetExtModeEnableSnippetData(uint32_t id, uint32_t f) { return setExtModeBits(id, 1u << 5, f); }
LMR_EXPORT uint32_t LMRX_SetExtModeInhibitPhaseDigitisation(uint32_t id, uint32_t f) { return setExtModeBits(id, 1u << 7, f); }
LMR_EXPORT uint32_t LMRX_SetExtModeVelDataEnable(uint32_t id, uint32_t f) { return setExtModeBits(id, 1u << 8, f); }
LMR_EXPORT uint32_t LMRX_SetExtModeOutOfWaterOverride(uint32_t id, uint32_t f) { return setExtModeBits(id, 1u << 9, f); }
LMR_EXPORT uint32_t LMRX_SetExtModeVelDataEnableOnce(uint32_t id, uint32_t f) { return setExtModeBits(id, 1u << 10, f); }
// Switches bits 11 and 14 together. Bit 14 is also the one that LMRX_SetExtModeSimCQIFlag changes,
// so the later of the two calls decides it.
LMR_EXPORT uint32_t LMRX_SetExtModeInhibitChannels(uint32_t id, uint32_t f) { return setExtModeBits(id, (1u << 11) | (1u << 14), f); }
LMR_EXPORT uint32_t LMRX_SetExtModeScopeEnable(uint32_t id, uint32_t f) { return setExtModeBits(id, 1u << 12, f); }
LMR_EXPORT uint32_t LMRX_SetExtModeTDBFlag(uint32_t id, uint32_t f) { return setExtModeBits(id, 1u << 13, f); }
LMR_EXPORT uint32_t LMRX_SetExtModeSimCQIFlag(uint32_t id, uint32_t f) { return setExtModeBits(id, 1u << 14, f); }

LMR_EXPORT uint32_t LMRX_SetExtModeSimADCFlag(uint32_t id, uint32_t f)
{
    const uint32_t result = setExtModeBits(id, 1u << 15, f);
    // The channel sample becomes 96 whether the flag is switched on or off. A host that wants
    // another sample calls LMRX_SetChannelSample after this function.
    storeU16(id, C::ChannelSample, 96);
    return result;
}

LMR_EXPORT uint32_t LMRX_SetSoftGain(uint32_t id, uint32_t value)
{
    return editConfig(id, [=](LmrPingConfig& p) { p.setU32(C::SoftGain, value); return 1; });
}

LMR_EXPORT uint32_t LMRX_GetSoftGain(uint32_t id)
{
    return editConfig(id, [](LmrPingConfig& p) { return p.u32(C::SoftGain); });
}

LMR_EXPORT uint32_t LMRX_SetSoftwareGainRamp(uint32_t id, uint32_t v) { return storeU8(id, C::SoftwareGainRamp, static_cast<uint8_t>(v)); }
LMR_EXPORT uint32_t LMRX_GetSoftwareGainRamp(uint32_t id)
{
    return editConfig(id, [](LmrPingConfig& p) { return p.u8(C::SoftwareGainRamp); });
}

// Replaces the whole byte, including the auxiliary power bit, so a separate choice made with
// LMRX_SetAuxPower has to be repeated afterwards.
LMR_EXPORT uint32_t LMRX_SetPowerManagement(uint32_t id, uint32_t v) { return storeU8(id, C::PowerManagement, static_cast<uint8_t>(v)); }
LMR_EXPORT uint32_t LMRX_GetPowerManagement(uint32_t id)
{
    return editConfig(id, [](LmrPingConfig& p) { return p.u8(C::PowerManagement); });
}

LMR_EXPORT uint32_t LMRX_SetAuxPower(uint32_t id, uint32_t flag)
{
    return editConfig(id, [=](LmrPingConfig& p) {
        // Reads the byte first so that the other power settings in it survive.
        const uint8_t power = p.u8(C::PowerManagement);
        p.setU8(C::PowerManagement,
                static_cast<uint8_t>(flag8(flag) ? power | C::AuxPowerBit : power & ~C::AuxPowerBit));
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetAuxPower(uint32_t id, uint8_t* flag)
{
    return editConfig(id, [=](LmrPingConfig& p) -> uint32_t {
        // Takes bit 1 of the byte: 0x06 gives 1 and 0x05 gives 0.
        const uint8_t bit = (p.u8(C::PowerManagement) >> 1) & 1;
        // The same rule as in LMRX_GetRunMode: 1 without a pointer, otherwise the bit itself.
        if (!flag)
            return 1;
        *flag = bit;
        return bit;
    });
}

LMR_EXPORT uint32_t LMRX_SetVelocimeterMode(uint32_t id, uint32_t first, uint32_t second)
{
    const bool secondSet = flag16(second);
    // The first flag becomes bit 15 and the second bit 0, so both together give 0x8001 and neither
    // gives 0.
    const uint32_t found = storeU16(id, C::VelocimeterMode,
                                    static_cast<uint16_t>((flag16(first) ? 0x8000 : 0) | (secondSet ? 1 : 0)));
    // The result repeats the second flag, so a 0 does not mean that the store failed: with only
    // the first flag set, 0x8000 is stored and 0 is returned.
    return found && secondSet ? 1 : 0;
}

LMR_EXPORT uint32_t LMRX_SetVelocimeterGain(uint32_t id, uint32_t g) { return storeU16(id, C::VelocimeterGain, static_cast<uint16_t>(g)); }
// The velocimeter's length, mark and period are single bytes, unlike its 16-bit gain, so only the
// low 8 bits are kept.
LMR_EXPORT uint32_t LMRX_SetVelocimeterTXLength(uint32_t id, uint32_t v) { return storeU8(id, C::VelocimeterTxLength, static_cast<uint8_t>(v)); }
LMR_EXPORT uint32_t LMRX_SetVelocimeterTXMark(uint32_t id, uint32_t v) { return storeU8(id, C::VelocimeterTxMark, static_cast<uint8_t>(v)); }
LMR_EXPORT uint32_t LMRX_SetVelocimeterTXPeriod(uint32_t id, uint32_t v) { return storeU8(id, C::VelocimeterTxPeriod, static_cast<uint8_t>(v)); }
