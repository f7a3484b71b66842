#pragma once
// The values the scene's lit parts share within one scene view: the sea
// colour and the sun's earth-centred direction, which the sky sets at each of
// its draws (straight up until it first draws).

#include <QColor>
#include <QVector3D>
#include <QVector4D>

namespace opengl {

struct SceneLighting {
    static QColor seaColour() { return QColor(85, 99, 116); }
    static QVector4D seaColourVector()
    {
        const QColor c = seaColour();
        return QVector4D(float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
    }

    QVector3D sunDirection{0.0f, 1.0f, 0.0f};
};

} // namespace opengl
