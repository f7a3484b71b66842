// The view controller's reactions to the program's device list: a listed
// device opens its view or an overlay, a disabled one loses the frames that
// show only it, a removed view lets a chart or 3-D scene show the device's
// overlays again, and clearing the list clears the grid.
#include "views/ViewController.h"

#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"

#include <QPointer>

namespace views {

namespace {

constexpr int chartType = 48;
constexpr int sceneType = 57;
constexpr int groupType = 47;
// Order matters when a view is removed: chart 1 is looked up before chart 2, and the search ends
// at the first one that is listed.
constexpr unsigned chartIds[] = {1, 2};

// Grid frames first, then overlays, in the order Qt keeps its children.
std::vector<ViewFrame*> gridFramesBelow(const QWidget* root)
{
    std::vector<ViewFrame*> result;
    // findChildren() searches recursively, so a frame nested at any depth counts as long as it
    // isn't flagged as an overlay. The result is a separate list, which lets callers remove frames
    // while looping over it.
    for (ViewFrame* frame : root->findChildren<ViewFrame*>())
        if (!frame->isOverlay())
            result.push_back(frame);
    return result;
}

} // namespace

// This test is wider than the one for 3-D scenes, which take isLumoraType() devices alone; types
// 24 and 7 can therefore have overlays on a chart but not on a scene.
bool ViewController::chartHostsOverlaysOf(int type)
{
    return gui::isLumoraType(type) || type == 24 || type == 7;
}

void ViewController::connectDeviceController(std::shared_ptr<ViewDeviceSource> source)
{
    if (source == m_source)
        return;
    // The old source may be shared with other owners and outlive the assignment below, so its
    // signals are cut explicitly; otherwise they would still reach this controller.
    for (const QMetaObject::Connection& c : m_sourceConnections)
        disconnect(c);
    m_sourceConnections.clear();
    m_source = std::move(source);
    // Runs before the null check so that a null source also replaces the previous device list.
    setDeviceList(m_source.get());
    if (!m_source)
        return;
    ViewDeviceSource* s = m_source.get();
    m_sourceConnections = {
        connect(s, &ViewDeviceSource::deviceAdded, this, &ViewController::onDeviceListChanged),
        connect(s, &ViewDeviceSource::deviceDisabled, this, &ViewController::onDisableDevice),
        connect(s, &ViewDeviceSource::deviceRestored, this, &ViewController::onDeviceListChanged),
        connect(s, &ViewDeviceSource::removingAllDevices, this, &ViewController::onRemovingAllDevices),
    };
}

// The grid is cleared while m_source is still set, and only then is the source dropped. Without a
// source this does nothing, so a second call is harmless to the grid.
void ViewController::disconnectDeviceController()
{
    if (!m_source)
        return;
    onRemovingAllDevices();
    connectDeviceController(nullptr);
}

void ViewController::followDeviceRemoval(ViewWidget* view)
{
    // shareOrAddOverlay() calls this again for each device that joins a shared overlay. The unique
    // connection keeps onDeviceRemoved() from running several times for one removal.
    if (view && m_source)
        connect(m_source.get(), &ViewDeviceSource::deviceRemoved, view, &ViewWidget::onDeviceRemoved,
                Qt::UniqueConnection);
}

ViewDevicePtr ViewController::listedChart(unsigned id) const
{
    return m_source ? m_source->findDevice(chartType, id) : ViewDevicePtr();
}

std::vector<ViewDevicePtr> ViewController::listedOfType(int type) const
{
    std::vector<ViewDevicePtr> result;
    if (!m_source)
        return result;
    for (const ViewDevicePtr& device : m_source->listedDevices())
        if (device && device->deviceType() == type)
            result.push_back(device);
    return result;
}

void ViewController::onAddDevicePtrView(ViewDevicePtr device)
{
    // The new view selects itself; one that ends up an overlay gives the
    // selection back.
    const QPointer<ViewWidget> selectedBefore = selectedView();
    ViewFrame* frame = createDeviceFrame(device);
    // createDeviceFrame() also returns null for a null device, so device can be dereferenced from
    // here on.
    if (!frame)
        return;
    addOverlaysToFrame(frame, device);

    int horizontal = SideRight, vertical = SideBottom, edge = SideTop;
    if (m_source && m_source->defaultOverlayPlacement(device->deviceType(), horizontal, vertical, edge)) {
        ViewFrame* host = nullptr;
        if (const ViewDevicePtr parent = m_source->findParentDevice(device))
            host = findFrameForDevice(parent);
        // The parent's frame is preferred, then the first visible resizable frame. If neither
        // gives a host with a view, the new frame falls through to the grid like any other.
        if (!host) {
            const std::vector<ViewFrame*> candidates = resizableFrames();
            host = candidates.empty() ? nullptr : candidates.front();
        }
        if (host && host->viewWidget()) {
            frame->setOverlay(true);
            frame->onFrameEnabled(true);
            host->onAddOverlay(frame, horizontal, vertical, edge);
            if (selectedBefore)
                selectView(selectedBefore);
            refreshFrames();
            return;
        }
    }

    adopt(frame);
    // The frame opens in a new column after the existing ones: with 2 columns it is inserted at 0,
    // 2, and in an empty grid at 0, 0. adopt() comes first because the grid refers to frames by
    // idOf().
    m_grid.insertAt(idOf(frame), 0, m_grid.itemCount() > 0 ? m_grid.columnCount() : 0, Shift::Columns);
    frame->show();
    applyGrid();
    settle();
    // Reached only when the device got its own place in the grid; charts and scenes then stop
    // showing its overlays.
    withdrawOverlaysFromHosts(device);
}

void ViewController::withdrawOverlaysFromHosts(const ViewDevicePtr& device)
{
    if (!device || !m_source)
        return;
    const int type = device->deviceType();
    // Both charts are handled here, unlike on removal, since either may still carry the device's
    // overlays.
    if (chartHostsOverlaysOf(type))
        for (unsigned id : chartIds)
            if (const ViewDevicePtr chart = listedChart(id))
                showDeviceOverlaysOnHost(device, chart, false);
    if (gui::isLumoraType(type))
        for (const ViewDevicePtr& scene : listedOfType(sceneType))
            showDeviceOverlaysOnHost(device, scene, false);
}

void ViewController::onDeviceListChanged(ViewDevicePtr device)
{
    if (!device)
        return;
    // The first grid frame whose view both accepts and adopts the device takes it, and no new
    // frame is opened. If none does, the device gets a view of its own below.
    if (gui::isSonarViewType(device->deviceType())) {
        for (ViewFrame* frame : gridFramesBelow(this)) {
            ViewWidget* view = frame->viewWidget();
            if (view && view->acceptsDevice(device) && view->adoptsDevice(device)) {
                view->addDevice(device);
                addOverlaysToFrame(frame, device);
                return;
            }
        }
    }
    if (device->deviceType() == groupType)
        for (ViewFrame* frame : gridFramesBelow(this))
            if (frame->viewWidget() && frame->viewWidget()->hostsOverlaysOf(device))
                addOverlaysToFrame(frame, device);
    onAddDevicePtrView(device);
}

void ViewController::onDisableDevice(ViewDevicePtr device)
{
    if (!device)
        return;
    for (ViewFrame* frame : gridFramesBelow(this)) {
        const ViewWidget* view = frame->viewWidget();
        // A view showing devices A and B stays when A is disabled; one showing A alone goes.
        if (!view || view->devices().size() != 1 || view->devices().front() != device)
            continue;
        if (idOf(frame) != noFrame)
            removeFrame(frame);
        else
            frame->deleteLater();
    }
}

void ViewController::onRemoveDevicePtrView(ViewDevicePtr device)
{
    if (!device)
        return;
    // findDeviceView() can return the view of an overlay. Its frame has no grid id, so it is
    // deleted directly instead of through removeFrame().
    if (ViewWidget* view = findDeviceView(device)) {
        if (ViewFrame* frame = ViewWidget::getViewFrame(view)) {
            if (idOf(frame) != noFrame)
                removeFrame(frame);
            else
                frame->deleteLater();
        }
        if (view == selectedView()) {
            ViewWidget* next = nullptr;
            // The removed view is skipped explicitly because deleteLater() leaves it alive for
            // now. isVisibleTo() ignores whether the controller itself is hidden, and next stays
            // null when no view qualifies.
            for (ViewFrame* frame : frames())
                if (frame->isVisibleTo(this) && frame->viewWidget() != view
                    && isSelectableView(frame->viewWidget())) {
                    next = frame->viewWidget();
                    break;
                }
            applySelection(next);
        }
    }
    if (!m_source)
        return;
    const int type = device->deviceType();
    // A chart takes precedence over a scene. If charts 1 and 2 are listed but chart 1 has no view,
    // chart 2 is not tried and the scenes below get their turn.
    if (chartHostsOverlaysOf(type)) {
        for (unsigned id : chartIds) {
            const ViewDevicePtr chart = listedChart(id);
            if (!chart)
                continue;
            // Of charts 1 and 2 only the first listed is asked, view or not.
            if (findDeviceView(chart)) {
                showDeviceOverlaysOnHost(device, chart, true);
                return;
            }
            break;
        }
    }
    if (gui::isLumoraType(type))
        for (const ViewDevicePtr& scene : listedOfType(sceneType))
            if (findDeviceView(scene)) {
                showDeviceOverlaysOnHost(device, scene, true);
                break;
            }
}

void ViewController::onRemovingAllDevices()
{
    clearGrid();
    refreshFrames();
}

void ViewController::onAddDevicePtrToView(ViewDevicePtr device, ViewFrame* frame)
{
    if (frame && frame->viewWidget())
        frame->viewWidget()->addDevice(device);
}

void ViewController::hostOverlaysOnPassiveViews()
{
    // Passive charts and passive scenes each, whether or not the other is listed.
    if (!m_source)
        return;
    const std::vector<ViewDevicePtr> scenes = listedOfType(sceneType);
    for (const ViewDevicePtr& device : m_source->listedDevices()) {
        if (!device || !chartHostsOverlaysOf(device->deviceType()))
            continue;
        // A device with its own view has its overlays taken off the passive hosts; one without
        // gets them shown there.
        const bool show = findDeviceView(device) == nullptr;
        for (unsigned id : chartIds)
            if (const ViewDevicePtr chart = listedChart(id); chart && !chart->canControl())
                showDeviceOverlaysOnHost(device, chart, show);
        if (gui::isLumoraType(device->deviceType()))
            for (const ViewDevicePtr& scene : scenes)
                if (!scene->canControl())
                    showDeviceOverlaysOnHost(device, scene, show);
    }
}

int ViewController::buildDefaultLayout()
{
    if (!m_source)
        return 0;
    const std::vector<ViewDevicePtr> devices = m_source->listedDevices();
    if (devices.empty())
        return 0;
    emit notification(0, QStringLiteral("Loading project..."), 0);
    const int n = static_cast<int>(devices.size());
    int k = 0;
    // Every device shown in sonar views shares one frame; the rest open as
    // they would when listed.
    ViewFrame* shared = nullptr;
    // The shared frame's first device is added by createDeviceFrame(), later ones by addDevice().
    // If creation fails, shared stays null and the next sonar device tries again.
    for (const ViewDevicePtr& device : devices) {
        if (!device || !gui::isSonarViewType(device->deviceType()))
            continue;
        if (!shared) {
            shared = createDeviceFrame(device);
            if (shared) {
                adopt(shared);
                m_grid.insertAt(idOf(shared), 0, m_grid.itemCount() > 0 ? m_grid.columnCount() : 0,
                                Shift::Columns);
                shared->show();
                applyGrid();
                settle();
            }
        } else if (ViewWidget* view = shared->viewWidget()) {
            view->addDevice(device);
        }
        if (shared)
            addOverlaysToFrame(shared, device);
        reportLoadProgress(loadProgressPercent(++k, n));
    }
    // With 5 devices, 2 of them sonar types, k reaches 2 above and runs from 3 to 5 here. List
    // order matters: a device placed as an overlay finds its parent's frame only if that is
    // already open.
    for (const ViewDevicePtr& device : m_source->listedDevices()) {
        if (!device || gui::isSonarViewType(device->deviceType()))
            continue;
        onAddDevicePtrView(device);
        reportLoadProgress(loadProgressPercent(++k, n));
    }
    emit notification(0, QString(), -1);
    return n;
}

} // namespace views
