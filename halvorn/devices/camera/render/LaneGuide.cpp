#include "devices/camera/render/LaneGuide.h"

#include "application/project/ProjectSettings.h"
#include "devices/camera/render/BearingTarget.h"

namespace gui {
namespace overlay {

namespace {
const char* const kObjectName = "cameraLaneGuide";
}

LaneGuide& LaneGuide::of(app::ProjectSettings& project)
{
    if (auto* guide = project.findChild<LaneGuide*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return *guide;
    return *new LaneGuide(project);
}

LaneGuide::LaneGuide(app::ProjectSettings& project) : QObject(&project), m_project(project)
{
    setObjectName(QLatin1String(kObjectName));
}

bool LaneGuide::report(std::uint32_t index, double distance, double relative, double heading, int ellipsoidIndex)
{
    devset::AreaDefinitionSettings lanes = m_project.lanesMatrix();
    if (index != lanes.word)
        return false;   // already moved on
    if (!m_seen || m_index != index) {
        // A waypoint is seen once before it can count as passed: a view that
        // reports right after another advanced measures the new waypoint first.
        m_seen = true;
        m_index = index;
        m_lastRelative = relative;
        return false;
    }
    const bool reached = lanePointReached(lanes, index, distance, relative, m_lastRelative, heading, ellipsoidIndex);
    m_lastRelative = relative;
    if (!reached)
        return false;
    lanes.word = nextLanePoint(lanes, index);
    m_seen = false;
    m_project.setLanesMatrix(lanes);
    return true;
}

} // namespace overlay
} // namespace gui
