#pragma once
// Draws an area-definition tool's area in a view and lets the user edit it
// there: points dragged or added with the mouse while the tool is active,
// and, for a survey area on the chart, a lane point picked while it is not.
// A survey area's points are geographic; the chart's display conversions,
// relative to the origin the chart sets before every paint and press, place
// them. GUI thread only.

#include "opengl/chart/ChartSources.h"
#include "opengl/tools/AreaDefinitionDrawer.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/tools/AreaDefinitionTool.h"

#include <memory>
#include <vector>

namespace gui {

class AreaDefinitionToolRenderer : public opengl::GLRendererBase {
    Q_OBJECT
public:
    // chart: the chart's conversions for a survey area; null in the other
    // views, whose points are display points already.
    explicit AreaDefinitionToolRenderer(std::shared_ptr<AreaDefinitionTool> tool,
                                        opengl::ChartDisplayPtr chart = nullptr);
    ~AreaDefinitionToolRenderer() override;

    void setOrigin(const app::CLatLong& origin) { m_origin = origin; }
    // Unchanged without a chart or an origin.
    std::vector<CV3> geoToDisplay(const std::vector<CV3>& points) const;
    std::vector<CV3> displayToGeo(const std::vector<CV3>& points) const;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D point, QVector3D cameraPos, double hitRadius, double& distance) override;
    void mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                         Qt::CursorShape& cursor) override;
    void mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                        Qt::CursorShape& cursor) override;
    void mouseReleaseEvent(QMouseEvent* event, Qt::CursorShape& cursor) override;
    QString getLabel() override { return QString(); }

    bool isDragging() const { return m_dragging; }
    int dragIndex() const { return m_dragIndex; }
    int selectedLanePoint() const { return m_selectedLanePoint; }

public slots:
    void onLanesMatrixUpdated(devset::AreaDefinitionSettings lanesMatrix);

private:
    bool survey() const;
    // The tool's points as the view shows them.
    std::vector<CV3> displayPoints() const;
    void releaseCursor();

    std::shared_ptr<AreaDefinitionTool> m_tool;
    opengl::ChartDisplayPtr m_chart;
    AreaDefinitionDrawer m_drawer;
    app::CLatLong m_origin;
    bool m_dragging = false;
    int m_dragIndex = -1;
    int m_selectedLanePoint = 0;
    bool m_cursorSet = false;
};

} // namespace gui
