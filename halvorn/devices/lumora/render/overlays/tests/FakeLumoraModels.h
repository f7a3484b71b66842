#pragma once
// Sonar models as the overlays see them: plain values the test sets, and a
// record of what the overlays asked the model to do.

#include "devices/lumora/render/overlays/AcousticZoomOverlayRenderer.h"
#include "devices/lumora/render/overlays/DiverTargetRenderer.h"

#include <vector>

namespace gui {
namespace test {

// The sonar plane is the view shifted by `shift` (a stand-in for the
// mounting rotation and origin).
struct FakePlane {
    bool passive = false;
    QVector3D shift;
    QVector3D toSonar(QVector3D point) const { return point + shift; }
};

struct FakeZoomModel : AcousticZoomOverlayModel {
    bool isPassive() const override { return plane.passive; }
    QVector3D viewToSonarPoint(QVector3D point, QVector3D) const override { return plane.toSonar(point); }
    QRectF zoomArea() const override { return area; }
    bool acousticZoomEnabled() const override { return enabled; }
    void onZoomPan(QVector3D offset) override { pans.push_back(offset); }
    void onZoomScroll(QVector3D world, int delta) override { scrolls.push_back({world, delta}); }

    FakePlane plane;
    QRectF area{-2, 3, 4, 2};   // x -2..2, y 3..5
    bool enabled = true;
    std::vector<QVector3D> pans;
    std::vector<std::pair<QVector3D, int>> scrolls;
};

struct FakeDiverModel : DiverTargetModel {
    bool isPassive() const override { return plane.passive; }
    QVector3D viewToSonarPoint(QVector3D point, QVector3D) const override { return plane.toSonar(point); }
    QRectF getSectorRect() const override { return sector; }
    void sendDiverTarget(double x, double y, double z) override { sent.push_back(QVector3D(float(x), float(y), float(z))); }
    void clearDiverTarget() override { sent.push_back(QVector3D(0, 0, -1)); }
    double range() const override { return sonarRange; }
    QString paletteName() const override { return palette; }

    FakePlane plane;
    QRectF sector{-8, 0, 16, 9};
    double sonarRange = 12.0;
    QString palette;
    std::vector<QVector3D> sent;
};

} // namespace test
} // namespace gui
