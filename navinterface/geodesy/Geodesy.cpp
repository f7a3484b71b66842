/*
 * Converts between latitude/longitude and transverse Mercator grid metres, and moves grid points
 * by offsets fixed to a tilted, turned body. Both conversions take their constants from one
 * ellipsoid table and share the meridian arc series. llToTm picks the UTM zone and band and stores
 * them in the grid point, and tmToLl needs them back to find the central meridian and hemisphere.
 * Offsets are rotated by the attitude first and then added or subtracted. Angles are degrees at
 * the interfaces and radians inside, and nothing here changes shared state.
 */
#include "geodesy/Geodesy.h"

#include <cmath>

namespace zephalnav {

namespace {

// Callers select a row by its index, so the order must stay as it is; row 9 is also the fallback.
const Ellipsoid Table[EllipsoidCount] = {
    {6377563.396, 6356256.91, 0.9996012717, "Great Britain (OSGB Grid using Airy)", 49, -2, 400000, -100000, 0, 0},
    {6378160.0, 6356774.7192, 0.9996, "Australia", 0, 0, 500000, 0, 10000000, 1},
    {6377397.155, 6356078.9629, 0.9996, "Indonesia, Japan, Korea, Nambia", 0, 0, 500000, 0, 10000000, 1},
    {6378206.4, 6356583.8, 0.9996, "North America, Philippines", 0, 0, 500000, 0, 10000000, 1},
    {6378249.145, 6356514.8696, 0.9996, "Most of Africa", 0, 0, 500000, 0, 10000000, 1},
    {6377276.34518, 6356075.41511, 0.9996, "India, Burma, Pakistan, Thailand, Southeast Asia", 0, 0, 500000, 0,
     10000000, 1},
    {6378137.0, 6356752.3141, 0.9996, "Canada, Central America, Continental US, Mexico (NAD 83)", 0, 0, 500000, 0,
     10000000, 1},
    {6378388.0, 6356911.9462, 0.9996, "Europe, New Zealand, Middle East, South America", 0, 0, 500000, 0, 10000000, 1},
    {6377340.189, 6356034.446, 0.9996, "Ireland", 0, 0, 500000, 0, 10000000, 1},
    {6378137.0, 6356752.3142, 0.9996, "Worldwide", 0, 0, 500000, 0, 10000000, 1},
};

const char Bands[] = "CDEFGHJKLMNPQRSTUVWX";
constexpr double Deg = M_PI / 180.0;

// Distance along the meridian from the equator to phi (radians), as a series in the squared
// eccentricity. It is 0 at the equator and negative to the south.
double meridianArc(double a, double e2, double phi)
{
    const double e4 = e2 * e2, e6 = e4 * e2;
    return a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
}

} // namespace

// An index outside the table, such as -1 or 10, yields the "Worldwide" row instead of failing.
const Ellipsoid& loadEllipsoid(int index) { return Table[index >= 0 && index < EllipsoidCount ? index : 9]; }

UtmZone utmZone(double lat, double lon)
{
    // Bands count from 1: latitude 57.25 gives 7 + 11 = 18, letter V, and latitude 0 gives 11,
    // letter N. The clamps put everything from 72 degrees up into X and everything below -72 into
    // C.
    int band = static_cast<int>(std::floor(lat / 8)) + 11;
    if (band > 20)
        band = 20;
    if (band < 1)
        band = 1;
    // Longitude -2.1 gives -1 + 31 = zone 30. Exactly 180 would give 61, hence the clamp to 60.
    int zone = static_cast<int>(std::floor(lon / 6)) + 31;
    if (zone > 60)
        zone = 60;
    // Zone 32 is widened westwards over south-west Norway, so in band V longitude 4 belongs to 32,
    // not 31.
    if (band == 18 && zone == 31 && lon >= 3)
        zone = 32;
    // Around Svalbard zones 32, 34 and 36 are not used and their neighbours share the width:
    // longitude 8 goes to zone 31 and longitude 10 to zone 33.
    if (band == 20) {
        if (zone == 32)
            zone = lon >= 9 ? 33 : 31;
        else if (zone == 34)
            zone = lon >= 21 ? 35 : 33;
        else if (zone == 36)
            zone = lon >= 33 ? 37 : 35;
    }
    return {Bands[band - 1], zone};
}

// Rejects NaN, infinities and huge values, and also nonzero magnitudes from 1e-308 to 1e-30. Exact
// zero passes.
bool isValidCoord(double v)
{
    if (std::isnan(v))
        return false;
    const double a = std::fabs(v);
    if (a >= 1e100)
        return false;
    if (v != 0 && a >= 1e-308 && a <= 1e-30)
        return false;
    return true;
}

// On false, out is left untouched, so callers must test the result before using the point.
bool llToTm(GridPoint& out, const GeoPoint& in, int index)
{
    if (!isValidCoord(in.latitude) || !isValidCoord(in.longitude) || in.latitude < -90 || in.latitude > 90 ||
        in.longitude < -180 || in.longitude > 180)
        return false;
    const Ellipsoid& el = loadEllipsoid(index);
    const double e2 = el.e2(), ep2 = e2 / (1 - e2);
    const UtmZone z = utmZone(in.latitude, in.longitude);
    // A UTM row takes the middle of the zone: zone 30 gives 180 - 183 = -3 degrees. Other rows
    // have one fixed meridian.
    const double lon0 = el.utm ? z.zone * 6 - 183 : el.centralMeridian;
    // The southern false northing keeps y positive below the equator. Latitude 0 counts as north,
    // which agrees with its band letter N.
    const double fn = in.latitude < 0 ? el.falseNorthingSouth : el.falseNorthingNorth;
    const double phi = in.latitude * Deg;
    const double n = el.a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    const double t = std::tan(phi) * std::tan(phi);
    const double c = ep2 * std::cos(phi) * std::cos(phi);
    const double a = std::cos(phi) * (in.longitude - lon0) * Deg;
    const double m = meridianArc(el.a, e2, phi), m0 = meridianArc(el.a, e2, el.originLatitude * Deg);
    const double a2 = a * a, a3 = a2 * a, a4 = a3 * a, a5 = a4 * a, a6 = a5 * a;
    out.x = el.k0 * n * (a + (1 - t + c) * a3 / 6 + (5 - 18 * t + t * t + 72 * c - 58 * ep2) * a5 / 120) + el.falseEasting;
    out.y = el.k0 * (m - m0 + n * std::tan(phi) *
                                  (a2 / 2 + (5 - t + 9 * c + 4 * c * c) * a4 / 24 +
                                   (61 - 58 * t + t * t + 600 * c - 330 * ep2) * a6 / 720)) +
            fn;
    out.band = z.band;
    out.zone = z.zone;
    out.z = in.height;
    return true;
}

bool tmToLl(GeoPoint& out, const GridPoint& in, int index)
{
    const Ellipsoid& el = loadEllipsoid(index);
    const double e2 = el.e2(), ep2 = e2 / (1 - e2);
    double lon0, fn;
    if (el.utm) {
        int zone = in.zone;
        char band = in.band;
        // A zone above 60 is replaced by zone 31 north, with its central meridian at 3 degrees.
        if (zone > 60) {
            zone = 31;
            band = 'T';
        }
        lon0 = zone * 6 - 183;
        // Letters before N are southern bands. This must match the sign test in llToTm, or a point
        // would come back shifted by the false northing.
        fn = band < 'N' ? el.falseNorthingSouth : el.falseNorthingNorth;
    } else {
        lon0 = el.centralMeridian;
        fn = el.falseNorthingNorth;
    }
    const double x = in.x - el.falseEasting;
    const double m = meridianArc(el.a, e2, el.originLatitude * Deg) + (in.y - fn) / el.k0;
    const double e4 = e2 * e2, e6 = e4 * e2;
    const double mu = m / (el.a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256));
    const double e1 = (1 - std::sqrt(1 - e2)) / (1 + std::sqrt(1 - e2));
    // The footpoint latitude: the one whose meridian arc equals m. The series below correct it for
    // the distance d from the central meridian.
    const double phi1 = mu + (3 * e1 / 2 - 27 * e1 * e1 * e1 / 32) * std::sin(2 * mu) +
                        (21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
                        (151 * e1 * e1 * e1 / 96) * std::sin(6 * mu);
    const double s = std::sin(phi1), c = std::cos(phi1);
    const double c1 = ep2 * c * c, t1 = std::tan(phi1) * std::tan(phi1);
    const double n1 = el.a / std::sqrt(1 - e2 * s * s);
    const double r1 = el.a * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
    const double d = x / (n1 * el.k0);
    const double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d, d6 = d5 * d;
    const double lat = phi1 - (n1 * std::tan(phi1) / r1) *
                                  (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * ep2) * d4 / 24 +
                                   (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * ep2 - 3 * c1 * c1) * d6 / 720);
    const double lon = (d - (1 + 2 * t1 + c1) * d3 / 6 + (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * ep2 + 24 * t1 * t1) * d5 / 120) / c;
    out.latitude = lat / Deg;
    out.longitude = lon0 + lon / Deg;
    out.height = in.z;
    return true;
}

// Each NaN axis becomes 0 on its own, so one missing coordinate doesn't spoil the others in a sum.
void sanitizePoint(GridPoint& p)
{
    if (std::isnan(p.x)) p.x = 0;
    if (std::isnan(p.y)) p.y = 0;
    if (std::isnan(p.z)) p.z = 0;
}

// Applies pitch first, then roll, then heading; changing the order changes the result. With a
// level body heading 90, an offset of 10 along y ends up as 10 along x.
GridPoint rotateOffset(const GridPoint& o, double rollDeg, double pitchDeg, double headingDeg)
{
    const double r = rollDeg * Deg, p = pitchDeg * Deg, h = headingDeg * Deg;
    const double cr = std::cos(r), sr = std::sin(r), cp = std::cos(p), sp = std::sin(p), ch = std::cos(h), sh = std::sin(h);
    GridPoint v = o;
    v.x = ch * cr * o.x + (cp * sh + ch * sp * sr) * o.y + (sh * sp - ch * cp * sr) * o.z;
    v.y = -sh * cr * o.x + (cp * ch - sh * sp * sr) * o.y + (ch * sp + sh * cp * sr) * o.z;
    v.z = sr * o.x - cr * sp * o.y + cr * cp * o.z;
    return v;
}

// The arguments are copies, so the caller's points keep their NaNs. Band and zone come from a;
// those of b are ignored.
GridPoint pointAdd(GridPoint a, GridPoint b)
{
    sanitizePoint(a);
    sanitizePoint(b);
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
    return a;
}

GridPoint pointSub(GridPoint a, GridPoint b)
{
    sanitizePoint(a);
    sanitizePoint(b);
    a.x -= b.x;
    a.y -= b.y;
    a.z -= b.z;
    return a;
}

PlacedPoint offsetAdd(const PlacedPoint& placed, const GridPoint& offset)
{
    PlacedPoint r = placed;
    const GridPoint rotated = rotateOffset(offset, placed.roll, placed.pitch, placed.heading);
    r.grid = pointAdd(placed.grid, rotated);
    return r;
}

// Undoes offsetAdd, up to rounding, when the attitude and offset are the same, since the offset is
// rotated the same way before it is subtracted.
PlacedPoint offsetSub(const PlacedPoint& placed, const GridPoint& offset)
{
    PlacedPoint r = placed;
    const GridPoint rotated = rotateOffset(offset, placed.roll, placed.pitch, placed.heading);
    r.grid = pointSub(placed.grid, rotated);
    return r;
}

double distance(GridPoint a, GridPoint b)
{
    sanitizePoint(a);
    sanitizePoint(b);
    const double s = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
    // A sum that is NaN, as from two equal infinities, fails the comparison and gives 0.
    return s > 0 ? std::sqrt(s) : 0.0;
}

double vectorLength(GridPoint v) { return distance(v, GridPoint{}); }

void xyToPolar(double x, double y, double& range, double& bearing)
{
    range = std::sqrt(x * x + y * y);
    // With x as the first argument the angle runs clockwise from the y axis, as a compass bearing
    // does. The point (-1, 0) gives -90, which becomes 270.
    bearing = std::atan2(x, y) / Deg;
    if (bearing < 0)
        bearing += 360;
}

void polarToXy(double range, double bearing, double& x, double& y)
{
    x = range * std::sin(bearing * Deg);
    y = range * std::cos(bearing * Deg);
}

bool openGeodesyLibrary() { return false; }

void llToGridExt(GridPoint& out, const GeoPoint&, int)
{
    out.x = out.y = out.z = 0;
}

void gridToLlExt(GeoPoint& out, const GridPoint&, int)
{
    out.latitude = out.longitude = out.height = 0;
}

} // namespace zephalnav
