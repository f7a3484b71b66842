#pragma once
// Which ellipsoid positions use and how coordinates are shown; stored in the
// project's "application" node as "coordinates".

#include "application/geodesy/ChartTypes.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <QObject>

namespace app {

enum ECoordType : int { coordOff = 0, coordLatLong = 1, coordUtm = 2 };
enum ELatLongDisplay : int { decimalDegrees = 0, degreesDecimalMinutes = 1, degreesMinutesSeconds = 2 };

class CoordSettings : public QObject {
    Q_OBJECT
public:
    explicit CoordSettings(QObject* parent = nullptr);

    CEllipsoid::eEllipsoid ellipsoid = CEllipsoid::WGS84;
    ECoordType coordType = coordLatLong;
    ELatLongDisplay latLongDisplay = decimalDegrees;

    void setDefaults();
    void save(boost::property_tree::ptree& application) const;
    void load(const boost::property_tree::ptree& application);

signals:
    void ellipsoidChanged(app::CEllipsoid::eEllipsoid ellipsoid);
    void coordTypeChanged(app::ECoordType coordType);
    void latLongDisplayChanged(app::ELatLongDisplay latLongDisplay);

public slots:
    // These always store and always announce, even an unchanged value.
    void onSetEllipsoid(app::CEllipsoid::eEllipsoid ellipsoid);
    void onSetCoordType(app::ECoordType coordType);
    void onSetLatLongDisplay(app::ELatLongDisplay latLongDisplay);
};

} // namespace app
