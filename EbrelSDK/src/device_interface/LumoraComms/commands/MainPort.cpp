#include "commands/MainPort.h"

namespace lmr {

bool MainPort::configure(uint8_t a, uint8_t b, uint32_t c, const std::string& name,
                         const std::vector<AvailablePort>& ports)
{
    // A line open on another port is closed before the new one opens, so
    // that the open never closes it under the main-port lock.
    closeLine(openElsewhere(name, ports));
    ISerialMainPort* toClose = nullptr;
    bool result = false;
    {
        std::lock_guard serialised(m_configureMutex);
        result = configureSerialised(a, b, c, name, ports, toClose);
    }
    closeLine(toClose);
    return result;
}

// Only a name the list offers is opened; an unlisted one closes the line once, below.
ISerialMainPort* MainPort::openElsewhere(const std::string& name, const std::vector<AvailablePort>& ports) const
{
    bool listed = false;
    for (const AvailablePort& entry : ports)
        listed = listed || (!name.empty() && entry.name == name);
    std::lock_guard lock(m_mutex);
    return listed && m_open && name != m_settings.name ? m_port : nullptr;
}

// With the main-port lock let go of: the close waits for a delivery of the
// line under way, whose host handler may configure this port again.
void MainPort::closeLine(ISerialMainPort* port)
{
    if (port)
        port->close();
}

bool MainPort::configureSerialised(uint8_t a, uint8_t b, uint32_t c, const std::string& name,
                                   const std::vector<AvailablePort>& ports, ISerialMainPort*& toClose)
{
    ISerialMainPort* port = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (ports.empty() && !m_open) {
            store(a, b, c, name);
            return true;
        }
        port = m_port;
    }
    for (const AvailablePort& entry : ports) {
        if (name.empty() || entry.name != name)
            continue;
        const bool opened = port && port->open(a, b, c, entry.name, entry.portNumber);
        std::lock_guard lock(m_mutex);
        m_open = opened;
        store(a, b, c, name);
        return opened;
    }
    toClose = port;
    std::lock_guard lock(m_mutex);
    m_open = false;
    return true;
}

bool MainPort::reapply(const std::vector<AvailablePort>& ports)
{
    ISerialMainPort* toClose = nullptr;
    bool result = false;
    {
        std::lock_guard serialised(m_configureMutex);
        MainPortSettings s;
        {
            std::lock_guard lock(m_mutex);
            if (m_open || m_settings.name.empty())
                return false;
            s = m_settings;
        }
        result = configureSerialised(s.a, s.b, s.c, s.name, ports, toClose);
    }
    closeLine(toClose);
    return result;
}

// Called with the state lock held.
void MainPort::store(uint8_t a, uint8_t b, uint32_t c, const std::string& name)
{
    if (name.empty() || name == m_settings.name)
        return;
    m_settings = {a, b, c, name.substr(0, MaxNameLength)};
}

MainPortSettings MainPort::settings() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

bool MainPort::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

} // namespace lmr
