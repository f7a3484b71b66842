#pragma once
// Draws the distance marker in a sonar view: the set point as a small ring,
// the marker as a line with a tick at its centre, and the offsets between
// them as text in the lower left; drags either point. A view holds at most
// one, found by its label. GUI thread only.

#include "opengl/render/GLRendererBase.h"
#include "opengl/text/GLText.h"
#include "opengl/tools/DistanceMarkerTool.h"

namespace gui {

class DistanceMarkerToolRenderer : public opengl::GLRendererBase {
    Q_OBJECT
public:
    static constexpr const char* kDistanceMarkerToolLabel = "distance_marker_tool";

    explicit DistanceMarkerToolRenderer(DistanceMarkerToolPtr tool);

    const DistanceMarkerToolPtr& tool() const { return m_tool; }
    // The offset texts as drawn: "Distance X: " or "Distance Y: " and the value.
    static QString distanceText(const QString& title, double value);

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return {}; }
    bool hitTest(QVector3D point, QVector3D cameraPos, double hitRadius, double& distance) override;
    void mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                         Qt::CursorShape& cursor) override;
    void mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                        Qt::CursorShape& cursor) override;
    void mouseReleaseEvent(QMouseEvent* event, Qt::CursorShape& cursor) override;
    QString getLabel() override { return QString::fromLatin1(kDistanceMarkerToolLabel); }

private:
    void drawStrip(opengl::GLContext& gl, const std::vector<QVector3D>& vertices);

    DistanceMarkerToolPtr m_tool;
    GLuint m_program = 0;
    GLint m_modelView = -1;
    GLint m_projection = -1;
    GLint m_colour = -1;
    GLint m_position = -1;
    GLuint m_buffer = 0;
    opengl::GLText m_text;
    bool m_dragSetPoint = false;
    bool m_dragMarker = false;
};

} // namespace gui
