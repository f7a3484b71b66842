#pragma once
// The keyed view properties the rendering core reacts to; the numbers are
// those of the program's property keys.

namespace opengl {

enum ViewProperty : int {
    ePropertyPalette = 28,
    ePropertySendDiverPalette = 29,
    ePropertyViewToolType = 30,
    ePropertyZoomIn = 31,
    ePropertyZoomOut = 32,
    ePropertyZoomReset = 33,
    ePropertyMeasureMode = 34,
    ePropertyAddRenderer = 78,
    ePropertyRemoveRenderer = 79,
    ePropertyMeasureDrag = 95,
};

// The view tools.
enum class ToolType : int { select = 0, camera = 1, measure = 2 };

} // namespace opengl
