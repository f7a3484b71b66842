#pragma once
// Where an import's messages and progress go: the functions the host
// installed, or standard output when it installed no text function.

#include "Meshforge/MeshforgeExports.h"

#include <chrono>

namespace meshforge {

class ImportOutput {
public:
    ImportOutput(STEPDebugOutputFn text, STEPProgressFn progress) : m_text(text), m_progress(progress) {}

    // One message, cut to 512 characters.
    void say(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void progress(float percent) const;

private:
    STEPDebugOutputFn m_text;
    STEPProgressFn m_progress;
};

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace meshforge
