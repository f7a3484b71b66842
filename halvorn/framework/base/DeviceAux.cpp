/*
 * Ties a sensor to its parent sonar through a weak pointer and remembers the parent's ID and type
 * for when that pointer is empty. While a parent is set, its deviceIDChanged signal reaches the
 * events object, which updates the stored ID and passes the change on to listeners. The getters
 * ask the live parent first, and saving goes through them.
 */
#include "framework/base/DeviceAux.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

void DeviceAuxEvents::onParentDeviceIDChanged(uint id)
{
    m_owner.m_parentId = id;
    emit parentDeviceIDChanged(id);
}

// setParent calls into m_events, so the events object has to exist before the constructor body
// runs.
DeviceAux::DeviceAux(const DeviceBasePtr& parent, std::uint32_t portIndex)
    : m_portIndex(portIndex), m_events(std::make_unique<DeviceAuxEvents>(*this))
{
    setParent(parent);
}

DeviceAux::~DeviceAux() { QObject::disconnect(m_parentConnection); }

std::uint32_t DeviceAux::getParentID() const
{
    const DeviceBasePtr parent = m_parent.lock();
    return parent ? parent->getDeviceID() : m_parentId;
}

QMetaObject::Connection DeviceAux::connectHostDeviceIDChanged(QObject* context, std::function<void()> changed)
{
    return QObject::connect(m_events.get(), &DeviceAuxEvents::parentDeviceIDChanged, context,
                            [changed = std::move(changed)](uint) { changed(); });
}

int DeviceAux::getParentDeviceType() const
{
    const DeviceBasePtr parent = m_parent.lock();
    return parent ? parent->typeId() : m_parentType;
}

void DeviceAux::setParent(const DeviceBasePtr& parent)
{
    // Dropped first, or ID changes of the former parent would still overwrite m_parentId.
    QObject::disconnect(m_parentConnection);
    m_parentConnection = {};
    if (!parent) {
        m_parent.reset();
        m_parentId = kNoParentId;
        return;
    }
    m_parent = parent;
    m_parentId = parent->getDeviceID();
    m_parentType = parent->typeId();
    m_events->onParentDeviceIDChanged(m_parentId);
    m_parentConnection = QObject::connect(parent.get(), &DeviceBase::deviceIDChanged, m_events.get(),
                                          &DeviceAuxEvents::onParentDeviceIDChanged);
}

void DeviceAux::saveSettings(boost::property_tree::ptree& node) const
{
    node.put("parent_id", getParentID());
    node.put("parent_device_type", getParentDeviceType());
    node.put("port_index", m_portIndex);
}

void DeviceAux::loadSettings(const boost::property_tree::ptree& node)
{
    // A missing ID means no parent, while a missing type or port keeps the current value. The
    // loaded ID shows only while no live parent answers.
    m_parentId = node.get_optional<std::uint32_t>("parent_id").value_or(kNoParentId);
    if (const auto type = node.get_optional<int>("parent_device_type"))
        m_parentType = *type;
    if (const auto port = node.get_optional<std::uint32_t>("port_index"))
        m_portIndex = *port;
}

} // namespace gui
