/*
 * Declares stream reads and writes of little-endian values; counts are in values, not bytes, and
 * the caller's arrays must hold that many.
 */
#pragma once
// 32-bit little-endian words and floats on binary streams.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace devset {

// False means that the stream failed or ended before all words arrived.
bool readWords(std::istream& in, std::uint32_t* words, std::size_t count);
bool readFloats(std::istream& in, float* values, std::size_t count);
bool readHalfWord(std::istream& in, std::uint16_t& value);
void writeWords(std::ostream& out, const std::uint32_t* words, std::size_t count);
void writeFloats(std::ostream& out, const float* values, std::size_t count);
void writeHalfWord(std::ostream& out, std::uint16_t value);

} // namespace devset
