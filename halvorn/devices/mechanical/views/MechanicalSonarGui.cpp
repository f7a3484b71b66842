/*
 * Registers the makers and callbacks through which the program obtains the sonar's renderer,
 * panel, overlays and chart parts. Registering builds none of these: the functions run later, on
 * request, and those handed a generic device first cast it to the mechanical sonar, giving null or
 * an empty list when it is something else. Further setters give the sonar model, its renderer, the
 * tool bar and the snapshot dialog functions that reach the view grid, the device list and the
 * marker drawing.
 */
#include "devices/mechanical/views/MechanicalSonarGui.h"

#include "devices/mechanical/views/FocusedView.h"
#include "devices/mechanical/views/GeoRefMarkersOverlay.h"
#include "devices/mechanical/views/MechanicalSonarHookup.h"
#include "devices/mechanical/views/MechanicalSonarAcousticZoomWidget.h"
#include "devices/mechanical/views/MechanicalSonarToolBar.h"
#include "devices/mechanical/views/SignalIndicator.h"
#include "devices/mechanical/views/SnapshotDialog.h"

#include "framework/base/DeviceFactory.h"
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"
#include "devices/mechanical/model/MechanicalSonarFamily.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/render/DeviceMechanicalSonarGeoRenderer.h"
#include "devices/mechanical/render/DeviceMechanicalSonarRenderer.h"
#include "devices/mechanical/render/MechanicalSonarGeoRefMarkers.h"
#include "devices/mechanical/render/MechanicalSonarRenderer.h"
#include "devices/mechanical/render/MechanicalSonarSceneCentreSupplier.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/ChartRendererMakers.h"
#include "framework/controller/DeviceController.h"

#include <algorithm>

namespace views {

void registerMechanicalSonarGui()
{
    gui::DeviceFamily views;
    views.makeRenderer = [](const gui::DeviceBasePtr& device) -> QObject* {
        auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(device);
        // false asks for the renderer of the ordinary sonar view; the acoustic zoom widget makes
        // its own with true.
        return sonar ? new opengl::DeviceMechanicalSonarRenderer(sonar, false) : nullptr;
    };
    // Shown in the sonar view, made by its layout name.
    views.makeDefaultView = [](QWidget* parent) { return gui::createViewWidget(QStringLiteral("gl_widget"), parent); };
    views.makePanel = [](const gui::DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(device);
        return sonar ? new devset::DeviceMechanicalSonarProps(sonar, parent) : nullptr;
    };
    // The three makers above must be set before the family is handed over.
    gui::registerMechanicalSonarFamily(views);
    gui::registerMechanicalSonarHookup();

    // The tool bar, zoom view and marker overlay write the same constant as "type" in
    // saveSettings. Changing one would leave layouts saved earlier naming a view that is no longer
    // registered.
    gui::registerViewWidget(QString::fromLatin1(MechanicalSonarToolBar::kLayoutType),
                            [](QWidget* parent) { return new MechanicalSonarToolBar(parent); });
    gui::registerViewWidget(QString::fromLatin1(SignalIndicator::kLayoutType),
                            [](QWidget* parent) { return new SignalIndicator(parent); });
    gui::registerViewWidget(QString::fromLatin1(MechanicalSonarAcousticZoomWidget::kLayoutType),
                            [](QWidget* parent) { return new MechanicalSonarAcousticZoomWidget(parent); });
    gui::registerViewWidget(QString::fromLatin1(GeoRefMarkersOverlay::kLayoutType),
                            [](QWidget* parent) { return new GeoRefMarkersOverlay(parent); });

    // On the chart: every scanning sonar's scan; the chart follows only a type 7 head.
    registerChartDeviceRenderers({7, 8, 10, 26}, [](const gui::DeviceBasePtr& device) {
        std::vector<opengl::GLRendererBase*> renderers;
        // A device of a listed type whose model is not a mechanical sonar yields an empty list,
        // and so draws nothing.
        if (auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(device))
            renderers.push_back(new opengl::DeviceMechanicalSonarGeoRenderer(std::move(sonar)));
        return renderers;
    });
    registerSceneCentreSupplier({7}, [](const gui::DeviceBasePtr& device, const opengl::SceneCentreSourcePtr&) {
        auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(device);
        return sonar ? std::make_shared<opengl::MechanicalSonarSceneCentreSupplier>(std::move(sonar))
                     : opengl::SceneCentreSourcePtr();
    });

    opengl::MechanicalSonarRenderer::setViewLookup([](const gui::DeviceMechanicalSonar& sonar) {
        // The grid's views hold the models by shared pointer; a copy of that pointer names this one.
        const auto model = const_cast<gui::DeviceMechanicalSonar&>(sonar).weak_from_this().lock();
        // lock() gives null when no shared pointer owns the sonar any more, for instance while it
        // is being destroyed; the sonar then counts as not shown.
        return model && gridShowsDevice(model);
    });
    // The tool bar's snapshot button runs this once for each of its sonars.
    setSnapshotTaker([](gui::DeviceMechanicalSonar& sonar) { takeSonarSnapshot(sonar); });
    // "Import as Raster Data" offers the device list's charts, in list order; a
    // chart that mosaics the scanning sonar's scans and shows this sonar starts chosen.
    SnapshotDialog::setChartLister([](const gui::DeviceMechanicalSonar& sonar) {
        std::vector<SnapshotDialog::ChartEntry> charts;
        gui::DeviceController* controller = gui::DeviceController::instance();
        // Without a controller there is no device list, and the dialog is offered no charts.
        if (!controller)
            return charts;
        for (const gui::DeviceBasePtr& device : controller->deviceList().devices()) {
            auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(device);
            if (!chart)
                continue;
            SnapshotDialog::ChartEntry entry;
            entry.name = chart->displayName(true);
            const auto& shown = chart->chartDevices();
            // Compared by address, as the sonar comes in by reference; an equal name or type is
            // not enough.
            const bool holdsSonar = std::any_of(shown.begin(), shown.end(),
                                                [&](const gui::DeviceBasePtr& d) { return d.get() == &sonar; });
            // Both conditions are needed: a chart that mosaics but does not show this sonar is
            // still offered, only not ticked.
            entry.checked = chart->settings.mosaicingCalderwyn && holdsSonar;
            // The entry holds the chart weakly, so an open list does not keep a removed chart
            // alive. If the chart is gone by the time the record arrives, lock() fails and the
            // record is dropped.
            entry.take = [weak = std::weak_ptr<gui::DeviceChart>(chart)](std::shared_ptr<RasterChartData> record) {
                if (const auto taker = weak.lock())
                    taker->onMechanicalSonarSnapshot(std::move(record));
            };
            charts.push_back(std::move(entry));
        }
        return charts;
    });
    gui::DeviceMechanicalSonar::setGeoRefMarkersMaker([](std::shared_ptr<gui::DeviceMechanicalSonar> sonar) {
        // Returned under the base type, so the sonar model deals with its markers through
        // opengl::GeoRefMarkers.
        return std::unique_ptr<opengl::GeoRefMarkers>(new opengl::MechanicalSonarGeoRefMarkers(std::move(sonar)));
    });
}

} // namespace views
