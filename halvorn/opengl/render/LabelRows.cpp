#include "opengl/render/LabelRows.h"

#include <QVector4D>

#include <algorithm>

namespace opengl {

namespace {

// Boxes that only touch, or overlap by a rounding error, do not crowd each other.
bool overlaps(const QRectF& a, const QRectF& b)
{
    const double slack = 0.02 * std::min(a.height(), b.height());
    return a.adjusted(slack, slack, -slack, -slack).intersects(b);
}

} // namespace

QRectF LabelRows::boxAt(const QMatrix4x4& toClip, QSizeF size, int row)
{
    const double w = size.width() / 2.0;
    const double top = -row * size.height();
    const double bottom = top - size.height();
    double left = 0.0, right = 0.0, low = 0.0, high = 0.0;
    bool first = true;
    const QPointF corners[] = {{-w, top}, {w, top}, {-w, bottom}, {w, bottom}};
    for (const QPointF& corner : corners) {
        const QVector4D clip = toClip * QVector4D(float(corner.x()), float(corner.y()), 0.0f, 1.0f);
        if (clip.w() <= 0.0f)
            return QRectF();
        const double nx = clip.x() / clip.w();
        const double ny = clip.y() / clip.w();
        left = first ? nx : std::min(left, nx);
        right = first ? nx : std::max(right, nx);
        low = first ? ny : std::min(low, ny);
        high = first ? ny : std::max(high, ny);
        first = false;
    }
    return QRectF(QPointF(left, low), QPointF(right, high));
}

LabelRows::Place LabelRows::take(const QMatrix4x4& toClip, QSizeF size)
{
    if (size.isEmpty())
        return {};
    // Each name drawn before can push this one down a row or two (a turned
    // name spans more than one), never more rows than there are names.
    const int most = int(m_taken.size()) * 2;
    for (int row = 0;; ++row) {
        const QRectF box = boxAt(toClip, size, row);
        if (box.isNull())
            return {};
        const bool free = std::none_of(m_taken.begin(), m_taken.end(),
                                       [&](const QRectF& other) { return overlaps(box, other); });
        if (free || row >= most) {
            m_taken.push_back(box);
            return {row, box};
        }
    }
}

} // namespace opengl
