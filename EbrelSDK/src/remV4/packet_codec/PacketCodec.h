#pragma once
// The two sides a packet codec talks to, and the codec interface itself.

#include <cstddef>
#include <cstdint>

namespace RuzI4Viz {

struct QMessageParam;

// What a codec needs of its packet factory.
class IPacketFactory {
public:
    virtual ~IPacketFactory() = default;
    // A complete received message; the bytes are valid only during the call.
    virtual void deliver(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length) = 0;
    // Finished packet bytes for the wire.
    virtual bool sendRaw(uint32_t port, const uint8_t* data, uint32_t length, uint32_t messageKind) = 0;
};

class IPacketCodec {
public:
    virtual ~IPacketCodec() = default;
    // Builds and sends one packet out of `length` payload bytes at `data`
    // (a piece of message.data); returns the payload bytes consumed, 0 on failure.
    virtual uint32_t encode(const QMessageParam& message, uint8_t* buffer, size_t capacity, const uint8_t* data,
                            uint32_t length, uint32_t sequence, bool last) = 0;
    // Bytes received from the link.
    virtual void decode(const uint8_t* bytes, size_t count) = 0;
    // True when each packet of this message carries a header that the
    // receiver delivers as one message (so a message must fit its packet limit).
    virtual bool framesMessage(const QMessageParam& message) const = 0;
    // Header bytes and framing around the payload of one packet of this message.
    virtual size_t overhead(const QMessageParam& message) const = 0;
};

} // namespace RuzI4Viz
