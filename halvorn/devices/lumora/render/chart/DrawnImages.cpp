/*
 * Counts distinct images by comparing each serial with the last one counted, and tests a flat
 * rectangle against the view by projecting its corners.
 */
#include "devices/lumora/render/chart/DrawnImages.h"

#include <QVector4D>

#include <algorithm>
#include <limits>

namespace opengl {

void DrawnImages::painted(std::uint64_t serial, bool inView)
{
    // m_any lets a first image numbered 0 count, although m_lastPainted also starts at 0.
    if (!m_any || serial != m_lastPainted) {
        ++m_painted;
        m_lastPainted = serial;
        m_any = true;
    }
    // Kept apart from the painted serial, so an image first painted outside the view still counts
    // here once a later paint shows it.
    if (inView && (!m_anyInView || serial != m_lastInView)) {
        ++m_inView;
        m_lastInView = serial;
        m_anyInView = true;
    }
}

bool rectInView(const QMatrix4x4& clipFromModel, const QRectF& rect)
{
    if (!rect.isValid())
        return false;
    double left = std::numeric_limits<double>::max(), right = -left, bottom = left, top = -left;
    bool ahead = false;
    for (const QPointF& corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        const QVector4D clip = clipFromModel * QVector4D(float(corner.x()), float(corner.y()), 0.0f, 1.0f);
        // A corner behind the camera of a perspective view is not placed.
        if (clip.w() <= 0.0f)
            continue;
        ahead = true;
        left = std::min(left, double(clip.x() / clip.w()));
        right = std::max(right, double(clip.x() / clip.w()));
        bottom = std::min(bottom, double(clip.y() / clip.w()));
        top = std::max(top, double(clip.y() / clip.w()));
    }
    // The corners' bounding box is tested, edges included: x from 0.5 to 3 overlaps because left
    // <= 1.
    return ahead && right >= -1.0 && left <= 1.0 && top >= -1.0 && bottom <= 1.0;
}

} // namespace opengl
