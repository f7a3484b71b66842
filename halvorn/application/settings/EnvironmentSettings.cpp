/*
 * Keeps the water and site constants, announces changes to them and stores them in the project
 * tree. The five numeric slots share one macro that stores and signals only when the value
 * differs. load() bypasses the slots, so values read from a project are not announced, and a
 * project without the node leaves everything as it was.
 */
#include "application/settings/EnvironmentSettings.h"

#include "application/settings/TreeValues.h"

#include <boost/property_tree/ptree.hpp>

namespace app {

EnvironmentSettings::EnvironmentSettings(QObject* parent) : QObject(parent) { setDefaults(); }

void EnvironmentSettings::setDefaults()
{
    // Sent through the slots, so a later reset signals only what differs: a latitude already at
    // 42.8 stays silent.
    onSetAtmosphericPressure(1013.25);
    onSetDensity(1.029);
    onSetLatitude(42.8);
    onSetLocalGravity(9.80421);
    onSetSosFixed(1475.0);
    // The two GPS fields have no change signal of their own and are assigned directly.
    latitudeSetFromGps = false;
    latitudeGpsSource = "None";
}

// Exact comparison on purpose: any changed value is announced.
#define HALVORN_SET_SIGNALLED(member, value, signal) \
    if (member != value) {                            \
        member = value;                               \
        emit signal(value);                           \
    }

void EnvironmentSettings::onSetAtmosphericPressure(double pressure)
{
    // The macro expands to a complete if block, so no semicolon follows. NaN never equals itself,
    // so setting it signals every time.
    HALVORN_SET_SIGNALLED(atmosphericPressure, pressure, atmosphericPressureChanged)
}
void EnvironmentSettings::onSetDensity(double value) { HALVORN_SET_SIGNALLED(density, value, densityChanged) }
void EnvironmentSettings::onSetLatitude(double value) { HALVORN_SET_SIGNALLED(latitude, value, latitudeChanged) }
void EnvironmentSettings::onSetLocalGravity(double gravity)
{
    HALVORN_SET_SIGNALLED(localGravity, gravity, localGravityChanged)
}
void EnvironmentSettings::onSetSosFixed(double sos) { HALVORN_SET_SIGNALLED(sosFixed, sos, sosFixedChanged) }

#undef HALVORN_SET_SIGNALLED

void EnvironmentSettings::onSetLatitudeSetFromGps(bool en) { latitudeSetFromGps = en; }

void EnvironmentSettings::onSetLatitudeGpsSource(std::string name)
{
    if (name != latitudeGpsSource)
        latitudeGpsSource = std::move(name);
}

// Only relays: it stores nothing and emits even if the name is the same.
void EnvironmentSettings::onGpsNameChange() { emit gpsNameChange(); }

void EnvironmentSettings::save(boost::property_tree::ptree& application) const
{
    // Appends without replacing, so the tree must not hold "environment" yet.
    auto& node = application.add_child("environment", boost::property_tree::ptree());
    node.put("pressure", atmosphericPressure);
    node.put("density", density);
    node.put("latitude", latitude);
    node.put("local_gravity", localGravity);
    node.put("sos_fixed", sosFixed);
    node.put("set_latitude_from_gps", latitudeSetFromGps);
    node.put("latitude_gps_source", latitudeGpsSource);
}

void EnvironmentSettings::load(const boost::property_tree::ptree& application)
{
    const auto node = application.get_child_optional("environment");
    if (!node)
        return;
    // The keys must match those in save(); a differing one would leave its member unchanged.
    readIfPresent(*node, "pressure", atmosphericPressure);
    readIfPresent(*node, "density", density);
    readIfPresent(*node, "latitude", latitude);
    readIfPresent(*node, "local_gravity", localGravity);
    readIfPresent(*node, "sos_fixed", sosFixed);
    readIfPresent(*node, "set_latitude_from_gps", latitudeSetFromGps);
    readIfPresent(*node, "latitude_gps_source", latitudeGpsSource);
}

} // namespace app
