#pragma once
// The survey-lane guidance of one project, shared by every camera view that
// steers along its lanes: one waypoint crossing advances the lane once,
// however many views see it. A view reports the waypoint it steered to with
// the distance and relative bearing it worked out; a report about a waypoint
// that is no longer current (another view advanced first) changes nothing,
// and a waypoint is measured once before it can count as passed.
// GUI thread only.

#include <QObject>

#include <cstdint>

namespace app {
class ProjectSettings;
}

namespace gui {
namespace overlay {

class LaneGuide : public QObject {
    Q_OBJECT
public:
    // The project's guide, made on first use and owned by the project.
    static LaneGuide& of(app::ProjectSettings& project);

    // True when the waypoint `index` was passed and the project's lanes moved on to the next one.
    bool report(std::uint32_t index, double distance, double relative, double heading, int ellipsoidIndex);

private:
    explicit LaneGuide(app::ProjectSettings& project);

    app::ProjectSettings& m_project;
    bool m_seen = false;
    std::uint32_t m_index = 0;          // the waypoint m_lastRelative belongs to
    double m_lastRelative = 0.0;
};

} // namespace overlay
} // namespace gui
