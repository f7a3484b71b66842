#pragma once
// Status words of the client API and of the devices behind it.

#include <cstdint>

namespace console::status {

constexpr uint32_t Ok = 0;
constexpr uint32_t NoDevice = 0x40000001;          // registration for an empty node; no device found or made
constexpr uint32_t MissingPointer = 0x40000002;    // missing output pointer or client
constexpr uint32_t UnknownProperty = 0x40000003;
constexpr uint32_t OutOfRange = 0x40000005;
constexpr uint32_t UnknownParameter = 0x40000006;
constexpr uint32_t UnusableData = 0x40000008;
constexpr uint32_t NotPermitted = 0x40000009;      // empty node, no client or a client without control
constexpr uint32_t NotPlaced = 0x4000000A;         // device could not be given a node

} // namespace console::status
