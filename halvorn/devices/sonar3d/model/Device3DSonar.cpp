#include "devices/sonar3d/model/Device3DSonar.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// The origin sits a hair north of the equator so that its local frame is defined.
constexpr double kOriginLatitude = 1e-10;

float clampedOr(float value, float low, float high, float fallback)
{
    if (!std::isfinite(value))
        return fallback;
    return std::min(std::max(value, low), high);
}

} // namespace

Device3DSonar::Device3DSonar(const DeviceType& type, QObject* parent)
    : DeviceBase(type, parent), m_origin(app::CLatLong(kOriginLatitude, 0.0, 0.0))
{
}

Device3DSonar::~Device3DSonar() = default;

void Device3DSonar::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    m_settings.save(node);
    node.put(kPaletteKey, m_palette.toStdString());
}

void Device3DSonar::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    m_settings.load(node);
    keepSettingsInRange();
    if (const auto palette = node.get_optional<std::string>(kPaletteKey))
        m_palette = QString::fromStdString(*palette);
}

// A project edited by hand or damaged must not hand the renderer a zero or
// non-finite cell size, a camera kind that has no camera, nor a display kind
// that has no pass.
void Device3DSonar::keepSettingsInRange()
{
    const devset::Device3DSonarSettings defaults;
    m_settings.voxelSize = clampedOr(m_settings.voxelSize, kMinVoxelSize, kMaxVoxelSize, defaults.voxelSize);
    m_settings.pointSpriteSize =
        clampedOr(m_settings.pointSpriteSize, kMinSpriteSize, kMaxSpriteSize, defaults.pointSpriteSize);
    if (m_settings.cameraType < devset::Device3DSonarSettings::eEyeCamera
        || m_settings.cameraType > devset::Device3DSonarSettings::eFreeCamera)
        m_settings.cameraType = defaults.cameraType;
    if (m_settings.pointDisplayType < 0 || m_settings.pointDisplayType > 2)
        m_settings.pointDisplayType = defaults.pointDisplayType;
}

void Device3DSonar::onSetProperty(EPropertyType key, QVariant value)
{
    switch (key) {
    case kPropertyTransmitting:
        getStatus().setTransmitting(value.toBool());
        break;
    case kPropertyPalette: {
        const QString name = value.toString();
        if (name == m_palette)
            return;
        m_palette = name;
        emit propertyChanged(kPropertyPalette, m_palette);
        emit updated();
        break;
    }
    case kPropertyToolType:
    case kPropertyRelayed:
        emit propertyChanged(key, value);
        break;
    default:
        break;
    }
}

QVariant Device3DSonar::onGetProperty(EPropertyType key)
{
    switch (key) {
    case kPropertyTransmitting:
        return getStatus().isTransmitting();
    case kPropertyPalette:
        return m_palette;
    default:
        return QVariant();
    }
}

} // namespace gui
