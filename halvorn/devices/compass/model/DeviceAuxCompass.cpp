/*
 * Ties the compass model to a parent device and its port. Settings go through both base classes
 * into the same node. On connection the parent's type decides what is announced before the
 * configuration goes out, and the parent is locked anew at each use because it may be gone.
 */
#include "devices/compass/model/DeviceAuxCompass.h"

#include "framework/base/DeviceTypeIds.h"

#include "application/cmdline/RunModes.h"

namespace gui {

namespace {

constexpr int kDiverDisplay = 2;

} // namespace

bool DeviceAuxCompass::hasIntegratedAhrs(int parentType)
{
    return parentType == 15 || parentType == 56 || parentType == 65;
}

DeviceAuxCompass::DeviceAuxCompass(const DeviceType& type, const DeviceBasePtr& parentDevice, QObject* parent)
    : DeviceCompass(type, parent), DeviceAux(parentDevice, static_cast<std::uint32_t>(kUnknownPort))
{
}

void DeviceAuxCompass::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceAux::saveSettings(node);
    DeviceCompass::saveSettings(node);
}

void DeviceAuxCompass::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceAux::loadSettings(node);
    DeviceCompass::loadSettings(node);
}

bool DeviceAuxCompass::mountsOnImagingSonar() const
{
    const DeviceBasePtr parentDevice = lockParent();
    // kUnknownPort is -1 and is held as the unsigned 4294967295, so the comparison needs the same
    // cast.
    return parentDevice && portIndex() != static_cast<std::uint32_t>(kUnknownPort) && isLumoraType(parentDevice->typeId());
}

void DeviceAuxCompass::snapSonarMounting(bool vertical, bool clockwise)
{
    const DeviceBasePtr parentDevice = lockParent();
    if (parentDevice && m_snap)
        m_snap(parentDevice, vertical, clockwise);
}

void DeviceAuxCompass::onConnectedToNode()
{
    selectPort(settings().port, settings().baudRate);
    const DeviceBasePtr parentDevice = lockParent();
    if (parentDevice && portIndex() != static_cast<std::uint32_t>(kUnknownPort)) {
        const int parentType = parentDevice->typeId();
        if (isLumoraType(parentType)) {
            emit setCalculateHPRFromRaw(settings().hprFromRawAhrs);
            if (hasIntegratedAhrs(parentType)) {
                // Sets the flag ahead of the first compass record, since the upside-down test on
                // raw samples reads it; later records overwrite it from their status bits.
                setIntegratedAhrs(true);
                emit setIsZephalLumoraAHRS(true);
            }
            if (app::getDiverMode() || app::getUntetheredMode())
                onSetDisplayType(kDiverDisplay);
            emit queryAHRSProductInfo();
        } else if (isMechanicalSonarType(parentType)) {
            // Must come before takeNameAndSend(), because the configuration signal carries this
            // id.
            setParentSonarId(static_cast<std::uint16_t>(parentDevice->getDeviceID()));
        }
    }
    takeNameAndSend();
    onNodeAdded();
}

} // namespace gui
