#include "core/ProcessorCore.h"

#include "Echowright/Echowright.h"

namespace echowright {

uint32_t ProcessorCore::configure(uint32_t size, const void* record, std::vector<DecodedItem>&)
{
    if (!record || size < sizeof(ConfigHeader))
        return ErrBadArgument;
    ConfigHeader header;
    std::memcpy(&header, record, sizeof(header));
    if (header.size > size)
        return ErrBadArgument;
    switch (header.kind) {
    case ConfigRouting:
    case ConfigPortName:
    case ConfigBaud:
        // Kept by the caller; the decoders need nothing of them.
        return size == sizeof(PointerConfig) ? Ok : ErrBadArgument;
    default:
        return ErrUnknownConfig;
    }
}

} // namespace echowright
