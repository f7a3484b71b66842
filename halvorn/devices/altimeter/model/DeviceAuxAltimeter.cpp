/*
 * Joins the altimeter model to its auxiliary-port link: the port starts as unknown, and both bases
 * save to and load from the same settings node, the link first each time.
 */
#include "devices/altimeter/model/DeviceAuxAltimeter.h"

namespace gui {

namespace {
constexpr std::uint32_t kUnknownPort = 0xFFFFFFFFu;
}

DeviceAuxAltimeter::DeviceAuxAltimeter(const DeviceType& type, const DeviceBasePtr& parentDevice, QObject* parent)
    : DeviceAltimeter(type, parent), DeviceAux(parentDevice, kUnknownPort)
{
}

void DeviceAuxAltimeter::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceAux::saveSettings(node);
    DeviceAltimeter::saveSettings(node);
}

void DeviceAuxAltimeter::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceAux::loadSettings(node);
    DeviceAltimeter::loadSettings(node);
}

} // namespace gui
