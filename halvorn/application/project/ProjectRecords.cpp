/*
 * Writes the target tracking values into a child node of their own and reads them back from it.
 */
#include "application/project/ProjectRecords.h"

#include "application/settings/TreeValues.h"

#include <boost/property_tree/ptree.hpp>

namespace app {

void TargetTrackingSettings::save(boost::property_tree::ptree& application) const
{
    // add_child appends without looking for a node of the same name, so the caller passes a tree
    // that has none yet.
    auto& node = application.add_child("target_tracking_settings", boost::property_tree::ptree());
    node.put("target_tracking_enabled", enabled);
    node.put("target_tracking_type", type);
    node.put("target_tracking_viewDB", viewDB);
}

void TargetTrackingSettings::load(const boost::property_tree::ptree& application)
{
    if (const auto node = application.get_child_optional("target_tracking_settings")) {
        readIfPresent(*node, "target_tracking_enabled", enabled);
        readIfPresent(*node, "target_tracking_type", type);
        readIfPresent(*node, "target_tracking_viewDB", viewDB);
    }
}

} // namespace app
