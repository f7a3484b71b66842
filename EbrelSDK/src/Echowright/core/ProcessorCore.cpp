#include "core/ProcessorCore.h"

#include "Echowright/Echowright.h"
#include "core/ProcessorRequest.h"

namespace echowright {

uint32_t ProcessorCore::configure(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    if (!record || size < sizeof(ConfigHeader))
        return ErrBadArgument;
    ConfigHeader header;
    std::memcpy(&header, record, sizeof(header));
    if (header.kind == RequestCursorOutput) {
        const auto request = readRequest(size, record);
        if (!request)
            return ErrBadArgument;
        out.push_back({Processor::DecodedRawWrite, std::vector<uint8_t>(request->data, request->data + request->length)});
        return Ok;
    }
    if (isRequestKind(header.kind))
        return ErrUnknownConfig;   // a request only a V4 packet processor carries out
    switch (header.kind) {
    case ConfigRouting:
    case ConfigPortName:
    case ConfigBaud:
        // Kept by the caller; the decoders need nothing of them. Their size
        // field counts the bytes behind the pointer.
        return size == sizeof(PointerConfig) ? Ok : ErrBadArgument;
    default:
        return header.size > size ? ErrBadArgument : ErrUnknownConfig;
    }
}

} // namespace echowright
