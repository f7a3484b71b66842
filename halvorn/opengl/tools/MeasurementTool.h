#pragma once
// The measuring model of a view: points in world coordinates in, the lengths
// of segments or the area of a rectangle or ellipse out. In line and path
// modes the points form pairs (one segment each); in area mode two opposite
// corners; in circle mode the centre and one corner of the bounding box.
// GUI thread only.

#include "opengl/tools/ToolBase.h"

#include <QString>
#include <QVector3D>

#include <vector>

namespace gui {

enum EMeasurementToolMode : int {
    eMeasureLine = 0,
    eMeasurePath = 1,   // the quick measurement of the select tool
    eMeasureArea = 2,
    eMeasureCircle = 3,
};

class MeasurementTool : public ToolBase {
    Q_OBJECT
public:
    explicit MeasurementTool(QObject* parent = nullptr);

    EMeasurementToolMode mode() const { return m_mode; }
    void setMode(EMeasurementToolMode mode);
    const std::vector<QVector3D>& points() const { return m_points; }
    void setPoints(std::vector<QVector3D> points);
    // One value per segment (metres) or one area (square metres); the list only grows.
    const std::vector<double>& results() const { return m_results; }
    // The result in the user's unit system (0 for an index without a result).
    double displayValue(int index) const;
    // The display value with two decimals and its unit suffix, as "12.35m".
    QString resultText(int index) const;
    // Near: x and y both closer than radius (a square; z ignored).
    bool isNearPoint(QVector3D point, double radius) const;
    bool findPoint(QVector3D point, double radius, int& index) const;

public slots:
    virtual void onAddPoint(QVector3D point);
    // An index outside the list moves the last point.
    virtual void onUpdatePoint(QVector3D point, int index);
    void onUpdatePoint(QVector3D point) { onUpdatePoint(point, -1); }
    // Clears the points; the results are kept.
    virtual void onReset();

public:
    virtual std::vector<double> computeLengths();
    virtual std::vector<double> computeArea();
    virtual std::vector<double> computeEllipticArea();

signals:
    void measureChanged(QString measure);

protected:
    void setToolEnabled(bool enabled) override;
    void setToolActive(bool) override {}
    // Recomputes the results after every change of the points or the mode.
    void updateResults();
    void storeResult(int index, double value);
    int quantityKind() const;

    EMeasurementToolMode m_mode = eMeasureLine;
    std::vector<QVector3D> m_points;
    std::vector<double> m_results;
};

} // namespace gui
