/*
 * Keeps the chart's state in one settings record and passes changes outward from it: a slot writes
 * the record first and emits afterwards, so a receiver that reads the record back finds the new
 * value. A lane edit goes a longer way: the lanes matrix is copied, one field is changed,
 * storeLanes puts the copy back, and then the area tool and the listeners are told. Edits made in
 * the tool come in through two connected slots. Coordinate conversions hold no state of their own
 * and read the record at the moment of the call. The constructor sets up tool, project and default
 * chart; loadSettings later reloads the record and must hand the lanes to the tool again.
 */
#include "devices/chart/model/DeviceChart.h"

#include "devices/chart/model/ChartFileStore.h"
#include "devices/chart/model/DefaultChart.h"
#include "devices/chart/model/DisplayProjection.h"

#include "application/project/AppProjects.h"
#include "application/project/ProjectSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "charts/records/ChartData.h"
#include "opengl/tools/AreaDefinitionTool.h"

#include <algorithm>

namespace gui {

namespace {

// The project the chart's record reads its ellipsoid from and hands markers
// and lanes to: the main window's, or in a program without one the project
// settings that live (not owned).
std::shared_ptr<app::ProjectSettings> currentProject()
{
    if (std::shared_ptr<app::ProjectSettings> project = app::getProjectSettings())
        return project;
    // Aliasing an empty shared_ptr gives a pointer that tests true but has no control block: its
    // use count is 0 and letting go of it deletes nothing. An ordinary shared_ptr here would
    // delete settings that belong to someone else.
    if (app::ProjectSettings* project = app::ProjectSettings::instance())
        return std::shared_ptr<app::ProjectSettings>(std::shared_ptr<void>(), project);
    // Without either project the record's pointer stays null; ellipsoid() then has its own
    // fallback and loadSettings() looks for a project again.
    return {};
}

} // namespace

app::CLatLong toAppLatLong(const CLatLong& position)
{
    return app::CLatLong(position.latitude, position.longitude, position.height);
}

CLatLong fromAppLatLong(const app::CLatLong& position)
{
    return CLatLong(position.latitude(), position.longitude(), position.altitude());
}

DeviceChart::DeviceChart(const DeviceType& type, QObject* parent) : DeviceBase(type, parent)
{
    // The static initialiser runs once per process, however many charts are made. Queued
    // connections look argument types up at run time, which needs this registration besides the
    // Q_DECLARE_METATYPE lines.
    static const int registered = [] {
        qRegisterMetaType<std::shared_ptr<BaseChartData>>();
        qRegisterMetaType<std::shared_ptr<RasterChartData>>();
        qRegisterMetaType<std::shared_ptr<S57Catalogue>>();
        qRegisterMetaType<devset::CV3List>();
        qRegisterMetaType<LanesMatrixSettings>();
        return 0;
    }();
    (void)registered;
    // The tool must exist before the connects and before applyLanesToTool(), which uses it without
    // a null check.
    m_areaTool = std::make_shared<AreaDefinitionTool>();
    settings.project = currentProject();
    loadDefaultChart();
    connect(m_areaTool.get(), &AreaDefinitionTool::setPointsChanged, this, &DeviceChart::onSetAreaDefinitionPoints);
    connect(m_areaTool.get(), &AreaDefinitionTool::setLanePointsChanged, this,
            &DeviceChart::onSetAreaDefinitionLanePoints);
    // Comes after the connects, so whatever the tool signals while it takes the lanes reaches the
    // slots of this chart.
    applyLanesToTool();
}

DeviceChart::~DeviceChart()
{
    // The tool is shared through areaTool() and may outlive the chart. QObject would drop the
    // connections too, but only in its own destructor, when the members these slots write to are
    // already gone.
    if (m_areaTool)
        disconnect(m_areaTool.get(), nullptr, this, nullptr);
}

// When no default chart can be made, the record keeps its chart list and display origin as they
// were; otherwise the display starts at the centre of the new chart.
void DeviceChart::loadDefaultChart()
{
    WorldFileData chart;
    if (!makeDefaultChart(chart, app::getDataLocation() + QStringLiteral("Charts/")))
        return;
    settings.addWorldFileChart(chart);
    settings.displayOrigin = chart.getCentre();
}

int DeviceChart::ellipsoid() const
{
    // The record's own project comes first, then the live project settings, then WGS 84, so a
    // conversion has an ellipsoid even before a project is known.
    if (settings.project)
        return settings.project->coordinates.ellipsoid;
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? project->coordinates.ellipsoid : app::CEllipsoid::WGS84;
}

app::CLatLong DeviceChart::displayOrigin() const { return toAppLatLong(settings.effectiveDisplayOrigin()); }

bool DeviceChart::hasOriginOffset() const
{
    // Compared with exact zero, so the smallest offset counts; a height in the offset does not.
    return settings.originOffset.latitude != 0.0 || settings.originOffset.longitude != 0.0;
}

QPointF DeviceChart::latLongToDisplay(const app::CLatLong& position) const
{
    // Built anew for each conversion, so a changed projection, origin or ellipsoid holds from the
    // next call on and there is nothing cached to refresh. The two conversions below work the same
    // way.
    return DisplayProjection(settings.displayProjection, toAppLatLong(settings.displayOrigin), ellipsoid())
        .latLongToDisplay(position);
}

app::CLatLong DeviceChart::displayToLatLong(const QPointF& display) const
{
    return DisplayProjection(settings.displayProjection, toAppLatLong(settings.displayOrigin), ellipsoid())
        .displayToLatLong(display);
}

double DeviceChart::getScaleAt(double latitude, int zoom) const
{
    return DisplayProjection(settings.displayProjection, toAppLatLong(settings.displayOrigin), ellipsoid())
        .getScaleAt(latitude, zoom);
}

void DeviceChart::setFocus(int type, int id)
{
    // Stored before the signal, so a slot that asks isFocus() gets the new pair. Setting the pair
    // that is already the focus announces it again.
    settings.targetType = type;
    settings.targetId = id;
    emit setDeviceTarget(static_cast<EDeviceTypeID>(type), id);
}

void DeviceChart::addDeviceToChart(const DeviceBasePtr& device)
{
    // A null device or one already on the chart is ignored without a signal, which keeps each
    // entry in the list unique and non-null.
    if (!device || std::find(m_chartDevices.begin(), m_chartDevices.end(), device) != m_chartDevices.end())
        return;
    m_chartDevices.push_back(device);
    emit deviceAddedToChart(device);
    // A GPS takes the focus only while the chart itself has it. With the chart in focus, adding
    // GPS 3 makes (TypeGps, 3) the focus; adding GPS 5 after that leaves it there.
    if (device->typeId() == TypeGps && settings.targetType == TypeChart)
        setFocus(TypeGps, static_cast<int>(device->getDeviceID()));
}

void DeviceChart::removeDeviceFromChart(const DeviceBasePtr& device)
{
    const auto found = std::find(m_chartDevices.begin(), m_chartDevices.end(), device);
    // A null device also ends here, since the list never holds one, so the lines below can use the
    // pointer.
    if (found == m_chartDevices.end())
        return;
    m_chartDevices.erase(found);
    // The focus returns to the chart before the removal is announced, so listeners do not find the
    // focus on a device that has left the list.
    if (isFocus(device->typeId(), static_cast<int>(device->getDeviceID())))
        setFocus(TypeChart, static_cast<int>(getDeviceID()));
    emit deviceRemovedFromChart(device);
}

void DeviceChart::emitDisplayOriginUpdated(const app::CLatLong& origin)
{
    // The signal carries no position; receivers read it from the record, which therefore has to be
    // written first.
    settings.displayOrigin = fromAppLatLong(origin);
    emit displayOriginUpdated();
}

void DeviceChart::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    settings.save(node);
}

void DeviceChart::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    // The chart may have been made before there was a project. It is looked up before the load, so
    // that the record has it while it reads its lanes and markers.
    if (!settings.project)
        settings.project = currentProject();
    settings.load(node);
    // The tool holds its own lane values and would go on showing the earlier ones after the load.
    applyLanesToTool();
}

void DeviceChart::prepareSave() { storeChartFiles(settings.charts); }

void DeviceChart::collectAuxiliaryFiles(std::map<std::string, std::string>& files, const std::string& prefix) const
{
    // Only pictures go into a project's data files: a crafted project cannot
    // have other files gathered into a saved bundle.
    std::map<std::string, std::string> charts;
    settings.collectChartFiles(charts, prefix);
    // An entry already in the caller's map under the same key is replaced; the others stay.
    for (const auto& [key, path] : charts)
        if (isChartPicture(QString::fromStdString(path)))
            files[key] = path;
}

void DeviceChart::onSetChartRasterOn(bool on)
{
    settings.rasterOn = on;
    emit setChartRasterOn(on);
}

void DeviceChart::onSetChartMarkersOn(bool on)
{
    settings.markersOn = on;
    emit setChartMarkersOn(on);
}

void DeviceChart::onSetLumoraMosaicingOn(bool on)
{
    settings.mosaicing = on;
    emit setLumoraMosaicingOn(on);
}

void DeviceChart::onSetCalderwynMosaicingOn(bool on)
{
    settings.mosaicingCalderwyn = on;
    emit setCalderwynMosaicingOn(on);
}

void DeviceChart::onSetGridLinesOn(bool on)
{
    settings.gridLinesOn = on;
    emit setGridLinesOn(on);
}

void DeviceChart::onSetNumGridLines(int num)
{
    settings.gridLinesCount = num;
    emit setNumGridLines(static_cast<ushort>(num));
}

void DeviceChart::onSetGridLinesColour(QColor colour)
{
    settings.gridLinesColour = colour;
    emit setGridLinesColour(colour);
}

void DeviceChart::onSetGridScaleOn(bool on)
{
    settings.gridScaleOn = on;
    emit setGridScaleOn(on);
}

void DeviceChart::onSetGridScaleColour(QColor colour)
{
    settings.gridScaleColour = colour;
    emit setGridScaleColour(colour);
}

void DeviceChart::onSetShowMarkersTable(bool enabled)
{
    settings.markersTableShow = enabled;
    emit setShowMarkersTable(enabled);
}

void DeviceChart::onSetMarkersTableShowTime(bool enabled)
{
    settings.markersTableShowTime = enabled;
    emit setShowTableTime(enabled);
}

void DeviceChart::onSetMarkersTableShowDepth(bool enabled)
{
    settings.markersTableShowDepth = enabled;
    emit setShowTableDepth(enabled);
}

void DeviceChart::onSetMarkersTableShowID(bool enabled)
{
    settings.markersTableShowId = enabled;
    emit setShowTableID(enabled);
}

void DeviceChart::onSetDefaultTextColour(QColor newColor)
{
    settings.defaultTextColour = newColor;
    // The text colour has no signal of its own: the general one goes out, and renderers fetch the
    // value through defaultTextColour().
    emit updateChartSettings();
}

void DeviceChart::onUpdateOriginFromGPS(bool enabled)
{
    settings.updateOriginFromGps = enabled;
    emit updateChartSettings();
}

void DeviceChart::onSetChartName(QString chartName) { settings.name = chartName.toStdString(); }

void DeviceChart::applyLanesToTool()
{
    const devset::AreaDefinitionSettings& area = settings.lanesMatrix.area;
    m_areaTool->onEnableTool(area.displayed);
    m_areaTool->onActivateTool(area.active);
    m_areaTool->onSetAreaColour(area.colour);
    m_areaTool->onSetNumLanes(static_cast<int>(area.laneNumber));
    m_areaTool->onSetStartPoint(static_cast<int>(area.startPoint));
    m_areaTool->onToggleLaneDirection(area.lanesNorthSouth);
    // The mode is fixed here and does not come from the record. The points go in last, when
    // colour, lane count, start point and direction are already set.
    m_areaTool->onSetMode(eAreaSurvey);
    m_areaTool->onPointsChanged(area.points);
}

// The lane slots come through here instead of changing the record's field in place, because a
// direct write would bypass the hand-over to the project.
void DeviceChart::storeLanes(const LanesMatrixSettings& lanes) { settings.setLanesMatrix(lanes); }

void DeviceChart::onSetAreaDefinitionPoints(devset::CV3List points)
{
    LanesMatrixSettings copy = lanes();
    copy.area.points = points;
    storeLanes(copy);
    // The tool gets the points as the record now holds them, so both agree even though the edit
    // began in the tool.
    m_areaTool->onPointsChanged(settings.lanesMatrix.area.points);
    emit setLanesUpdated(true);
    emit setAreaDefinitionPoints(points);
}

// Lane points come from the tool itself, so they are only stored; nothing is sent back or
// announced.
void DeviceChart::onSetAreaDefinitionLanePoints(devset::CV3List points)
{
    LanesMatrixSettings copy = lanes();
    copy.area.lanePoints = points;
    storeLanes(copy);
}

void DeviceChart::onSetAreaDefinitionEnabled(bool enabled)
{
    LanesMatrixSettings copy = lanes();
    copy.area.displayed = enabled;
    storeLanes(copy);
    m_areaTool->onEnableTool(enabled);
    emit setLanesUpdated(true);
}

void DeviceChart::onSetAreaDefinitionActive(bool active)
{
    LanesMatrixSettings copy = lanes();
    copy.area.active = active;
    storeLanes(copy);
    m_areaTool->onActivateTool(active);
    emit setLanesUpdated(true);
}

void DeviceChart::onSetAreaDefinitionColour(QColor newColor)
{
    LanesMatrixSettings copy = lanes();
    copy.area.colour = newColor;
    storeLanes(copy);
    m_areaTool->onSetAreaColour(newColor);
    emit setLanesUpdated(true);
}

void DeviceChart::onSetNumLanes(int val)
{
    LanesMatrixSettings copy = lanes();
    // Raised to 0 before the cast, since -1 would turn into 4294967295 lanes as an unsigned
    // number.
    copy.area.laneNumber = static_cast<std::uint32_t>(std::max(val, 0));
    storeLanes(copy);
    m_areaTool->onSetNumLanes(val);
    emit setLanesUpdated(true);
}

void DeviceChart::onSetStartPoint(int val)
{
    LanesMatrixSettings copy = lanes();
    copy.area.startPoint = static_cast<std::uint32_t>(std::max(val, 0));
    storeLanes(copy);
    m_areaTool->onSetStartPoint(val);
    emit setLanesUpdated(true);
}

void DeviceChart::onToggleLaneDirection()
{
    LanesMatrixSettings copy = lanes();
    // The flip starts from the stored direction and the tool is told the result, not asked to
    // flip, so the two cannot drift apart.
    copy.area.lanesNorthSouth = !copy.area.lanesNorthSouth;
    storeLanes(copy);
    m_areaTool->onToggleLaneDirection(copy.area.lanesNorthSouth);
    emit setLanesUpdated(true);
}

void DeviceChart::onCentreLanesOnChart(app::CLatLong origin)
{
    // The tool first takes the stored points, so the move starts from the recorded area and not
    // from a shape the tool may still hold.
    m_areaTool->onPointsChanged(settings.lanesMatrix.area.points);
    m_areaTool->onCentreLanesOnChart(origin);
    emit setLanesUpdated(true);
    emit laneAreaPointsUpdated();
}

void DeviceChart::onMechanicalSonarSnapshot(std::shared_ptr<RasterChartData> chartDataPtr)
{
    if (!chartDataPtr)
        return;
    // The list shares the snapshot with the sender instead of copying it, and holds it before
    // either signal goes out.
    settings.charts.push_back(chartDataPtr);
    emit rasterChartListUpdated();
    emit updateChartSettings();
}

} // namespace gui
