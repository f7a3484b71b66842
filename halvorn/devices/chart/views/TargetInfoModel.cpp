/*
 * Supplies the texts, fonts, colours and pictures of a table of chart markers. Headings are cells
 * of the model's row 0 and are answered by headingData, while markerData answers for the markers'
 * own cells. The comment width and the depth unit come from outside, and changing either tells the
 * views to read the affected cells again.
 */
#include "devices/chart/views/TargetInfoModel.h"

#include "devices/chart/views/markers/MarkerCells.h"

#include "charts/records/ChartMarker.h"

#include <QBrush>
#include <QDateTime>
#include <QFontMetrics>
#include <QRegularExpression>

namespace views {

TargetInfoModel::TargetInfoModel(QObject* parent) : MarkerListModel(Columns, parent)
{
    m_font.setPixelSize(11);
    m_commentHeadingFont.setPixelSize(11);
}

void TargetInfoModel::setCommentWidth(int width)
{
    // Skips the refresh of all cells when a resize ends at the same width.
    if (width == m_commentWidth)
        return;
    m_commentWidth = width;
    refreshAll();
}

void TargetInfoModel::setDepthUnit(const QString& unit)
{
    // Starts from the literal each time, so units do not pile up: "ft" gives "Depth" over "(ft)",
    // whatever was set before.
    QString heading = QStringLiteral("Depth\n(m)");
    heading.replace(QRegularExpression(QStringLiteral("\\(.*\\)")), QStringLiteral("(") + unit + QStringLiteral(")"));
    m_depthHeading = heading;
    emit dataChanged(index(0, DepthColumn), index(0, DepthColumn));
}

QVariant TargetInfoModel::headingData(int column, int role) const
{
    if (role == Qt::FontRole)
        return m_font;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (column) {
    case IdColumn: return QStringLiteral("ID");
    case CommentColumn: return QStringLiteral("Comment");
    case CoordinatesColumn: return QStringLiteral("Coordinates");
    case TimeColumn: return QStringLiteral("Time");
    case DepthColumn: return m_depthHeading;
    case ImageColumn: return QStringLiteral("Image");
    default: return QVariant();
    }
}

QVariant TargetInfoModel::markerData(const ChartMarker& marker, int markerIndex, int column, int role) const
{
    if (role == Qt::FontRole && column != ImageColumn)
        return m_font;
    if (role == Qt::ForegroundRole) {
        if (column == IdColumn)
            return QBrush(marker.getDrawColour());
        if (column == CommentColumn)
            return QBrush(commentColour(marker.getTextColour()));
        return QVariant();
    }
    // The image column is served here only; it has no text, so it falls to the default below.
    if (role == Qt::DecorationRole && column == ImageColumn)
        return fittedPixmap(markerPixmap(marker));
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (column) {
    case IdColumn: return QString::number(markerIndex);
    case CommentColumn: return fitComment(marker.getComment(), QFontMetrics(m_font), m_commentWidth);
    case CoordinatesColumn: return coordinatesText(marker.getPosition(), OtherCoordTypes::Empty);
    case TimeColumn:
        // Seconds since the epoch, shown in local time on two lines: "14:05" over "03/11" for 3
        // November.
        return QDateTime::fromSecsSinceEpoch(marker.getCreationTime()).toLocalTime().toString(
            QStringLiteral("hh:mm\ndd/MM"));
    case DepthColumn: return QStringLiteral("N/A");
    default: return QVariant();
    }
}

} // namespace views
