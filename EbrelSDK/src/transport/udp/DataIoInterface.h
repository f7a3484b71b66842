#pragma once
#include <cstdint>
#include <vector>

namespace rdx {

// Owner of a UDP receiver and transmitter: where their results go.
class DataIoInterface {
public:
    virtual void onReceive(uint32_t senderAddress, const std::vector<uint8_t>& buffer, uint32_t length) = 0;
    virtual void onSent(uint32_t length) = 0;
    virtual void onError(uint32_t code) = 0;
    virtual ~DataIoInterface() = default;
};

} // namespace rdx
