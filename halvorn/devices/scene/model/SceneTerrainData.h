#pragma once
// The altitude and depth samples that vehicles reported near one place of
// the 3-D scene, in arrival order. Passed by value in the scene's signals.

#include "application/geodesy/GeoPosition.h"

#include <QList>
#include <QMetaType>

namespace gui {

struct SceneTerrainData {
    // Every sample a kind was given: the float sum in arrival order and the
    // count, which outlive the lists when these keep only the newest.
    struct Total {
        float sum = 0.0f;
        int count = 0;
    };

    app::GeoPosition position;
    QList<float> altitudes;
    QList<float> depths;
    Total altitudeTotal;
    Total depthTotal;
};

} // namespace gui

Q_DECLARE_METATYPE(gui::SceneTerrainData)
