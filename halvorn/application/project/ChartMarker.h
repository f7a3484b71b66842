#pragma once
// A chart marker: position, comment and how the charts draw it.

#include "application/geodesy/ChartTypes.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <QColor>
#include <QObject>
#include <QString>

namespace app {

enum EMarkerDisplayType : int { markerIcon = 0, markerCircle = 1, markerCross = 2 };

class ChartMarker : public QObject {
    Q_OBJECT
public:
    explicit ChartMarker(QObject* parent = nullptr);

    int id = 0;
    CLatLong position;
    QString comment;
    bool showComment = true;
    bool showCoords = false;
    EMarkerDisplayType displayType = markerIcon;
    float displaySize = 1.0f;
    int iconIndex = 0;
    QString customIconPath;
    QColor drawColour = Qt::yellow;
    QColor textColour = Qt::white;

    // Writes the marker's keys into node; reads them back, a missing key keeping the member.
    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);

signals:
    void propertyChanged();
    void highlight();

public slots:
    void onSetDefaults(bool showComment, bool showCoords, app::EMarkerDisplayType displayType, float displaySize,
                       int iconIndex, QString customIconPath, QColor drawColour, QColor textColour);
};

} // namespace app
