/*
 * Manages a device's ID, label and passive state, and saves the ID and label with the status
 * flags. The constructor takes an ID from a registry shared by all devices, setDeviceID moves the
 * claim, and the destructor gives it back. Display names are built from the type name and the ID,
 * and are taken apart again at the first dash. Whether a device has siblings is asked of a counter
 * installed from outside.
 */
#include "framework/base/DeviceBase.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceIdRegistry.h"

#include "application/cmdline/RunModes.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

namespace {

std::function<int(int)>& siblingCounter()
{
    static std::function<int(int)> counter;
    return counter;
}

// Dash at p, not the last character: p; else -1.
int innerDash(const QString& name)
{
    const int p = name.indexOf(QLatin1Char('-'));
    return (p >= 0 && p < name.size() - 1) ? p : -1;
}

} // namespace

DeviceBase::DeviceBase(const DeviceType& type, QObject* parent)
    : QObject(parent), m_type(type), m_status(std::make_unique<DeviceStatus>()),
      m_passive(app::getRemoteSlaveMode())
{
    // Both spellings are registered because Qt looks up a queued argument's type by the name
    // written in the signal or slot.
    qRegisterMetaType<gui::DeviceBasePtr>("gui::DeviceBasePtr");
    qRegisterMetaType<gui::DeviceBasePtr>("DeviceBasePtr");
    m_deviceID = DeviceIdRegistry::instance().allocate(type.id());
}

DeviceBase::~DeviceBase() { DeviceIdRegistry::instance().release(m_type.id(), m_deviceID); }

void DeviceBase::setSiblingCounter(std::function<int(int)> counter) { siblingCounter() = std::move(counter); }

int DeviceBase::listedCountOfType(int typeId) { return siblingCounter() ? siblingCounter()(typeId) : 0; }

std::uint32_t DeviceBase::allocateDeviceID(int typeId) { return DeviceIdRegistry::instance().allocate(typeId); }

// A label wins even when withID is set; without one, the ID is added on request or to tell
// siblings apart, as in "Zephal - 2".
QString DeviceBase::displayName(bool withID) const
{
    if (!m_label.isEmpty())
        return m_label;
    if (withID || hasSiblings())
        return m_type.name() + QStringLiteral(" - %1").arg(m_deviceID);
    return m_type.name();
}

void DeviceBase::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    const QString old = m_label;
    m_label = label.isEmpty() ? m_type.name() : label;
    emit deviceLabelChanged(m_label, old);
}

QString DeviceBase::labelSuffix(const QString& name) const
{
    const int p = innerDash(name);
    if (p < 0)
        return QString();
    // Skips the dash and the space after it: "Zephal - 12" has 11 characters with the dash at 7,
    // so the last 11 - 7 - 2 = 2 remain, "12".
    return name.right(std::max(0, name.size() - p - 2));
}

QString DeviceBase::labelPrefix(const QString& name) const
{
    if (!name.contains(QLatin1String("Lumora")))
        return name;
    const int p = innerDash(name);
    return p < 0 ? QString() : name.left(std::max(0, p - 1));
}

QString DeviceBase::familyName(const QString& name) const
{
    static const char* const kFamilies[] = {"Super Duskfin", "Super Brightgill", "Zephal", "Calderwyn",
                                            "Sub Bottom Profiler"};
    for (const char* family : kFamilies)
        if (name.contains(QLatin1String(family))) {
            const int p = innerDash(name);
            return p < 0 ? name : name.left(std::max(0, p - 1));
        }
    return name;
}

void DeviceBase::setIcon(const QString& path)
{
    m_type.setIcon(path);
    emit deviceTypeChanged();
}

void DeviceBase::setDeviceID(std::uint32_t id)
{
    if (id == m_deviceID)
        return;
    // Read while m_deviceID is still the old ID, since only a label ending in that number is
    // rebuilt. For a Zephal going from 2 to 5, "Zephal - 2" becomes "Zephal - 5", while "Zephal -
    // bow" stays.
    const QString suffix = labelSuffix(m_label);
    bool isNumber = false;
    const std::uint32_t labelled = suffix.toUInt(&isNumber);
    const bool labelCarriesId = !suffix.isEmpty() && isNumber && labelled == m_deviceID;
    DeviceIdRegistry::instance().move(m_type.id(), m_deviceID, id);
    m_deviceID = id;
    emit deviceIDChanged(id);
    if (labelCarriesId) {
        // Cleared so that displayName builds a new name instead of returning the old label.
        m_label.clear();
        setLabel(displayName(true));
    }
}

bool DeviceBase::isDeviceIDFree(std::uint32_t id) const
{
    // The device's own ID counts as free to it, though the registry has it taken.
    return id == m_deviceID || DeviceIdRegistry::instance().isFree(m_type.id(), id);
}

bool DeviceBase::hasSiblings() const
{
    if (m_type.maximumCount() == 1 || !siblingCounter())
        return false;
    return siblingCounter()(m_type.id()) > 1;
}

bool DeviceBase::isHidden() const { return m_type.id() == 50; }

void DeviceBase::setDeviceType(int typeId)
{
    m_type = DeviceCatalogue().findType(typeId);
    emit deviceTypeChanged();
}

void DeviceBase::setReplayMode(bool replay)
{
    // Leaving replay returns to whatever the remote slave mode says at that moment.
    m_passive = replay ? true : app::getRemoteSlaveMode();
    m_status->setReplayMode(replay);
}

void DeviceBase::saveSettings(boost::property_tree::ptree& node) const
{
    node.put("id", m_deviceID);
    node.put("label", displayName(false).toStdString());
    node.put("enabled", m_status->isEnabled());
    node.put("online", m_status->isTransmitting());
}

void DeviceBase::loadSettings(const boost::property_tree::ptree& node)
{
    const auto readFlag = [&node](const char* key) {
        const auto text = node.get_optional<std::string>(key);
        if (!text)
            return true;
        // Only these two texts mean off; a missing flag or any other text counts as on.
        if (*text == "false" || *text == "0")
            return false;
        return true;
    };
    // The ID goes first because setDeviceID can rewrite a label that carries the old ID; the saved
    // label is then applied on top.
    setDeviceID(node.get_optional<std::uint32_t>("id").value_or(0));
    setLabel(QString::fromStdString(node.get<std::string>("label", std::string())));
    m_status->onSetEnabled(readFlag("enabled"));
    m_status->setTransmitting(readFlag("online"));
}

} // namespace gui
