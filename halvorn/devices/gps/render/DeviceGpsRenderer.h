#pragma once
// One GPS on the chart: the marker at its newest fix, its trail as icons and
// optionally as a line, the name and coordinate labels, and the outline of
// the vessel that carries the antenna, turned by the GPS heading or by the
// positioning system's. It keeps the trail, offers the chart's "Gps Trails"
// menu (show, pause, clear, save as .trl) and can move the chart's display
// origin with the fix. GUI thread; drawing inside the GL view's paint.

#include "devices/gps/render/GpsTrail.h"

#include "opengl/chart/ChartRendererBase.h"
#include "devices/positioning/render/PositioningGL.h"
#include "opengl/text/GLText.h"

#include "application/geodesy/ChartTypes.h"
#include "application/settings/CoordSettings.h"
#include "vqf/SensorDataRecords.h"

#include <QMap>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace gui {
class DeviceGps;
}

namespace gpsrender {

// The scene centre of a chart view centred on a GPS: its latest trail position.
class GpsSceneCentreSupplier : public opengl::SceneCentreSource {
public:
    explicit GpsSceneCentreSupplier(std::shared_ptr<gui::DeviceGps> gps) : m_gps(std::move(gps)) {}
    void getSceneCentre(app::CLatLong& centre) override { centre = m_position; }
    void setPosition(const app::CLatLong& position) { m_position = position; }
    const std::shared_ptr<gui::DeviceGps>& gps() const { return m_gps; }

private:
    std::shared_ptr<gui::DeviceGps> m_gps;
    app::CLatLong m_position;
};

class DeviceGpsRenderer : public opengl::ChartRendererBase {
    Q_OBJECT
public:
    // A fix that moves this far (degrees, either way) from the display origin moves the origin.
    static constexpr double kOriginStepDeg = 0.0017966;
    static constexpr float kMinimumOutlinePixels = 12.0f;

    DeviceGpsRenderer(std::shared_ptr<gui::DeviceGps> gps, opengl::GLWidget* view,
                      opengl::SceneCentreSourcePtr supplier, QObject* parent = nullptr);
    ~DeviceGpsRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    const GpsTrail& trail() const { return m_trail; }
    const std::vector<QPointF>& outline() const { return m_outline; }
    const app::CLatLong& currentPosition() const { return m_position; }
    double currentHeading() const { return m_heading; }
    bool paused() const { return m_paused; }
    // The export's text as the project's coordinate type gives it.
    std::string exportText() const;
    // Replaces the save dialog of the export (tests).
    void setTrailSaver(std::function<void(const std::string&)> saver) { m_saver = std::move(saver); }

public slots:
    void onProcessGpsRec(VQF::GpsDataRecord gpsRec);
    void onProcessCompassRec(VQF::CompassDataRecord compassRec);
    void onSetZephalNavCompassData(VQF::CompassDataRecord compassRec) { onProcessCompassRec(compassRec); }
    void onSetVesselDims();
    void onMarkerChanged() { updateView(); }
    void onCoordTypeChanged(app::ECoordType) { updateView(); }
    void onLatLongDisplayChanged(app::ELatLongDisplay) { updateView(); }
    void onEllipsoidChanged(app::CEllipsoid::eEllipsoid ellipsoid);
    void onContextMenuRequested(QMenu* pMenu, QPoint pos);
    void onShowUnitTrails(bool show);
    void onPauseUnitTrails(bool pause);
    void onClearUnitTrails();
    void onExportTrails();

protected:
    void onViewAttached() override;

private:
    int ellipsoid() const;
    QPointF relative(const app::CLatLong& position) const;
    void drawLinesPass(opengl::GLContext& gl);
    void drawMarkerPass(opengl::GLContext& gl);
    unsigned int markerTexture(opengl::GLContext& gl, bool& isIcon);
    float outlineScale(opengl::GLContext& gl, float beam, float length) const;

    std::shared_ptr<gui::DeviceGps> m_gps;
    GpsTrail m_trail;
    app::CLatLong m_position;
    double m_heading = 0.0;
    bool m_paused = false;
    std::vector<QPointF> m_outline;
    bool m_menuConnected = false;
    QPointF m_centreDisplay;
    double m_centreHeight = 0.0;

    opengl::LineProgram m_lines;
    opengl::TextureProgram m_markers;
    unsigned int m_lineBuffer = 0;
    unsigned int m_vertexBuffer = 0;
    unsigned int m_circle = 0;
    unsigned int m_triangle = 0;
    unsigned int m_square = 0;
    std::vector<unsigned int> m_iconTextures;
    QMap<QString, unsigned int> m_customIcons;
    opengl::GLText m_text;
    std::vector<float> m_scratch;
    std::function<void(const std::string&)> m_saver;
};

// The chart renderers of a GPS: one renderer on layer 8, added to the view.
std::vector<opengl::GLRendererBase*> createGpsChartRenderers(const std::shared_ptr<gui::DeviceGps>& gps,
                                                             opengl::GLWidget* view,
                                                             const opengl::SceneCentreSourcePtr& supplier);
// Registers them, and the GPS's scene-centre supplier, with the chart view.
void registerGpsChartRenderers();

} // namespace gpsrender
