/*
 * Lists the host's IPv4 addresses through Qt, with a short-lived cache, and compares them with
 * addresses a sonar reports or is asked to take. The three checks are pure functions over a list
 * the caller passes in, so they work on any adapter list.
 */
#include "devices/lumora/status/HostAdapters.h"

#include <QNetworkInterface>

namespace gui::lumora {

namespace {
constexpr auto kCacheLife = std::chrono::seconds(10);
}

// An empty clock falls back to the steady one; passing another lets a caller control when the
// cache expires.
SystemHostAdapters::SystemHostAdapters(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

std::vector<HostAdapterAddress> SystemHostAdapters::addresses()
{
    const auto now = m_clock();
    if (m_valid && now - m_fetched < kCacheLife)
        return m_cache;
    m_cache.clear();
    for (const QNetworkInterface& adapter : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : adapter.addressEntries()) {
            // IPv6 entries are dropped, since the record holds 32-bit addresses only.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            m_cache.push_back({entry.ip().toIPv4Address(), entry.netmask().toIPv4Address(), entry.ip().isLoopback()});
        }
    m_fetched = now;
    // An empty answer is asked again next time rather than kept.
    m_valid = !m_cache.empty();
    return m_cache;
}

bool isLocalHostAddress(std::uint32_t hostIpAddress, const std::vector<HostAdapterAddress>& adapters)
{
    const std::uint32_t wanted = hostIpAddress;
    // 127.x.x.x never leaves this computer: a sonar reporting there reports to us.
    if ((wanted >> 24) == 127)
        return true;
    for (const HostAdapterAddress& a : adapters)
        if (!a.loopback && a.address == wanted)
            return true;
    return false;
}

std::optional<bool> subnetMatchesHostAdapter(std::uint32_t sonarIpAddress, std::uint32_t subnetMask,
                                             const std::vector<HostAdapterAddress>& adapters)
{
    const std::uint32_t sonar = sonarIpAddress;
    if ((sonar >> 24) == 127)
        return true;
    // Comes after the loopback test, so a sonar on 127.x.x.x gets true even with no adapters
    // listed.
    if (adapters.empty())
        return std::nullopt;
    const std::uint32_t mask = subnetMask;
    for (const HostAdapterAddress& a : adapters)
        if ((a.address & a.netmask) == (sonar & mask))
            return true;
    return false;
}

bool sonarAddressInUseByHost(std::uint32_t address, std::uint32_t mask, const std::vector<HostAdapterAddress>& adapters)
{
    const std::uint32_t wanted = address;
    const std::uint32_t wantedMask = mask;
    for (const HostAdapterAddress& a : adapters)
        if (a.netmask != 0 && wantedMask != 0 && (a.address & a.netmask) == (wanted & wantedMask) &&
            (a.address & 0xffu) == (wanted & 0xffu))
            return true;
    return false;
}

} // namespace gui::lumora
