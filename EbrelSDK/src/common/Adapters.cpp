/*
 * Reads the host's IPv4 addresses through getifaddrs and keeps the last list in a cache, which is
 * queried again once it reaches its age limit or when the caller forces it.
 */
#include "rdx/Adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace rdx {

bool queryIpv4Adapters(std::vector<Ipv4Adapter>& out)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    out.clear();
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        Ipv4Adapter adapter;
        adapter.address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        adapter.mask = entry->ifa_netmask
            ? ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr)
            : 0xFFFFFFFFu;
        adapter.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        adapter.interfaceName = entry->ifa_name ? entry->ifa_name : "";
        if (adapter.address != 0)
            out.push_back(adapter);
    }
    ::freeifaddrs(list);
    return true;
}

AdapterCache::AdapterCache(std::chrono::milliseconds maxAge)
    : m_maxAge(maxAge)
{
}

bool AdapterCache::refresh(bool force)
{
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_valid && now - m_queriedAt < m_maxAge)
        return true;
    // The query fills a local list so that a failed one leaves the cached adapters and their time
    // as they were.
    std::vector<Ipv4Adapter> fresh;
    if (!queryIpv4Adapters(fresh))
        return false;
    m_adapters = std::move(fresh);
    m_queriedAt = now;
    m_valid = true;
    return true;
}

} // namespace rdx
