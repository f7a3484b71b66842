/*
 * Ties one chart to an OpenGL view and lays other devices over it. The chart has to be added
 * first: binding it creates the measurement tool, the chart's renderers and the supplier that
 * other devices may fall back on. Each added device then brings its own renderers and perhaps a
 * scene-centre supplier, and a change of focus hands the chosen supplier to the chart renderers of
 * all devices. Removing the chart takes everything down and deletes the widget.
 */
#include "devices/chart/views/DeviceChartWidget.h"

#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "devices/chart/views/ChartRendererMakers.h"
#include "devices/chart/views/ChartMeasurementTool.h"
#include "devices/chart/views/ChartSceneCentreSupplier.h"
#include "devices/chart/views/TargetInfoPanel.h"
#include "devices/chart/views/markers/MarkerCells.h"
#include "devices/chart/views/renderers/ChartCameraMaths.h"
#include "devices/chart/views/renderers/DeviceChartCameraControl.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/model/DisplayProjection.h"

#include "application/geodesy/AngleText.h"
#include "views/StatusLineFormat.h"
#include "application/project/ProjectSettings.h"

#include "opengl/chart/ChartRendererBase.h"
#include "opengl/tools/MeasurementToolRenderer.h"

#include <boost/property_tree/ptree.hpp>

#include <QEvent>
#include <QHBoxLayout>
#include <QMetaMethod>

#include <vector>

namespace views {

DeviceChartWidget::DeviceChartWidget(QWidget* parent, opengl::RefreshTick* tick) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("DeviceChartWidget"));
    resize(469, 378);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWindowTitle(tr("Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_glWidget = new ChartGLWidget(this, tick);
    m_glWidget->setObjectName(QStringLiteral("glWidget"));
    m_glWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_glWidget);

    using opengl::GLWidget;
    connect(m_glWidget, &GLWidget::cursorCoordinateChanged, this, &DeviceChartWidget::onCursorCoordinateChanged);
    connect(m_glWidget, &GLWidget::toolCoordinateChanged, this, &DeviceChartWidget::onToolCoordinateChanged);
    connect(m_glWidget, &GLWidget::toolCoordinateDragged, this, &DeviceChartWidget::onToolCoordinateDragged);
    connect(m_glWidget, &GLWidget::viewAreaChanged, this, &DeviceChartWidget::onViewAreaChanged);
    m_glWidget->setFarPlane(kFarPlane);
    // The filter lets this widget see the enter, leave and press events that go to its OpenGL
    // child.
    m_glWidget->installEventFilter(this);
    connectToGrid();
    connectToApplication();
}

DeviceChartWidget::~DeviceChartWidget() = default;

void DeviceChartWidget::connectToGrid()
{
    // The grid announces every frame's context menu; the view adds its
    // entries when the menu was asked for over its OpenGL view.
    for (QObject* p = parent(); p; p = p->parent()) {
        if (auto* grid = qobject_cast<ViewController*>(p)) {
            // The old connection is dropped first, or a widget moved between grids, or within one,
            // would answer a menu request twice.
            disconnect(m_menuConnection);
            m_menuConnection =
                connect(grid, &ViewController::contextMenuLaunch, this, &DeviceChartWidget::onContextMenuRequested);
            return;
        }
    }
}

void DeviceChartWidget::changeEvent(QEvent* event)
{
    // A new parent can mean a new grid, so the menu connection is made again.
    if (event->type() == QEvent::ParentChange) {
        connectToGrid();
        takeUpListedDevices();
    }
    ViewWidget::changeEvent(event);
}

bool DeviceChartWidget::acceptsDevice(const ViewDevicePtr& device)
{
    if (!device)
        return false;
    // A view takes a single chart: a second one is refused while the first is bound.
    if (device->deviceType() == gui::TypeChart)
        return !m_chart && std::dynamic_pointer_cast<gui::DeviceChart>(device);
    // A device already listed is refused, so its renderers are not created twice.
    return gui::canShowOnChart(device->deviceType()) && !m_devices.contains(device);
}

bool DeviceChartWidget::hostsOverlaysOf(const ViewDevicePtr& device) const
{
    if (!device || !gui::isLumoraGroupType(device->deviceType()))
        return false;
    // The device list makes every listed head of a group's member type one of
    // the group's heads: a head of that type on the chart is one of them.
    for (const ViewDevicePtr& listed : devices()) {
        int groupType = 0;
        if (listed && listed != device && gui::lumoraGroupTypeOf(listed->deviceType(), groupType) &&
            groupType == device->deviceType())
            return true;
    }
    return false;
}

ViewDevicePtr DeviceChartWidget::getDevice() const { return m_chart; }

// A device that is refused, has no model or arrives before the chart is dropped without notice and
// is not listed.
void DeviceChartWidget::addDevice(const ViewDevicePtr& device)
{
    if (!acceptsDevice(device))
        return;
    if (auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(device)) {
        bindChart(chart);
    } else {
        const gui::DeviceBasePtr model = gui::modelOf(device);
        // The renderers of other devices draw for the bound chart.
        if (!model || !m_chart)
            return;
        // Supplier and focus are settled before the renderers are made: focusDevice reaches only
        // renderers already recorded, while the new ones below take m_currentSupplier as it then
        // stands.
        addSceneCentreSupplier(model);
        // The chart may have named this device as its focus before it was added here;
        // onSetDeviceTarget ignores a device it cannot find, so the focus is caught up now.
        if (m_chart->isFocus(model->typeId(), static_cast<int>(model->getDeviceID())))
            focusDevice(model);
        // The entry is created even if no renderer follows. removeDeviceRenderers returns early
        // for a device without one and would then leave it on the chart.
        std::vector<QPointer<opengl::GLRendererBase>>& recorded = m_deviceRenderers[model];
        for (opengl::GLRendererBase* renderer : makeChartDeviceRenderers(model)) {
            if (!renderer)
                continue;
            // Only renderers derived from ChartRendererBase take a chart, a view and a centre
            // source; others are just added to the OpenGL view.
            if (auto* onChart = qobject_cast<opengl::ChartRendererBase*>(renderer)) {
                onChart->setChartDisplay(m_chart);
                onChart->setView(m_glWidget);
                onChart->setSceneCentreSource(m_currentSupplier);
            }
            followMosaicing(renderer);
            m_glWidget->addRenderer(renderer);
            recorded.push_back(renderer);
        }
        m_chart->addDeviceToChart(model);
    }
    m_devices.append(device);
}

void DeviceChartWidget::followMosaicing(QObject* renderer)
{
    // A sonar image renderer keeps its mosaic by the chart's switch, from now on.
    const QMetaObject* meta = renderer->metaObject();
    // The slot is found by its signature at run time, so a renderer takes part by declaring it and
    // needs no common base class. A renderer without the slot gives -1 and is left alone.
    const int slot = meta->indexOfSlot("onSetLumoraMosaicingOn(bool)");
    if (slot < 0)
        return;
    const QMetaMethod signal = QMetaMethod::fromSignal(&gui::DeviceChart::setLumoraMosaicingOn);
    connect(m_chart.get(), signal, renderer, meta->method(slot));
    // The signal reports only later changes, so the present setting is passed once by a direct
    // call.
    meta->method(slot).invoke(renderer, Qt::DirectConnection, Q_ARG(bool, m_chart->settings.mosaicing));
}

void DeviceChartWidget::bindChart(const std::shared_ptr<gui::DeviceChart>& chart)
{
    m_chart = chart;
    auto* tool = new ChartMeasurementTool(this);
    m_glWidget->getMeasurementToolRenderer()->setTool(tool);
    connect(chart.get(), &gui::DeviceChart::setDisplayProjection, tool, &ChartMeasurementTool::onSetDisplayProjection);
    if (app::ProjectSettings* project = chartProject())
        connect(&project->coordinates, &app::CoordSettings::ellipsoidChanged, tool,
                &ChartMeasurementTool::onEllipsoidChanged);
    // The chart's own supplier is current from the start and is stored under the chart, where
    // addSceneCentreSupplier fetches it as the fallback for other devices.
    m_currentSupplier = std::make_shared<ChartSceneCentreSupplier>(chart);
    m_suppliers[chart] = m_currentSupplier;
    // A target id of -1 is taken as no focus chosen yet, and the chart then becomes its own focus.
    // A focus that was already set is kept and takes effect when that device is added.
    if (chart->settings.targetId == -1)
        chart->setFocus(gui::TypeChart, static_cast<int>(chart->getDeviceID()));

    std::vector<QPointer<opengl::GLRendererBase>>& recorded = m_deviceRenderers[chart];
    for (ChartRendererKind kind : kChartRendererKinds) {
        opengl::ChartRendererBase* renderer = makeChartRenderer(kind, *chart);
        // A kind without a maker is skipped, so the view also works with only some of the
        // renderers registered.
        if (!renderer)
            continue;
        renderer->setChartDisplay(chart);
        renderer->setView(m_glWidget);
        renderer->setSceneCentreSource(m_currentSupplier);
        // The camera control is remembered because the scene centre, the zoom text and the saved
        // camera settings come from it.
        if (kind == ChartRendererKind::CameraControl)
            m_cameraControl = renderer;
        m_glWidget->addRenderer(renderer);
        recorded.push_back(renderer);
    }

    gui::DeviceChart* c = chart.get();
    // The on/off signals only ask for a redraw; the slot ignores the flag they carry.
    connect(c, &gui::DeviceChart::setChartRasterOn, this, &DeviceChartWidget::onGenericUpdate);
    connect(c, &gui::DeviceChart::setChartMarkersOn, this, &DeviceChartWidget::onGenericUpdate);
    connect(c, &gui::DeviceChart::setLanesUpdated, this, &DeviceChartWidget::onGenericUpdate);
    connect(c, &gui::DeviceChart::setShowMarkersTable, this, &DeviceChartWidget::onShowMarkersTable);
    connect(c, &gui::DeviceChart::updateChartSettings, this, &DeviceChartWidget::onUpdateChartSettings);
    connect(c, &gui::DeviceChart::setDeviceTarget, this, &DeviceChartWidget::onSetDeviceTarget);
}

void DeviceChartWidget::addSceneCentreSupplier(const gui::DeviceBasePtr& device)
{
    // A stored supplier is never replaced, which lets focusDevice tell a change by comparing
    // pointers. A null result is stored as well, so a type without a supplier is looked up once
    // per device.
    if (m_suppliers.count(device))
        return;
    m_suppliers[device] = makeSceneCentreSupplier(device, m_suppliers[m_chart]);
}

// Callers make sure a chart is bound, since the fallback supplier and the signal both need it.
void DeviceChartWidget::focusDevice(const gui::DeviceBasePtr& device)
{
    addSceneCentreSupplier(device);
    const opengl::SceneCentreSourcePtr supplier = m_suppliers[device];
    // A device without a supplier leaves the current centre source in place. Choosing the source
    // already in use sends no signal, only the redraw request.
    if (supplier && supplier != m_currentSupplier) {
        m_currentSupplier = supplier;
        // Renderers of all devices change over, not just those of the focused one, so that they
        // share one scene centre.
        for (const auto& [owner, renderers] : m_deviceRenderers)
            for (const QPointer<opengl::GLRendererBase>& renderer : renderers)
                if (auto* onChart = qobject_cast<opengl::ChartRendererBase*>(renderer.data()))
                    onChart->setSceneCentreSource(supplier);
        emit m_chart->focusedDeviceUpdated();
    }
    m_glWidget->requestUpdate();
}

void DeviceChartWidget::removeDevice(const ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    if (!model)
        return;
    if (m_chart && model == m_chart) {
        // Copied: removing renderers erases from the map.
        std::vector<gui::DeviceBasePtr> owners;
        for (const auto& entry : m_deviceRenderers)
            owners.push_back(entry.first);
        // This runs while m_chart is still set, because removeDeviceRenderers also takes each
        // device off the chart.
        for (const gui::DeviceBasePtr& owner : owners)
            removeDeviceRenderers(owner);
        m_devices.clear();
        // The chart may outlive this widget, so its signals are cut off before the pointer is
        // released.
        disconnect(m_chart.get(), nullptr, this, nullptr);
        m_chart.reset();
        // Deletion waits for the event loop, so the code that called this returns to an object
        // that still exists.
        deleteLater();
        return;
    }
    m_devices.removeAll(device);
    removeDeviceRenderers(model);
    removeOverlaysHere(model);
}

void DeviceChartWidget::removeDeviceRenderers(const gui::DeviceBasePtr& device)
{
    const auto found = m_deviceRenderers.find(device);
    if (found == m_deviceRenderers.end())
        return;
    for (const QPointer<opengl::GLRendererBase>& renderer : found->second)
        if (renderer)
            m_glWidget->removeRenderer(renderer);
    m_deviceRenderers.erase(found);
    if (m_chart)
        m_chart->removeDeviceFromChart(device);
}

std::vector<opengl::GLRendererBase*> DeviceChartWidget::renderersOf(const gui::DeviceBasePtr& device) const
{
    std::vector<opengl::GLRendererBase*> result;
    const auto found = m_deviceRenderers.find(device);
    if (found != m_deviceRenderers.end())
        for (const QPointer<opengl::GLRendererBase>& renderer : found->second)
            if (renderer)
                result.push_back(renderer);
    return result;
}

app::CLatLong DeviceChartWidget::getSceneCentre() const
{
    app::CLatLong centre;
    // The camera control has the last word once it exists, as its centre can differ from the
    // focused device's.
    if (m_cameraControl) {
        m_cameraControl->getSceneCentre(centre);
        return centre;
    }
    // Until a camera control is built the focused device's supplier gives
    // the centre, with the chart's origin where it has none.
    if (!m_chart)
        return centre;
    // A supplier may leave the centre untouched; the validity check that follows then puts the
    // chart's display origin in its place.
    if (m_currentSupplier)
        m_currentSupplier->getSceneCentre(centre);
    if (!opengl::ChartRendererBase::isValidPosition(centre))
        centre = m_chart->displayOrigin();
    return centre;
}

gui::DeviceBasePtr DeviceChartWidget::deviceOnChart(int type, int id) const
{
    if (!m_chart)
        return {};
    // Type and id must both match, as an id alone may be shared by devices of different types.
    for (const gui::DeviceBasePtr& device : m_chart->chartDevices())
        if (device->typeId() == type && static_cast<int>(device->getDeviceID()) == id)
            return device;
    return {};
}

void DeviceChartWidget::onSetDeviceTarget(gui::EDeviceTypeID deviceType, int deviceTargetID)
{
    if (!m_chart)
        return;
    // The chart is compared by itself, ahead of the search through the devices placed on it.
    if (deviceType == m_chart->typeId() && deviceTargetID == static_cast<int>(m_chart->getDeviceID())) {
        focusDevice(m_chart);
        return;
    }
    if (const gui::DeviceBasePtr device = deviceOnChart(deviceType, deviceTargetID))
        focusDevice(device);
}

void DeviceChartWidget::onPropertyChanged(int key, QVariant value)
{
    if (key != kIgnoredKey)
        m_glWidget->onPropertyChanged(key, value);
    // The zoom text is refreshed after the key has been passed on, so that it reads the camera
    // after the OpenGL widget's handling.
    if (key == opengl::ePropertyZoomIn || key == opengl::ePropertyZoomOut || key == opengl::ePropertyZoomReset)
        refreshZoomText();
}

void DeviceChartWidget::refreshZoomText()
{
    const auto* camera = qobject_cast<const DeviceChartCameraControl*>(m_cameraControl.data());
    // Any other kind of camera control has no reset position to compare with, so no zoom text is
    // sent.
    if (!camera)
        return;
    const int percent =
        chartZoomPercent(camera->getZoomResetPosition().z(), m_glWidget->getCamera().translation().z());
    // A result of zero or less is not shown, and the previous text stays.
    if (percent > 0)
        emit propertyChanged(kZoomText, tr("Zoom: %1%").arg(percent));
}

void DeviceChartWidget::onGenericUpdate(bool) { m_glWidget->requestUpdate(); }

void DeviceChartWidget::onUpdateChartSettings() { m_glWidget->requestUpdate(); }

void DeviceChartWidget::onCursorCoordinateChanged(QVector3D coord)
{
    // A vector of exactly (0, 0, 0) is treated as no coordinate.
    if (coord.isNull() || !m_chart)
        return;
    // The cursor arrives as an offset from the scene centre, as the measurement tool's points do:
    // projected centre plus offset gives the display position.
    QPointF display = m_chart->latLongToDisplay(getSceneCentre());
    display += QPointF(coord.x(), coord.y());
    const app::CLatLong p = m_chart->displayToLatLong(display);
    // Two texts are sent in every case; they stay empty when the position is unset or off the
    // grid, which clears the old reading.
    std::vector<QString> texts(2);
    const app::ProjectSettings* project = chartProject();
    if (project && project->coordinates.coordType == app::coordUtm) {
        // The readout uses the zone the cursor itself lies in, unlike the measurement tool, which
        // keeps to the scene centre's zone. An easting of 512345.678 reads "512345.68E".
        const QPointF grid = gui::DisplayProjection::utmInOwnZone(p, m_chart->ellipsoid());
        if (!gui::DisplayProjection::isUnsetDisplay(grid)) {
            texts[0] = QString::number(grid.x(), 'f', 2) + QStringLiteral("E");
            texts[1] = QString::number(grid.y(), 'f', 2) + QStringLiteral("N");
        }
    } else if (p.isSet()) {
        app::formatLatLong(texts[0], texts[1], p, project ? project->coordinates.latLongDisplay : 0);
    }
    emit propertyChanged(kCursorText, QVariant::fromValue(texts));
    refreshZoomText();
}

bool DeviceChartWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_glWidget) {
        if (event->type() == QEvent::Enter) {
            // Old texts are blanked on entry; the next cursor coordinate fills them again.
            emit propertyChanged(kCursorText, QVariant::fromValue(std::vector<QString>(2)));
            emit propertyChanged(kZoomText, QString());
        } else if (event->type() == QEvent::Leave) {
            emit propertyChanged(kCursorWorld, QVector3D(0, 0, 0));
            emit propertyChanged(kZoomText, QString());
        } else if (event->type() == QEvent::MouseButtonPress) {
            // The press is also run through this widget's own event handling. The filter does not
            // consume it here: the base filter's result decides whether the OpenGL view still
            // receives it.
            QWidget::event(event);
        }
    }
    return ViewWidget::eventFilter(watched, event);
}

void DeviceChartWidget::saveSettings(boost::property_tree::ptree& node)
{
    // The same type name is registered below, which is how a saved layout entry leads back to this
    // widget.
    node.put("type", kLayoutType);
    saveDevices(node);
    if (m_cameraControl)
        m_cameraControl->saveSettings(node);
}

void DeviceChartWidget::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    m_devices.clear();
    loadDevices(node, devices);
    // The camera control is looked up only after the devices are loaded, because binding a chart
    // is what sets it.
    if (m_cameraControl)
        m_cameraControl->loadSettings(node);
}

// Must run before a layout naming this type is restored; the widget it creates gets the default
// refresh tick.
void registerDeviceChartWidget()
{
    gui::registerViewWidget(QString::fromLatin1(DeviceChartWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new DeviceChartWidget(parent); });
}

} // namespace views
