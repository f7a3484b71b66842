/*
 * Tries the folders of PATH in order and returns the first candidate that passes the X_OK check;
 * with PATH unset it tries /usr/bin, then /bin.
 */
#include "support/ProgramOnPath.h"

#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace testsupport {

std::string programOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace testsupport
