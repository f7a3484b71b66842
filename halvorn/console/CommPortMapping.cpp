#include "console/CommPortMapping.h"

#include <algorithm>

namespace rdx {

bool sameEntry(const CommPortEntry& a, const CommPortEntry& b)
{
    return a.name == b.name && a.portNumber == b.portNumber && a.busy == b.busy && a.spare == b.spare;
}

bool sameMapping(const CommPortMapping& a, const CommPortMapping& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameEntry);
}

} // namespace rdx

namespace console {

namespace {

const char* const kHubPortNames[] = {"Hub Main", "Hub Aux", "Hub E", "Hub HS", "VCX Main", "VCX Aux"};

bool hasPortNamed(const rdx::CommPortMapping& ports, std::initializer_list<const char*> names)
{
    return std::any_of(ports.begin(), ports.end(), [&](const rdx::CommPortEntry& entry) {
        return std::any_of(names.begin(), names.end(), [&](const char* name) { return entry.name == name; });
    });
}

bool isHubPortName(const std::string& name)
{
    return std::any_of(std::begin(kHubPortNames), std::end(kHubPortNames),
                       [&](const char* hub) { return name == hub; });
}

} // namespace

rdx::CommPortMapping controllerPortList(const rdx::CommPortMapping& reported)
{
    rdx::CommPortMapping list;
    for (const rdx::CommPortEntry& entry : reported) {
        const bool duplicate = std::any_of(list.begin(), list.end(), [&](const rdx::CommPortEntry& kept) {
            return rdx::sameEntry(kept, entry);
        });
        if (!duplicate)
            list.push_back(entry);
    }
    for (rdx::CommPortEntry& entry : list)
        if (isHubPortName(entry.name))
            entry.spare = 1;
    return list;
}

bool hasHubPort(const rdx::CommPortMapping& ports)
{
    return std::any_of(ports.begin(), ports.end(),
                       [](const rdx::CommPortEntry& entry) { return isHubPortName(entry.name); });
}

bool hasHubExtensionPort(const rdx::CommPortMapping& ports) { return hasPortNamed(ports, {"Hub E", "Hub HS"}); }

bool hasVcxMainPort(const rdx::CommPortMapping& ports) { return hasPortNamed(ports, {"VCX Main"}); }

} // namespace console
