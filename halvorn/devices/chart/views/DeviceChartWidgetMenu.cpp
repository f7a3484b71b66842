// The chart view's context-menu entries and the focus and camera operations
// they lead to.
#include "devices/chart/views/DeviceChartWidget.h"

#include "devices/chart/views/renderers/ChartMarkersRenderer.h"

#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <cmath>

namespace views {

namespace {

// An origin offset smaller than this on both axes counts as none: 0.0000005 is ignored, 0.002 is
// an offset.
constexpr double kOffsetTolerance = 0.000001;

QString menuText(const char* text) { return QCoreApplication::translate("DeviceChartWidget", text); }

// Looks only at the menu's own actions, not at nested menus. A plain entry with the same text is
// passed over because it has no submenu; null means the caller has to create one.
QMenu* topLevelSubmenu(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == text)
            return action->menu();
    return nullptr;
}

} // namespace

// Needs a bound chart, which fillContextMenu checks before calling. A focused chart with an origin
// offset gives "Chart, Custom Focus", so the menu entry reads "Reset Zoom (Chart, Custom Focus)".
QString DeviceChartWidget::focusLabel() const
{
    const gui::DeviceChart& chart = *m_chart;
    if (chart.isFocus(chart.typeId(), static_cast<int>(chart.getDeviceID()))) {
        QString label = QStringLiteral("Chart");
        if (chart.hasOriginOffset())
            label += QStringLiteral(", Custom Focus");
        return label;
    }
    return gui::deviceDisplayName(deviceOnChart(chart.settings.targetType, chart.settings.targetId));
}

void DeviceChartWidget::fillContextMenu(QMenu* menu, const QPoint& globalPos)
{
    if (!menu || !m_chart)
        return;
    // Local to the OpenGL view from here on: the hit test, the world lookup and the fixed-position
    // entries use it, while the markers renderer is given the global point.
    const QPoint pos = m_glWidget->mapFromGlobal(globalPos);
    if (!m_glWidget->rect().contains(pos))
        return;
    gui::DeviceChart& chart = *m_chart;

    menu->addSeparator();
    connect(menu->addAction(menuText("Manage Raster Charts")), &QAction::triggered, this,
            &DeviceChartWidget::onManageChartData);
    menu->addSeparator();
    connect(menu->addAction(menuText("Refresh Map")), &QAction::triggered, this, &DeviceChartWidget::onRefreshMapView);
    connect(menu->addAction(menuText("Reset Zoom") + QStringLiteral(" (") + focusLabel() + QStringLiteral(")")),
            &QAction::triggered, this, &DeviceChartWidget::onResetFocusedCamera);

    QMenu* focused = menu->addMenu(QStringLiteral("Focused Device"));
    QAction* chartEntry = focused->addAction(QStringLiteral("Chart"));
    chartEntry->setCheckable(true);
    // The point is only a carrier for two numbers, type id in x and device id in y;
    // onSelectFocusedDevice unpacks them in that order.
    chartEntry->setData(QPoint(chart.typeId(), static_cast<int>(chart.getDeviceID())));
    connect(chartEntry, &QAction::triggered, this, &DeviceChartWidget::onSelectFocusedDevice);
    bool deviceChecked = false;
    for (const gui::DeviceBasePtr& device : chart.chartDevices()) {
        QAction* entry = focused->addAction(gui::deviceDisplayName(device));
        entry->setCheckable(true);
        const int id = static_cast<int>(device->getDeviceID());
        entry->setData(QPoint(device->typeId(), id));
        const bool isFocus = chart.isFocus(device->typeId(), id);
        entry->setChecked(isFocus);
        deviceChecked = deviceChecked || isFocus;
        connect(entry, &QAction::triggered, this, &DeviceChartWidget::onSelectFocusedDevice);
    }
    // The chart is the fallback: it is ticked whenever no listed device has the focus.
    chartEntry->setChecked(!deviceChecked);

    QVector3D world;
    const bool onPlane = m_glWidget->getWorldCoordinate(pos.x(), pos.y(), world);
    const CLatLong& offset = chart.settings.originOffset;
    const bool offsetSet =
        std::fabs(offset.latitude) >= kOffsetTolerance || std::fabs(offset.longitude) >= kOffsetTolerance;
    // Both entries act on the chart's own origin offset and end by focusing the chart, so they are
    // left out while a device has the focus. A click off the plane still offers the reset if an
    // offset is set.
    if ((onPlane || offsetSet) && !deviceChecked) {
        QMenu* view = menu->addMenu(menuText("View"));
        if (onPlane) {
            QAction* here = view->addAction(menuText("Focus Here..."));
            // QPoint holds integers, so the position is cut toward zero: (12.8, -3.6) travels as
            // (12, -3).
            here->setData(QPoint(static_cast<int>(world.x()), static_cast<int>(world.y())));
            connect(here, &QAction::triggered, this, &DeviceChartWidget::onPlaceCamera);
        }
        if (offsetSet)
            connect(view->addAction(menuText("Reset to map origin")), &QAction::triggered, this,
                    &DeviceChartWidget::onResetChartCamera);
    }

    fillOverlayMenu(menu);

    // The markers renderer's entries come first in the "Markers" submenu.
    for (opengl::GLRendererBase* renderer : renderersOf(m_chart))
        if (auto* markerRenderer = qobject_cast<ChartMarkersRenderer*>(renderer))
            markerRenderer->addMenuEntries(menu, globalPos);

    // Reusing a submenu the renderer has made keeps the table entry below its entries.
    QMenu* markers = topLevelSubmenu(menu, QStringLiteral("Markers"));
    if (markers)
        markers->addSeparator();
    else
        markers = menu->addMenu(menuText("Markers"));
    QAction* table = markers->addAction(menuText("Show Markers Table"));
    table->setCheckable(true);
    // The setting alone is not enough for a tick; the frame must also have a table.
    table->setChecked(chart.settings.markersTableShow && markersTable());
    connect(table, &QAction::triggered, this, &DeviceChartWidget::onSelectShowMarkersTable);

    fillFixedPositionMenu(menu, pos);
}

void DeviceChartWidget::onSelectFocusedDevice()
{
    // The slot works only when an action's signal calls it; a direct call has no sender and does
    // nothing.
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action || !m_chart)
        return;
    const QPoint target = action->data().toPoint();
    m_chart->setFocus(target.x(), target.y());
}

void DeviceChartWidget::onPlaceCamera()
{
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action || !m_chart)
        return;
    const QPoint q = action->data().toPoint();
    // Through the display coordinates, as the cursor read-out does, so the
    // clicked point is found in either projection.
    QPointF display = m_chart->latLongToDisplay(getSceneCentre());
    // The stored point is relative to the scene centre: with the centre at (1000, 2000), (12, -3)
    // becomes (1012, 1997).
    display += QPointF(q.x(), q.y());
    const app::CLatLong p = m_chart->displayToLatLong(display);
    // Leaving here, before the first write, keeps the old offset and camera when the point has no
    // position.
    if (!p.isSet())
        return;
    const CLatLong& origin = m_chart->settings.displayOrigin;
    // Kept as a difference from the display origin: a click at latitude 50.25 with the origin at
    // 50.0 stores 0.25.
    m_chart->settings.originOffset = CLatLong(p.latitude() - origin.latitude, p.longitude() - origin.longitude, 0.0);
    opengl::Camera3D& camera = m_glWidget->getCamera();
    // The centre itself moves to the clicked point, so a remaining x or y pan would push that
    // point aside. Keeping z preserves the viewing height.
    camera.setTranslation(QVector3D(0.0f, 0.0f, camera.translation().z()));
    m_glWidget->requestUpdate();
    // Comes after the offset is stored, so whatever runs on the focus change finds the new value.
    m_chart->setFocus(m_chart->typeId(), static_cast<int>(m_chart->getDeviceID()));
}

void DeviceChartWidget::onResetChartCamera()
{
    if (!m_chart)
        return;
    // With both axes at zero, fillContextMenu no longer offers the reset entry.
    m_chart->settings.originOffset = CLatLong(0.0, 0.0, 0.0);
    m_chart->emitResetCameraZoom();
    m_chart->setFocus(m_chart->typeId(), static_cast<int>(m_chart->getDeviceID()));
    m_glWidget->requestUpdate();
}

// Takes the property path, so the menu entry and a kCameraResetKey change get the same handling.
void DeviceChartWidget::onResetFocusedCamera() { onPropertyChanged(kCameraResetKey, true); }

void DeviceChartWidget::onRefreshMapView()
{
    if (m_chart)
        emit m_chart->refreshMapView();
}

void DeviceChartWidget::onSelectShowMarkersTable()
{
    const auto* action = qobject_cast<QAction*>(sender());
    // Qt toggles a checkable action before it emits triggered, so isChecked() is already the state
    // the user wants.
    if (action && m_chart)
        m_chart->onSetShowMarkersTable(action->isChecked());
}

} // namespace views
