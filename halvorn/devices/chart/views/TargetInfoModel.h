#pragma once
// The markers table over a chart view as a model: a heading row ("ID",
// "Comment", "Coordinates", "Time", "Depth (m)", "Image"), then one row per
// project marker: its number in the drawing colour, its comment fitted into
// two lines of the comment column in its text colour, its position in the
// project's coordinate form, its creation time (local "hh:mm" over "dd/MM"),
// "N/A" and its picture fitted into 40 pixels.

#include "devices/chart/views/markers/MarkerListModel.h"

#include <QFont>
#include <QString>

namespace views {

class TargetInfoModel : public MarkerListModel {
    Q_OBJECT
public:
    enum Column : int { IdColumn, CommentColumn, CoordinatesColumn, TimeColumn, DepthColumn, ImageColumn, Columns };

    explicit TargetInfoModel(QObject* parent = nullptr);

    // What the comments are fitted to.
    void setCommentWidth(int width);
    void setDepthUnit(const QString& unit);
    QString depthHeading() const { return m_depthHeading; }
    // The font of the text cells (11 pixels).
    const QFont& cellFont() const { return m_font; }

protected:
    QVariant headingData(int column, int role) const override;
    QVariant markerData(const ChartMarker& marker, int markerIndex, int column, int role) const override;

private:
    int m_commentWidth = 69;
    QString m_depthHeading = QStringLiteral("Depth\n(m)");
    QFont m_font;
    QFont m_commentHeadingFont;
};

} // namespace views
