/*
 * Turns a frame's zoom block into a fan mesh and a texture covering the block's own beams and
 * ranges. uploadImage() tests the frame, builds the mesh and only then fetches the pixels through
 * imageData(), which also sets the gain; whenever it gives up, the mesh is left empty.
 */
#include "devices/lumora/render/AcousticZoomRenderer.h"

#include "devices/lumora/render/LumoraFanSource.h"
#include "devices/lumora/render/LumoraFrame.h"

#include "ECDLogDataTypes/TgtImg.h"

namespace opengl {

void AcousticZoomRenderer::uploadImage(GLContext& gl, LumoraFanSource& device, const CTgtImg& frame, FanState& state,
                                       int segmentsPerBeam)
{
    // Emptying the mesh is a change too, so the generation moves on with it.
    const auto nothing = [&state] {
        state.vertices.clear();
        ++state.meshGeneration;
    };
    if (!lumora_frame::hasUsableZoomImage(frame) || !lumora_frame::hasBearingTable(frame) ||
        !device.acousticZoomEnabled()) {
        nothing();
        return;
    }
    const double f = lumora_frame::lineToRange(frame);
    const double startRange = frame.m_zoomFirstRange * f;
    const double endRange = frame.m_zoomLastRange * f;
    const auto first = frame.m_header.m_bearings.begin() + frame.m_zoomFirstBeam;
    const std::vector<double> bearings(first, first + frame.m_zoomBeamCount);
    // A block the fan cannot be built from (one beam, a refused table) must
    // not be drawn over the previous block's mesh.
    if (!buildFan(state, bearings, segmentsPerBeam, startRange, endRange)) {
        nothing();
        return;
    }
    const std::uint8_t* bytes = imageData(device, frame, state);
    const std::size_t count = std::size_t(frame.m_zoomBeamCount) * frame.m_zoomRangeCount;
    if (device.dynamicRangeEnabled())
        sumSamples(bytes, count);
    uploadTexture(gl, state, bytes, int(frame.m_zoomBeamCount), int(frame.m_zoomRangeCount));
}

const std::uint8_t* AcousticZoomRenderer::imageData(LumoraFanSource& device, const CTgtImg& frame, FanState& state)
{
    state.gain = gainRatio(lumora_frame::recordedGain(frame), device.rendererValue());
    // Swapping with an empty vector frees the old copy's memory, which clear() would not. The
    // returned pointer leads into the frame, which must outlive its use.
    std::vector<std::uint8_t>().swap(state.pixelCopy);
    return frame.m_zoomPixels.data();
}

} // namespace opengl
