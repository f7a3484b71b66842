#pragma once
// A request of a device's own processing (RequestKind), read from its
// configuration record. The data belong to the caller and are valid during
// the configuration call only.

#include "Echowright/DecodedItems.h"

#include <optional>

namespace echowright {

struct ProcessorRequest {
    uint8_t kind = 0;
    uint8_t node = 0;
    uint16_t length = 0;              // as the caller gave it
    const uint8_t* data = nullptr;    // null when the request has no data
};

bool isRequestKind(uint8_t kind);

// Nothing when the record is not a request or does not have the request's form.
std::optional<ProcessorRequest> readRequest(uint32_t size, const void* record);

} // namespace echowright
