#pragma once
// How the settings panel writes what a digital head reports about itself:
// its run time, the serial number of its attitude sensor and its boards.

#include <QString>

#include <cstdint>

namespace devset {

// "90000s (1d1h)"; past a week "700000s (1w1d)".
QString runTimeText(std::uint32_t seconds);
// Below 999999 plain; from there the hundreds and the last two digits apart: "1234567-89".
QString attitudeSerialText(std::uint32_t serial);

struct BoardSlot {
    QString kind;      // "---" for a kind the system does not know
    QString lanMode;   // empty unless the board decides the LAN mode
    QString versions;  // "1 / 17"
};
// Bits 9 to 15 the board kind, 5 to 8 and 0 to 4 two version numbers.
BoardSlot boardSlot(std::uint16_t word);

} // namespace devset
