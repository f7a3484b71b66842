#pragma once
// Messages 16 (serial-port list) and 38 (Ethernet adapter list). They carry
// in-process objects and never leave the program; the published length is
// the size of the struct and receivers read the list through it.

#include "console/CommPortMapping.h"
#include "console/CommonInterfaceHeader.h"

#include <string>
#include <vector>

namespace console {

struct PortListMessage {
    CommonInterfaceHeader header;
    uint8_t padding[3] = {0, 0, 0};
    rdx::CommPortMapping ports;
};

struct AdapterListMessage {
    CommonInterfaceHeader header;
    uint8_t padding[3] = {0, 0, 0};
    std::vector<std::string> adapters;
};

} // namespace console
