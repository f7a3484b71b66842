#pragma once
// Where a program of that name is on PATH; empty when it is not there.

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

namespace chartstest {

inline std::string programOnPath(const std::string& name)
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

} // namespace chartstest
