/*
 * Maps the logger's settings to named values of one section and back, and renders chosen sections
 * as registry text for the log's snapshot. The value names and types in load and save must stay in
 * step, or a saved setting is not found again.
 */
#include "RegistryLoggerStore.h"

#include "settings/Regedit4Writer.h"
#include "settings/RegistryCtrl.h"

namespace navlog {

namespace {
const char Section[] = "Log";
}

void RegistryLoggerStore::load(LoggerSettings& s)
{
    // The fallback is the path already in the settings; V4Logger::loaded puts the current
    // directory there before it calls this.
    s.logPath = m_ctrl.readString(Section, "LogPath", s.logPath);
    s.autoLogBaseName = m_ctrl.readString(Section, "AutoLogBaseName", "AutoLog");
    s.autoLogOn = m_ctrl.readBool(Section, "AutoLogOn", false);
    s.ratF7On = m_ctrl.readBool(Section, "RatF7On", false);
    s.autoLogUseBase = m_ctrl.readBool(Section, "AutoLogUseBase", true);
    s.maxSize = m_ctrl.readInteger(Section, "MaxSize", 0);
    s.replaySpeed = m_ctrl.readInteger(Section, "ReplaySpeed", 0);
    s.logSafetyMargin = m_ctrl.readInteger(Section, "LogSafetyMargin", 10);
    s.useUTCTime = m_ctrl.readBool(Section, "UseUTCTime", false);
    uint8_t events = s.logEvents;
    // Reading into a copy keeps the present value when the entry yields no byte.
    if (m_ctrl.readBinary(Section, "LogEvents", 1, &events) > 0)
        s.logEvents = events;
}

void RegistryLoggerStore::save(const LoggerSettings& s)
{
    m_ctrl.writeString(Section, "LogPath", s.logPath);
    m_ctrl.writeString(Section, "AutoLogBaseName", s.autoLogBaseName);
    m_ctrl.writeBool(Section, "AutoLogOn", s.autoLogOn);
    m_ctrl.writeBool(Section, "RatF7On", s.ratF7On);
    m_ctrl.writeBool(Section, "AutoLogUseBase", s.autoLogUseBase);
    m_ctrl.writeInteger(Section, "MaxSize", s.maxSize);
    m_ctrl.writeInteger(Section, "ReplaySpeed", s.replaySpeed);
    m_ctrl.writeInteger(Section, "LogSafetyMargin", s.logSafetyMargin);
    m_ctrl.writeBool(Section, "UseUTCTime", s.useUTCTime);
    m_ctrl.writeBinary(Section, "LogEvents", 1, &s.logEvents);
    // Written on each save; load does not read it.
    m_ctrl.writeInteger(Section, "Version", 32);
}

std::optional<std::string> RegistryLoggerStore::exportSections(const std::vector<std::string>& sections)
{
    std::string text = "REGEDIT4\r\n";
    const auto& keys = m_ctrl.store().keys();
    for (const auto& section : sections) {
        const std::string key = m_ctrl.sectionToKey(section);
        const auto found = keys.find(key);
        // A missing section is left out without failing the export. When none exists the text is
        // the first line alone, 10 bytes.
        if (found == keys.end())
            continue;
        text += "\r\n[" + key + "]\r\n";
        for (const auto& [name, value] : found->second)
            text += zephalnav::regedit4ValueLine(name, value) + "\r\n";
    }
    return text;
}

} // namespace navlog
