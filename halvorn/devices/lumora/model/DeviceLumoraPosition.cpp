// Where the sonar is mounted and where it is: the mounting position, the
// fixed position and the navigation sources the panel chooses.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/model/LumoraDefaults.h"
#include "devices/lumora/navigation/SonarPosition.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {
enum PositionKey : int { CompassOnline = 76 };
}

void DeviceLumora::onDevicePositionChanged()
{
    // Set before updated() goes out, so a receiver that runs at once already sees the geometry
    // marked as changed.
    m_geometryChanged = true;
    emit updated();
    applyDevicePosition(false);
}

// The mounting mode is announced only when it differs from the last one announced, or when the
// caller forces it; the transform is renewed on every call.
void DeviceLumora::applyDevicePosition(bool announceMode)
{
    const int mode = m_position->mountingMode();
    if (announceMode || mode != m_announcedMountingMode) {
        m_announcedMountingMode = mode;
        setImageMountingMode(mode);
        emit setMountingMode(mode);
    }
    m_sonarTransform = m_position->getTransform();
    // The image flow needs the new transform before the pipe parameters are applied again below;
    // those parameters are unchanged, and setting them again serves to make the tracker take up
    // the transform.
    m_imageFlow->setMountingTransform(m_sonarTransform);
    m_imageFlow->refreshTrackingTextSource();
    lumora::LumoraTrackingControl& tracking = m_imageFlow->tracking();
    // The pipe tracker maps its coordinates through the transform it was given.
    if (lumora::isPipeDetection(tracking.trackingType()))
        tracking.onSetPipeDetectionParameters(tracking.pipeDetectionParameters());
}

// Snaps to 90, -90 or 0 degrees; the upward flag counts only for a vertical mounting.
void DeviceLumora::snapMountingAngle(bool vertical, bool upward)
{
    const double target = vertical ? (upward ? 90.0 : -90.0) : 0.0;
    const auto current = static_cast<float>(m_position->heading());
    // The tolerance is relative to the larger angle. For a target of 90, a heading of 89.8 is 0.2
    // off, within 0.27, and stays; 89.5 is 0.5 off and snaps. For a target of 0 it is 0.003 of the
    // heading itself, so anything but exactly 0 snaps.
    const double tolerance = 0.003 * std::max(std::fabs(target), std::fabs(static_cast<double>(current)));
    if (std::fabs(current - target) <= tolerance)
        return;
    setMountingHeadingQuietly(target);
}

void DeviceLumora::setMountingHeadingQuietly(double degrees)
{
    // A snap announces nothing: only the geometry is recomputed.
    const bool blocked = m_position->blockSignals(true);
    // With signals blocked no listener hears of the new heading, so the flag and the transform are
    // brought up to date by hand below. The previous blocking state is restored rather than
    // cleared, which keeps a block set by a caller.
    m_position->OnSetHeading(degrees);
    m_position->blockSignals(blocked);
    m_geometryChanged = true;
    m_sonarTransform = m_position->getTransform();
    m_imageFlow->setMountingTransform(m_sonarTransform);
}

bool DeviceLumora::useFixedReference() const { return m_links->navigation->useFixedReference(); }

app::CLatLong DeviceLumora::fixedPosition() const { return m_links->navigation->fixedPosition(); }

int DeviceLumora::modemSource() const { return m_links->navigation->navigationUnit(); }

const std::string& DeviceLumora::gpsSource() const { return m_links->navigation->gpsSource(); }

const std::string& DeviceLumora::headingSource() const { return m_links->navigation->headingSource(); }

TP3S DeviceLumora::gpsOffsets() const { return m_links->navigation->gpsOffsets(); }

void DeviceLumora::onSetUseFixedReference(bool useFixed) { m_links->navigation->setUseFixedReference(useFixed); }

void DeviceLumora::onSetFixedLatitude(double degrees) { m_links->navigation->onSetFixedLatitude(degrees); }

void DeviceLumora::onSetFixedLongitude(double degrees) { m_links->navigation->onSetFixedLongitude(degrees); }

void DeviceLumora::onSetFixedPosition(app::CLatLong position) { m_links->navigation->onSetFixedPosition(position); }

void DeviceLumora::onSetModemSource(int index) { m_links->navigation->onSetModemSource(index); }

void DeviceLumora::onSetCompassOnline(bool online)
{
    // The model keeps no copy of the compass state; it is only passed on.
    announce(CompassOnline, online);
    emit updated();
}

void DeviceLumora::onSetAttachToNode(ushort nodeID) { emit attachToNode(nodeID); }

void DeviceLumora::onEnvironmentalSosChanged(double sos)
{
    // The project's speed of sound applies only in environment mode; in other modes the configured
    // value stays untouched.
    if (m_sosMode != SosEnvironment)
        return;
    m_config.fixedSpeedOfSound = static_cast<float>(sos);
    // Sends the stored float, not the incoming double, so receivers and configuration agree:
    // 1500.1 goes out as about 1500.09998.
    emit sosFixedChanged(m_config.fixedSpeedOfSound);
}

} // namespace gui
