#pragma once
// The project's chart markers on the chart: each marker's symbol (a tinted
// circle, square or triangle, a table icon or its own picture) at its
// position, a fixed number of pixels wide, later markers over earlier ones,
// with its coordinates above and its comment below. Drawn last of the chart
// (over every other chart layer) from the project's list at every frame, so
// every chart view shows the same markers and follows additions, edits and
// removals at once. A double click on a marker opens it for editing; on an
// empty place it adds a marker there and opens it. The chart's survey area
// and lanes are drawn first, under the markers. The context menu of the
// view offers adding, editing, deleting and the markers window. A marker
// picked in a markers table flashes: a copy of its symbol grows to ten times
// its size while fading out over 0.83 s of the renderer's clock. GUI thread.

#include "devices/chart/views/renderers/DeviceChartRenderer.h"

#include <QMap>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ChartMarker;
class QMenu;

namespace devset {
struct AreaDefinitionSettings;
}
class QMouseEvent;

namespace opengl {
class GLText;
}

namespace views {

class ChartMarkersRenderer : public DeviceChartRenderer {
    Q_OBJECT
public:
    static constexpr int kMaxMarkers = 512;
    // Highlight progress per second, up to 100.
    static constexpr double kHighlightRate = 120.0;
    // Milliseconds of a steady clock; a test hands its own.
    using Clock = std::function<qint64()>;

    explicit ChartMarkersRenderer(gui::DeviceChart& chart, QObject* parent = nullptr);
    ~ChartMarkersRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    QString getLabel() override { return QStringLiteral("chart_markers"); }

    // The project's marker under a widget position, -1 for none.
    int findMarkerAt(const QPoint& widgetPos) const;
    // x, y: the widget position; width, height: longitude and latitude there
    // (181 and 91 when the view's ray misses the chart plane).
    QRectF getClickPosition(const QPoint& widgetPos) const;
    // The marker entries for a menu opened at a global position over this view.
    void addMenuEntries(QMenu* menu, const QPoint& globalPos);
    // The labels drawn in the last frame, in order.
    const QStringList& drawnLabels() const { return m_drawnLabels; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // 0 when the marker is not flashing, else how far its flash has come (0 to 100).
    double highlightProgress(const ChartMarker* marker) const;

public slots:
    void onMarkersUpdated();
    void onMarkersCleared();
    void onMarkerHighlighted();
    void onMouseDoubleClicked(QMouseEvent* event);
    void onAddMarker();
    void onEditMarker();
    void onDeleteMarker();
    void onViewMarkers();
    void onCancelAddMarker(std::shared_ptr<ChartMarker> markerPtr);

protected:
    void onViewAttached() override;

private:
    void addMarkerAt(const QRectF& click);
    void editMarker(int index, const QPoint& globalPos);
    void drawMarkers(opengl::GLContext& gl, const QPointF& origin);
    void drawMarkerLabels(opengl::GLContext& gl, const QPointF& origin, const app::CLatLong& centre);
    unsigned int textureFor(opengl::GLContext& gl, const ChartMarker& marker, bool& tinted);
    QPointF markerOffset(const ChartMarker& marker, const QPointF& origin) const;

    unsigned int m_program = 0;
    int m_position = -1;
    int m_texCoord = -1;
    int m_modelView = -1;
    int m_projection = -1;
    int m_texture = -1;
    int m_colour = -1;
    std::unique_ptr<opengl::GLText> m_text;
    unsigned int m_circle = 0;
    unsigned int m_triangle = 0;
    unsigned int m_square = 0;
    std::vector<unsigned int> m_iconTextures;
    QMap<QString, unsigned int> m_customIconTextures;
    QStringList m_drawnLabels;
    std::unique_ptr<gui::AreaDefinitionToolRenderer> m_areaLanesRenderer;
    Clock m_clock;
    // Start times of running flashes, by marker; the markers watched for a flash.
    std::map<const ChartMarker*, qint64> m_highlights;
    std::vector<QPointer<ChartMarker>> m_watched;
};

// An image file as a mip-mapped RGBA texture, left bound; 0 (nothing made)
// when the file does not load as an image.
unsigned int toRgbaImage(opengl::GLContext& gl, const QString& path);

} // namespace views
