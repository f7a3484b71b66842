/*
 * Pure geometry with no GL calls and no stored state. planAreaDefinition() turns the tool's points
 * and lanes into vertex lists, and startLabelPosition() works from the corner that the plan
 * picked. For dragging, surveyMoveAllowed() is asked first and surveyAfterMove() then yields the
 * new points. The survey functions rely on the index order of corners 0 to 3 followed by the
 * handle at 4.
 */
#include "opengl/tools/AreaDefinitionDrawing.h"

#include <cmath>

namespace gui {

namespace {

constexpr int kRingSteps = 20;
constexpr float kRingPixels = 10.0f;
constexpr float kStartShiftPixels = 2.0f;
constexpr std::size_t kSurveyCorners = 4;
constexpr int kHandle = 4;

} // namespace

AreaDrawPlan planAreaDefinition(const AreaDrawInput& input)
{
    AreaDrawPlan plan;
    const std::vector<QVector3D>& points = input.points;
    if (points.empty())
        return plan;
    const bool survey = input.mode == eAreaSurvey;
    if (input.mode == eAreaRectangle) {
        if (points.size() == 2) {
            const QVector3D p0 = points[0];
            const QVector3D p1 = points[1];
            // The two derived corners get the mean height. From (0,0,2) and (4,3,4) the strip runs
            // (0,0,2), (0,3,3), (4,3,4), (4,0,3) and back to (0,0,2).
            const float z = (p0.z() + p1.z()) / 2;
            plan.outline = {p0, {p0.x(), p1.y(), z}, p1, {p1.x(), p0.y(), z}, p0};
        }
    } else {
        std::size_t count = points.size();
        // The fifth survey point is the centre handle and must not become a vertex of the outline.
        if (survey && count == kSurveyCorners + 1)
            --count;
        plan.outline.assign(points.begin(), points.begin() + std::ptrdiff_t(count));
        // Repeating the first point closes the strip; two points stay a plain line.
        if (count >= 3)
            plan.outline.push_back(points.front());
    }
    plan.outlineWidth = survey ? 0.5f : 2.0f;
    if (input.active) {
        if (survey) {
            const std::size_t corners = std::min(points.size(), kSurveyCorners);
            plan.handles.assign(points.begin(), points.begin() + std::ptrdiff_t(corners));
            if (points.size() > kSurveyCorners)
                plan.centreHandle.push_back(points[kSurveyCorners]);
        } else {
            plan.handles = points;
        }
    }
    if (!survey)
        return plan;

    plan.showStart = true;
    // Start points 1 to 4 become indices 0 to 3. Other values, or a corner that does not exist
    // yet, fall back to the first point.
    const int start = input.startPoint >= 1 && input.startPoint <= 4 ? input.startPoint - 1 : 0;
    const std::size_t startIndex = std::size_t(start) < points.size() ? std::size_t(start) : 0;
    plan.startCorner = points[startIndex];
    plan.startAtTop = startIndex == 1 || startIndex == 2;

    if (input.lanePoints.empty())
        return plan;
    // Testing i + 1 drops an unpaired last point instead of reading past the end.
    for (std::size_t i = 0; i + 1 < input.lanePoints.size(); i += 2) {
        plan.laneSegments.push_back(input.lanePoints[i]);
        plan.laneSegments.push_back(input.lanePoints[i + 1]);
    }
    if (!input.active) {
        plan.lanePoints = input.lanePoints;
        if (input.selectedLanePoint >= 0 && std::size_t(input.selectedLanePoint) < input.lanePoints.size()) {
            const QVector3D centre = input.lanePoints[std::size_t(input.selectedLanePoint)];
            const float radius = kRingPixels * input.scale;
            // Steps 0 and 20 both land on angle 0 (up to rounding), which closes the ring: 21
            // points, 18 degrees apart. At a scale of 0.5 the radius is 5 world units, so the ring
            // keeps its size on screen.
            for (int i = 0; i <= kRingSteps; ++i) {
                const double angle = 2.0 * M_PI * i / kRingSteps;
                plan.selectionRing.emplace_back(centre.x() + radius * float(std::cos(angle)),
                                                centre.y() + radius * float(std::sin(angle)), centre.z());
            }
        }
    }
    return plan;
}

QVector3D startLabelPosition(const AreaDrawPlan& plan, float scale)
{
    // At a scale of 0.5 the text height is 8 and the shift 1: the label goes 17 units above a top
    // corner, or 7 below a bottom one.
    const float textHeight = kAreaTextSize * scale;
    QVector3D position = plan.startCorner + QVector3D(kStartShiftPixels * scale, kStartShiftPixels * scale, 0);
    position.setY(position.y() + (plan.startAtTop ? 2 * textHeight : -textHeight));
    return position;
}

bool surveyMoveAllowed(const std::vector<QVector3D>& corners, int index, QVector3D position)
{
    if (corners.size() < kSurveyCorners)
        return true;
    const QVector3D& p0 = corners[0];
    const QVector3D& p1 = corners[1];
    const QVector3D& p2 = corners[2];
    const QVector3D& p3 = corners[3];
    const bool inOrder = p1.y() > p0.y() && p3.y() < p2.y() && p0.x() < p3.x() && p1.x() < p2.x();
    // Corners already out of order are not restricted, so they can be dragged back into order.
    if (!inOrder)
        return true;
    const bool top = index == 1 || index == 2 || index == kHandle;
    const bool bottom = index == 0 || index == 3;
    const bool right = index == 2 || index == 3 || index == kHandle;
    const bool left = index == 0 || index == 1;
    const float y = position.y();
    const float x = position.x();
    // The comparisons are strict. With corners (0,0), (0,10), (10,10), (10,0), the north-east one
    // may go to (5,1) but not to (5,0). The handle is tested as a top and right point.
    if (top && !(y > p0.y() && y > p3.y()))
        return false;
    if (bottom && !(y < p1.y() && y < p2.y()))
        return false;
    if (right && !(x > p0.x() && x > p1.x()))
        return false;
    if (left && !(x < p2.x() && x < p3.x()))
        return false;
    return true;
}

std::vector<QVector3D> surveyAfterMove(std::vector<QVector3D> points, int index, QVector3D position)
{
    if (index < 0 || std::size_t(index) >= points.size())
        return points;
    // The displacement has to be taken before the old position is overwritten; the handle branch
    // needs it to shift the corners.
    const QVector3D moved = position - points[std::size_t(index)];
    points[std::size_t(index)] = position;
    if (points.size() != kSurveyCorners + 1)
        return points;
    if (index == kHandle) {
        for (std::size_t i = 0; i < kSurveyCorners; ++i)
            points[i] += moved;
    } else {
        // Moving (10,10) of a 10 by 10 square at the origin to (14,14) puts the handle at (24/4,
        // 24/4) = (6,6).
        QVector3D mean;
        for (std::size_t i = 0; i < kSurveyCorners; ++i)
            mean += points[i];
        points[kSurveyCorners] = mean / float(kSurveyCorners);
    }
    return points;
}

} // namespace gui
