#pragma once
// A scanning sonar's scan on the chart: the scan is drawn through its own
// scan renderer into a 1024 x 1024 off-screen texture covering +-range in the
// sonar's plane, and that texture is laid on the chart at the latest GPS fix
// (plus the antenna offset), turned by the mounting and compass headings and
// scaled into chart display units, with the sector's range rings and bearing
// lines and the device's label. GUI thread, the chart view's context current.

#include "framework/base/DeviceBase.h"
#include "opengl/chart/ChartRendererBase.h"
#include "opengl/chart/OffscreenImage.h"
#include "devices/mechanical/render/ScanGrid.h"

#include "devices/mechanical/records/SourceRecords.h"

#include "application/geodesy/ChartTypes.h"
#include "vqf/SensorDataRecords.h"

#include <QColor>
#include <QMatrix4x4>

#include <memory>


namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

class GLText;
class MechanicalSonarRenderer;

class DeviceMechanicalSonarGeoRenderer : public ChartRendererBase {
    Q_OBJECT
public:
    static constexpr int kImageSize = 1024;
    static constexpr unsigned char kLayer = 5;
    static constexpr unsigned kSegments = 90;

    explicit DeviceMechanicalSonarGeoRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device,
                                              QObject* parent = nullptr);
    ~DeviceMechanicalSonarGeoRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override;
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    double heading() const { return m_heading; }
    const app::CLatLong& position() const { return m_position; }
    const ScanGrid& grid() const { return m_grid; }
    int gridBuilds() const { return m_gridBuilds; }
    // The placement of the last paint (display units, scene centre at the origin).
    const QMatrix4x4& placement() const { return m_placement; }
    bool hasOffscreenTarget() const { return m_offscreen.valid(); }

signals:
    void snapshotComplete();

public slots:
    void onProcessGPSRec(VQF::GpsDataRecord record, mechsonar::TP3S offsets);
    void onProcessCompassRec(VQF::CompassDataRecord record);
    void onUpdate() override;
    void onUnitSystemChanged();
    void onApertureChanged(double startBearing, double endBearing);
    void onDeviceListChanged(gui::DeviceBasePtr device);
    void onRangeChanged(ushort rangeDm);
    void onSetGpsOffset(double x, double y, double z);
    void onPropertyChanged(int key, QVariant value) override;

private:
    void rebuildGrid();
    QMatrix4x4 placementAt(const app::CLatLong& sceneCentre) const;
    double displayUnitsPerMetre(const app::CLatLong& at) const;
    void drawQuad(GLContext& gl, float range, const QMatrix4x4& modelView);
    void drawGrid(GLContext& gl, const QMatrix4x4& modelView);
    void drawLabel(GLContext& gl);

    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    std::unique_ptr<MechanicalSonarRenderer> m_scan;
    double m_heading = 0.0;
    app::CLatLong m_position;

    GLuint m_gridProgram = 0;
    GLint m_gridModelView = -1;
    GLint m_gridProjection = -1;
    GLint m_gridColour = -1;

    OffscreenImage m_offscreen;
    GLuint m_quadProgram = 0;
    GLint m_quadPosition = -1;
    GLint m_quadTexCoord = -1;
    GLint m_quadModelView = -1;
    GLint m_quadProjection = -1;
    GLint m_quadTexture = -1;
    GLint m_quadColour = -1;

    ScanGrid m_grid;
    double m_startBearing = 0.0;
    double m_endBearing = 359.9;
    double m_range = 0.0;
    int m_gridBuilds = 0;
    std::unique_ptr<GLText> m_label;
    QMatrix4x4 m_placement;
};

} // namespace opengl
