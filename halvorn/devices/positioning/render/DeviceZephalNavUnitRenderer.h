#pragma once
// The positioning system on the chart. DeviceZephalNavRenderer is the base
// of its two chart renderers (it keeps the device and the vessel's GPS
// position); DeviceZephalNavUnitRenderer draws every selected unit at its
// newest fix as a numbered icon in the unit's colour with its name, the
// unit's older fixes as a trail of shrinking dots (optionally linked), the
// vessel's GPS track, and the vessel outline at the vessel's position (or,
// for a fixed platform, the platform square). Its trails are kept in memory,
// thinned as they fill; the view's context menu gets a "Sub Trails" submenu
// to show, pause, clear and save them. GUI thread only.

#include "opengl/chart/ChartRendererBase.h"
#include "devices/positioning/render/PositioningGL.h"
#include "opengl/text/GLText.h"

#include "devices/positioning/geometry/TrailExport.h"
#include "devices/positioning/geometry/UnitFix.h"
#include "devices/positioning/records/NavRecords.h"

#include "application/records/DeviceRecords.h"
#include "application/settings/CoordSettings.h"
#include "vqf/SensorDataRecords.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>

class QMenu;

namespace gui {
class DeviceZephalNav;
}

namespace opengl {

class DeviceZephalNavRenderer : public ChartRendererBase {
    Q_OBJECT
public:
    explicit DeviceZephalNavRenderer(std::shared_ptr<gui::DeviceZephalNav> device, QObject* parent = nullptr);

    const app::CLatLong& gpsPosition() const { return m_gpsPosition; }

public slots:
    virtual void onProcessNavGPSRec(const VQF::GpsDataRecord* record);

protected:
    int ellipsoid() const;
    // The display position of a geographic one, relative to the scene centre.
    QPointF relative(const CLatLong& position) const;

    std::shared_ptr<gui::DeviceZephalNav> m_device;
    app::CLatLong m_gpsPosition{0.0, 0.0, 0.0};
    QPointF m_centreDisplay;
    double m_centreHeight = 0.0;
    bool m_centreValid = false;
};

class DeviceZephalNavUnitRenderer : public DeviceZephalNavRenderer {
    Q_OBJECT
public:
    static constexpr int kUnitCount = 17;
    static constexpr int kUnitQuads = 999;
    static constexpr int kVesselQuads = 500;
    static constexpr float kIconSize = 1.5f;
    static constexpr float kSmallestDot = 0.05f;
    static constexpr float kDotHalfSize = 6.0f;
    static constexpr int kMinimumIconPixels = 12;

    struct UnitTrail {
        bool enabled = false;
        std::deque<positioning::UnitFixRec> fixes;   // newest first
    };
    struct VesselTrailPoint {
        CLatLong position;
        CUTMEastingNorthing utm;
        std::uint64_t gpsTime = 0;
    };

    explicit DeviceZephalNavUnitRenderer(std::shared_ptr<gui::DeviceZephalNav> device, QObject* parent = nullptr);
    ~DeviceZephalNavUnitRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    const std::array<UnitTrail, kUnitCount>& trails() const { return m_trails; }
    const std::deque<VesselTrailPoint>& vesselTrail() const { return m_vesselTrail; }
    bool paused() const { return m_paused; }
    double heading() const { return m_heading; }
    // The outline of the vessel (5 points) or empty, and of the platform (7 points).
    const std::vector<QPointF>& vesselOutline() const { return m_vesselOutline; }
    const std::vector<QPointF>& platformMarker() const { return m_platformMarker; }
    // The text the trail export writes.
    std::string exportText() const;
    // Where the export's text goes; the trail-point file dialog when empty.
    void setTrailSaver(std::function<void(const std::string&)> saver) { m_saver = std::move(saver); }

signals:
    void unitTrailsCleared();
    void unitTrailsPaused(bool pause);

public slots:
    void onProcessNavGPSRec(const VQF::GpsDataRecord* record) override;
    void onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message);
    void onProcessNavCompassRec(const VQF::CompassDataRecord* record);
    void onSetNavConfig(Processor::NavConfig config);
    void onSetSubTrailPoints(ushort trailPoints);
    void onSetSubName(int, std::string) { updateView(); }
    void onEllipsoidChanged(app::CEllipsoid::eEllipsoid ellipsoid);
    void onContextMenuRequested(QMenu* menu, QPoint pos);
    void onShowUnitTrails(bool show);
    void onPauseUnitTrails(bool pause);
    void onClearUnitTrails();
    void onExportTrails();

private:
    void connectContextMenu();
    void buildVesselOutline();
    void selectUnits(const std::set<std::uint16_t>& ids);
    float iconScale(GLContext& gl, float w, float h) const;
    void drawLinesPass(GLContext& gl);
    void drawVesselDots(GLContext& gl);
    void drawUnits(GLContext& gl);
    QPointF fixDisplay(const positioning::UnitFixRec& fix) const;

    positioning::ZeRavQXNavDataMsg m_lastNavDataMsg;
    std::int64_t m_gpsTime = 0;
    double m_heading = 0.0;
    LineProgram m_lines;
    TextureProgram m_trail;
    GLuint m_lineBuffer = 0;
    GLuint m_pointTexture = 0;
    std::array<GLuint, kUnitCount> m_unitTextures{};
    std::vector<QPointF> m_vesselOutline;
    std::vector<QPointF> m_platformMarker;
    std::array<UnitTrail, kUnitCount> m_trails;
    std::array<GLuint, kUnitCount> m_unitVertexBuffers{};
    GLuint m_vesselVertexBuffer = 0;
    std::deque<VesselTrailPoint> m_vesselTrail;
    bool m_paused = false;
    GLText m_text;
    std::vector<float> m_scratch;
    std::function<void(const std::string&)> m_saver;
    bool m_menuConnected = false;
};

} // namespace opengl
