#pragma once
// A geographic position: latitude and longitude in degrees, height in metres,
// with a built-in unset value (91, 181, 0) that fails every validity test.

class CLatLong {
public:
    CLatLong() = default;
    CLatLong(double lat, double lon, double h) : latitude(lat), longitude(lon), height(h) {}

    bool isValid() const;
    bool isInUTMRange() const;
    bool set(double lat, double lon, double h);
    bool setLatLong(double lat, double lon);

    double latitude = 91.0;
    double longitude = 181.0;
    double height = 0.0;
};
