#pragma once
// The logger's settings in section "Log" of the library's settings store,
// and the log snapshot built from the named sections of that store only.

#include "LoggerSettings.h"

namespace zephalnav {
class RegistryCtrl;
}

namespace navlog {

class RegistryLoggerStore : public LoggerSettingsStore {
public:
    explicit RegistryLoggerStore(zephalnav::RegistryCtrl& ctrl) : m_ctrl(ctrl) {}

    void load(LoggerSettings& settings) override;
    void save(const LoggerSettings& settings) override;
    // "REGEDIT4", then each named section that exists as its key line and its
    // values; keys below a section are not part of it.
    std::optional<std::string> exportSections(const std::vector<std::string>& sections) override;

private:
    zephalnav::RegistryCtrl& m_ctrl;
};

} // namespace navlog
