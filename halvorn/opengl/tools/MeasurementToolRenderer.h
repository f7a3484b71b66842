#pragma once
// The drawing and mouse side of a view's measurement tool: points, the
// segments or the outline of the measured area, and a label with each
// result, in the display settings' region and text colours. The view keeps
// it in its tool renderer list and calls its mouse handlers according to the
// active tool. GUI thread only.

#include "opengl/render/GLRendererBase.h"
#include "opengl/text/GLText.h"
#include "opengl/tools/MeasurementTool.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace app {
class AppDisplaySettings;
}

namespace gui {

class MeasurementToolRenderer : public opengl::GLRendererBase {
    Q_OBJECT
public:
    // Takes ownership of the tool and enables and activates it.
    explicit MeasurementToolRenderer(MeasurementTool* tool);
    ~MeasurementToolRenderer() override;

    MeasurementTool* tool() const { return m_tool; }
    // Deletes the current tool and adopts the new one with the old one's enabled state.
    void setTool(MeasurementTool* tool);
    // The colours come from these settings; without any, from the defaults.
    void setDisplaySettings(app::AppDisplaySettings* settings);

    // What a paint draws for a mode and points: the line vertices and one
    // label position and angle (degrees) per result.
    struct Outline {
        std::vector<QVector3D> lines;
        std::vector<QVector3D> labelPositions;
        std::vector<double> labelAngles;
    };
    static Outline outlineOf(EMeasurementToolMode mode, const std::vector<QVector3D>& points);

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
    void onPropertyChanged(int key, QVariant value) override;

signals:
    void measurementToolCoordinateChanged(std::vector<QVector3D> points, QVector3D cameraPos, char toolType,
                                          char toolMode);

public slots:
    // A measurement mirrored from another view of the same sonar.
    void OnReceivedToolCoordinate(std::vector<QVector3D> points, char toolType, char toolMode);
    void onDisplayColourChanged(QColor& col);

private:
    void adoptTool(MeasurementTool* tool);
    void resetForSelectTool();
    void changeMode(int mode);
    QColor regionColour() const;
    QColor textColour() const;

    MeasurementTool* m_tool = nullptr;
    QPointer<app::AppDisplaySettings> m_display;
    std::unique_ptr<app::AppDisplaySettings> m_defaultDisplay;
    GLuint m_pointsProgram = 0;
    GLint m_pointsModelView = -1;
    GLint m_pointsProjection = -1;
    GLint m_pointsPosition = -1;
    GLuint m_linesProgram = 0;
    GLint m_linesModelView = -1;
    GLint m_linesProjection = -1;
    GLint m_linesColour = -1;
    GLint m_linesPosition = -1;
    GLuint m_buffer = 0;
    opengl::GLText m_text;
    int m_labelAlignment;
    std::vector<QVector3D> m_labelPositions;
    std::vector<double> m_labelAngles;
    bool m_pressed = false;
    bool m_createdPoint = false;
    int m_dragIndex = -1;
    int m_savedMode = -1;   // the mode a select-tool drag replaced, -1 when none
};

} // namespace gui
