#pragma once
// An imaging sonar's live image on the chart: the fan is drawn into a
// 1024 x 1024 off-screen image in the sonar's own metres, laid on the chart
// at the sonar's position and heading with its range rings and name, and,
// with mosaicing on, cut into tiles that stay where they were taken.

#include "opengl/chart/ChartRendererBase.h"
#include "opengl/chart/OffscreenImage.h"
#include "devices/lumora/render/chart/DrawnImages.h"
#include "devices/lumora/render/chart/LumoraSources.h"
#include "devices/lumora/render/chart/SectorGridMesh.h"
#include "devices/lumora/render/chart/SonarMosaic.h"
#include "opengl/text/GLText.h"

#include "vqf/SensorDataRecords.h"

#include <QColor>

#include <memory>

namespace opengl {

class DeviceLumoraChartRenderer : public ChartRendererBase {
    Q_OBJECT
public:
    static constexpr int kImageSize = 1024;
    static constexpr uchar kLayer = 5;

    DeviceLumoraChartRenderer(LumoraSourcePtr source, std::unique_ptr<LumoraImageDrawer> drawer,
                              RingSpacing spacing, QObject* parent = nullptr);
    ~DeviceLumoraChartRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override;
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    void onPropertyChanged(int key, QVariant value) override;

    const SonarMosaic& mosaic() const { return m_mosaic; }
    const SectorGridMesh& grid() const { return m_grid; }
    double heading() const { return m_heading; }
    const app::CLatLong& position() const { return m_position; }
    // The sonar transform T of the last paint (display units, scene centre at the origin).
    const QMatrix4x4& sonarTransform() const { return m_sonarTransform; }
    // The images painted so far, and those drawn inside the view.
    const DrawnImages& drawnImages() const { return m_drawn; }

public slots:
    void onSetLumoraMosaicingOn(bool mosaicingOn);
    void onUpdate() override;
    void onUnitSystemChanged();
    void onProcessGPSRec(const VQF::GpsDataRecord& record);
    void onProcessCompassRec(const VQF::CompassDataRecord& record);
    void onApertureChanged();
    void onRangeChanged(double range);
    void onSetGpsOffset(double x, double y, double z);
    // The main window's device list disabled a device; concernsThisSonar
    // when it is this renderer's sonar.
    void onDeviceListChanged(bool concernsThisSonar);

private:
    QMatrix4x4 computeSonarTransform(const app::CLatLong& sceneCentre) const;
    void drawImageQuad(GLContext& gl, const ImageExtent& extent, const QMatrix4x4& modelView);
    void drawGridAndName(GLContext& gl, const QMatrix4x4& modelView);

    LumoraSourcePtr m_source;
    std::unique_ptr<LumoraImageDrawer> m_drawer;
    RingSpacing m_spacing;
    SonarMosaic m_mosaic;
    SectorGridMesh m_grid;
    GLText m_label;
    double m_heading = 0.0;
    app::CLatLong m_position;
    QMatrix4x4 m_sonarTransform;

    OffscreenImage m_offscreen;
    DrawnImages m_drawn;
    GLuint m_textureProgram = 0;
    GLint m_texPosition = -1, m_texCoord = -1, m_texModelView = -1, m_texProjection = -1, m_texSampler = -1,
          m_texColour = -1;
};

} // namespace opengl
