#pragma once
// Echowright, the processing library: the back end hands it raw sensor bytes
// and it calls back with decoded items.
//
// Handles are 32-bit values, 0 = none. A callback runs on the thread that
// fed the bytes (or polled), never while the library holds a lock, and the
// data it gets are valid during the call only. After DestroyProcessor
// returns, no callback of that processor runs any more (unless it is called
// from inside that processor's own callback, where it cannot wait).

#include "Echowright/DecodedItems.h"

#include <cstdint>
#include <functional>

#define ECHOWRIGHT_EXPORT extern "C" __attribute__((visibility("default")))

using ProcessorHandle = uint32_t;

// source: the string kind of the chunk that produced the item.
using ProcessorCallback =
    std::function<void(uint32_t source, Processor::EProcessorDecodedType type, const uint8_t* data, uint32_t length)>;

namespace echowright {
constexpr uint32_t Ok = 0x20000000;
constexpr uint32_t ErrUnknownType = 0x20000001;
constexpr uint32_t ErrNoHandle = 0x20000002;
constexpr uint32_t ErrBadArgument = 0x20000003;
constexpr uint32_t ErrUnknownConfig = 0x20000005;
constexpr uint32_t ErrAlreadyPresent = 0x20000006;
} // namespace echowright

ECHOWRIGHT_EXPORT uint32_t CreateProcessor(uint32_t processorType, ProcessorHandle* handle, ProcessorCallback callback);
ECHOWRIGHT_EXPORT uint32_t DestroyProcessor(ProcessorHandle handle);
ECHOWRIGHT_EXPORT uint32_t ConfigProcessor(ProcessorHandle handle, uint32_t size, const void* record);
ECHOWRIGHT_EXPORT uint32_t PollProcessor(ProcessorHandle handle);
ECHOWRIGHT_EXPORT uint32_t ProcessString(ProcessorHandle handle, const uint8_t* bytes, uint32_t length,
                                         uint32_t stringKind);
// id 0: the processor's address (a 32-bit value, size 4), written as the node of its items.
ECHOWRIGHT_EXPORT uint32_t SetProperty(ProcessorHandle handle, uint32_t id, uint32_t size, const void* value);
// The shared navigation and bathymetric processors (created with their
// processor types), 0 when absent. `which` must be 2.
ECHOWRIGHT_EXPORT uint32_t GetNavProcessor(uint32_t which, ProcessorHandle* handle);
ECHOWRIGHT_EXPORT uint32_t GetBathyProcessor(uint32_t which, ProcessorHandle* handle);
