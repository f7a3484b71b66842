// The view controller's operations on a device's view and overlays: the
// default frame, overlays shared per class within a frame, and overlays shown
// on the chart or 3-D scene view that draws a device without a view of its own.
#include "views/ViewController.h"

#include "views/AnchorWidget.h"
#include "views/OverlayCatalogue.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"
#include "logger/Log.h"

#include <QCursor>

#include <initializer_list>

namespace views {

namespace {

constexpr int chartType = 48;
constexpr int sceneType = 57;

// Device types whose views may be overlays in another frame.
bool showsAsOverlay(int type)
{
    for (int t : {28, 32, 33, 34, 36, 39, 40, 48, 52, 58, 61})
        if (t == type)
            return true;
    return false;
}

bool isResizable(const QWidget* w)
{
    const QSizePolicy p = w->sizePolicy();
    return p.horizontalPolicy() != QSizePolicy::Fixed && p.verticalPolicy() != QSizePolicy::Fixed;
}

const char* classOf(const QObject* object)
{
    return object->metaObject()->className();
}

void discard(const std::vector<DeviceOverlaySpec>& specs)
{
    for (const DeviceOverlaySpec& spec : specs)
        delete spec.widget;
}

// The device leaves an overlay; an overlay left without devices goes, and its frame with it.
void dropFromOverlay(ViewWidget* overlay, const ViewDevicePtr& device)
{
    overlay->removeDevice(device);
    if (overlay->devices().isEmpty())
        overlay->deleteLater();
}

} // namespace

bool ViewController::createOverlays(int deviceType, std::vector<DeviceOverlaySpec>& specs) const
{
    return createDeviceOverlays(deviceType, specs, m_source ? m_source->liveData() : m_liveData);
}

ViewFrame* ViewController::createDeviceFrame(const ViewDevicePtr& device)
{
    if (!device)
        return nullptr;
    QWidget* widget = gui::createDeviceWidget(device->deviceType(), this);
    auto* view = qobject_cast<ViewWidget*>(widget);
    if (!view) {
        if (widget) {
            SYS_LOG(warning) << "The default view of device type " << device->deviceType() << " is no view widget";
        }
        delete widget;
        return nullptr;
    }
    view->addDevice(device);
    followDeviceRemoval(view);
    return createFrame(view);
}

ViewFrame* ViewController::addOverlayFrame(ViewFrame* host, const DeviceOverlaySpec& spec, const ViewDevicePtr& device)
{
    // Asked before the frame takes it: a widget made hidden stays so.
    const bool hidden = spec.widget->isHidden() && spec.widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    auto* frame = new ViewFrame(host);
    frame->setViewWidget(spec.widget);
    spec.widget->addDevice(device);
    followDeviceRemoval(spec.widget);
    frame->setOverlay(true);
    frame->onFrameEnabled(true);
    host->onAddOverlay(frame, spec.horizontal, spec.vertical, spec.edge);
    // A view that shows and hides itself may have hidden itself on taking
    // the device; its frame follows it, or an empty frame covers the host.
    const bool ownVisibility = spec.widget->property(AnchorWidget::controlsOwnVisibility).toBool();
    if (hidden || (ownVisibility && spec.widget->isHidden()))
        frame->hide();
    connectView(spec.widget);
    return frame;
}

void ViewController::shareOrAddOverlay(ViewFrame* frame, const DeviceOverlaySpec& spec, const ViewDevicePtr& device)
{
    if (ViewFrame* existing = frame->findOverlayFrame(classOf(spec.widget))) {
        // A device the shared overlay already serves is not added again.
        if (!existing->viewWidget()->devices().contains(device))
            existing->viewWidget()->addDevice(device);
        followDeviceRemoval(existing->viewWidget());
        delete spec.widget;
        return;
    }
    addOverlayFrame(frame, spec, device);
}

void ViewController::addOverlaysToFrame(ViewFrame* frame, const ViewDevicePtr& device)
{
    std::vector<DeviceOverlaySpec> specs;
    if (!frame || !device || !createOverlays(device->deviceType(), specs))
        return;
    for (const DeviceOverlaySpec& spec : specs)
        shareOrAddOverlay(frame, spec, device);
}

void ViewController::addDeviceOverlays(ViewFrame* frame, const ViewDevicePtr& device)
{
    if (!frame || !device)
        return;
    ViewWidget* view = frame->viewWidget();
    if (view)
        view->addDevice(device);
    std::vector<DeviceOverlaySpec> specs;
    if (!createOverlays(device->deviceType(), specs))
        return;
    const ViewDevicePtr shown = view ? view->getDevice() : ViewDevicePtr();
    const int hostType = shown ? shown->deviceType() : -1;
    const int type = device->deviceType();
    // A chart or 3-D scene shows the overlays only of devices that have no view of their own.
    const bool refused = (hostType == chartType && chartHostsOverlaysOf(type) && findDeviceView(device))
                         || (hostType == sceneType && !(gui::isLumoraType(type) && !findDeviceView(device)));
    if (refused) {
        discard(specs);
        return;
    }
    for (const DeviceOverlaySpec& spec : specs)
        shareOrAddOverlay(frame, spec, device);
}

void ViewController::removeDeviceOverlays(ViewFrame* frame, const ViewDevicePtr& device)
{
    if (!frame || !device)
        return;
    // Made only to learn the classes of the device's overlays.
    std::vector<DeviceOverlaySpec> specs;
    if (!createOverlays(device->deviceType(), specs))
        return;
    if (!findDeviceView(device)) {
        for (const DeviceOverlaySpec& spec : specs)
            if (ViewFrame* overlay = frame->findOverlayFrame(classOf(spec.widget)))
                dropFromOverlay(overlay->viewWidget(), device);
    }
    discard(specs);
}

void ViewController::removeDeviceFromFrame(ViewFrame* frame, const ViewDevicePtr& device)
{
    if (frame && frame->viewWidget())
        frame->viewWidget()->removeDevice(device);
}

void ViewController::showDeviceOverlaysOnHost(const ViewDevicePtr& device, const ViewDevicePtr& host, bool show)
{
    ViewFrame* frame = device ? findFrameForDevice(host) : nullptr;
    // Only a host view that draws the device shows its overlays.
    if (!frame || !frame->viewWidget()->devices().contains(device))
        return;
    std::vector<DeviceOverlaySpec> specs;
    createOverlays(device->deviceType(), specs);
    for (const DeviceOverlaySpec& spec : specs) {
        ViewFrame* existing = frame->findOverlayFrame(classOf(spec.widget));
        if (!show) {
            if (existing)
                dropFromOverlay(existing->viewWidget(), device);
            delete spec.widget;
        } else if (!existing) {
            addOverlayFrame(frame, spec, device);
        } else {
            if (existing->viewWidget()->acceptsDevice(device))
                existing->viewWidget()->addDevice(device);
            delete spec.widget;
        }
    }
}

std::vector<ViewFrame*> ViewController::resizableFrames() const
{
    std::vector<ViewFrame*> result;
    for (ViewFrame* frame : frames())
        if (!frame->isHidden() && isResizable(frame))
            result.push_back(frame);
    return result;
}

ViewWidget* ViewController::findDeviceView(const ViewDevicePtr& device) const
{
    if (!device)
        return nullptr;
    ViewWidget* remembered = nullptr;
    for (ViewFrame* frame : resizableFrames()) {
        if (frame->viewWidget() && frame->viewWidget()->getDevice() == device)
            return frame->viewWidget();
        // An imaging sonar without a view of its own is drawn by a sonar view
        // overlaid on another view; the last such overlay stands for it.
        if (gui::isLumoraType(device->deviceType())) {
            // Only an overlay that draws this sonar: another sonar's does not show it.
            if (ViewFrame* sonar = frame->findOverlayFrame("DeviceSonarWidget"))
                if (ViewWidget* view = sonar->viewWidget(); view && view->devices().contains(device))
                    remembered = view;
            continue;
        }
        if (!showsAsOverlay(device->deviceType()))
            continue;
        for (const ViewFrame::Overlay& overlay : frame->overlays()) {
            ViewWidget* view = overlay.frame->viewWidget();
            if (!view || view->getDevice() != device)
                continue;
            // Of several, the one under the pointer.
            if (view->rect().contains(view->mapFromGlobal(QCursor::pos())))
                return view;
            if (!remembered)
                remembered = view;
        }
    }
    return remembered;
}

ViewFrame* ViewController::findFrameForDevice(const ViewDevicePtr& device) const
{
    if (!device)
        return nullptr;
    const std::vector<ViewFrame*> candidates = resizableFrames();
    for (ViewFrame* frame : candidates)
        if (frame->viewWidget() && frame->viewWidget()->getDevice() == device)
            return frame;
    for (ViewFrame* frame : candidates)
        if (frame->viewWidget() && frame->viewWidget()->devices().contains(device))
            return frame;
    return nullptr;
}

} // namespace views
