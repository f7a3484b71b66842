/*
 * Keeps a capture device in step with a camera's settings by comparing each new set with the one
 * last applied and writing the differences. On first contact the supported ranges are queried, and
 * then either the stored settings are written in full or the device's own values are read back.
 * The property tables here and the range arrays in the methods are matched by index, so their
 * orders must stay the same. An empty last-applied set means first contact, and the next call
 * starts over from the queries.
 */
#include "devices/camera/model/CameraSettingsApplier.h"

namespace gui {

namespace {

// The capture property of each stored picture property, in the settings' order:
// brightness, contrast, hue, saturation, sharpness, gamma, white balance, gain, backlight.
constexpr int kVideoProperties[9] = {10, 11, 13, 12, 20, 22, 17, 14, 32};
// Zoom, focus, exposure, aperture, pan, tilt, roll.
constexpr int kControlProperties[7] = {27, 28, 15, 36, 33, 34, 35};
// Drives the colour killer, so the sense is inverted: 0 leaves colour on and 1 turns it off.
constexpr int kColourProperty = 19;

} // namespace

// A null `old` forces the write. In manual mode a change of mode counts as well as a change of
// value: from automatic 50 to manual 50 the value is written again, because that write also
// switches automatic mode off. In automatic mode only the switch itself is sent, and a changed
// value is left aside until manual mode returns.
void CameraSettingsApplier::applyProperty(const std::string& device, int captureProperty, const PropertyRange& range,
                                          const devset::CameraPropertySetting* old,
                                          const devset::CameraPropertySetting& now)
{
    if (!range.supported)
        return;
    if (!now.automatic) {
        if (!old || old->automatic || old->value != now.value)
            m_control.setPropertyValue(device, captureProperty, now.value);
    } else if (!old || !old->automatic) {
        if (range.canAuto)
            m_control.setPropertyAuto(device, captureProperty);
    }
}

// A failed value read leaves `setting.value` as the caller set it, which is why readBack puts the
// default in first.
void CameraSettingsApplier::readProperty(const std::string& device, int captureProperty, const PropertyRange& range,
                                         devset::CameraPropertySetting& setting)
{
    if (!range.supported)
        return;
    m_control.getPropertyValue(device, captureProperty, setting.value);
    if (range.canAuto)
        setting.automatic = m_control.getPropertyAuto(device, captureProperty);
}

// Starts from a copy of `settings`, then replaces the device's part field by field: each gets a
// fallback first and the device's answer over it, so an unsupported or unreadable property ends up
// at its fallback and not at the value in `settings`.
devset::DeviceCameraSettings CameraSettingsApplier::readBack(const devset::DeviceCameraSettings& settings)
{
    const std::string& device = settings.videoInput;
    const devset::DeviceCameraSettings defaults;
    devset::DeviceCameraSettings out = settings;
    out.tvFormat.clear();
    TVFormatList formats;
    m_control.getAvailableTVFormats(device, formats);
    // The first standard on offer stands in until getTVFormat finds the current one; with no
    // analog decoder the name stays empty.
    if (!formats.formats.empty())
        out.tvFormat = formats.formats.front();
    m_control.getTVFormat(device, out.tvFormat);
    m_control.getVCRInput(device, out.vcrInput);

    const VideoProcAmpRanges& p = m_procAmpRanges;
    const PropertyRange* video[9] = {&p.brightness, &p.contrast,     &p.hue,  &p.saturation,           &p.sharpness,
                                     &p.gamma,      &p.whiteBalance, &p.gain, &p.backlightCompensation};
    for (std::size_t i = 0; i < 9; ++i) {
        out.videoProperties[i] = defaults.videoProperties[i];
        readProperty(device, kVideoProperties[i], *video[i], out.videoProperties[i]);
    }
    out.colourEnabled = defaults.colourEnabled;
    std::int32_t colourKilled = 0;
    if (p.colourEnable.supported && m_control.getPropertyValue(device, kColourProperty, colourKilled))
        out.colourEnabled = colourKilled == 0;
    const CameraControlRanges& c = m_cameraControlRanges;
    const PropertyRange* control[7] = {&c.zoom, &c.focus, &c.exposure, &c.aperture, &c.pan, &c.tilt, &c.roll};
    for (std::size_t i = 0; i < 7; ++i) {
        out.controlProperties[i] = defaults.controlProperties[i];
        readProperty(device, kControlProperties[i], *control[i], out.controlProperties[i]);
    }

    out.lowLightCompensation = defaults.lowLightCompensation;
    m_control.getLowLightCompensation(device, out.lowLightCompensation);
    out.powerLineFrequency = defaults.powerLineFrequency;
    // Here the fallback is the device's own default, which is preferred to the settings' default
    // once the control is known to exist.
    if (p.powerLineFrequency.supported) {
        out.powerLineFrequency = p.powerLineFrequency.defaultValue;
        m_control.getPowerLineFrequency(device, out.powerLineFrequency);
    }
    out.flipVertical = defaults.flipVertical;
    out.flipHorizontal = defaults.flipHorizontal;
    m_control.getFlipVertical(device, out.flipVertical);
    m_control.getFlipHorizontal(device, out.flipHorizontal);
    return out;
}

std::optional<devset::DeviceCameraSettings> CameraSettingsApplier::apply(const devset::DeviceCameraSettings& now,
                                                                        bool storedSettings)
{
    const std::string& device = now.videoInput;
    // Settings applied to another device say nothing about this one, so a change of video input
    // counts as first contact.
    if (m_applied && m_applied->videoInput != device)
        m_applied.reset();
    // Points into m_applied, so m_applied may be replaced only after the last comparison below.
    const devset::DeviceCameraSettings* old = m_applied ? &*m_applied : nullptr;
    if (!old) {
        m_control.getVideoProcAmpRanges(device, m_procAmpRanges);
        m_control.getCameraControlRanges(device, m_cameraControlRanges);
    }
    if (!m_procAmpRanges.queried && !m_cameraControlRanges.queried) {
        m_applied.reset();   // not reachable now: decided again when it is
        return std::nullopt;
    }
    if (!old && !storedSettings) {
        // A fresh camera's defaults are not the device's values: they must not overwrite them.
        m_applied = readBack(now);
        return m_applied;
    }

    // A device without an analog decoder leaves `queried` false and is sent no standard; neither
    // is an empty name.
    if (!old || old->tvFormat != now.tvFormat) {
        TVFormatList formats;
        m_control.getAvailableTVFormats(device, formats);
        if (formats.queried && !now.tvFormat.empty())
            m_control.setTVFormat(device, now.tvFormat);
    }

    const VideoProcAmpRanges& p = m_procAmpRanges;
    const PropertyRange* video[9] = {&p.brightness, &p.contrast,     &p.hue,  &p.saturation,           &p.sharpness,
                                     &p.gamma,      &p.whiteBalance, &p.gain, &p.backlightCompensation};
    // The ranges come from first contact and are reused on later calls, so unsupported properties
    // are skipped without asking the device again.
    for (std::size_t i = 0; i < 9; ++i)
        applyProperty(device, kVideoProperties[i], *video[i], old ? &old->videoProperties[i] : nullptr,
                      now.videoProperties[i]);
    if (p.colourEnable.supported && (!old || old->colourEnabled != now.colourEnabled))
        m_control.setPropertyValue(device, kColourProperty, now.colourEnabled ? 0 : 1);
    const CameraControlRanges& c = m_cameraControlRanges;
    const PropertyRange* control[7] = {&c.zoom, &c.focus, &c.exposure, &c.aperture, &c.pan, &c.tilt, &c.roll};
    for (std::size_t i = 0; i < 7; ++i)
        applyProperty(device, kControlProperties[i], *control[i], old ? &old->controlProperties[i] : nullptr,
                      now.controlProperties[i]);

    if (!old || old->lowLightCompensation != now.lowLightCompensation)
        m_control.setLowLightCompensation(device, now.lowLightCompensation);
    if (!old || old->powerLineFrequency != now.powerLineFrequency)
        m_control.setPowerLineFrequency(device, now.powerLineFrequency);
    if (!old || old->flipVertical != now.flipVertical)
        m_control.setFlipVertical(device, now.flipVertical);
    if (!old || old->flipHorizontal != now.flipHorizontal)
        m_control.setFlipHorizontal(device, now.flipHorizontal);
    // Recorded whether or not each write succeeded, so a refused value is not sent again until its
    // setting changes or contact starts over.
    m_applied = now;
    return std::nullopt;
}

} // namespace gui
