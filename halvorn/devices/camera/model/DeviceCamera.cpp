/*
 * Slots write the camera's settings into m_settings and then announce the change: picture and
 * control settings through the shared updated() signal, most overlay settings through a signal of
 * their own. Sensor records are checked against the stored heading source and pass on as one kind
 * of heading record, whether they came from a compass or a GPS. Slots for device and node changes
 * walk the surrounding device list to ask for sensor nodes, or to follow renamed devices. The
 * surroundings' functions are optional, so each is tested before it is called.
 */
#include "devices/camera/model/DeviceCamera.h"


#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

// The same number marks a listed device with no node or an unbound one, so it is never passed to
// attachToNode.
constexpr ushort kStatusNode = 255;

// The record's source name, which need not be terminated within its field.
template <std::size_t N>
std::string sourceNameOf(const char (&field)[N])
{
    // The length is bounded by the field: a name that fills all N characters is taken whole and
    // nothing beyond it is read.
    return std::string(field, strnlen(field, N));
}

std::string firstCharacters(const std::string& text, std::size_t count) { return text.substr(0, count); }

} // namespace

DeviceCamera::DeviceCamera(const DeviceType& type, CameraSurroundings surroundings, QObject* parent)
    : DeviceBase(type, parent), m_surroundings(std::move(surroundings))
{
    std::vector<std::string> inputs;
    // The first input becomes the default only when the listing succeeds entirely; a false result
    // leaves the setting alone even if some names were found. The device stays marked not alive
    // until an input is chosen or settings are loaded.
    if (m_surroundings.listVideoInputs && m_surroundings.listVideoInputs(inputs) && !inputs.empty()) {
        m_settings.videoInput = inputs.front();
        getStatus().onSetAlive(false);
    }
    // Connects to the devices that were listed before this camera existed; later ones come through
    // the same slot.
    onDeviceAdded();
}

// ---- settings ---------------------------------------------------------------

void DeviceCamera::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    m_settings.save(node);
}

void DeviceCamera::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    m_settings.load(node);
    if (!isPassive())
        getStatus().onSetAlive(true);
    // Stays raised until onUpdateCompleted, so applyPending() tells that loaded settings still
    // wait to be applied.
    m_applyPending = true;
}

void DeviceCamera::onPortsUpdated(QStringList)
{
    if (m_surroundings.captureDevicesChanged)
        m_surroundings.captureDevicesChanged();
}

void DeviceCamera::onSetVideoInputDevice(QString strVideoInputDevice)
{
    m_settings.videoInput = strVideoInputDevice.toStdString();
    getStatus().onSetAlive(true);
    emit updated();
}

void DeviceCamera::setVideoProperty(std::size_t index, int value, bool isAuto)
{
    // The index is used unchecked, so the constants passed by the slots below must stay within the
    // settings' array.
    m_settings.videoProperties[index] = {value, isAuto};
    emit updated();
}

void DeviceCamera::setControlProperty(std::size_t index, int value, bool isAuto)
{
    m_settings.controlProperties[index] = {value, isAuto};
    emit updated();
}

// The numbers are positions in videoProperties. They run in the order of VideoProcAmpRanges up to
// gain at 7; colour enable is stored separately as a plain bool, so backlight compensation follows
// at 8.
void DeviceCamera::onSetBrightness(int v, bool a) { setVideoProperty(0, v, a); }
void DeviceCamera::onSetContrast(int v, bool a) { setVideoProperty(1, v, a); }
void DeviceCamera::onSetHue(int v, bool a) { setVideoProperty(2, v, a); }
void DeviceCamera::onSetSaturation(int v, bool a) { setVideoProperty(3, v, a); }
void DeviceCamera::onSetSharpness(int v, bool a) { setVideoProperty(4, v, a); }
void DeviceCamera::onSetGamma(int v, bool a) { setVideoProperty(5, v, a); }
void DeviceCamera::onSetWhiteBalance(int v, bool a) { setVideoProperty(6, v, a); }
void DeviceCamera::onSetGain(int v, bool a) { setVideoProperty(7, v, a); }
void DeviceCamera::onSetBacklightCompensation(int v, bool a) { setVideoProperty(8, v, a); }
// Positions in controlProperties, which count from 0 again in the order of CameraControlRanges.
void DeviceCamera::onSetZoom(int v, bool a) { setControlProperty(0, v, a); }
void DeviceCamera::onSetFocus(int v, bool a) { setControlProperty(1, v, a); }
void DeviceCamera::onSetExposure(int v, bool a) { setControlProperty(2, v, a); }
void DeviceCamera::onSetAperture(int v, bool a) { setControlProperty(3, v, a); }
void DeviceCamera::onSetPan(int v, bool a) { setControlProperty(4, v, a); }
void DeviceCamera::onSetTilt(int v, bool a) { setControlProperty(5, v, a); }
void DeviceCamera::onSetRoll(int v, bool a) { setControlProperty(6, v, a); }

void DeviceCamera::onSetColourEnable(bool isColourEnabled)
{
    m_settings.colourEnabled = isColourEnabled;
    emit updated();
}

// Replaces the settings as a whole, heading source and overlay choices included, without sending
// the overlay's own signals. With emitUpdate false the replacement is silent.
void DeviceCamera::onSetProperties(DeviceCameraSettings deviceCameraSettings, bool emitUpdate)
{
    m_settings = std::move(deviceCameraSettings);
    if (emitUpdate)
        emit updated();
}

void DeviceCamera::onSetProperties(DeviceCameraSettings deviceCameraSettings)
{
    onSetProperties(std::move(deviceCameraSettings), true);
}

void DeviceCamera::onSetLowLightCompensation(bool on)
{
    m_settings.lowLightCompensation = on;
    emit updated();
}

void DeviceCamera::onSetPowerLineFrequency(EPowerLineFrequency powerLineFrequency)
{
    m_settings.powerLineFrequency = powerLineFrequency;
    emit updated();
}

void DeviceCamera::onSetTVFormat(std::string tvFormat)
{
    m_settings.tvFormat = std::move(tvFormat);
    emit updated();
}

void DeviceCamera::onSetVCRInput(bool isVCRInput)
{
    m_settings.vcrInput = isVCRInput;
    emit updated();
}

void DeviceCamera::onSetFlipVertical(bool on)
{
    m_settings.flipVertical = on;
    emit updated();
}

void DeviceCamera::onSetFlipHorizontal(bool on)
{
    m_settings.flipHorizontal = on;
    emit updated();
}

void DeviceCamera::onUpdateCompleted() { m_applyPending = false; }
void DeviceCamera::onDeviceChangedState() { emit deviceChangedState(); }

// ---- frames -----------------------------------------------------------------

void DeviceCamera::onSetCurrentImage(cv::Mat mat)
{
    // Copies of a cv::Mat share one pixel buffer, so a receiver that draws into the frame changes
    // it for every other holder; it must clone first.
    emit setCurrentImage(mat);
    getStatus().setReceiving(true);
}

void DeviceCamera::onSetImage(cv::Mat mat) { emit setImage(mat); }

// ---- overlay ----------------------------------------------------------------

void DeviceCamera::onCompassOverlayChange(bool enabled)
{
    m_settings.compassOverlayEnabled = enabled;
    emit compassOverlayToggle(enabled);
}

void DeviceCamera::onCompassOverlaySize(bool isLarge)
{
    m_settings.overlayLarge = isLarge;
    emit overlaySizeChange(isLarge);
}

// Neither source setter emits a signal: the heading filter reads the heading source afresh for
// each record, so a change takes effect with the next one.
void DeviceCamera::onSetHeadingSource(std::string source) { m_settings.headingSource = std::move(source); }
void DeviceCamera::onSetGpsSource(std::string source) { m_settings.gpsSource = std::move(source); }

void DeviceCamera::onSetOverlayColour(QColor colour)
{
    m_settings.overlayColour = colour;
    emit overlayColourChange(colour);
}

void DeviceCamera::onUseMaxResolution(bool isMax)
{
    m_settings.maxResolution = isMax;
    emit frameResolutionChange(isMax);
}

void DeviceCamera::onSetBackend(int index)
{
    m_settings.backendIndex = index;
    emit backendChange(index);
}

// ---- the heading filter -------------------------------------------------------

bool DeviceCamera::compassRecordMatches(const std::string& headingSource, const VQF::CompassDataRecord& record)
{
    // The match is on the first 16 characters of names that may be longer.
    const std::string source = firstCharacters(sourceNameOf(record.sourceName), kSourceNameMatch);
    // Both sides are cut to the same length, so a longer chosen name still matches a record:
    // "Starboard Compass 1" and "Starboard Compass 2" both become "Starboard Compas" and count as
    // equal.
    const std::string wanted = firstCharacters(headingSource, kSourceNameMatch);
    // A record without a name matches only these two choices. The second text is exactly 16
    // characters long, so a longer heading source that begins with it matches too. An empty
    // heading source matches no record, named or not.
    if (source.empty())
        return wanted == "Compass" || wanted == firstCharacters("KA200/500 + AHRS", kSourceNameMatch);
    return wanted == source;
}

void DeviceCamera::onSetCompassRecord(VQF::CompassDataRecord compassRecord)
{
    if (!compassRecordMatches(m_settings.headingSource, compassRecord))
        return;
    if (compassRecord.statusFlags & VQF::CompassDataRecord::HeadingValid)
        emit processCompassRec(compassRecord);
}

void DeviceCamera::onSetGPSRecord(VQF::GpsDataRecord gpsRecord)
{
    // Unlike compass records, GPS names are compared in full, and a record without a name counts
    // as "GPS".
    std::string source = sourceNameOf(gpsRecord.sourceName);
    if (source.empty())
        source = "GPS";
    if (m_settings.headingSource != source || !(gpsRecord.flags & VQF::GpsDataRecord::HeadingValid))
        return;
    // The heading is repacked as a compass record so that the overlay has a single input. Only the
    // heading and its valid flag are filled in; the source name is not carried over.
    VQF::CompassDataRecord heading;
    heading.heading = gpsRecord.headingDeg;
    heading.statusFlags = VQF::CompassDataRecord::HeadingValid;
    emit processCompassRec(heading);
}

// ---- sensor nodes -------------------------------------------------------------

void DeviceCamera::onSetAttachToNode(rdx::UInt16 nodeID) { emit attachToNode(nodeID); }
void DeviceCamera::onNodeAdded() { attachToSensorNodes(); }
void DeviceCamera::onConnectedToNode() { attachToSensorNodes(); }

void DeviceCamera::onGenericNodeAdded(ushort nodeID)
{
    if (nodeID != kStatusNode)
        emit attachToNode(nodeID);
}

// Nothing here remembers earlier requests: every added or connected node walks the whole list
// again, so attachToNode can be emitted repeatedly for the same node and its receiver has to cope
// with that.
void DeviceCamera::attachToSensorNodes()
{
    if (!m_surroundings.listedDevices)
        return;
    for (const CameraSurroundings::ListedDevice& entry : m_surroundings.listedDevices()) {
        if (!entry.device)
            continue;
        const QString name = entry.device->displayName(true);
        // Sensors are recognised by these words anywhere in the display name, with case respected.
        const bool sensor = name.contains(QStringLiteral("GPS")) || name.contains(QStringLiteral("Compass")) ||
                            name.contains(QStringLiteral("SeaBotix")) || name.contains(QStringLiteral("Vehicle"));
        if (sensor && entry.nodeId != kStatusNode)
            emit attachToNode(entry.nodeId);
    }
}

void DeviceCamera::onDeviceAdded()
{
    if (!m_surroundings.listedDevices)
        return;
    // This slot runs again for each added device and revisits the old ones; Qt::UniqueConnection
    // keeps a rename from being handled once per run.
    for (const CameraSurroundings::ListedDevice& entry : m_surroundings.listedDevices())
        if (entry.device && entry.device.get() != this)
            connect(entry.device.get(), &DeviceBase::deviceLabelChanged, this, &DeviceCamera::onDeviceLabelChanged,
                    Qt::UniqueConnection);
    emit listedDevicesChanged();
}

void DeviceCamera::onDeviceLabelChanged(QString label, QString oldLabel)
{
    // Without this return, a source that was never set would equal the empty old label and be
    // filled with the new device's name.
    if (oldLabel.isEmpty())
        return;
    const std::string oldSuffix = labelSuffix(oldLabel).toStdString();
    const std::string old = oldLabel.toStdString();
    QString renamed = labelSuffix(label);
    // A label without a suffix is stored whole, so a source never becomes empty merely because the
    // new label lacks one.
    if (renamed.isEmpty())
        renamed = label;
    // A source may hold either the suffix or the full old label, so both are compared. The suffix
    // must be non-empty, or an unset source would match it.
    for (std::string* source : {&m_settings.headingSource, &m_settings.gpsSource})
        if ((!oldSuffix.empty() && *source == oldSuffix) || *source == old)
            *source = renamed.toStdString();
}

std::vector<DeviceBasePtr> DeviceCamera::listedDevices() const
{
    std::vector<DeviceBasePtr> devices;
    // Entries are copied as they stand, null devices and this camera included, so callers must
    // test each pointer.
    if (m_surroundings.listedDevices)
        for (const CameraSurroundings::ListedDevice& entry : m_surroundings.listedDevices())
            devices.push_back(entry.device);
    return devices;
}

} // namespace gui
