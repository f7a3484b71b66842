#pragma once
// Sets one run-mode flag for the object's life and restores it afterwards.

#include "application/cmdline/RunModes.h"

namespace devicestest {

class ScopedRunMode {
public:
    ScopedRunMode(app::RunMode mode, bool on) : m_mode(mode), m_was(app::runmodes_detail::flag(mode))
    {
        app::runmodes_detail::setFlag(mode, on);
    }
    ~ScopedRunMode() { app::runmodes_detail::setFlag(m_mode, m_was); }
    ScopedRunMode(const ScopedRunMode&) = delete;
    ScopedRunMode& operator=(const ScopedRunMode&) = delete;

private:
    app::RunMode m_mode;
    bool m_was;
};

} // namespace devicestest
