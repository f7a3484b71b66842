/*
 * Finds the head's geographic position by matching the line between two markers in the view to the
 * same line on the ground. Bad input is turned away first, with the reason as the outcome.
 */
#include "devices/mechanical/panel/MarkersFix.h"

#include "devicesettings/MechanicalSonarSettings.h"

#include "application/geodesy/Geodesy.h"

#include <QMatrix4x4>
#include <QVector3D>

#include <cmath>

namespace devset {

namespace {

// NaN fails these comparisons too; longitude 180 is refused, -180 accepted.
bool isValid(const app::CLatLong& p)
{
    return p.latitude() >= -90.0 && p.latitude() <= 90.0 && p.longitude() >= -180.0 && p.longitude() < 180.0;
}

} // namespace

MarkersFix positionFromMarkers(const GeoRefMarkerSettings& a, const GeoRefMarkerSettings& b, double maxRange)
{
    MarkersFix fix;
    if (!isValid(a.position) || !isValid(b.position))
        return fix;
    const app::Vec3 pa = app::latLongToXYZ(a.position);
    const app::Vec3 d = app::latLongToXYZ(b.position) - pa;
    if (d.length() > 3.0 * maxRange) {
        fix.outcome = MarkersFix::TooFarApart;
        return fix;
    }
    // Rows: east, up, north at marker A.
    QMatrix4x4 frame;
    app::latLongFrameMatrix(a.position, 0.0, frame);
    // The fourth component is 0 because this is a direction, which must not pick up a translation.
    QVector3D g = (frame * QVector4D(float(d.x), float(d.y), float(d.z), 0.0f)).toVector3D();
    g.setY(0.0f);
    const QVector3D i(float(b.offsetX - a.offsetX), 0.0f, float(b.offsetY - a.offsetY));
    // A zero vector has no direction, and a zero view distance would divide by zero below.
    if (g.lengthSquared() == 0.0f || i.lengthSquared() == 0.0f) {
        fix.outcome = MarkersFix::NotSeparated;
        return fix;
    }
    const float theta = float(std::atan2(g.z(), g.x()) * 57.29577951308232) -
                        float(std::atan2(i.z(), i.x()) * 57.29577951308232);
    // Markers 10 m apart in the view and 20 m on the ground give s = 2; an offset of (3, 4) at A
    // becomes (-6, -8) before the turn.
    const float s = g.length() / i.length();
    const float ax = -s * float(a.offsetX);
    const float by = -s * float(a.offsetY);
    const float radians = float(theta * 0.017453292519943295);
    const float c = std::cos(radians);
    const float sn = std::sin(radians);
    const QVector3D p(c * ax - sn * by, 0.0f, c * by + sn * ax);
    // Back from the local frame: its rows are orthonormal, so the transpose inverts it.
    const QVector3D w = (frame.transposed() * QVector4D(p, 0.0f)).toVector3D();
    fix.position = app::xyzToLatLong(pa + app::Vec3{w.x(), w.y(), w.z()});
    fix.outcome = MarkersFix::Found;
    return fix;
}

} // namespace devset
