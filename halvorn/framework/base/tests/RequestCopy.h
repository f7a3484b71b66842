#pragma once
// A request block a node sends on its request property, copied with its
// data while the sending call lasts.

#include "framework/generic/DeviceGenericNode.h"

#include <cstdint>
#include <optional>

namespace devicestest {

inline std::optional<gui::GenericRequest> copyRequest(rdx::UInt32 property, rdx::UInt32 size, const void* value)
{
    if (property != gui::genericprop::Request || size != sizeof(console::GenericRequestBlock) || !value)
        return std::nullopt;
    const auto& block = *static_cast<const console::GenericRequestBlock*>(value);
    gui::GenericRequest request;
    request.code = block.code;
    request.nodeLow = block.nodeLow;
    request.length = block.length;
    if (block.data) {
        const auto* bytes = static_cast<const std::uint8_t*>(block.data);
        request.data.assign(bytes, bytes + block.length);
    }
    return request;
}

} // namespace devicestest
