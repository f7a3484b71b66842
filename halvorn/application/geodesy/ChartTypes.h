#pragma once
// Position and vector types shared with the charts.

namespace app {

// Latitude and longitude in degrees, altitude in metres. The default value
// (91, 181, 0) marks a missing position.
class CLatLong {
public:
    CLatLong() = default;
    CLatLong(double latitude, double longitude, double altitude) : m_lat(latitude), m_long(longitude), m_alt(altitude) {}

    // Accepts only -90 <= latitude <= 90 and -180 <= longitude < 180.
    bool set(double latitude, double longitude, double altitude);

    double latitude() const { return m_lat; }
    double longitude() const { return m_long; }
    double altitude() const { return m_alt; }
    bool isSet() const { return !(m_lat == 91.0 && m_long == 181.0); }

private:
    double m_lat = 91.0;
    double m_long = 181.0;
    double m_alt = 0.0;
};

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    double length() const;
    Vec3 normalized() const;
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& v, double factor);
Vec3 cross(const Vec3& a, const Vec3& b);

// The ellipsoid table's index.
struct CEllipsoid {
    enum eEllipsoid : int {
        Airy = 0, AustralianNational = 1, Bessel1841 = 2, Clarke1866 = 3, Clarke1880 = 4, Everest1830 = 5,
        GRS80 = 6, International1924 = 7, ModifiedAiry = 8, WGS84 = 9
    };
};

} // namespace app
