#pragma once
// Free space of the volume that holds a folder.

#include <cstdint>
#include <string>

namespace VQF {

struct DiskSpace {
    uint64_t available = 0;
    uint64_t capacity = 0;
};

// False when the volume cannot be asked (figures left at 0).
bool queryDiskSpace(const std::string& folder, DiskSpace& out);

} // namespace VQF
