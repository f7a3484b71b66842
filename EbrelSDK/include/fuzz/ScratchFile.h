#pragma once
// For fuzz targets whose reader takes a path: one temporary file for the whole
// run, removed at exit, which each input overwrites.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

inline const std::string& scratchFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/halvorn-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { std::remove(scratchFile().c_str()); });
        return std::string(name);
    }();
    return path;
}

} // namespace fuzzsupport
