#pragma once
// Runs an outside program for the chart benches and times it.

#include "support/ChildProgram.h"

#include "support/ProgramOnPath.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace chartsbench {

// Runs the program to its end; seconds taken, or a negative value when it failed.
inline double timedRun(const std::string& name, const std::vector<std::string>& args, std::string* out = nullptr)
{
    const std::string program = testsupport::programOnPath(name);
    if (program.empty()) {
        std::fprintf(stderr, "%s is not installed\n", name.c_str());
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    testsupport::ChildProgram child(program, args);
    const auto status = child.finish(std::chrono::minutes(10));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (out)
        *out = child.out();
    if (!status || *status != 0) {
        std::fprintf(stderr, "%s failed: %s\n", name.c_str(), child.err().c_str());
        return -1;
    }
    return seconds;
}

} // namespace chartsbench
