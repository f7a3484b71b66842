#pragma once
// A live time graph of an AHRS's raw magnetometer readings (X, Y, Z and
// their magnitude) over the last minutes, on a fixed grid with value and
// clock-time labels; for any device model that announces raw samples
// (processNavAHRSRawData) and the chosen time range (setAHRSGraphTimeRange),
// as the positioning device and the compass do. GUI thread only.

#include "opengl/graph/DiagnosticsGraph.h"
#include "opengl/graph/GLLines.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/text/GLText.h"

#include "vqf/SensorDataRecords.h"

#include <QRect>

#include <functional>
#include <memory>

namespace gui {
class DeviceBase;
}

namespace opengl {

class DeviceZephalNavDiagnosticsGraphRenderer : public GLRendererBase {
    Q_OBJECT
public:
    explicit DeviceZephalNavDiagnosticsGraphRenderer(std::shared_ptr<gui::DeviceBase> device, QObject* parent = nullptr);

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override { return m_viewport; }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    const DiagnosticsGraph& graph() const { return m_graph; }
    // The clock samples are stamped with; tests set their own.
    void setClock(std::function<QTime()> clock) { m_clock = std::move(clock); }

public slots:
    void onAHRSRawData(VQF::AHRSRawDataRecord record);
    void onSetTimeRange(uint mins);

private:
    std::shared_ptr<gui::DeviceBase> m_device;
    DiagnosticsGraph m_graph;
    LineProgram m_lines;
    GLuint m_buffer = 0;
    GLText m_text;
    QRect m_viewport;
    std::function<QTime()> m_clock;
};

} // namespace opengl
