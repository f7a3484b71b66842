#pragma once
// The line dialect both altimeter generations speak with the program: how a
// line is framed and checked, the command lines the program writes, and the
// key=value form of the configuration. The sentences themselves are listed
// in AltimeterMk2Processor.h.

#include "Echowright/SensorConfigs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace echowright::altimeter {

// Longest line taken from an altimeter: a scan frame of 1024 bins in hex
// with its header fits with room to spare.
constexpr size_t MaxLineLength = 4096;

// "$" + body + "*hh\r\n", hh the XOR of the body's bytes in upper-case hex.
std::string frameLine(std::string_view body);

// The body of a framed line ("$...*hh", without CR/LF) whose checksum is
// right; nothing otherwise.
std::optional<std::string_view> framedBody(std::string_view line);

// The body split at each comma.
std::vector<std::string_view> splitFields(std::string_view body);

// The program's command lines.
std::string commandLine(std::string_view verb);              // $HVCMD,<verb>
std::string endRangeLine(uint32_t endRangeMm);                // $HVRNG,<mm>
std::string peakDetectLine(bool peakDetect);                  // $HVPKD,<0|1>
// Firmware image lines: the start ($HVFWU) and one data line ($HVFWD) of at
// most FirmwareChunk bytes.
constexpr size_t FirmwareChunk = 256;
std::string firmwareStartLine(uint8_t type, uint32_t size, uint16_t sum);
std::string firmwareDataLine(uint32_t offset, const uint8_t* bytes, size_t count);
std::string configurationLine(const Processor::AltimeterConfig& config);   // $HVSET,<k=v>,...

// The key=value fields of a configuration, in table order.
std::string encodeConfiguration(const Processor::AltimeterConfig& config);
// Applies every known key of `fields` (each "key=value") to `config`;
// unknown keys are skipped. False when a known key has a malformed value
// (`config` may then be partly updated: callers decode into a copy).
// A text longer than its slot's 23 bytes is cut to whole characters, and
// `textCut` (when given) tells whether any was.
bool decodeConfiguration(const std::vector<std::string_view>& fields, Processor::AltimeterConfig& config,
                         bool* textCut = nullptr);

// Scan data: hex pairs ('A') or base64 ('B') into `out`, exactly `count`
// bytes. False when the text does not hold exactly `count` bytes or `count`
// exceeds `capacity`; nothing is written past `capacity`.
bool decodeScan(char encoding, std::string_view text, uint32_t count, uint8_t* out, uint32_t capacity);

// Parses a whole unsigned / signed decimal or a plain decimal fraction; no
// partial parses.
bool parseUnsigned(std::string_view text, uint64_t max, uint64_t& value);
bool parseSigned(std::string_view text, int64_t min, int64_t max, int64_t& value);
bool parseDecimal(std::string_view text, double& value);

} // namespace echowright::altimeter
