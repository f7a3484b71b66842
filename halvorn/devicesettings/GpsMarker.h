#pragma once
// The drawable position of a GPS on the charts: identity, texts, colours,
// trail, vessel outline, antenna offsets, icon and labels.

#include "application/geodesy/ChartTypes.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>

namespace devset {

struct GridPosition {
    double easting = 0.0;
    double northing = 0.0;
};

class GPSMarker : public QObject {
    Q_OBJECT
public:
    GPSMarker();

    // The values of a new marker; its id and creation time from the given
    // moment (seconds since 1970-01-01 00:00 UTC) or from the clock.
    void reset();
    void reset(std::int64_t nowSeconds);

    void save(boost::property_tree::ptree& markerNode) const;
    // Reads the marker node in place; propertyChanged() is emitted once, after
    // the position is set. A missing or bad key keeps the field's value.
    void load(const boost::property_tree::ptree& markerNode);

    void setAntennaOffset(double x, double y, double z);
    void setCustomIconPath(const QString& path);
    void setDisplaySize(float size);
    void setDisplayText(std::int32_t selection);
    void setDrawColour(const QColor& colour);
    void setIconIndex(std::int32_t index);
    void setTrailLength(std::int32_t points);
    void setRotateOverlayFromUsbl(bool rotate);
    void setShowCoords(bool show);
    void setShowFilled(bool show);
    void setShowName(bool show);
    void setShowOverlay(bool show);
    void setShowTrail(bool show);
    void setShowTrailLinks(bool show);
    void setTextColour(const QColor& colour);
    void setVesselBeam(std::int32_t decimetres);
    void setVesselBowAngle(std::int32_t degrees);
    void setVesselLength(std::int32_t decimetres);

    QString id;
    app::CLatLong position{0.0, 0.0, 0.0};
    std::int32_t furtherValue = 9;   // not stored
    GridPosition gridPosition;
    QString comment;
    QString name;
    QColor drawColour{255, 0, 0};
    QColor textColour{224, 224, 224};
    QColor trailColour{255, 0, 0};
    std::int32_t trailPoints = 200;
    std::int32_t vesselLengthDm = 20;
    std::int32_t vesselBeamDm = 10;
    std::int32_t vesselBowAngle = 45;
    double antennaOffset[3] = {0.0, 0.0, 0.0};   // metres
    std::int32_t iconIndex = 0;
    std::int32_t displayText = 0;
    float displaySize = 5.0f;
    QString customIconPath;
    std::int64_t creationTime = 0;   // seconds since 1970-01-01 00:00 UTC
    bool showComment = true;
    bool showCoords = true;
    bool showName = true;
    bool showOverlay = true;
    bool showFilled = false;
    bool showTrail = true;
    bool showTrailLinks = false;
    bool rotateOverlayFromUsbl = false;

signals:
    void propertyChanged();
};

} // namespace devset
