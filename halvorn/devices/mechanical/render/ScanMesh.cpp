/*
 * Writes triangle strip vertices in outer and inner pairs, clockwise from the first bearing to the
 * second. Both builders size the vector first, turn the bearings into math angles with angles(),
 * then let put() write through an advancing pointer, so the size must match the number of put()
 * calls exactly.
 */
#include "devices/mechanical/render/ScanMesh.h"

#include <cmath>

namespace opengl {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Math angles of the two bearings, the second never counter-clockwise of the first.
void angles(double b0, double b1, double& t0, double& t1)
{
    t0 = kPi / 2.0 - b0 * kPi / 180.0;
    t1 = kPi / 2.0 - b1 * kPi / 180.0;
    // Bearings 270 to 90 give -180 and 0 degrees; t1 drops to -360, so the sweep runs clockwise
    // through north. Equal bearings leave a sweep of zero width.
    while (t1 > t0)
        t1 -= 2.0 * kPi;
}

void put(float*& at, double x, double y, double s, double t)
{
    *at++ = float(x);
    *at++ = float(y);
    *at++ = 0.0f;
    *at++ = float(s);
    *at++ = float(t);
}

} // namespace

void buildFanMesh(std::vector<float>& vertices, unsigned lines, double range, double b0, double b1, bool continuous)
{
    vertices.assign(10 * std::size_t(lines) + (continuous ? 20 : 10), 0.0f);
    // Without lines the zeroed vertices stay, and the divisions by lines below are not reached.
    if (lines == 0)
        return;
    double t0 = 0.0, t1 = 0.0;
    angles(b0, b1, t0, t1);
    float* at = vertices.data();
    for (unsigned e = 0; e <= lines; ++e) {
        const double theta = t0 + e * (t1 - t0) / lines;
        put(at, range * std::cos(theta), range * std::sin(theta), 1.0, double(e) / lines);
        put(at, 0.0, 0.0, 0.0, (e + 0.5) / lines);
    }
    if (continuous) {
        put(at, range * std::cos(t0), range * std::sin(t0), 1.0, 0.0);
        put(at, 0.0, 0.0, 0.0, 0.0);
    }
}

void buildBandMesh(std::vector<float>& vertices, unsigned lines, double r0, double r1, double b0, double b1)
{
    vertices.assign(10 * std::size_t(lines) + 10, 0.0f);
    if (lines == 0)
        return;
    double t0 = 0.0, t1 = 0.0;
    angles(b0, b1, t0, t1);
    float* at = vertices.data();
    for (unsigned i = 0; i <= lines; ++i) {
        const double theta = t0 + i * (t1 - t0) / lines;
        const double t = double(i) / lines;
        put(at, r1 * std::cos(theta), r1 * std::sin(theta), 1.0, t);
        put(at, r0 * std::cos(theta), r0 * std::sin(theta), 0.0, t);
    }
}

} // namespace opengl
