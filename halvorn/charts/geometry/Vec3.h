#pragma once
// A plain three-component vector with the few operations the chart code uses;
// in a namespace of its own, since the sonar frame record has a Vec3 too.

namespace geo {

struct Vec3 {
    Vec3() = default;
    Vec3(double px, double py, double pz) : x(px), y(py), z(pz) {}

    Vec3 operator*(double f) const { return Vec3(x * f, y * f, z * f); }
    Vec3 operator/(double f) const { return Vec3(x / f, y / f, z / f); }
    Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3& operator*=(double f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }

    // Divides by the length unless it is 0; returns the length.
    double normalize();
    // Direction of (x, y) clockwise from +y, radians in [0, 2π).
    double bearing() const;
    // Rotates the x/y part counter-clockwise by an angle in radians.
    void rotateVec2(double angle);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

} // namespace geo
