/*
 * Gives the overlay tests fake sonars, a device list to restore views from, and conversions
 * between XML text and property trees. Devices made by sonar() are put into
 * FakeDeviceList::devices, where a loading view finds them by type and id or takes the whole list.
 */
#pragma once
// Devices and device lists for the overlay tests.

#include "FakePropertyDevice.h"

#include "views/ViewDeviceSource.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <memory>
#include <sstream>
#include <string>

namespace views::testing {

using widgets::testing::FakePropertyDevice;
using FakePtr = std::shared_ptr<FakePropertyDevice>;

inline FakePtr sonar(int type, unsigned id = 1)
{
    return std::make_shared<FakePropertyDevice>(type, id);
}

// A device source as the grid hands it to the views it restores.
struct FakeDeviceList : ViewDeviceSource {
    // Type and id must both match. The first match in list order wins, and an empty pointer means
    // that no device matched.
    ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        for (const auto& d : devices)
            if (d->deviceType() == type && d->deviceId() == id)
                return d;
        return {};
    }
    ViewDevicePtr findParentDevice(const ViewDevicePtr&) const override { return {}; }
    std::vector<ViewDevicePtr> listedDevices() const override { return {devices.begin(), devices.end()}; }
    QList<ViewDevicePtr> devices;
};

// Indents by two spaces; expected texts compared with the result have to use the same indentation.
inline std::string xmlOf(const boost::property_tree::ptree& node)
{
    std::ostringstream out;
    boost::property_tree::write_xml(out, node, boost::property_tree::xml_writer_make_settings<std::string>(' ', 2));
    return out.str();
}

// Trimming drops the whitespace between elements, which would otherwise become part of the tree.
// Malformed XML throws.
inline boost::property_tree::ptree treeOf(const std::string& xml)
{
    std::istringstream in(xml);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(in, tree, boost::property_tree::xml_parser::trim_whitespace);
    return tree;
}

} // namespace views::testing
