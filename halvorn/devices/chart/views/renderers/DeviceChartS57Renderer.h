#pragma once
// The S-57 chart the user loaded into the chart device, drawn on the chart:
// area features filled, line features as lines, each in the fixed colour of
// its object class (depth areas darker the deeper they reach); points and
// soundings are not drawn. Features outside the view or beyond their minimum
// display scale (SCAMIN) are left out. Each feature is converted (through the
// chart's display projection) and triangulated once, in the first frame that
// shows it, and kept until another chart is set or the projection changes.
// Placed relative to the scene centre like every other chart layer. GUI
// thread only.

#include "devices/chart/views/renderers/DeviceChartRenderer.h"

#include "charts/geometry/GeoBounds.h"

#include <QPointF>

#include <map>
#include <memory>
#include <vector>

class S57Catalogue;
class S57Cell;
namespace S57 {
class Feature;
}

namespace views {

class DeviceChartS57Renderer : public DeviceChartRenderer {
    Q_OBJECT
public:
    explicit DeviceChartS57Renderer(gui::DeviceChart& chart, QObject* parent = nullptr);
    ~DeviceChartS57Renderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    bool mousePanEvent(QPoint mousePoint, QPoint lastMousePoint) override;
    QString getLabel() override { return QStringLiteral("chart_s57"); }

    const std::vector<S57Cell*>& cells() const { return m_cells; }
    std::size_t featureCount() const { return m_features.size(); }
    std::size_t meshCount() const { return m_meshes.size(); }
    std::size_t drawnInLastFrame() const { return m_drawn; }
    float maxDepth() const { return m_maxDepth; }
    GeoBounds visibleArea() const { return m_visibleArea; }
    double scaleDenominator() const { return m_scaleDenominator; }

    // The visible width in metres over its width on the screen.
    static double scaleDenominator(double visibleWidthMetres, int widthPixels, double dotsPerInch);
    // Whether a feature with this SCAMIN shows at this scale denominator.
    static bool scaleAllows(int scaleMinimum, double denominator);

private slots:
    void onSetS57Chart(std::shared_ptr<S57Catalogue> catalog);
    void onProjectionChanged();

private:
    void updateVisibleArea();
    QPointF toLocal(double longitude, double latitude) const;
    const std::vector<float>& meshOf(const S57::Feature& feature);

    std::shared_ptr<S57Catalogue> m_catalogue;
    std::vector<S57Cell*> m_cells;
    GeoBounds m_catalogueArea;
    GeoBounds m_visibleArea;
    std::vector<const S57::Feature*> m_features;
    std::map<const S57::Feature*, std::vector<float>> m_meshes;
    QPointF m_catalogueCentre;   // display position of the centre of the catalogue's area
    float m_maxDepth = 0.0f;
    double m_scaleDenominator = 0.0;
    std::size_t m_drawn = 0;
    unsigned int m_program = 0;
    int m_position = -1;
    int m_colour = -1;
    int m_projMatrix = -1;
    int m_modelViewMatrix = -1;
};

} // namespace views
