/*
 * Declares a marker object that views can watch through its signals. Values are read through plain
 * getters, and the setters defined in the source file store a value and emit propertyChanged. Grid
 * coordinates work differently: getUTMPosition() may refill the cache, so it needs a non-const
 * marker.
 */
#pragma once
// One chart marker: identifier, position, comment, creation time and display
// style, with a cached grid position. Saved into one property-tree node.

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/LatLong.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <vector>

// Saved to project files as numbers, so the existing enumerators must keep their values.
enum EMarkerDisplayType : int { Circle = 0, Square = 1, Triangle = 2, Icon = 3 };

struct MarkerIcon {
    QString name;
    QString resourcePath;
};

// The built-in marker pictures, in the order the properties dialog lists them;
// the last entry stands for the marker's own picture.
std::vector<MarkerIcon> makeMarkerIconTable();
extern const std::vector<MarkerIcon> markerIcons;
// Index of the table's last entry; it has to move along when a picture is added before it.
constexpr int CustomMarkerIconIndex = 14;

// A QObject cannot be copied, so copyFrom() and applyDisplaySettings() carry values from one
// marker to another.
class ChartMarker : public QObject {
    Q_OBJECT
public:
    ChartMarker();

    const QString& getId() const { return id; }
    CLatLong getPosition() const { return position; }
    double getBearing() const { return bearing; }
    int getUTMEllipsoid() const { return utmEllipsoid; }
    const QString& getComment() const { return comment; }
    bool getShowComment() const { return showComment; }
    bool getShowCoords() const { return showCoords; }
    QColor getDrawColour() const { return drawColour; }
    QColor getTextColour() const { return textColour; }
    int getIconIndex() const { return iconIndex; }
    int getDisplayType() const { return displayType; }
    float getDisplaySize() const { return displaySize; }
    const QString& getCustomIconPath() const { return customIconPath; }
    int64_t getCreationTime() const { return creationTime; }

    // Emits no propertyChanged, unlike setComment() and its neighbours; the two bearing setters
    // are silent too.
    void setId(const QString& text) { id = text; }
    void setPosition(const CLatLong& value);
    void setComment(const QString& text);
    void setShowComment(bool show);
    void setShowCoords(bool show);
    void setDrawColour(const QColor& colour);
    void setTextColour(const QColor& colour);
    void setIconIndex(int index);
    void setDisplayType(int type);
    void setDisplaySize(float size);
    void setCustomIconPath(const QString& path);
    void setCreationTime(int64_t seconds);
    void setBearing(double degrees) { bearing = degrees; }
    // The bearing a camera's helmsman aid steers to; 0 (the default) leaves the marker out. Not stored.
    double getTargetBearing() const { return targetBearing; }
    void setTargetBearing(double degrees) { targetBearing = degrees; }

    void setUTMPosition(double easting, double northing, double height, int ellipsoid, const QString& zone);
    CUTMEastingNorthing getUTMPosition(int ellipsoid);

    void applyDisplaySettings(const ChartMarker& other);
    void copyFrom(const ChartMarker& other);
    void reset();

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);

public slots:
    void onSetDefaults(bool showComment, bool showCoords, EMarkerDisplayType displayType, float displaySize,
                       int iconIndex, QString customIconPath, QColor drawColour, QColor textColour);

signals:
    void propertyChanged();
    void highlight();

private:
    void clearGridCache();

    QString id;
    CLatLong position;
    double bearing = 0.0;
    double targetBearing = 0.0;
    // The ellipsoid that utmPosition was reckoned on; asking for another one forces a new
    // computation.
    int utmEllipsoid = 9;
    CUTMEastingNorthing utmPosition;
    QString comment;
    bool showComment = true;
    bool showCoords = true;
    QColor drawColour{255, 0, 0};
    QColor textColour{224, 224, 224};
    int iconIndex = 0;
    // An int and not the enum, so it can hold a number without an enumerator, from
    // setDisplayType() or from a file.
    int displayType = Circle;
    float displaySize = 5.0f;
    QString customIconPath;
    // Seconds since the epoch; the constructor replaces the 0 with the present time.
    int64_t creationTime = 0;
};
