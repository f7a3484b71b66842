/*
 * Squared distances are compared throughout, so no square root is needed.
 */
#include "devices/chart/views/renderers/MarkerPicking.h"

#include <limits>

namespace views {

int pickMarker(const std::vector<MarkerReach>& markers, const QPointF& click, float viewScale)
{
    float best = std::numeric_limits<float>::max();
    int result = -1;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const float dx = static_cast<float>(markers[i].display.x() - click.x());
        const float dy = static_cast<float>(markers[i].display.y() - click.y());
        const float d2 = dx * dx + dy * dy;
        const float reach = viewScale * markers[i].displaySize;
        // The factor 2.5 applies to the square, so a half-width of 10 at scale 1 gives 250, a
        // reach of about 15.8 units.
        const float r2 = reach * reach * 2.5f;
        if (d2 <= r2 && d2 < best) {
            best = d2;
            result = static_cast<int>(i);
        }
    }
    return result;
}

} // namespace views
