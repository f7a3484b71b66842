#pragma once
// Water and site constants that turn pressures, ranges and times into depths and
// distances; stored in the project's "application" node as "environment".

#include <boost/property_tree/ptree_fwd.hpp>

#include <QObject>

#include <string>

namespace app {

class EnvironmentSettings : public QObject {
    Q_OBJECT
public:
    explicit EnvironmentSettings(QObject* parent = nullptr);

    double atmosphericPressure = 0.0;   // millibar
    double density = 0.0;               // g/cm3
    double latitude = 0.0;              // degrees
    double localGravity = 0.0;          // m/s2
    double sosFixed = 0.0;              // m/s
    bool latitudeSetFromGps = false;
    std::string latitudeGpsSource;

    void setDefaults();
    void save(boost::property_tree::ptree& application) const;
    void load(const boost::property_tree::ptree& application);

signals:
    void atmosphericPressureChanged(double pressure);
    void densityChanged(double density);
    void latitudeChanged(double latitude);
    void localGravityChanged(double gravity);
    void sosFixedChanged(double sos);
    void gpsNameChange();

public slots:
    void onSetAtmosphericPressure(double pressure);
    void onSetDensity(double density);
    void onSetLatitude(double latitude);
    void onSetLocalGravity(double gravity);
    void onSetSosFixed(double sos);
    void onSetLatitudeSetFromGps(bool en);
    void onSetLatitudeGpsSource(std::string name);
    void onGpsNameChange();
};

} // namespace app
