#pragma once
// The altitude and depth samples that vehicles reported near one place of
// the 3-D scene, in arrival order. Passed by value in the scene's signals.

#include "application/geodesy/GeoPosition.h"

#include <QList>
#include <QMetaType>

namespace gui {

struct SceneTerrainData {
    app::GeoPosition position;
    QList<float> altitudes;
    QList<float> depths;
};

} // namespace gui

Q_DECLARE_METATYPE(gui::SceneTerrainData)
