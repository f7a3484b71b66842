#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rdx {

// One received datagram: the first `length` bytes of `buffer`.
struct ReceivedDatagram {
    uint32_t sender = 0;   // IPv4, host order
    const std::vector<uint8_t>* buffer = nullptr;
    uint32_t length = 0;
};

// Owner of a UDP receiver and transmitter: where their results go.
class DataIoInterface {
public:
    // The datagrams of one receive, in arrival order.
    virtual void onReceiveBatch(const ReceivedDatagram* datagrams, std::size_t count) = 0;
    virtual void onSent(uint32_t length) = 0;
    virtual void onError(uint32_t code) = 0;
    virtual ~DataIoInterface() = default;
};

} // namespace rdx
