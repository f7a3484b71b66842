#pragma once
// What the chart renderers need from outside the rendering core: the chart
// device's conversion between geographic and display coordinates, and the
// object the scene is centred on (a vehicle, a sonar). Implemented by the
// chart subsystem.

#include "application/geodesy/ChartTypes.h"

#include <QPointF>

#include <memory>

namespace opengl {

// Display coordinates: metres east (x) and north (y) of the display origin.
class ChartDisplay {
public:
    virtual ~ChartDisplay() = default;
    virtual app::CLatLong displayOrigin() const = 0;
    virtual QPointF toDisplay(const app::CLatLong& position) const = 0;
    virtual app::CLatLong toLatLong(const QPointF& display) const = 0;
};
using ChartDisplayPtr = std::shared_ptr<ChartDisplay>;

class SceneCentreSource {
public:
    virtual ~SceneCentreSource() = default;
    virtual void getSceneCentre(app::CLatLong& centre) = 0;
};
using SceneCentreSourcePtr = std::shared_ptr<SceneCentreSource>;

} // namespace opengl
