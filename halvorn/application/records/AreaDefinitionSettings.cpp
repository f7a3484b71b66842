#include "application/records/AreaDefinitionSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"
#include "application/records/TreeText.h"

#include <locale>
#include <sstream>

namespace devset {

std::string pointListText(const CV3List& points)
{
    std::string text = "[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            text += ",";
        text += "[" + pointText(points[i]) + "]";
    }
    return text + "]";
}

bool pointListFromText(const std::string& text, CV3List& points)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    using Traits = std::istringstream::traits_type;
    char taken = 0;
    CV3List read;
    in >> taken;   // the list's opening bracket, whatever it is
    while (in && in.peek() != Traits::eof() && in.peek() != ']') {
        if (!read.empty())
            in >> taken;   // the comma
        CV3 point;
        in >> taken >> point.x >> point.y >> point.z >> taken;
        if (!in)
            return false;
        read.push_back(point);
    }
    if (in.fail())
        return false;
    if (in.peek() == ']')
        in.get();
    in >> std::ws;
    if (in.fail() || in.peek() != Traits::eof())
        return false;
    points = std::move(read);
    return true;
}

void AreaDefinitionSettings::save(ptree& ownerNode) const
{
    NodeWriter w(addChild(ownerNode, kNodeName));
    w.put("area_definition_points", pointListText(points));
    w.put("area_definition_lane_points", pointListText(lanePoints));
    w.put("area_definition_is_displayed", displayed);
    w.putRgbSigned("area_definition_colour", colour);
    w.put("area_definition_lane_number", laneNumber);
    w.put("area_definition_start_point", startPoint);
    w.put("area_definition_dir_northsouth", lanesNorthSouth);
}

void AreaDefinitionSettings::load(const ptree& ownerNode)
{
    guardedLoad("area definition", [&] {
        const ptree* node = findChild(ownerNode, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        if (const std::string* text = r.text("area_definition_points"))
            pointListFromText(*text, points);
        if (const std::string* text = r.text("area_definition_lane_points"))
            pointListFromText(*text, lanePoints);
        r.read("area_definition_is_displayed", displayed);
        r.readRgbUnsigned("area_definition_colour", colour);
        r.read("area_definition_lane_number", laneNumber);
        r.read("area_definition_start_point", startPoint);
        r.read("area_definition_dir_northsouth", lanesNorthSouth);
    });
}

} // namespace devset
