/*
 * Keeps a view's device list, converts it to and from layout entries, and searches the widget tree
 * for views and frames. Saving writes type and id only, so loading has to look each device up
 * again in the list it is given. The searches for frames climb the parent chain, while the search
 * for a view descends through the children.
 */
#include "views/ViewWidget.h"

#include "views/ViewFrame.h"

#include <boost/property_tree/ptree.hpp>

namespace views {

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent) {}

void ViewWidget::removeDevice(const ViewDevicePtr& device)
{
    m_devices.removeAll(device);
}

ViewDevicePtr ViewWidget::getDevice() const
{
    // An empty list gives a null pointer, so callers must test the result.
    return m_devices.isEmpty() ? ViewDevicePtr() : m_devices.first();
}

void ViewWidget::onDeviceAdded(const ViewDevicePtr& device)
{
    m_devices.append(device);
    if (acceptsDevice(device))
        addDevice(device);
}

void ViewWidget::saveDevices(boost::property_tree::ptree& node) const
{
    for (const auto& device : m_devices)
        saveDevice(node, device);
}

void ViewWidget::saveDevice(boost::property_tree::ptree& node, const ViewDevicePtr& device)
{
    if (!device)
        return;
    // add_child appends even when the key exists, so several devices give several "device" entries
    // side by side; put would reuse the first.
    auto& entry = node.add_child("device", boost::property_tree::ptree());
    entry.put("type", device->deviceType());
    entry.put("id", device->deviceId());
}

void ViewWidget::loadDevices(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    for (const auto& child : node) {
        if (child.first != "device")
            continue;
        // A missing or unreadable value falls back to -1 or 0. An entry whose device is not found
        // is skipped and the rest still load.
        const int type = child.second.get<int>("type", -1);
        const unsigned id = child.second.get<unsigned>("id", 0);
        if (ViewDevicePtr device = devices.findDevice(type, id))
            addDevice(device);
    }
}

ViewFrame* ViewWidget::getViewFrame(QObject* object)
{
    for (QObject* p = object ? object->parent() : nullptr; p; p = p->parent())
        if (auto* frame = qobject_cast<ViewFrame*>(p))
            return frame;
    return nullptr;
}

ViewWidget* findChildViewWidget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    // The widget itself is tested first, so a view nested inside another view is not reached from
    // outside.
    if (auto* view = qobject_cast<ViewWidget*>(widget))
        return view;
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            if (ViewWidget* found = findChildViewWidget(w))
                return found;
    return nullptr;
}

ViewFrame* findEnclosingOverlayFrame(QObject* start, const char* className)
{
    // A frame without a match does not end the search. From inside an overlay, its own frame is
    // asked first and then the host frame, where sibling overlays are found.
    for (QObject* p = start ? start->parent() : nullptr; p; p = p->parent())
        if (auto* frame = qobject_cast<ViewFrame*>(p))
            if (ViewFrame* overlay = frame->findOverlayFrame(className))
                return overlay;
    return nullptr;
}

} // namespace views
