#pragma once
// An area outlined in a view: a free polygon (mode 0) or a dragged rectangle
// (mode 1) in the view's metres, or, on the chart, a four-cornered survey
// area with a centre handle (mode 2, longitude/latitude) that is cut into
// parallel lanes run in serpentine order. GUI thread only.

#include "opengl/tools/ToolBase.h"

#include "application/geodesy/ChartTypes.h"
#include "application/records/AreaDefinitionSettings.h"

#include <QColor>

#include <vector>

namespace gui {

using devset::CV3;

enum EAreaDefintionMode : int { eAreaPolygon = 0, eAreaRectangle = 1, eAreaSurvey = 2 };

class AreaDefinitionTool : public ToolBase {
    Q_OBJECT
public:
    explicit AreaDefinitionTool(QObject* parent = nullptr);

    const std::vector<CV3>& points() const { return m_points; }
    const std::vector<CV3>& lanePoints() const { return m_lanePoints; }
    QColor areaColour() const { return m_areaColour; }
    EAreaDefintionMode mode() const { return m_mode; }
    int numLanes() const { return m_numLanes; }
    int startPoint() const { return m_startPoint; }
    bool isNS() const { return m_isNS; }
    // The ellipsoid that centring works on (the application's coordinate setting).

    // Near: both |dx| and |dy| strictly below the radius; the first in list order wins.
    bool isNearPoint(CV3 point, double radius) const;
    bool findPoint(CV3 point, double radius, int& index) const;
    static bool findPointIn(CV3 point, double radius, int& index, const std::vector<CV3>& points);

    // With five or more points the first four become south-west, north-west,
    // north-east, south-east, followed by the fifth; fewer are kept as they are.
    static std::vector<CV3> orderCorners(const std::vector<CV3>& points);

public slots:
    void onAddPoint(gui::CV3 point);
    void onUpdatePoint(gui::CV3 point, int index);
    void onUpdatePoint(gui::CV3 point) { onUpdatePoint(point, -1); }
    void onReset();
    void onPointsChanged(std::vector<gui::CV3> points);
    void onSetAreaColour(QColor color) { m_areaColour = color; }
    void onSetMode(gui::EAreaDefintionMode mode);
    void onSetNumLanes(int val);
    void onSetStartPoint(int val);
    void onToggleLaneDirection(bool isNS);
    void onCentreLanesOnChart(app::CLatLong origin);

signals:
    void setPointsChanged(std::vector<gui::CV3> points);
    void setLanePointsChanged(std::vector<gui::CV3> points);
    void setButtonsEnabledState(bool enabled);

protected:
    void setToolEnabled(bool) override {}
    void setToolActive(bool) override {}

private:
    void computeLanes();

    std::vector<CV3> m_points;
    std::vector<CV3> m_lanePoints;
    QColor m_areaColour{Qt::green};
    EAreaDefintionMode m_mode = eAreaPolygon;
    int m_numLanes = 4;
    int m_startPoint = 1;
    bool m_isNS = true;
};

} // namespace gui
