// The speed of sound in the project: the mode, the value the sonar uses and
// the user's fixed value, which the fixed mode gives back whenever it is
// chosen again.

#include "devices/lumora/model/DeviceLumora.h"

#include "application/cmdline/RunModes.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

namespace {
constexpr const char* kSpeedOfSoundSettingsNode = "device_lumora_settings";
constexpr float kMinifiedFixedSos = 1450.0f;
} // namespace

void DeviceLumora::saveSpeedOfSound(boost::property_tree::ptree& node) const
{
    node.put("sos_mode", m_sosMode);
    node.put("sos_fixed", m_config.fixedSpeedOfSound);
    node.put("sos_used", static_cast<int>(m_config.speedOfSoundMode));
}

void DeviceLumora::loadSpeedOfSound(const boost::property_tree::ptree& node)
{
    const int type = typeId();
    if ((type == 15 || type == 56 || type == 65) && app::isMinifiedMode()) {
        m_sosMode = SosFixed;
        changeSosFixed(kMinifiedFixedSos);
        m_config.fixedSpeedOfSound = kMinifiedFixedSos;
        m_config.speedOfSoundMode = 1;
        return;
    }
    m_sosMode = node.get<int>("sos_mode", m_sosMode);
    m_config.fixedSpeedOfSound = node.get<float>("sos_fixed", m_config.fixedSpeedOfSound);
    m_config.speedOfSoundMode =
        static_cast<uint32_t>(node.get<int>("sos_used", static_cast<int>(m_config.speedOfSoundMode)));
    const auto fixedValue = node.get_optional<float>(std::string(kSpeedOfSoundSettingsNode) + ".fixed_vos");
    if (fixedValue)
        m_fixedSos = *fixedValue;
    else if (m_sosMode == SosFixed)
        // A project saved before the fixed value was kept apart: in the fixed
        // mode the value in use is the user's fixed value.
        m_fixedSos = m_config.fixedSpeedOfSound;
}

} // namespace gui
