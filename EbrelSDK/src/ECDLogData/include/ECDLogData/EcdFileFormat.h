#pragma once
// Container of an .ecd file: a 26-byte file header, records framed by a
// type word, a version tag and an end tag, and a closing tag.

#include "ECDLogDataTypes/ByteArchive.h"

#include <cstdint>

namespace ecd {

constexpr uint16_t kFileHeaderWord = 0x0F0F;
constexpr uint16_t kEndTag = 0xDEDE;
constexpr const char* kFileHeaderName = "Main Data";
// Header plus closing tag: a file of this size or less holds no data.
constexpr uint64_t kEmptyFileSize = 28;

enum class RecordType : uint16_t { sensor = 1, list = 2, ping = 3, pingExtension = 4, zoom = 5 };

// The version tag that goes with a record type, 0 for a type outside 1-5.
uint16_t versionTagOf(uint16_t type);

void writeFileHeader(ByteWriter& out);
void writeRecordHeader(ByteWriter& out, RecordType type);

} // namespace ecd
