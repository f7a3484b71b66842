#pragma once
// What the chart renderers need from outside the rendering core: the chart
// device's conversion between geographic and display coordinates, and the
// object the scene is centred on (a vehicle, a sonar). Implemented by the
// chart subsystem.

#include "application/geodesy/ChartTypes.h"

#include <QColor>
#include <QPointF>

#include <memory>

namespace opengl {

// Display coordinates: east (x) and north (y) of the display origin, in
// metres or web-map pixels as the display projection has them.
class ChartDisplay {
public:
    virtual ~ChartDisplay() = default;
    virtual app::CLatLong displayOrigin() const = 0;
    virtual QPointF toDisplay(const app::CLatLong& position) const = 0;
    virtual app::CLatLong toLatLong(const QPointF& display) const = 0;
    // Metres per display unit at a latitude and web-map zoom level: 1 where
    // display units are metres (the UTM display).
    virtual double getScaleAt(double, int) const { return 1.0; }
    // The colour of the texts the renderers put on the chart (its
    // default_text_colour setting).
    virtual QColor defaultTextColour() const { return QColor(176, 176, 176); }
};
using ChartDisplayPtr = std::shared_ptr<ChartDisplay>;

class SceneCentreSource {
public:
    virtual ~SceneCentreSource() = default;
    virtual void getSceneCentre(app::CLatLong& centre) = 0;
    // The size of the scene around its centre in metres: what a view shows
    // when its zoom is reset.
    virtual float getExtent() { return 200.0f; }
};
using SceneCentreSourcePtr = std::shared_ptr<SceneCentreSource>;

} // namespace opengl
