#pragma once
// Draws the zoom image a sonar forms of one sector of its fan: the frame's
// zoom block as a fan over the block's own beams and range interval, on top
// of the main image (which leaves that sector out). Used by the zoom view
// only. GUI thread, with the view's GL context current.

#include "devices/lumora/render/LumoraRenderer.h"

namespace opengl {

class AcousticZoomRenderer : public LumoraRenderer {
public:
    AcousticZoomRenderer() = default;

    // Draws nothing unless the frame carries a usable zoom image with a
    // bearing table and the sonar's zoom is switched on.
    void uploadImage(GLContext& gl, LumoraFanSource& device, const CTgtImg& frame, FanState& state,
                     int segmentsPerBeam) override;
    // The zoom pixel block as recorded; the gain follows the display value.
    const std::uint8_t* imageData(LumoraFanSource& device, const CTgtImg& frame, FanState& state) override;
};

} // namespace opengl
