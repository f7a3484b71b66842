/*
 * Converts control records between structs and bytes and refuses malformed ones. Both decoders go
 * through controlTypeOf() first, which checks the length field, then test the type group and the
 * minimum size before reading the other fields. The encoders do not check the type, so the caller
 * must pick the one that fits it.
 */
#include "ControlRecord.h"

#include "ByteOrder.h"

#include <cstring>

namespace navnet {

// Type 6 is in neither group, so both decoders refuse it.
bool isFixedType(uint8_t type)
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8:
        return true;
    default:
        return false;
    }
}

bool isTextType(uint8_t type) { return type >= 9 && type <= 12; }

std::vector<uint8_t> encodeFixed(const FixedControl& control)
{
    // 4 bytes of header, 3 single-byte fields and 16 of identity from offset 7 make 23.
    std::vector<uint8_t> record(FixedControlSize, 0);
    writeU16(record.data(), FixedControlSize);
    record[2] = control.nodeId;
    record[3] = uint8_t(control.type);
    record[4] = control.value;
    record[5] = control.appClass;
    record[6] = control.connectType;
    std::memcpy(&record[7], control.identity.data(), control.identity.size());
    return record;
}

std::vector<uint8_t> encodeText(const TextControl& control)
{
    // The u16 length counts the header too, so a text may have at most 65535 - 4 = 65531 bytes.
    if (control.text.empty() || control.text.size() > 0xFFFF - ControlHeaderSize)
        return {};
    std::vector<uint8_t> record(ControlHeaderSize + control.text.size());
    writeU16(record.data(), uint16_t(record.size()));
    record[2] = control.nodeId;
    record[3] = uint8_t(control.type);
    std::memcpy(&record[4], control.text.data(), control.text.size());
    return record;
}

std::optional<uint8_t> controlTypeOf(const std::vector<uint8_t>& record)
{
    // The length field must equal the real size; the size is tested first so that readU16() has
    // bytes to read.
    if (record.size() < ControlHeaderSize || readU16(record.data()) != record.size())
        return std::nullopt;
    return record[3];
}

std::optional<FixedControl> decodeFixed(const std::vector<uint8_t>& record)
{
    const auto type = controlTypeOf(record);
    // A longer record passes, and whatever follows the identity is ignored.
    if (!type || !isFixedType(*type) || record.size() < FixedControlSize)
        return std::nullopt;
    FixedControl control;
    control.nodeId = record[2];
    control.type = ControlType(*type);
    control.value = record[4];
    control.appClass = record[5];
    control.connectType = record[6];
    std::memcpy(control.identity.data(), &record[7], control.identity.size());
    return control;
}

std::optional<TextControl> decodeText(const std::vector<uint8_t>& record)
{
    const auto type = controlTypeOf(record);
    // A bare header is refused; a record of 7 bytes gives a text of 3.
    if (!type || !isTextType(*type) || record.size() <= ControlHeaderSize)
        return std::nullopt;
    TextControl control;
    control.nodeId = record[2];
    control.type = ControlType(*type);
    control.text.assign(reinterpret_cast<const char*>(&record[4]), record.size() - ControlHeaderSize);
    return control;
}

} // namespace navnet
