/*
 * Does the arithmetic that takes a gate and a detection to rectangles, matrices and colours, and
 * keeps the ring of past detections. A gate's bounding box is snapped outward to the grid to form
 * the plan view's world rectangle, from which the history rectangles take their ranges. The world
 * rectangles then feed the projections and the pixel layout, and both feed the label transforms,
 * which must use the same zoom as the projections. The two adaptation functions close the loop by
 * proposing a new grid step or division count for the next pass.
 */
#include "devices/lumora/render/pipe/PipeDetectionMaths.h"

#include "devices/lumora/render/pipe/GridSnap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace opengl {

namespace {
// More would be unreadable on any screen.
constexpr unsigned kMaxTimeDivisions = 512;
} // namespace

// m_write is the next slot to fill and m_start the oldest entry. Once the ring is full the write
// lands on the oldest entry, so m_start moves on with it and the count stays at kCapacity.
void HistoryBuffer::push(const HistoryEntry& entry)
{
    QMutexLocker lock(&m_mutex);
    m_entries[size_t(m_write)] = entry;
    m_write = (m_write + 1) % kCapacity;
    if (m_count == kCapacity)
        m_start = (m_start + 1) % kCapacity;
    else
        ++m_count;
}

void HistoryBuffer::clear()
{
    QMutexLocker lock(&m_mutex);
    m_count = 0;
    m_write = 0;
    m_start = 0;
}

// k = 0 is the newest entry. The remainder is taken twice because % keeps the sign in C++: with
// m_write 0 and k 0, -1 becomes kCapacity - 1. k is not checked against the count, so callers keep
// it below count().
const HistoryEntry& HistoryBuffer::older(int k) const
{
    return m_entries[size_t(((m_write - 1 - k) % kCapacity + kCapacity) % kCapacity)];
}

void ensureExtent(double& low, double& high, double otherExtent, double step)
{
    if (high - low > 0.0)
        return;
    // A range collapsed at 3 beside an extent of 2 becomes 2.75 to 3.25; with no other extent and
    // a step of 0.1 it becomes 2.95 to 3.05.
    const double extent = otherExtent > 0.0 ? otherExtent / 4.0 : std::max(step, kMinGridStep);
    const double mid = (low + high) / 2.0;
    low = mid - extent / 2.0;
    high = mid + extent / 2.0;
}

bool findClosestEdgePoint(const app::Vec3& p, const std::vector<app::Vec3>& gate, app::Vec3& closest,
                          double& distance)
{
    if (gate.empty())
        return false;
    for (size_t i = 0; i < gate.size(); ++i) {
        const app::Vec3& a = gate[i];
        const app::Vec3& b = gate[(i + 1) % gate.size()];
        const app::Vec3 d = b - a;
        const double l = d.x * d.x + d.y * d.y;
        app::Vec3 candidate = a;
        // l is the squared length in x and y, so an edge shorter than 0.001 counts as its start
        // point, which avoids dividing by zero for repeated points. For p (1, 1) and the edge (0,
        // 0) to (4, 0), t is 4 / 16 and the candidate (1, 0).
        if (l >= 1e-6) {
            const double t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l, 0.0, 1.0);
            candidate = a + d * t;
        }
        const double dist = (p - candidate).length();
        // The first edge is taken whatever distance held on entry; on a tie the earlier edge
        // stays.
        if (i == 0 || dist < distance) {
            closest = candidate;
            distance = dist;
        }
    }
    return true;
}

QColor clearanceColour(double clearance, double od)
{
    if (clearance > od)
        return QColor(Qt::green);
    if (clearance < od / 2.0)
        return QColor(Qt::red);
    return QColor(Qt::yellow);
}

bool gateBoundingBox(const std::vector<app::Vec3>& gate, GateBox& box)
{
    if (gate.size() <= 2)
        return false;
    GateBox b;
    b.minX = b.maxX = gate.front().x;
    b.minY = b.maxY = gate.front().y;
    for (const app::Vec3& p : gate) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    b.width = std::fabs(b.maxX - b.minX);
    b.height = std::fabs(b.maxY - b.minY);
    box = b;
    return true;
}

WorldRects buildWorldRects(const GateBox& box, double step, double historyLength)
{
    WorldRects w;
    WorldRect& plan = w.rects[ePlanView];
    // Each side is snapped away from the gate: x from 0.23 to 1.07 with a step of 0.5 becomes 0 to
    // 1.5.
    plan.left = snapToGrid(box.minX, step, false);
    plan.top = snapToGrid(box.maxY, step, true);
    plan.right = snapToGrid(box.maxX, step, true);
    plan.bottom = snapToGrid(box.minY, step, false);
    // Both extents are taken before either is widened. Otherwise a gate collapsed both ways would
    // get one step of height but a quarter step of width.
    const double snappedWidth = plan.right - plan.left;
    const double snappedHeight = plan.top - plan.bottom;
    ensureExtent(plan.bottom, plan.top, snappedWidth, step);
    ensureExtent(plan.left, plan.right, snappedHeight, step);
    plan.width = std::fabs(plan.right - plan.left);
    plan.height = std::fabs(plan.top - plan.bottom);
    const double n = historyLength;
    // Time runs along x here, from 0 to n, and along y in the horizontal history; the other axis
    // is the plan view's, so the grids line up.
    w.rects[eVerticalHistory] = WorldRect{0.0, plan.top, n, plan.bottom, std::fabs(n), plan.height};
    w.rects[eHorizontalHistory] = WorldRect{plan.left, n, plan.right, 0.0, plan.width, std::fabs(n)};
    w.rects[eLegend] = WorldRect{0.0, 1.0, 1.0, 0.0, 1.0, 1.0};
    return w;
}

QMatrix4x4 viewportProjection(const WorldRect& rect, double zoom, bool enlarge)
{
    double left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
    double width = rect.width, height = rect.height;
    if (enlarge) {
        // Half the extra extent goes to each side: a zoom of 1.2 turns 0 to 10 into -1 to 11,
        // leaving a border round the content.
        const double k = (zoom - 1.0) / 2.0;
        left -= k * rect.width;
        right += k * rect.width;
        top += k * rect.height;
        bottom -= k * rect.height;
        width *= zoom;
        height *= zoom;
    }
    QMatrix4x4 m;   // identity
    if (width == 0.0 || height == 0.0 || right == left || top == bottom)
        return m;
    m(0, 0) = float(2.0 / width);
    m(1, 1) = float(2.0 / height);
    m(2, 2) = -1.0f;
    m(0, 3) = float(-(left + right) / (right - left));
    m(1, 3) = float(-(top + bottom) / (top - bottom));
    return m;
}

// Pixel y counts upwards from the bottom, as glViewport expects. With height 1000, fraction 0.5,
// margin 50 and a plan twice as wide as high, h is 400 and w 800: the plan covers x 50 to 850 and
// y 550 to 950. The horizontal history's top is at 450 and the vertical history starts at x 950,
// leaving two margins between views for labels.
PixelRects layoutViewports(int width, int height, const WorldRect& plan, float upperBandFraction, int margin)
{
    PixelRects p;
    const int m = margin;
    const int h = std::max(int(float(height) * upperBandFraction) - 2 * m, 1);
    const int w = plan.height > 0.0 ? int(h * plan.width / plan.height) : h;
    auto finish = [](PixelRect& r) {
        r.width = std::abs(r.right - r.left);
        r.height = std::abs(r.top - r.bottom);
    };
    PixelRect& pv = p.rects[ePlanView];
    pv = PixelRect{m, height - m, m + w, height - m - h, 0, 0};
    finish(pv);
    PixelRect& hh = p.rects[eHorizontalHistory];
    hh = PixelRect{pv.left, height - 3 * m - h, pv.right, m, 0, 0};
    finish(hh);
    PixelRect& vh = p.rects[eVerticalHistory];
    vh = PixelRect{w + 3 * m, pv.top, width - m, pv.bottom, 0, 0};
    finish(vh);
    PixelRect& lg = p.rects[eLegend];
    lg = PixelRect{vh.left, hh.top, vh.right, hh.bottom, 0, 0};
    finish(lg);
    return p;
}

LabelTransform labelTransform(int pixelLow, int pixelSize, double worldLow, double worldSize, double zoom)
{
    LabelTransform t;
    if (worldSize * zoom == 0.0)
        return t;
    t.scale = pixelSize / (worldSize * zoom);
    // Undoes the border that viewportProjection adds. For world 0 to 10, zoom 1.25 and 500 pixels
    // from 50, the scale is 40 and the offset 100, so 0 falls on pixel 100 and 10 on 500.
    t.offset = pixelLow - (worldLow - (zoom / 2.0 - 0.5) * worldSize) * t.scale;
    return t;
}

double adaptGridStep(double step, double fx, double fy, bool& changed)
{
    const bool crowded = fx > 0.9 || fy > 0.9;
    const bool sparse = fx < 0.45;
    changed = false;
    // When one axis is crowded and the other sparse, say fy 0.95 and fx 0.3, neither rule acts;
    // otherwise the step would swing back and forth.
    if (crowded && !sparse) {
        changed = true;
        return step * 2.0;
    }
    if (sparse && !crowded && step / 2.0 >= kMinGridStep) {
        changed = true;
        return step / 2.0;
    }
    return step;
}

unsigned adaptTimeDivisions(unsigned divisions, double ft, bool& changed)
{
    changed = false;
    // The limits lie far enough apart to settle: 8 divisions with 9 labels at 0.9 become 4 with 5
    // labels at 0.5, which is left alone.
    if (ft > 0.8 && divisions > 1u) {
        changed = true;
        return divisions / 2u;
    }
    if (ft < 0.4 && divisions < kMaxTimeDivisions) {
        changed = true;
        return divisions * 2u;
    }
    return divisions;
}

} // namespace opengl
