#include "network/SoftwareMode.h"

#include <cstring>

namespace lmr {

int32_t softwareModeFromName(const char* name)
{
    if (!name)
        return 1;
    struct Entry {
        const char* name;
        int32_t mode;
    };
    static const Entry entries[] = {{"Quill", 1}, {"Driftline", 2}, {"DriftlineC", 4}, {"Prod", 3}, {"QuillC", 5}};
    for (const auto& entry : entries)
        if (std::strcmp(name, entry.name) == 0)
            return entry.mode;
    return 1;
}

} // namespace lmr
