#pragma once
// An area drawn with the area-definition tool: its corners, the survey lanes'
// points, whether it is shown, its colour and the lanes' options. The records
// that embed one save it as a child of their own node.

#include "application/records/DistanceMarkerSettings.h"

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace devset {

using CV3List = std::vector<CV3>;

// "[[x y z],[x y z]]" with six significant digits per coordinate; "[]" when empty.
std::string pointListText(const CV3List& points);
// Reads that form (blanks allowed before numbers and brackets, not before the
// list's closing bracket); false for anything else.
bool pointListFromText(const std::string& text, CV3List& points);

struct AreaDefinitionSettings {
    static constexpr const char* kNodeName = "area_definition_settings";

    CV3List points;
    CV3List lanePoints;
    bool displayed = false;
    QColor colour{Qt::green};
    bool active = false;   // not stored
    std::uint32_t laneNumber = 4;
    std::uint32_t startPoint = 0;
    std::uint32_t word = 0;   // not stored: the lane point being steered to
    bool lanesNorthSouth = false;

    void save(boost::property_tree::ptree& ownerNode) const;
    void load(const boost::property_tree::ptree& ownerNode);
};

} // namespace devset
