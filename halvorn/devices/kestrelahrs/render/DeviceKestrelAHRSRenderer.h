#pragma once
// The unit's altitude chart in its OpenGL view (layer 1): the last minutes of
// both altimeter channels as lines of range (or attitude-corrected altitude)
// against time over a grid, distance labels on the right in the program's
// unit of length and time labels below. The view's width decides the compact
// layout (below 962 px: 5 x 5 cells, 12 px labels), which the model is told.
// The data side is KestrelAltitudeChart. GUI thread only.

#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/render/KestrelAltitudeChart.h"

#include "opengl/render/GLRendererBase.h"
#include "opengl/text/GLText.h"

#include <QStringList>

#include <memory>

namespace opengl {

class DeviceKestrelAHRSRenderer : public GLRendererBase {
    Q_OBJECT
public:
    explicit DeviceKestrelAHRSRenderer(std::shared_ptr<gui::DeviceKestrelAHRS> device,
                                       gui::KestrelAltitudeChart::Clock clock = {});
    ~DeviceKestrelAHRSRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override;
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    const gui::KestrelAltitudeChart& chart() const { return m_chart; }
    bool flipped() const { return m_flipped; }
    // The label text size of the current layout, in pixels.
    unsigned labelPixels() const { return m_chart.compact() ? 12u : 16u; }
    // The ratio of speeds of sound applied to the traces.
    float soundSpeedRatio() const;
    // The label texts of the last paint: distance labels, the origin label, then the time labels.
    const QStringList& drawnLabels() const { return m_drawnLabels; }

private:
    void take(const VQF::AltimeterDataRecord& record);
    void drawGrid(GLContext& gl);
    void drawTraces(GLContext& gl);
    void drawLabels(GLContext& gl);
    void drawLines(GLContext& gl, const std::vector<float>& xyz, unsigned mode);
    QString distanceText(float metres) const;

    std::shared_ptr<gui::DeviceKestrelAHRS> m_device;
    gui::KestrelAltitudeChart m_chart;
    bool m_flipped = true;
    GLText m_text16;
    GLText m_text12;
    unsigned m_program = 0;
    int m_modelView = -1;
    int m_projection = -1;
    int m_colour = -1;
    int m_position = -1;
    QStringList m_drawnLabels;
    std::vector<float> m_traceVertices;   // reused by every paint
};

} // namespace opengl
