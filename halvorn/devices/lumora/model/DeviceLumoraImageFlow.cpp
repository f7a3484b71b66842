/*
 * Holds what one sonar model needs around its image path and wires the parts together: data
 * outputs, target tracking, the diver menu and exchange, and the acoustic zoom. The parts do not
 * know the model; they reach it through hooks, a host object and signals that the constructor
 * connects, so the constructor's order matters. Finished flows enter a program-wide registry,
 * through which sonars find each other's outputs and an archived recording reaches the diver
 * menus. For each handled image the model refreshes the tracking text source here, and views ask
 * here which image to show, plain or filtered.
 */
#include "devices/lumora/model/DeviceLumoraImageFlow.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/zoom/ZoomGeometry.h"

#include "application/cmdline/RunModes.h"
#include "application/project/Notification.h"
#include "application/units/AppUnits.h"
#include "opengl/palettes/Palettes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gui {

namespace {

// Every model's flow, in the order the models were made (GUI thread only):
// the sonars that share a serial output find each other here.
std::vector<DeviceLumoraImageFlow*>& registry()
{
    // The pointers are not owned: a flow adds itself at the end of its constructor and takes
    // itself out in its destructor.
    static std::vector<DeviceLumoraImageFlow*> flows;
    return flows;
}

// The rectangle bounding the fan of range R between bearings `lower` and
// `upper` (degrees, counter-clockwise, 0 straight ahead along +y).
QRectF fanBoundingRect(double range, double upper, double lower)
{
    // Starting from zero keeps the fan's apex inside the rectangle, even when the whole arc lies
    // to one side.
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    auto take = [&](double bearing) {
        // Adding 90 turns a bearing into the usual angle from +x, so bearing 0 gives x = 0 and y =
        // range, and positive bearings fall on the negative x side.
        const double a = (bearing + 90.0) * M_PI / 180.0;
        const double x = range * std::cos(a);
        const double y = range * std::sin(a);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    // The two ends alone would cut off the arc's top. For range 10 between -65 and 65 they give x
    // from -9.06 to 9.06 and y up to 4.23; the loop below starts at bearing 0 and raises y to 10.
    take(lower);
    take(upper);
    // The arc's extremes along the axes lie at every multiple of 90 degrees it passes.
    for (double b = std::ceil((lower + 90.0) / 90.0) * 90.0 - 90.0; b < upper; b += 90.0)
        take(b);
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

} // namespace

// The diver menu's view of the model.
class DeviceLumoraImageFlow::DiverHost : public ::lumora::DiverMenuHost {
public:
    // Keeps references only, so the model and the flow must outlive the host.
    DiverHost(DeviceLumora& model, DeviceLumoraImageFlow& flow) : m_model(model), m_flow(flow) {}

    bool isIntegratedSensorSonar() const override
    {
        const int type = m_model.typeId();
        return type == 15 || type == 56 || type == 65;
    }
    int unitSystem() const override { return AppUnits::instance()->system(); }
    // The unit system belongs to the program, not to this sonar: a change from one diver menu
    // applies wherever AppUnits is used.
    void setUnitSystem(int system) override
    {
        AppUnits::instance()->onSetUnitSystem(static_cast<units::UnitSystem>(system));
    }
    double range() const override { return m_model.range(); }
    double maxRange() const override
    {
        // The maximum depends on the frequency mode as well as the type, so it is worked out on
        // each call and not kept.
        return lumoraMaxRange(static_cast<uint32_t>(m_model.typeId()), m_model.frequencyMode() == 2);
    }
    void changeRange(double range) override { m_model.changeRange(range); }
    int gain() const override { return m_model.gain(); }
    void changeGain(int gain) override { m_model.changeGain(gain); }
    void clearResumeOnWater() override { m_model.links().statusMonitor->clearResumeOnWater(); }
    bool recordingInProgress() const override
    {
        // Without a recorder set, the menu is told that no recording runs, and record() below does
        // nothing; calling an empty std::function would throw.
        const Recorder& recorder = DeviceLumoraImageFlow::recorder();
        return recorder.recordingInProgress && recorder.recordingInProgress();
    }
    void record(bool on) override
    {
        const Recorder& recorder = DeviceLumoraImageFlow::recorder();
        if (recorder.record)
            recorder.record(on);
    }
    QStringList paletteNames() const override
    {
        QStringList names;
        opengl::Palettes().paletteNames(names);
        return names;
    }
    QString paletteName() const override { return m_model.palette(); }
    void changePalette(const QString& name) override { m_model.changePalette(name); }
    void menuBrightnessChanged(double percent) override
    {
        // Outside untethered mode the menu's brightness is not announced as a view property.
        if (app::getUntetheredMode())
            m_flow.announce(lumoraimagekeys::Brightness, percent);
    }
    double apertureUpperHalfAngle() const override { return m_model.startAngle(); }
    void changeAperture(int width) override { m_model.changeAperture(width); }
    void setSonarOnline(bool on) override { emit m_model.setSonarOnline(on); }
    void rebootSonar() override { emit m_model.rebootSonar(); }
    void changeDrawGrid(bool on) override
    {
        // The menu has one switch for both, so labels and grid go on and off together.
        m_model.changeDrawLabels(on);
        m_model.changeDrawGrid(on);
    }
    void displayDiagnostics(bool on) override { emit m_model.displayDiagnostics(on); }
    void setSosModeField(int mode) override { m_flow.setSosModeField(mode); }
    void changeSosFixed(float speed) override { m_model.changeSosFixed(speed); }
    void shutdownSubSeaComputer() override { emit m_model.shutdownSubSeaComputer(); }
    // Starting a running QTimer begins its period again, so each call puts the menu's timeout off
    // by the full time.
    void restartMenuTimeout() override { m_flow.m_diverMenuTimer.start(::lumora::kDiverMenuTimeoutMs); }

private:
    DeviceLumora& m_model;
    DeviceLumoraImageFlow& m_flow;
};

// Returns a copy of the list, so a caller's loop is not upset if a flow is added or removed
// meanwhile; the pointers themselves stay valid only as long as their flows.
std::vector<DeviceLumoraImageFlow*> DeviceLumoraImageFlow::all() { return registry(); }

DeviceLumoraImageFlow::Recorder& DeviceLumoraImageFlow::recorder()
{
    // One recorder for all sonars: setDiverRecorder on any model replaces it for every diver menu.
    static Recorder programRecorder;   // GUI thread only
    return programRecorder;
}

void DeviceLumora::setDiverRecorder(DiverRecorder recorder) { DeviceLumoraImageFlow::recorder() = std::move(recorder); }

void DeviceLumora::onRecordingArchived(bool success)
{
    // As the recorder is shared, the end of archiving is told to every model's menu, not just the
    // one this was called on.
    for (DeviceLumoraImageFlow* flow : DeviceLumoraImageFlow::all())
        flow->diverMenu().onArchivingComplete(success);
}

DeviceLumoraImageFlow::DeviceLumoraImageFlow(DeviceLumora& model)
    : m_model(model),
      m_zoom([this] {
          ::lumora::ZoomContext context;
          // Filled from the model each time the zoom asks, so it sees the present range, sector
          // and performance level without being told of changes.
          context.passive = m_model.isPassive();
          context.supported = m_model.supportsFeature(AcousticZoom);
          context.performanceLevel = m_model.lumoraConfig().performanceLevel;
          context.sector.range = m_model.range();
          context.sector.upper = m_model.startAngle();
          context.sector.lower = m_model.endAngle();
          // startAngle is passed as the upper bearing and endAngle as the lower; the other way
          // round the loop over the arc's extremes would not run.
          context.sector.sectorRect = fanBoundingRect(m_model.range(), m_model.startAngle(), m_model.endAngle());
          return context;
      }),
      m_exchange([](const QVector3D& point, const QVector3D&) { return point; })
{
    // Queued signals copy their arguments by registered type, and Qt looks the type up by the name
    // written in the signal, hence the full names given here.
    qRegisterMetaType<lumora::TargetTracking::TargetTrackingStatus>(
        "gui::lumora::TargetTracking::TargetTrackingStatus");
    qRegisterMetaType<lumora::KorrantTargetCount>("gui::lumora::KorrantTargetCount");
    qRegisterMetaType<console::RemV4OutputRequest>("console::RemV4OutputRequest");
    qRegisterMetaType<std::vector<QVector3D>>("std::vector<QVector3D>");

    lumora::LumoraDataOutputs::Hooks outputs;
    outputs.sendConfig = [this](const lumora::RemV4OutputConfig& c) { emit m_model.setRemV4Config(c); };
    outputs.sendTrackingOutput = [this](const std::string& s) { emit m_model.setRemV4TrackingOutput(s); };
    outputs.sonars = [this] {
        std::vector<lumora::LumoraDataOutputs*> sonars;
        // The list is gathered anew on each call, leaves out this flow, and is in the order the
        // models were made.
        for (DeviceLumoraImageFlow* flow : registry())
            if (flow != this && flow->m_outputs)
                sonars.push_back(flow->m_outputs.get());
        return sonars;
    };
    outputs.isAlive = [this] { return m_model.getStatus().isAlive(); };
    outputs.isPassive = [this] { return m_model.isPassive(); };
    // m_tracking is checked because the outputs are made before the tracking control, and the hook
    // may be called while there is none.
    outputs.trackingEnabled = [this] { return m_tracking && m_tracking->trackingEnabled(); };
    outputs.localTime = [this] { return m_localTime ? m_localTime() : QDateTime::currentDateTime(); };
    // Read by the tracker's worker too: set before tracking starts.
    outputs.steadyClock = [this] { return m_steadyClock ? m_steadyClock() : std::chrono::steady_clock::now(); };
    // Made before the tracking control, whose trackingText hook uses m_outputs without a check.
    m_outputs = std::make_unique<lumora::LumoraDataOutputs>(m_model.getDeviceID(), std::move(outputs));

    lumora::LumoraTrackingControl::Hooks tracking;
    // With no tracker factory set, the control gets a null tracker.
    tracking.factory = [this](int type, lumora::TargetTracking::StatusSink sink) {
        return m_trackerFactory ? m_trackerFactory(type, std::move(sink)) : nullptr;
    };
    tracking.applyAreaDefinitionTool = [this] { m_model.applyAreaDefinitionTool(); };
    tracking.setTargetTrackingState = [this](bool on) { emit m_model.setTargetTrackingState(on); };
    tracking.setDetectedTargetsColour = [this](const QColor& c) { emit m_model.setDetectedTargetsColour(c); };
    tracking.setPipeDetectionTrackingActive = [this](bool on) { emit m_model.setPipeDetectionTrackingActive(on); };
    tracking.trackingSensitivityChanged = [this](unsigned v) { emit m_model.trackingSensitivityChanged(v); };
    tracking.pipeDetectionChanged = [this](bool on) { m_model.announce(lumorakeys::PipeDetection, on); };
    tracking.pipeGraphicChanged = [this](bool on) { m_model.announce(lumorakeys::PipeGraphic, on); };
    tracking.postNotification = [](const QString& text) { postNotification(information, text); };
    tracking.setTemplateImage = [this](const lumora::TemplateImage& image) { emit m_model.setTemplateImage(image); };
    // The area passed in is not used: the model's pipe detection settings are sent as a whole.
    tracking.setPipeDetectionGate = [this](const lumora::AreaDefinition&) {
        emit m_model.setPipeDetectionSettings(m_model.pipeDetectionSettings());
    };
    // A plain pointer into the model's status, so the tracking control must not outlive the model.
    tracking.alerts = &m_model.getStatus().alerts();
    // The tracker's worker thread: signals only, each queued to its GUI-thread receivers.
    tracking.setTargetTrackingStatus = [this](const lumora::TargetTracking::TargetTrackingStatus& s) {
        emit m_trackingEvents.setTargetTrackingStatus(s);
    };
    tracking.sendKorrantCount = [this](const lumora::KorrantTargetCount& c) {
        emit m_trackingEvents.sendKorrantCount(c);
    };
    tracking.trackingText = [this](const QString& text) { m_outputs->trackingText().update(text); };
    m_tracking = std::make_unique<lumora::LumoraTrackingControl>(std::move(tracking));

    // The menu keeps working through its host, so the host is made first.
    m_diverHost = std::make_unique<DiverHost>(m_model, *this);
    m_diverMenu = std::make_unique<::lumora::DiverMenu>(*m_diverHost);
    m_diverMenuTimer.setSingleShot(true);
    // The timeout goes to the model's slot, which hands it back to the menu; the timer is single
    // shot, so it fires again only after restartMenuTimeout.
    QObject::connect(&m_diverMenuTimer, &QTimer::timeout, &m_model, &DeviceLumora::onDiverModeTimeOut);
    QObject::connect(m_diverMenu.get(), &::lumora::DiverMenu::diverOpModeChanged, &m_model,
                     &DeviceLumora::diverOpModeChanged);
    QObject::connect(m_diverMenu.get(), &::lumora::DiverMenu::brightnessChanged, &m_model,
                     &DeviceLumora::BrightnessChanged);

    // The exchange speaks std::string and the model's signal QString; fromStdString reads the
    // bytes as UTF-8.
    QObject::connect(&m_exchange, &::lumora::DiverExchange::diverMessageReceived, &m_model,
                     [this](std::string msg) { emit m_model.diverMessageReceived(QString::fromStdString(msg)); });
    QObject::connect(&m_exchange, &::lumora::DiverExchange::diverTargetReceived, &m_model,
                     &DeviceLumora::diverTargetReceived);
    QObject::connect(&m_exchange, &::lumora::DiverExchange::diverTargetSend, &m_model, &DeviceLumora::diverTargetSend);
    QObject::connect(&m_exchange, &::lumora::DiverExchange::diverMeasurementPosSend, &m_model,
                     &DeviceLumora::diverMeasurementPosSend);
    QObject::connect(&m_exchange, &::lumora::DiverExchange::measurementToolCoordinateReceived, &m_model,
                     &DeviceLumora::measurementToolCoordinateReceived);
    QObject::connect(&m_exchange, &::lumora::DiverExchange::updated, &m_model, &DeviceLumora::updated);

    // The zoom record goes to the node as the sonar library's record: the same 48 bytes.
    static_assert(sizeof(::lumora::AcousticZoomConfig) == sizeof(LmrAcousticZoomConfig), "zoom records agree");
    QObject::connect(&m_zoom, &::lumora::AcousticZoom::acousticZoomChanged, &m_model,
                     [this](::lumora::AcousticZoomConfig config) {
                         LmrAcousticZoomConfig record;
                         // Copied byte by byte, not field by field: the assertion above checks the
                         // size only, so a field moved in one record must be moved in the other
                         // too.
                         std::memcpy(static_cast<void*>(&record), &config, sizeof record);
                         emit m_model.acousticZoomChanged(record);
                     });
    QObject::connect(&m_zoom, &::lumora::AcousticZoom::zoomAreaChanged, &m_model, [this](QRectF area) {
        m_model.announce(lumoraimagekeys::AcousticZoomArea, area);
        emit m_model.updated();
    });
    QObject::connect(&m_zoom, &::lumora::AcousticZoom::validateAcousticZoomArea, &m_model,
                     &DeviceLumora::validateAcousticZoomArea);
    QObject::connect(&m_zoom, &::lumora::AcousticZoom::zoomPan, &m_model, &DeviceLumora::zoomPan);
    QObject::connect(&m_zoom, &::lumora::AcousticZoom::zoomScroll, &m_model, &DeviceLumora::zoomScroll);
    // The zoom's limits follow the sonar's range and aperture.
    QObject::connect(&m_model, &DeviceLumora::rangeChanged, &m_zoom.settings(),
                     &::lumora::AcousticZoomSettings::onSetRangeMaximum);
    QObject::connect(&m_model, &DeviceLumora::apertureChanged, &m_zoom.settings(),
                     [this](console::ApertureConfig aperture) {
                         // The start angle comes first in the pair, as in the aperture itself.
                         m_zoom.settings().onSetBearingLimits({aperture.startAngle, aperture.endAngle});
                     });

    // A new chirp or frequency mode is announced again by the next frame.
    QObject::connect(&m_model, &DeviceLumora::chirpModeChanged, &m_model, [this](uint) { chirpModeChanged = true; });
    QObject::connect(&m_model, &DeviceLumora::frequencyModeChanged, &m_model,
                     [this](int) { frequencyModeChanged = true; });

    QObject::connect(&m_model, &DeviceBase::deviceIDChanged, &m_model, [this](uint id) { m_outputs->setDeviceId(id); });
    // On and off line: the rate starts again from an empty window.
    QObject::connect(&m_model.getStatus(), &DeviceStatus::transmitChanged, &m_model, [this](bool) {
        // The window is emptied for every sonar, but the rate of 0 is told only by the reporting
        // head, as with the rates in onSetImage.
        m_path.rateMeter().reset();
        if (m_model.isReportingHead())
            emit m_model.framesPerSecondChanged(0.0);
    });

    // Registered last, so another sonar going through the registry finds a flow whose outputs and
    // menu exist.
    registry().push_back(this);
}

DeviceLumoraImageFlow::~DeviceLumoraImageFlow()
{
    auto& flows = registry();
    // Out of the registry first, so other sonars no longer find these outputs while the flow is
    // being taken down.
    flows.erase(std::remove(flows.begin(), flows.end(), this), flows.end());
    // The tracker's worker stops before the hooks it calls go.
    m_tracking.reset();
}

// Null means there is nothing to draw. Otherwise the pointer leads into the path's own images and
// is not the caller's to delete.
const CTgtImg* DeviceLumoraImageFlow::imageToShow() const
{
    const CTgtImg& current = m_path.currentImage();
    if (current.m_beamCount == 0)
        return nullptr;
    const ::lumora::DisplayFilterLevels& levels = m_options.levels;
    if (levels.on) {
        const ::lumora::DisplayFilters& filters = m_path.displayFilters();
        // The one image the path computes: the first non-zero level.
        const CTgtImg* filtered = levels.averaging != 0 ? &filters.averagingImage()
            : levels.movement != 0                     ? &filters.movementImage()
            : levels.persistence != 0                  ? &filters.persistenceImage()
                                                       : nullptr;
        // A chosen filter may not have made an image yet, for instance just after its level was
        // set; until it has beams, the plain image is shown.
        if (filtered && filtered->m_beamCount > 0)
            return filtered;
    }
    return &current;
}

void DeviceLumoraImageFlow::announce(int key, const QVariant& value) { m_model.announce(key, value); }

// Writes the field alone: no signal goes out, so telling others of the new mode is up to the
// caller.
void DeviceLumoraImageFlow::setSosModeField(int mode) { m_model.m_sosMode = mode; }

void DeviceLumoraImageFlow::setMountingTransform(const QMatrix4x4& transform)
{
    // Kept even without a tracking control, since refreshTrackingTextSource passes the mounting on
    // with each image.
    m_mounting = transform;
    if (m_tracking)
        m_tracking->setMountingTransform(transform);
}

// Gathers what the tracking text needs from the model and the outputs into one record and hands it
// over whole. Called for each handled image before tracking sees it, so a new device id, routing
// or mounting shows from the next image on. Needs the tracking control to exist, which holds from
// the end of the constructor until the destructor.
void DeviceLumoraImageFlow::refreshTrackingTextSource()
{
    lumora::LumoraTrackingControl::TextSource source;
    source.deviceId = m_model.getDeviceID();
    source.transmitting = m_model.getStatus().isTransmitting();
    source.serialOutput = lumora::hasSerialRemV4Output(m_outputs->routing());
    source.frame = m_outputs->pkrvtrFrame();
    source.mounting = m_mounting;
    m_tracking->setTextSource(source);
}

} // namespace gui
