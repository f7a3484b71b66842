/*
 * Tests a segment against the rectangle's four edges and adds the hits to the caller's list, which
 * is not cleared first.
 */
#include "application/widgets/NaturalSort.h"

namespace app {

bool lineIntersections(const QLineF& line, const QRectF& rect, QList<QPointF>& points)
{
    const qreal left = rect.x();
    const qreal right = rect.x() + rect.width();
    const qreal top = rect.y();
    const qreal bottom = rect.y() + rect.height();
    const QLineF edges[] = {{left, bottom, right, bottom}, {right, bottom, right, top},
                            {right, top, left, top},       {left, top, left, bottom}};
    bool found = false;
    for (const QLineF& edge : edges) {
        QPointF crossing;
        // Bounded means within both segments, end points included; an edge parallel to the line
        // gives no crossing.
        if (line.intersects(edge, &crossing) == QLineF::BoundedIntersection) {
            points.append(crossing);
            found = true;
        }
    }
    return found;
}

} // namespace app
