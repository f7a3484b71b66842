#include "commands/MainPort.h"

namespace lmr {

void MainPort::setPort(ISerialMainPort* port)
{
    std::lock_guard serialised(m_configureMutex);
    std::lock_guard lock(m_mutex);
    m_port = port;
}

bool MainPort::configure(uint8_t a, uint8_t b, uint32_t c, const std::string& name,
                         const std::vector<AvailablePort>& ports)
{
    std::lock_guard serialised(m_configureMutex);
    return configureSerialised(a, b, c, name, ports);
}

bool MainPort::configureSerialised(uint8_t a, uint8_t b, uint32_t c, const std::string& name,
                                   const std::vector<AvailablePort>& ports)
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
    if (port)
        port->close();
    std::lock_guard lock(m_mutex);
    m_open = false;
    return true;
}

bool MainPort::reapply(const std::vector<AvailablePort>& ports)
{
    std::lock_guard serialised(m_configureMutex);
    MainPortSettings s;
    {
        std::lock_guard lock(m_mutex);
        if (m_open || m_settings.name.empty())
            return false;
        s = m_settings;
    }
    return configureSerialised(s.a, s.b, s.c, s.name, ports);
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
