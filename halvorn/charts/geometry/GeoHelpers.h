#pragma once
// Small numeric and text helpers shared with other parts of the program.

#include <string>

// Normal gravity in m/s² at a latitude in degrees.
double localGravity(double latitudeDegrees);

// Two upper-case hexadecimal digits: exclusive-or of the bytes after the first
// character up to the first '*' (or the end).
std::string nmeaChecksum(const std::string& sentence);

// The four hexadecimal digits of a value up to 0xFFFF from a start position
// (0..3) to the end; empty for a larger value or a start outside 0..3.
std::string uintToHexString(unsigned value, int start);
