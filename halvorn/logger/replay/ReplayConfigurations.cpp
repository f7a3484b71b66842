/*
 * Keeps the recorded device setups of a replay and which of them each file uses. add stores a
 * setup only when sameDeviceSetup finds no match among those held, and maps the file's position to
 * the match or to the new one; configurationOf looks that up. An index stays valid until clear,
 * because setups are only appended.
 */
#include "logger/replay/ReplayConfigurations.h"

#include <string>

namespace gui::replay {

namespace {

constexpr int kChartType = 48;

bool hasMatchingDevice(const boost::property_tree::ptree& storedDevices, int type, int id, const std::string& raster)
{
    for (const auto& [key, device] : storedDevices) {
        if (key != "device")
            continue;
        if (device.get("type", 0) != type || device.get("id", 0) != id)
            continue;
        // For type 48 the raster counts too, but only when the candidate names one.
        if (type == kChartType && !raster.empty() && device.get("chart_settings.raster", std::string()) != raster)
            continue;
        return true;
    }
    return false;
}

} // namespace

// A one-way test: the candidate's devices must be found in stored, while further devices in stored
// do not count. A tree without a devices section matches whatever it is compared with.
bool sameDeviceSetup(const boost::property_tree::ptree& stored, const boost::property_tree::ptree& candidate)
{
    const auto storedDevices = stored.get_child_optional("devices");
    const auto candidateDevices = candidate.get_child_optional("devices");
    if (!storedDevices || !candidateDevices)
        return true;
    for (const auto& [key, device] : *candidateDevices) {
        if (key != "device")
            continue;
        // A value that is not a number reads as absent.
        const int type = device.get("type", 0);
        const int id = device.get("id", 0);
        const std::string raster = device.get("chart_settings.raster", std::string());
        if (!hasMatchingDevice(*storedDevices, type, id, raster))
            return false;
    }
    return true;
}

void ReplayConfigurations::clear()
{
    m_configurations.clear();
    m_fileConfigIndex.clear();
}

void ReplayConfigurations::add(const std::vector<std::shared_ptr<boost::property_tree::ptree>>& trees)
{
    static const boost::property_tree::ptree kEmpty;
    // Setups A, A, B, where B has a device that A lacks, give two entries and the indexes 0, 0, 1.
    for (unsigned i = 0; i < trees.size(); ++i) {
        const boost::property_tree::ptree& tree = trees[i] ? *trees[i] : kEmpty;
        int found = -1;
        for (std::size_t j = 0; j < m_configurations.size(); ++j) {
            if (sameDeviceSetup(m_configurations[j], tree)) {
                found = static_cast<int>(j);
                break;
            }
        }
        if (found < 0) {
            found = static_cast<int>(m_configurations.size());
            m_configurations.push_back(tree);
        }
        m_fileConfigIndex[i] = found;
    }
}

std::optional<int> ReplayConfigurations::configurationOf(unsigned fileIndex) const
{
    const auto it = m_fileConfigIndex.find(fileIndex);
    if (it == m_fileConfigIndex.end())
        return std::nullopt;
    return it->second;
}

} // namespace gui::replay
