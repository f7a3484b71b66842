/*
 * Holds the out-of-line parts of the positioning records: the starting head of a configuration
 * block, setters that write fields at fixed byte offsets, the diver status tests and the
 * extraction of a configuration from its reply. The configuration constructors share one head
 * writer, so a block has a well-formed start before a unit has answered.
 */
#include "devices/positioning/records/NavRecords.h"

namespace positioning {

// Fills bytes 0 to 45, so the block must hold at least 46. The 16-bit field at 4 puts the later
// 32-bit ones at 6, 10, 14 and so on, off their natural alignment. Little-endian order makes byte
// 0 0xFF, the value marker() looks for.
void writeInitialUserCfgHead(std::uint8_t* block)
{
    putAt<std::uint32_t>(block, 0, 0x123400FFu);
    putAt<std::uint16_t>(block, 4, 0);
    putAt<std::uint32_t>(block, 6, 15u);
    putAt<std::uint32_t>(block, 10, 0x00050000u);
    putAt<std::uint32_t>(block, 14, 0x00020004u);
    putAt<std::uint32_t>(block, 18, 0x00030002u);
    putAt<std::uint32_t>(block, 22, 0x00070003u);
    putAt<std::uint32_t>(block, 26, 0u);
    putAt<std::uint32_t>(block, 30, 0u);
    putAt<std::uint32_t>(block, 34, 0x00030003u);
    putAt<std::uint32_t>(block, 38, 0u);
    putAt<std::uint32_t>(block, 42, 0u);
}

void ZeRavQXNavDataMsg::setRelative(double x, double y, double z)
{
    putAt(bytes.data(), 87, x);
    putAt(bytes.data(), 95, y);
    putAt(bytes.data(), 103, z);
}

void ZeRavQXNavDataMsg::setOffsets(double x, double y, double z)
{
    putAt(bytes.data(), 143, x);
    putAt(bytes.data(), 151, y);
    putAt(bytes.data(), 159, z);
}

void ZeRavQXNavDataMsg::setPosition(double latitude, double longitude, double depth)
{
    // Longitude is stored before latitude, the reverse of the argument order.
    putAt(bytes.data(), 167, longitude);
    putAt(bytes.data(), 175, latitude);
    putAt(bytes.data(), 183, depth);
}

// The arguments come unit first, but the record stores the status first; the other three bytes
// stay zero.
USBLDiverStatusRec USBLDiverStatusRec::of(std::uint8_t unit, std::uint8_t status)
{
    USBLDiverStatusRec r;
    r.bytes[0] = status;
    r.bytes[1] = unit;
    return r;
}

bool isDistressStatus(std::uint8_t status)
{
    // Listed singly because 5 and 6 lie between the distress values without being distress.
    return status == USBLDiverStatusRec::DistressAcknowledged || status == USBLDiverStatusRec::DistressSignalled ||
           status == USBLDiverStatusRec::DistressPingLost;
}

bool isKnownDiverStatus(std::uint8_t status) { return status <= USBLDiverStatusRec::DistressPingLost; }

WayholdUserCfg::WayholdUserCfg() { writeInitialUserCfgHead(bytes.data()); }

WayholdUserCfg WayholdBBUserMsg::config() const
{
    // The copy replaces the whole initial head; 8 + 153 is exactly the reply's 161 bytes.
    WayholdUserCfg c;
    std::memcpy(c.bytes.data(), bytes.data() + kReplyPrefixSize, WayholdUserCfg::kSize);
    return c;
}

PipitSenUserCfg::PipitSenUserCfg() { writeInitialUserCfgHead(bytes.data()); }

PipitSenUserCfg NavPipitSenBBUserMsg::config() const
{
    PipitSenUserCfg c;
    std::memcpy(c.bytes.data(), bytes.data() + kReplyPrefixSize, PipitSenUserCfg::kSize);
    return c;
}

} // namespace positioning
