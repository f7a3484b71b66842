#pragma once
// Fixtures of the imaging sonar renderer tests: a frame with a bearing table,
// a sonar model that hands out fixed values, a fan drawer in one colour in
// place of the sonar image renderer, and a flat chart.

#include "opengl/chart/ChartSources.h"
#include "devices/lumora/render/chart/LumoraSources.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QColor>

namespace opengl {
namespace test {

// beams bearings from +halfApertureDeg to -halfApertureDeg; rangeCount range
// lines reaching range metres.
CTgtImg makeFrame(int beams, double halfApertureDeg, double range, int rangeCount = 100);

class FakeLumoraSource : public LumoraSource {
public:
    bool isEnabled() const override { return enabled; }
    const CTgtImg* currentImage() const override { return hasImage ? &image : nullptr; }
    std::uint64_t imageSerial() const override { return serial; }
    double range() const override { return rangeMetres; }
    void aperture(double& start, double& end) const override
    {
        start = apertureStart;
        end = apertureEnd;
    }
    QVector3D gpsOffset() const override { return antenna; }
    bool useFixedReference() const override { return fixedReference; }
    bool drawGrid() const override { return grid; }
    void bearingLimits(double& fovMin, double& fovMax) const override
    {
        fovMin = this->fovMin;
        fovMax = this->fovMax;
    }
    QString labelText() const override { return label; }
    QString carrierKey() const override { return key; }
    QRectF sectorRect() const override { return sector; }

    bool enabled = true;
    bool hasImage = true;
    CTgtImg image;
    std::uint64_t serial = 1;
    double rangeMetres = 20.0;
    double apertureStart = 60.0, apertureEnd = -60.0;
    QVector3D antenna;
    bool fixedReference = false;
    bool grid = true;
    double fovMin = -120.0, fovMax = 120.0;
    QString label = QStringLiteral("Lumora");
    QString key = QStringLiteral("Lumora");
    QRectF sector = QRectF(-17.3, 0, 34.6, 20);
};

// Draws the frame's fan, apex at the origin, in one opaque colour.
class SolidFanDrawer : public LumoraImageDrawer {
public:
    explicit SolidFanDrawer(QColor colour) : m_colour(colour) {}
    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl, const CTgtImg& image, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                 float alpha) override;
    void releaseGL(GLContext& gl) override;
    int paints = 0;

private:
    QColor m_colour;
    unsigned m_program = 0;
    unsigned m_buffer = 0;
};

// One display metre per metre on the ground: 1/111320 degree of latitude per
// metre and the same scaled by cos(latitude) in longitude, around the origin.
class FlatChart : public ChartDisplay {
public:
    explicit FlatChart(app::CLatLong origin) : m_origin(origin) {}
    app::CLatLong displayOrigin() const override { return m_origin; }
    QPointF toDisplay(const app::CLatLong& p) const override;
    app::CLatLong toLatLong(const QPointF& d) const override;

private:
    app::CLatLong m_origin;
};

class FixedCentre : public SceneCentreSource {
public:
    explicit FixedCentre(app::CLatLong centre) : m_centre(centre) {}
    void getSceneCentre(app::CLatLong& centre) override { centre = m_centre; }
    app::CLatLong m_centre;
};

// Saves a test's picture where the build keeps them.
void keepArtefact(const QImage& image, const QString& name);

} // namespace test
} // namespace opengl
