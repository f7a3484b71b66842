/*
 * Converts between latitude and longitude and UTM grid coordinates by way of the geodesy helpers,
 * and checks typed zone text. One direction derives the zone from the position, the other takes it
 * from the caller, so a round trip needs the same zone and ellipsoid both ways. No state is kept
 * between calls.
 */
#include "devices/mechanical/v4head/FixedGridPosition.h"

#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

namespace devset {

bool isUtmZoneDesignator(const QString& text)
{
    if (text.size() < 2)
        return false;
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    // Exactly one character must follow the digits: "30U" passes, "30" and "30UU" do not.
    if (digits == 0 || digits != text.size() - 1)
        return false;
    const int zone = text.left(digits).toInt();
    const QChar band = text.at(digits).toUpper();
    return zone >= 1 && zone <= 60 && band >= QLatin1Char('C') && band <= QLatin1Char('X') &&
           band != QLatin1Char('I') && band != QLatin1Char('O');
}

} // namespace devset

namespace gui {

GridPosition gridOfPosition(double latitude, double longitude, int ellipsoid)
{
    const ::CLatLong fixed(latitude, longitude, 0.0);
    const CUTMZone zone = getUTMZone(fixed, true);
    const CUTMEastingNorthing grid = latLongToUTM(fixed, ellipsoid, zone);
    GridPosition out;
    // Outside the grid's coverage the coordinates stay 0.0 and valid stays false, but the zone
    // text is still filled in.
    if (grid.isValid()) {
        out.valid = true;
        out.easting = grid.easting;
        out.northing = grid.northing;
    }
    const QString text = QString::fromStdString(zone.toString());
    out.zone = text.isEmpty() ? QStringLiteral("30N") : text;
    return out;
}

std::optional<std::pair<double, double>> positionOfGrid(double easting, double northing, const QString& zoneText,
                                                        int ellipsoid)
{
    const CUTMZone zone(zoneText.toUpper().toStdString(), false);
    CUTMEastingNorthing grid;
    if (!grid.setEastingNorthingZone(easting, northing, zone) || !zone.isValid())
        return std::nullopt;
    const ::CLatLong p = utmToLatLong(grid, ellipsoid);
    // Written as a negated range so that NaN is refused too; -180 is accepted and 180 is not.
    if (!(p.latitude >= -90.0 && p.latitude <= 90.0 && p.longitude >= -180.0 && p.longitude < 180.0))
        return std::nullopt;
    return std::make_pair(p.latitude, p.longitude);
}

} // namespace gui
