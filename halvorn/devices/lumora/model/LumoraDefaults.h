#pragma once
// What a new imaging-sonar model of a type starts with: its configuration
// record, gain curves and the gain-set names of its model group. Pure
// functions of the type id and the run modes at the call.

#include "devices/lumora/node/LumoraNodeRecords.h"

#include <cstdint>

namespace gui {

// The configuration record a model of `typeId` starts with.
console::LumoraConfig lumoraDefaultConfig(int typeId);

// Name of gain set `gainSet` for the model group of `typeId` ("low_cw",
// "low_chirp", "high_cw", "high_chirp"), or null when the set has no name.
const char* lumoraGainSetName(int typeId, int gainSet);

// The record's fields that the back end does not name.
namespace lumorarecord {
inline uint8_t& chirpModeChanged(console::LumoraConfig& c) { return c.spare48; }
inline uint8_t& transmitting(console::LumoraConfig& c) { return c.spare56; }
inline uint8_t& statusBroadcast(console::LumoraConfig& c) { return c.keepAlive; }
inline uint8_t& pingBroadcast(console::LumoraConfig& c) { return c.secondAddressFlag; }
inline uint8_t pingBroadcast(const console::LumoraConfig& c) { return c.secondAddressFlag; }
inline uint8_t& transmitOverride(console::LumoraConfig& c) { return c.multiBeamOverride; }
uint32_t rangeLineFilterMode(const console::LumoraConfig& c);
void setRangeLineFilterMode(console::LumoraConfig& c, uint32_t mode);
} // namespace lumorarecord

} // namespace gui
