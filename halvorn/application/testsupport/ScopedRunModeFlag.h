#pragma once
// Sets one run-mode flag for a test's scope and puts the old value back.

#include "application/cmdline/RunModes.h"

namespace apptest {

class ScopedRunModeFlag {
public:
    ScopedRunModeFlag(app::RunMode mode, bool on) : m_mode(mode), m_old(app::runmodes_detail::flag(mode))
    {
        app::runmodes_detail::setFlag(mode, on);
    }
    ~ScopedRunModeFlag() { app::runmodes_detail::setFlag(m_mode, m_old); }
    ScopedRunModeFlag(const ScopedRunModeFlag&) = delete;
    ScopedRunModeFlag& operator=(const ScopedRunModeFlag&) = delete;

private:
    app::RunMode m_mode;
    bool m_old;
};

} // namespace apptest
