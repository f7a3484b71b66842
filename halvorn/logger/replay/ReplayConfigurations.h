#pragma once
// The distinct device setups recorded in a replay's configuration files:
// files whose devices match share one stored configuration, so moving from
// one such file to the next neither resets nor reconfigures the devices.

#include <boost/property_tree/ptree.hpp>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace gui::replay {

// Whether a file recorded with `candidate` can use the stored configuration:
// every device of the candidate is in the stored one with the same type and
// id (and, for a chart, the same non-empty raster). A tree without devices
// matches anything.
bool sameDeviceSetup(const boost::property_tree::ptree& stored, const boost::property_tree::ptree& candidate);

class ReplayConfigurations {
public:
    void clear();
    // Adds the trees of the replay's configuration files; a tree's place in
    // the list is the index of the file it belongs to.
    void add(const std::vector<std::shared_ptr<boost::property_tree::ptree>>& trees);

    // The stored configuration of a file, when it has one.
    std::optional<int> configurationOf(unsigned fileIndex) const;
    const boost::property_tree::ptree& configuration(int index) const { return m_configurations.at(index); }
    std::size_t size() const { return m_configurations.size(); }

private:
    std::vector<boost::property_tree::ptree> m_configurations;
    std::map<unsigned, int> m_fileConfigIndex;
};

} // namespace gui::replay
