#pragma once
// The sonar's main port: which serial port carries a serial-link sonar, and
// the settings it is opened with. The configuration is kept after a failed
// open so that a later change of the port list can try again.
//
// Locks, outermost first: the main-port lock serialises whole
// configurations (held across the port's open and close, like the sonar's
// ping-configuration send lock across its sends; the port must not call
// back into this object); the state lock, a leaf, guards the stored
// settings and the open flag for short reads and writes only.

#include "transport/LockOrder.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace lmr {

// The serial side of a serial-link sonar, as the main port drives it.
class ISerialMainPort {
public:
    virtual ~ISerialMainPort() = default;
    // True when the port opened.
    virtual bool open(uint8_t a, uint8_t b, uint32_t c, const std::string& name, uint16_t portNumber) = 0;
    virtual void close() = 0;
};

struct MainPortSettings {
    uint8_t a = 0;
    uint8_t b = 0;
    uint32_t c = 0;
    std::string name;
};

struct AvailablePort {
    std::string name;
    uint16_t portNumber = 0;
};

class MainPort {
public:
    static constexpr size_t MaxNameLength = 255;

    explicit MainPort(ISerialMainPort* port = nullptr) : m_port(port) {}

    // ports: the COM ports the network knows now.
    bool configure(uint8_t a, uint8_t b, uint32_t c, const std::string& name, const std::vector<AvailablePort>& ports);
    // Configures again with the stored settings when no port is open and a
    // name is stored; false otherwise.
    bool reapply(const std::vector<AvailablePort>& ports);

    MainPortSettings settings() const;
    bool isOpen() const;

private:
    void store(uint8_t a, uint8_t b, uint32_t c, const std::string& name);
    // Under the main-port lock; a line to close is handed back in `toClose`.
    bool configureSerialised(uint8_t a, uint8_t b, uint32_t c, const std::string& name,
                         const std::vector<AvailablePort>& ports, ISerialMainPort*& toClose);
    static void closeLine(ISerialMainPort* port);
    // The port when its line is open under another name than `name`.
    ISerialMainPort* openElsewhere(const std::string& name, const std::vector<AvailablePort>& ports) const;

    OrderedMutex m_configureMutex{LockLevel::MainPort};   // the main-port lock
    mutable OrderedMutex m_mutex{LockLevel::Leaf};    // the state lock
    ISerialMainPort* const m_port;   // not owned
    MainPortSettings m_settings;
    bool m_open = false;
};

} // namespace lmr
