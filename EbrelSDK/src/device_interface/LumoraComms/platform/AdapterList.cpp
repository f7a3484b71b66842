/*
 * Turns the system's IPv4 addresses into the texts shown to the host. queryIpv4Adapters() puts a
 * kind word before the interface name, and orderAdapterTexts() sorts and filters by finding that
 * word again, so the words must stay the same in both. A failed query gives an empty list.
 */
#include "platform/AdapterList.h"

#include "rdx/Adapters.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <fstream>

namespace lmr {

namespace {

bool sysNetFlag(const std::string& interface, const char* entry)
{
    struct stat info {};
    // Only the entry's existence counts; its content is not read.
    return ::stat(("/sys/class/net/" + interface + "/" + entry).c_str(), &info) == 0;
}

bool isWiredEthernet(const std::string& interface)
{
    std::ifstream typeFile("/sys/class/net/" + interface + "/type");
    int type = 0;
    // ARPHRD_ETHER; wireless adapters report it too, so they are told apart.
    return (typeFile >> type) && type == 1 && !sysNetFlag(interface, "wireless");
}

} // namespace

std::vector<std::string> orderAdapterTexts(const std::vector<AdapterAddress>& addresses)
{
    std::vector<std::string> list;
    for (const auto& adapter : addresses) {
        if (adapter.friendlyName.find("Loopback") != std::string::npos)
            continue;
        const std::string text = adapter.address.substr(0, 21) + "  (" + adapter.friendlyName + ")";
        // Inserting at the front reverses the Ethernet entries among themselves: eth0, wlan0, eth1
        // come out as eth1, eth0, wlan0.
        if (adapter.friendlyName.find("Ethernet") != std::string::npos)
            list.insert(list.begin(), text);
        else
            list.push_back(text);
    }
    return list;
}

std::vector<AdapterAddress> queryIpv4Adapters()
{
    std::vector<AdapterAddress> result;
    std::vector<rdx::Ipv4Adapter> adapters;
    if (!rdx::queryIpv4Adapters(adapters))
        return result;
    for (const auto& adapter : adapters) {
        char text[INET_ADDRSTRLEN] = {};
        // inet_ntop reads network byte order, hence the swap from the host-order value.
        const in_addr address { htonl(adapter.address) };
        if (!::inet_ntop(AF_INET, &address, text, sizeof text))
            continue;
        const std::string& name = adapter.interfaceName;
        std::string friendly = name;
        // Loopback is tested first, as its word is what keeps the address off the host's list.
        if (adapter.loopback)
            friendly = "Loopback " + name;
        else if (sysNetFlag(name, "wireless"))
            friendly = "Wireless " + name;
        else if (isWiredEthernet(name))
            friendly = "Ethernet " + name;
        result.push_back({text, friendly});
    }
    return result;
}

std::vector<std::string> scanAdapters()
{
    return orderAdapterTexts(queryIpv4Adapters());
}

} // namespace lmr
