/*
 * Turns a pointer position into the text of the status line. The point becomes a range and bearing
 * about the device's origin and is tested against the sector's edges and range before anything is
 * formatted. In developer mode the same range and bearing pick one pixel of the shown frame, and
 * its level from echoLevelDb goes in front.
 */
#include "devices/lumora/render/CursorReadout.h"

#include "devices/lumora/render/LumoraFanSource.h"
#include "devices/lumora/render/LumoraFrame.h"
#include "devices/lumora/render/SectorGeometry.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <algorithm>
#include <cmath>

namespace opengl {

double echoLevelDb(int pixel)
{
    if (pixel <= 0)
        return -84.0;
    // 128 gives 6.02, and 255 gives 12.007, held to 12. A pixel of 1 still gives -36.12, so only 0
    // and below read -84.
    return std::clamp(20.0 * std::log10(double(pixel) / 64.0), -84.0, 12.0);
}

QString formatCursorReadout(const LumoraFanSource& device, QPointF point)
{
    const RangeBearing at = rangeBearingAt(point, device.origin(), device.mountingRotation());
    // Mirroring negates the edges and so exchanges them: a sector from 70 to -50 gets low -70 and
    // high 50.
    const double low = device.drawInvertX() ? -device.startAngle() : device.endAngle();
    const double high = device.drawInvertX() ? -device.endAngle() : device.startAngle();
    // Edges belong to the sector; the slack only absorbs the conversion's rounding.
    constexpr double kSlack = 1e-9;
    if (at.bearing < low - kSlack || at.bearing > high + kSlack || at.range > device.range() * (1 + kSlack))
        return QString();

    QString text;
    const CTgtImg* frame = device.frameToShow();
    if (device.developerMode() && frame && lumora_frame::hasBearingTable(*frame)) {
        int line = 0, beam = 0;
        // The frame's conversion takes bearings positive to the right.
        const std::size_t beams = frame->m_beamCount;
        // Pixels lie line after line. A failed lookup drops the intensity, while range and bearing
        // are still shown.
        if (frame->rangeBearingToPixel(at.range, -at.bearing, line, beam) && line >= 0 && beam >= 0 &&
            std::size_t(line) * beams + std::size_t(beam) < lumora_frame::pixelCount(*frame)) {
            const int pixel = frame->m_pixels[std::size_t(line) * beams + std::size_t(beam)];
            text += QStringLiteral("Intensity: %1dB ").arg(echoLevelDb(pixel), 0, 'f', 2, QLatin1Char(' '));
        }
    }
    text += QStringLiteral("Range: %1%2").arg(device.lengthToDisplay(at.range), 0, 'f', 2).arg(device.lengthSuffix());
    // Shown positive to the right; what rounds to 0 reads 0.00, not -0.00.
    const double shown = std::abs(at.bearing) < 0.005 ? 0.0 : -at.bearing;
    text += QStringLiteral(" Bearing: %1%2").arg(shown, 0, 'f', 2).arg(QChar(176));
    return text;
}

} // namespace opengl
