#pragma once
// The chart's grid: evenly spaced lines fixed to the view, each labelled with
// the coordinate under it (latitude/longitude or UTM easting/northing as the
// project shows coordinates), recomputed every frame so the labels follow
// pans and zooms; a north mark; a scale bar with its length on the ground;
// and the coordinates under the pointer as status text. It answers every hit,
// so it takes the pointer and pans the view when dragged with the camera
// tool. The switches, line count and colours are the chart's. GUI thread only.

#include "devices/chart/views/renderers/ChartGridLayout.h"
#include "devices/chart/views/renderers/DeviceChartRenderer.h"

#include <QColor>
#include <QPalette>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace opengl {
class GLText;
}

namespace views {

struct GridLabel {
    QString text;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float direction = 1.0f;   // the vertical side the text is pushed to
    int alignment = 0;
    GridLabelSlot::Kind kind = GridLabelSlot::North;
    // Where the last frame drew it, in viewport pixels (origin bottom-left);
    // not drawn when it would have run into a label of its own row or column.
    bool drawn = false;
    QRectF box;
};

class DeviceChartGridRenderer : public DeviceChartRenderer {
    Q_OBJECT
public:
    explicit DeviceChartGridRenderer(gui::DeviceChart& chart, QObject* parent = nullptr);
    ~DeviceChartGridRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return true; }
    QString getStatusInfoAt(QVector3D point) override;
    bool mousePanEvent(QPoint mousePoint, QPoint lastMousePoint) override;
    QString getLabel() override { return QStringLiteral("chart_grid"); }

    // The labels of the last frame, with where they were drawn, and its scale text.
    const std::vector<GridLabel>& labels() const { return m_labels; }
    const QString& scaleText() const { return m_scaleText; }
    // Rebuilds the lines and labels for the current view.
    void rebuild();

public slots:
    // Drawn at once: the panel's count changes nothing else that repaints.
    void onSetNumGridLines(ushort)
    {
        rebuild();
        updateView();
    }
    void onSetGridLinesOn(bool) { updateView(); }
    void onSetGridLinesColour(QColor) { updateView(); }
    void onSetGridScaleOn(bool) { updateView(); }
    void onSetGridScaleColour(QColor)
    {
        rebuild();
        updateView();
    }
    void onAppPaletteChanged(const QPalette& palette) { m_textColour = palette.color(QPalette::Text); }
    void onCoordinatesChanged()
    {
        rebuild();
        updateView();
    }

private:
    void buildLabels(float w, float h);
    QString scaleLengthText(float length) const;
    void drawLines(opengl::GLContext& gl, const std::vector<float>& vertices, const QMatrix4x4& modelView,
                   const QColor& colour, float width);
    void drawLabels(opengl::GLContext& gl);
    void drawScale(opengl::GLContext& gl);

    QColor m_textColour;
    unsigned int m_program = 0;
    int m_position = -1;
    int m_modelView = -1;
    int m_projection = -1;
    int m_colour = -1;
    std::vector<float> m_gridVertices;
    std::vector<float> m_scaleVertices;
    std::vector<GridLabel> m_labels;
    QString m_scaleText;
    std::unique_ptr<opengl::GLText> m_text;
};

} // namespace views
