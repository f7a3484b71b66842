#pragma once
// The layout of a ".V4LOG" file: an 80-byte header, the settings snapshot,
// the node messages one after another, the node records, the index of
// record positions and a final 'B'. Positions are unsigned 32-bit offsets
// from the start of the file.

#include <cstddef>
#include <cstdint>

namespace navlog {

constexpr char V4LogSignature[] = "DriftlineV4 Log File V1        \x1A";   // 32 bytes
static_assert(sizeof(V4LogSignature) == 33, "signature is 32 bytes and a terminator");
constexpr uint32_t V4LogVersion = 32;
constexpr size_t V4LogHeaderSize = 80;

namespace header {
constexpr size_t Version = 32;
constexpr size_t SnapshotPosition = 36;
constexpr size_t FirstRecordPosition = 40;
constexpr size_t RecordCount = 44;
constexpr size_t NodeRecordsPosition = 48;
constexpr size_t AfterNodeRecords = 52;
constexpr size_t IndexPosition = 56;
constexpr size_t AfterIndex = 60;
constexpr size_t StartTime = 64;
constexpr size_t StopTime = 72;
} // namespace header

constexpr size_t NodeInfoSize = 26;
constexpr size_t NodeSetupSize = 265;
constexpr size_t NodeIdCount = 256;
// The most the node records can add at the end of a file.
constexpr uint64_t NodeRecordsMaximum = uint64_t(NodeIdCount) * (NodeInfoSize + NodeSetupSize);
// A length field from this value up on an imaging sonar's channel may have
// wrapped past 65535.
constexpr uint16_t LumoraWrapFrom = 64016;
// The last byte a 32-bit position can name.
constexpr uint64_t PositionLimit = 0xFFFFFFFFull;

constexpr char V4LogExtension[] = ".V4LOG";
constexpr char IndexSuffix[] = "IDX";

} // namespace navlog
