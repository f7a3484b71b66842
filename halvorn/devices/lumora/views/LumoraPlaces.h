#pragma once
// Where an imaging sonar is drawn besides its sonar view: its image and
// mosaic on a chart, the chart centred on the sonar, and its image in the
// 3-D scene. Called once the imaging-sonar family is registered.

#include "devices/lumora/render/scene/DeviceLumoraSceneRenderer.h"

namespace views {

// carrier finds the vehicle that carries a sonar, by the sonar's label.
void registerLumoraChartAndScene(opengl::DeviceLumoraSceneRenderer::CarrierLookup carrier = {});

} // namespace views
