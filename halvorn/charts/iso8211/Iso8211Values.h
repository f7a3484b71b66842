#pragma once
// Decoding of subfield bytes: little-endian binaries, decimal texts and the
// two S-57 name forms.

#include "charts/iso8211/Iso8211Types.h"

#include <cstdint>
#include <string_view>

namespace iso8211 {

// Longest numeric subfield that is decoded; longer ones are only returned as text.
constexpr size_t MaxNumberBytes = 39;

// Little-endian bytes into 32 bits (the low 32 bits of a wider value).
uint32_t unsignedBinary(std::string_view bytes);
// The same, sign-extended when fewer than 4 bytes are given.
int32_t signedBinary(std::string_view bytes);

// Whole decimal texts: leading blanks allowed, nothing may follow the number.
bool parseInt(std::string_view text, int32_t& value);
bool parseUInt(std::string_view text, uint32_t& value);
bool parseReal(std::string_view text, double& value);

bool decodeLongName(std::string_view bytes, Iso8211SubfieldType type, S57LongName& name);
bool decodeRecordName(std::string_view bytes, Iso8211SubfieldType type, S57RecordName& name);

} // namespace iso8211
