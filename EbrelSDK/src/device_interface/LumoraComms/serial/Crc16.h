#pragma once
// The CRC-16 variants the serial protocols use. None of them XORs its
// result at the end; data lengths are 16-bit counts.

#include <cstdint>

namespace rdx {

// CRC-16/IBM-3740 (CCITT-FALSE): polynomial 0x1021, initial 0xFFFF, no
// reflection. The serial frames of serial-link sonars carry it.
uint16_t crc16(const uint8_t* data, uint16_t length);
// CRC-16/SPI-FUJITSU (AUG-CCITT): polynomial 0x1021, initial 0x1D0F.
uint16_t crc16Aug(const uint8_t* data, uint16_t length);
// CRC-16/XMODEM: polynomial 0x1021, initial 0.
uint16_t crc16Xmodem(const uint8_t* data, uint16_t length);
// CRC-16/KERMIT with its two bytes exchanged.
uint16_t crc16KermitSwapped(const uint8_t* data, uint16_t length);
// CRC-16/ARC: polynomial 0x8005, initial 0, input and output reflected.
uint16_t crc16Arc(const uint8_t* data, uint16_t length);
// Initial 0xFFFF; each byte shifts the register right through a table of
// most-significant-first remainders of polynomial 0x8005.
uint16_t crc16Table8005(const uint8_t* data, uint16_t length);
// Most-significant-first CRC of the given polynomial and initial value.
// Models 2 and 4 reflect each input byte and the result, models 0, 1 and 3
// reflect nothing; any other model returns the fallback value.
uint16_t crc16Generic(const uint8_t* data, uint16_t length, int model, uint16_t fallback, uint16_t initial,
                      uint16_t polynomial);

uint16_t reflect16(uint16_t value);
uint8_t reflect8(uint8_t value);
inline uint16_t identity16(uint16_t value) { return value; }

} // namespace rdx
