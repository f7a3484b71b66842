/*
 * Stores the aux ports of two kinds of sonar as lists inside a project entry. Saving a list adds
 * its node with a version, then one child per port, named by the port's array index; loading finds
 * the list and asks for the same names again. The arrays have a fixed size, so they and not the
 * stored data decide how many ports are handled. The single-port functions do the field work and
 * can also be called with a list node of the caller's own.
 */
#include "devicesettings/AuxPortLists.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {
namespace {

constexpr std::uint32_t kListVersion = 1;

// Adds the list node with its version; the version is never read back.
ptree& addList(ptree& entry, const char* name)
{
    // The returned reference points into entry, so the ports saved through it become children
    // beside the version key.
    ptree& list = addChild(entry, name);
    NodeWriter(list).put("version", kListVersion);
    return list;
}

} // namespace

LumoraAuxPorts makeLumoraAuxPorts()
{
    return app::makeAuxPortPair();
}

// The casts store serial mode, baud rate and processor type as signed 32-bit numbers, so the
// numeric values of these fields are part of the stored format.
void saveLumoraAuxPort(const LumoraAuxConfig& port, const std::string& name, ptree& listNode)
{
    NodeWriter w(addChild(listNode, name));
    w.put("sonar_port_number", port.sonarPortNumber);
    w.put("enabled", port.enabled);
    w.put("route_to_com_port_number", port.routedComPort);
    w.put("decode", port.decode);
    w.put("enable_timestamps", port.timeStamps);
    w.put("serial_mode", static_cast<std::int32_t>(port.serialMode));
    w.put("baud_rate", static_cast<std::int32_t>(port.baudRate));
    w.put("processor_type", static_cast<std::int32_t>(port.processorType));
}

void loadLumoraAuxPort(LumoraAuxConfig& port, const std::string& name, const ptree& listNode)
{
    const ptree* node = findChild(listNode, name);
    if (!node)
        return;
    const NodeReader r(*node);
    // The port was found by its node name, not by this number. A stored sonar_port_number
    // therefore replaces the one the port was created with, but does not move it to another array
    // slot.
    r.read("sonar_port_number", port.sonarPortNumber);
    r.read("enabled", port.enabled);
    r.read("route_to_com_port_number", port.routedComPort);
    r.read("decode", port.decode);
    r.read("enable_timestamps", port.timeStamps);
    r.read("serial_mode", port.serialMode);
    r.read("baud_rate", port.baudRate);
    r.read("processor_type", port.processorType);
}

void saveSonarAuxPort(const SonarAuxConfig& port, const std::string& name, ptree& listNode)
{
    NodeWriter w(addChild(listNode, name));
    w.put("enabled", port.enabled);
    w.put("route_to_com_port_number", port.routeToComPort);
    w.put("decode", port.decode);
    w.put("baud_rate", port.baudRate);
    w.put("processor_type", port.processorType);
}

void loadSonarAuxPort(SonarAuxConfig& port, const std::string& name, const ptree& listNode)
{
    const ptree* node = findChild(listNode, name);
    if (!node)
        return;
    const NodeReader r(*node);
    r.read("enabled", port.enabled);
    r.read("route_to_com_port_number", port.routeToComPort);
    r.read("decode", port.decode);
    r.read("baud_rate", port.baudRate);
    r.read("processor_type", port.processorType);
}

void saveLumoraAuxPorts(const LumoraAuxPorts& ports, ptree& entry)
{
    ptree& list = addList(entry, kLumoraAuxPortsNode);
    for (unsigned i = 0; i < ports.size(); ++i)
        saveLumoraAuxPort(ports[i], indexedKey("", i), list);
}

void loadLumoraAuxPorts(LumoraAuxPorts& ports, const ptree& entry)
{
    // One guard covers the whole list, as loadLumoraAuxPort has none of its own. If the list holds
    // only the first port, ports[1] keeps the values it had.
    guardedLoad("imaging sonar aux ports", [&] {
        if (const ptree* list = findChild(entry, kLumoraAuxPortsNode))
            for (unsigned i = 0; i < ports.size(); ++i)
                loadLumoraAuxPort(ports[i], indexedKey("", i), *list);
    });
}

void saveSonarAuxPorts(const SonarAuxPorts& ports, ptree& entry)
{
    ptree& list = addList(entry, kSonarAuxPortsNode);
    for (unsigned i = 0; i < ports.size(); ++i)
        saveSonarAuxPort(ports[i], indexedKey("", i), list);
}

void loadSonarAuxPorts(SonarAuxPorts& ports, const ptree& entry)
{
    guardedLoad("sonar aux ports", [&] {
        if (const ptree* list = findChild(entry, kSonarAuxPortsNode))
            for (unsigned i = 0; i < ports.size(); ++i)
                loadSonarAuxPort(ports[i], indexedKey("", i), *list);
    });
}

} // namespace devset
