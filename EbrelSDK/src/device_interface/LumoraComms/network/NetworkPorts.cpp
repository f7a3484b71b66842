// COM port list of the sonar network and the sonars on serial ports.
#include "network/LumoraNetwork.h"

#include "sonar/LmrSonar.h"

#include <algorithm>

namespace lmr {

namespace {

// Placeholder ids run from 0xFFFF down to 0xFFF0.
constexpr uint16_t PlaceholderCount = 16;

// FindSonarByPortName compares this text exactly, so port 7 matches "COM7" but not "com7" or
// "COM07".
std::string comName(int32_t port)
{
    return "COM" + std::to_string(port);
}

} // namespace

// Case-sensitive substring test on a port's descriptive name. The jig marker overrules both sonar
// markers, so a name holding both is refused.
bool CLumoraNetwork::IsSerialSonarPort(const std::string& text)
{
    const bool jig = text.find("JIG") != std::string::npos;
    return !jig && (text.find("R140") != std::string::npos || text.find("Zephal Lumora") != std::string::npos);
}

// An exact "COMn" match returns at once. Otherwise, if the text itself reads as a serial sonar's
// name, a sonar on a listed port with such a name is remembered and the search goes on, so a later
// exact match still wins and, without one, the last remembered sonar is returned. Null when
// neither kind matches.
std::shared_ptr<CLmrSonar> CLumoraNetwork::FindSonarByPortName(const std::string& portName)
{
    const auto ports = comPortList();
    const bool namesSerialSonar = IsSerialSonarPort(portName);
    std::lock_guard lock(m_sonarListMutex);
    std::shared_ptr<CLmrSonar> found;
    for (const auto& sonar : m_sonars) {
        const std::string sonarPort = comName(sonar->comPortNumber());
        if (sonarPort == portName)
            return sonar;
        if (!namesSerialSonar)
            continue;
        for (const auto& entry : ports)
            if (IsSerialSonarPort(entry.name) && comName(entry.portNumber) == sonarPort)
                found = sonar;
    }
    return found;
}

// Rebuilds the list from what the enumerator leaves in a copy of the current entries. The result
// tells whether the list has entries, not whether it changed.
bool CLumoraNetwork::RefreshComPorts()
{
    std::vector<FtdiPortEntry> ports;
    {
        std::lock_guard lock(m_comPortMutex);
        for (const auto& entry : m_comPorts)
            ports.push_back({entry.name, entry.portNumber});
    }
    // Called with the port lock released, so other threads can read the list meanwhile. Without an
    // enumerator the names and numbers stay as they were.
    if (m_platform.enumerateFtdi)
        m_platform.enumerateFtdi(6, ports);
    std::lock_guard lock(m_comPortMutex);
    m_comPorts.clear();
    // The in-use flag starts again at 0 here; a later InUseChanged report sets it.
    for (const auto& entry : ports)
        m_comPorts.push_back({entry.name, entry.portNumber, 0, 0});
    return !m_comPorts.empty();
}

void CLumoraNetwork::CreateSerialSonars()
{
    // Counts placeholder ids tried, not sonars made, and runs on across the ports so that no id is
    // tried twice in one call.
    uint16_t created = 0;
    for (const auto& entry : comPortList()) {
        if (!IsSerialSonarPort(entry.name))
            continue;
        std::shared_ptr<CLmrSonar> sonar;
        const auto sonars = sonarSnapshot();
        for (const auto& candidate : *sonars)
            if (candidate->comPortNumber() == entry.portNumber) {
                sonar = candidate;
                break;
            }
        // A placeholder that a sonar of another port still holds (its sonar
        // has not answered yet) is passed over: taking it would move that
        // sonar to this port and leave its own without one.
        while (!sonar && created < PlaceholderCount) {
            // 0 gives 0xFFFF, 1 gives 0xFFFE and 15 gives 0xFFF0. Once all 16 are tried, a port
            // without a sonar stays without one.
            const auto placeholder = static_cast<uint16_t>(~created & 0xFFFF);
            ++created;
            if (findSonar(placeholder))
                continue;
            sonar = GetSonar(placeholder);
            break;
        }
        if (sonar)
            sonar->assignSerialPort(entry.name, entry.portNumber);
    }
    // A new view, since the loop above may have added sonars.
    const auto sonars = sonarSnapshot();
    for (const auto& sonar : *sonars)
        sonar->ReapplyMainPort();
}

void CLumoraNetwork::reportComPorts(int32_t type)
{
    CallHandler(type, comPortList());
}

// InUseChanged only updates flags; other statuses update the list, then the sonars, then tell the
// host. The result is true for a handled flag report, or when a COM port arrival or removal leaves
// a non-empty list after the refresh.
bool CLumoraNetwork::OnUsbDevice(UsbDeviceType type, UsbDeviceStatus status, UsbPortList& reported)
{
    if (status == UsbDeviceStatus::InUseChanged) {
        bool changed = false;
        {
            std::lock_guard lock(m_comPortMutex);
            for (const auto& [port, inUse] : reported)
                for (auto& entry : m_comPorts)
                    if (entry.portNumber == port && entry.busy != (inUse ? 1 : 0)) {
                        entry.busy = inUse ? 1 : 0;
                        changed = true;
                    }
        }
        // Reported after the port lock is released: a record made under a library lock would be
        // held back. Unchanged flags cause no report.
        if (changed)
            reportComPorts(handler::ComPortInUse);
        return true;
    }

    bool result = false;
    if (type == UsbDeviceType::ComPort && (status == UsbDeviceStatus::Arrival || status == UsbDeviceStatus::Removal)) {
        if (status == UsbDeviceStatus::Removal) {
            std::lock_guard lock(m_comPortMutex);
            // On removal `reported` names the ports still present: with 3 and 5 listed and only 3
            // reported, 5 goes. This precedes the refresh, which hands the remaining entries to
            // the enumerator.
            m_comPorts.erase(std::remove_if(m_comPorts.begin(), m_comPorts.end(),
                                            [&](const LmrComPortRecord& entry) {
                                                return std::none_of(reported.begin(), reported.end(),
                                                                    [&](const auto& pair) {
                                                                        return pair.first == entry.portNumber;
                                                                    });
                                            }),
                             m_comPorts.end());
        }
        result = RefreshComPorts();
    }
    {
        std::lock_guard lock(m_comPortMutex);
        for (const auto& [port, inUse] : reported) {
            const bool listed = std::any_of(m_comPorts.begin(), m_comPorts.end(),
                                            [port = port](const auto& entry) { return entry.portNumber == port; });
            // Such a port gets a plain name like "COM7", which IsSerialSonarPort refuses, so
            // CreateSerialSonars makes no sonar for it.
            if (!listed)
                m_comPorts.push_back({comName(port), static_cast<uint16_t>(port), static_cast<uint8_t>(inUse ? 1 : 0), 0});
        }
    }
    if (status == UsbDeviceStatus::Removal) {
        // Read after the reported ports are merged in, so a port the enumerator left out but the
        // report names keeps its line open.
        const auto ports = comPortList();
        const auto sonars = sonarSnapshot();
        for (const auto& sonar : *sonars) {
            const int32_t port = sonar->comPortNumber();
            if (std::none_of(ports.begin(), ports.end(), [port](const auto& entry) { return entry.portNumber == port; }))
                sonar->closeSerialLine();
        }
    }
    // Needs the finished list, and comes after the closing of lost lines because it reapplies the
    // main port of every sonar.
    CreateSerialSonars();
    reportComPorts(handler::ComPortList);
    return result;
}

} // namespace lmr
