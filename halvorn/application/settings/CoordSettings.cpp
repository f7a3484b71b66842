/*
 * Keeps the ellipsoid and the coordinate display choices and stores them in the project tree as
 * numbers. Changes through the slots, setDefaults() included, are announced; load() assigns the
 * members directly and emits nothing.
 */
#include "application/settings/CoordSettings.h"

#include "application/settings/TreeValues.h"

#include <boost/property_tree/ptree.hpp>

namespace app {

CoordSettings::CoordSettings(QObject* parent) : QObject(parent) { setDefaults(); }

void CoordSettings::setDefaults()
{
    onSetEllipsoid(CEllipsoid::WGS84);
    onSetCoordType(coordLatLong);
    onSetLatLongDisplay(decimalDegrees);
}

void CoordSettings::onSetEllipsoid(CEllipsoid::eEllipsoid value)
{
    ellipsoid = value;
    emit ellipsoidChanged(value);
}

void CoordSettings::onSetCoordType(ECoordType value)
{
    coordType = value;
    emit coordTypeChanged(value);
}

void CoordSettings::onSetLatLongDisplay(ELatLongDisplay value)
{
    latLongDisplay = value;
    emit latLongDisplayChanged(value);
}

void CoordSettings::save(boost::property_tree::ptree& application) const
{
    // Appends a node and never replaces one, so the tree must not hold "coordinates" yet.
    auto& node = application.add_child("coordinates", boost::property_tree::ptree());
    node.put("ellipsoid", static_cast<int>(ellipsoid));
    node.put("coordType", static_cast<int>(coordType));
    node.put("latLongDisplay", static_cast<int>(latLongDisplay));
}

void CoordSettings::load(const boost::property_tree::ptree& application)
{
    const auto node = application.get_child_optional("coordinates");
    if (!node)
        return;
    // One int serves all three enums in turn; it is reloaded with the present member before each
    // read, so an absent key changes nothing. A stored coordType of 2 becomes coordUtm.
    int value = ellipsoid;
    readIfPresent(*node, "ellipsoid", value);
    ellipsoid = static_cast<CEllipsoid::eEllipsoid>(value);
    value = coordType;
    readIfPresent(*node, "coordType", value);
    coordType = static_cast<ECoordType>(value);
    value = latLongDisplay;
    readIfPresent(*node, "latLongDisplay", value);
    latLongDisplay = static_cast<ELatLongDisplay>(value);
}

} // namespace app
