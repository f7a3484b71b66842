#pragma once
// A sonar model for the pipe display tests: settings the test sets, and
// tracker points that are already in the display's plane.

#include "devices/lumora/render/pipe/PipeDetectionTypes.h"

namespace opengl {
namespace test {

class FakePipeSource : public PipeDetectionSource {
public:
    PipeDisplaySettings pipeSettings() const override { return settings; }
    app::Vec3 trackingToImagePoint(const app::Vec3& point) const override { return point; }
    PipeDisplaySettings settings;
};

inline PipeTrackingStatus statusAt(double time, app::Vec3 position, bool detected = true)
{
    PipeTrackingStatus status;
    status.time = time;
    status.targets.push_back({position, detected});
    return status;
}

} // namespace test
} // namespace opengl
