#pragma once
// The serial-port list the sonar library reports (handler types 33 and 37).

#include "LumoraComms/LmrTypes.h"

#include <string>
#include <vector>

namespace rdx {

using CommPortEntry = LmrComPortRecord;
using CommPortMapping = std::vector<CommPortEntry>;

bool sameEntry(const CommPortEntry& a, const CommPortEntry& b);
bool sameMapping(const CommPortMapping& a, const CommPortMapping& b);

} // namespace rdx

namespace console {

// Without duplicates, with the second byte set for hub and VCX ports.
rdx::CommPortMapping controllerPortList(const rdx::CommPortMapping& reported);

bool hasHubPort(const rdx::CommPortMapping& ports);
bool hasHubExtensionPort(const rdx::CommPortMapping& ports);
bool hasVcxMainPort(const rdx::CommPortMapping& ports);

} // namespace console
