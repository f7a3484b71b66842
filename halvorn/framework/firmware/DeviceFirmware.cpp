#include "framework/firmware/DeviceFirmware.h"

#include "framework/firmware/FirmwareRegistry.h"

namespace gui {

BaseDeviceFirmware::BaseDeviceFirmware(FirmwareRegistry* registry)
    : m_registry(registry ? registry : &FirmwareRegistry::instance())
{
}

std::vector<int> BaseDeviceFirmware::updatableTypes()
{
    std::vector<int> types;
    for (const auto& [firmwareType, version] : m_components)
        if (m_registry->hasFile(deviceType, firmwareType))
            types.push_back(firmwareType);
    return types;
}

void BaseDeviceFirmware::updateStep(int index)
{
    const std::vector<int> types = updatableTypes();
    if (index < 0 || index >= static_cast<int>(types.size()))
        return;
    FirmwareFileEntry entry;
    if (m_registry->find(deviceType, types[static_cast<size_t>(index)], entry))
        updateFirmware(entry.fileName, types[static_cast<size_t>(index)]);
}

void BaseDeviceFirmware::cancel()
{
    cancelUpdate();
}

bool BaseDeviceFirmware::hasFirmwareFiles()
{
    return !updatableTypes().empty();
}

int BaseDeviceFirmware::firmwareFileCount()
{
    return static_cast<int>(updatableTypes().size());
}

std::string BaseDeviceFirmware::availableVersionText()
{
    return m_registry->versionText(deviceType, versionPattern);
}

uint16_t BaseDeviceFirmware::fileVersion(int firmwareType)
{
    FirmwareFileEntry entry;
    return m_registry->find(deviceType, firmwareType, entry) ? entry.identity.version : 0;
}

std::string BaseDeviceFirmware::currentVersionText()
{
    if (m_components.empty())
        return std::string();
    std::vector<std::string> texts;
    for (const auto& [firmwareType, version] : m_components)
        texts.push_back(versionArgument(deviceType, version.version));
    return formatVersionPattern(versionPattern, texts);
}

void BaseDeviceFirmware::onFirmwareUpdateStatus(std::string status, unsigned percent, int state)
{
    firmwareStatus(std::move(status), percent, state);
}

bool BaseDeviceFirmware::isUpdateNeeded()
{
    if (forceCheck)
        return true;
    for (const auto& [firmwareType, version] : m_components)
        if (m_registry->isNewer(deviceType, firmwareType, version))
            return true;
    return false;
}

void BaseDeviceFirmware::setVersion(int firmwareType, const FirmwareVersion& version)
{
    const auto found = m_components.find(firmwareType);
    if (found != m_components.end() && found->second == version)
        return;
    m_components[firmwareType] = version;
    firmwareVersionChanged();
}

void BaseDeviceFirmware::reset()
{
    deviceType = 0;
    m_components.clear();
}

std::string BaseDeviceFirmware::firmwareFileName(int firmwareType)
{
    FirmwareFileEntry entry;
    return m_registry->find(deviceType, firmwareType, entry) ? entry.fileName : std::string();
}

DeviceFirmware::DeviceFirmware(QObject* parent, FirmwareRegistry* registry)
    : QObject(parent), BaseDeviceFirmware(registry)
{
    // The signals cross to the console thread as queued calls.
    static const int registered = qRegisterMetaType<std::string>("std::string");
    (void)registered;
}

void DeviceFirmware::onFirmwareUpdateStatus(std::string status, unsigned percent, int state)
{
    BaseDeviceFirmware::onFirmwareUpdateStatus(std::move(status), percent, state);
}

} // namespace gui
