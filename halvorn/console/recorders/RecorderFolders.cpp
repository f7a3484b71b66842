/*
 * Builds the default folder from HOME, treating an empty value as unset.
 */
#include "console/recorders/RecorderFolders.h"

#include <cstdlib>

namespace console {

std::string defaultRecordingFolder()
{
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/LumoraData/LD";
}

} // namespace console
