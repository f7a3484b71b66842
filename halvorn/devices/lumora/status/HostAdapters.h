#pragma once
// The host's IPv4 adapter addresses, as the sonar address checks see them.
// Enumerating adapters is a local call (no name lookup); the system source
// keeps its answer for a few seconds, so a status record a second does not
// walk the adapters each time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gui::lumora {

// Addresses in host order: 10.0.1.5 is 0x0A000105.
struct HostAdapterAddress {
    std::uint32_t address = 0;
    std::uint32_t netmask = 0;
    bool loopback = false;
};

class HostAdapters {
public:
    virtual ~HostAdapters() = default;
    // Every IPv4 address entry of every adapter, in the system's order.
    virtual std::vector<HostAdapterAddress> addresses() = 0;
};

class SystemHostAdapters : public HostAdapters {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit SystemHostAdapters(Clock clock = {});
    std::vector<HostAdapterAddress> addresses() override;

private:
    Clock m_clock;
    std::vector<HostAdapterAddress> m_cache;
    std::chrono::steady_clock::time_point m_fetched;
    bool m_valid = false;
};

// Addresses below are status-record words, which are in host order too.

// True when the host itself owns `hostIpAddress` on a non-loopback adapter,
// or the address is a loopback one: the sonar then reports to this computer.
bool isLocalHostAddress(std::uint32_t hostIpAddress, const std::vector<HostAdapterAddress>& adapters);

// Whether the sonar's address lies in a subnet of a host adapter; a sonar on
// 127.x.x.x always does. Empty when the host lists no adapters at all, so
// that a failed enumeration neither raises nor clears the alert.
std::optional<bool> subnetMatchesHostAdapter(std::uint32_t sonarIpAddress, std::uint32_t subnetMask,
                                             const std::vector<HostAdapterAddress>& adapters);

// True when a requested sonar address would clash with a
// host adapter: same subnet part and same last octet.
bool sonarAddressInUseByHost(std::uint32_t address, std::uint32_t mask, const std::vector<HostAdapterAddress>& adapters);

} // namespace gui::lumora
