#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

namespace app {

// Numbers inside the strings compare by value: COM2 before COM10. Not stable.
void naturalSortStrings(QStringList& list);

// Appends the line's crossings with the rectangle's edges, in the order bottom,
// right, top, left; a line through a corner gives that corner twice.
bool lineIntersections(const QLineF& line, const QRectF& rect, QList<QPointF>& points);

} // namespace app
