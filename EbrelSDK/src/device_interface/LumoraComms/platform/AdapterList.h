#pragma once
// The PC's IPv4 addresses as the texts listed to the host:
// "<address>  (<adapter name>)", Ethernet adapters first, loopback left out.

#include <string>
#include <vector>

namespace lmr {

struct AdapterAddress {
    std::string address;        // dotted decimal
    std::string friendlyName;
};

// Applies the listing rules to addresses in the system's order.
std::vector<std::string> orderAdapterTexts(const std::vector<AdapterAddress>& addresses);

// Every IPv4 address of every interface, named "Loopback <if>",
// "Ethernet <if>", "Wireless <if>" or "<if>" by the interface's kind.
std::vector<AdapterAddress> queryIpv4Adapters();

std::vector<std::string> scanAdapters();

} // namespace lmr
