// The back end's message header and the log records' header are one layout.
#include "console/CommonInterfaceHeader.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <cstddef>

// These checks run at compile time, so a build in which the two headers drift apart stops here
// with the field's name. Equal sizes alone would not do, since two fields could swap places; hence
// the offsets one by one.
static_assert(sizeof(console::CommonInterfaceHeader) == sizeof(VQF::GCiHeader), "header size");
static_assert(offsetof(console::CommonInterfaceHeader, length) == offsetof(VQF::GCiHeader, length), "length");
static_assert(offsetof(console::CommonInterfaceHeader, time) == offsetof(VQF::GCiHeader, time), "time");
// The two sides name this field differently.
static_assert(offsetof(console::CommonInterfaceHeader, deviceClass) == offsetof(VQF::GCiHeader, type), "type");
static_assert(offsetof(console::CommonInterfaceHeader, deviceId) == offsetof(VQF::GCiHeader, deviceId), "device");
static_assert(offsetof(console::CommonInterfaceHeader, nodeId) == offsetof(VQF::GCiHeader, nodeId), "node");
static_assert(offsetof(console::CommonInterfaceHeader, extra) == offsetof(VQF::GCiHeader, extra), "extra");
static_assert(console::kHeaderMagic == VQF::kHeaderMagic, "magic");
