#pragma once
// IPv4 addresses of this computer's network adapters (getifaddrs), in host
// order, with a short-lived cache because the send path asks on every send.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rdx {

struct Ipv4Adapter {
    uint32_t address = 0;   // host order
    uint32_t mask = 0;      // host order
    bool loopback = false;
    std::string interfaceName;

    bool contains(uint32_t destination) const { return (destination & mask) == (address & mask); }
};

// Every IPv4 address of every adapter, loopback included; empty on failure.
bool queryIpv4Adapters(std::vector<Ipv4Adapter>& out);

class AdapterCache {
public:
    explicit AdapterCache(std::chrono::milliseconds maxAge = std::chrono::milliseconds(500));
    // The cached list, re-queried when older than maxAge or when forced.
    // False (list unchanged) when the system query fails.
    bool refresh(bool force = false);
    const std::vector<Ipv4Adapter>& adapters() const { return m_adapters; }

private:
    std::chrono::milliseconds m_maxAge;
    std::chrono::steady_clock::time_point m_queriedAt {};
    bool m_valid = false;
    std::vector<Ipv4Adapter> m_adapters;
};

inline bool isLoopbackAddress(uint32_t hostOrder) { return (hostOrder >> 24) == 127; }

} // namespace rdx
