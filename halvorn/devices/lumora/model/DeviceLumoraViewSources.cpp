#include "devices/lumora/model/DeviceLumoraViewSources.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/navigation/SonarPosition.h"
#include "devices/lumora/status/LumoraStatusFields.h"

#include "application/project/ProjectSettings.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/SectorGeometry.h"
#include "devices/lumora/render/overlays/AlertMessages.h"
#include "devices/lumora/render/overlays/CompassOverlay.h"
#include "devices/lumora/render/overlays/DeviceLumoraTrackingRenderer.h"
#include "devices/lumora/render/overlays/DiagnosticsDisplay.h"
#include "devices/lumora/render/overlays/DiverModeDisplay.h"
#include "devices/lumora/render/overlays/DiverTargetRenderer.h"
#include "devices/lumora/render/overlays/LumoraStatusOverlayModel.h"
#include "devices/lumora/render/pipe/PipeDetectionRenderer.h"

#include <cstring>

namespace gui {

namespace {

// The subsea computer's temperatures follow the stored part of the status record.
constexpr std::size_t kInternalTemperatureOffset = 216;
constexpr std::size_t kCpuTemperatureOffset = 224;

double statusDouble(const VQF::LumoraStatusRecord& record, std::size_t offset)
{
    static_assert(sizeof(VQF::LumoraStatusRecord) >= kCpuTemperatureOffset + sizeof(double), "status record size");
    double value = 0.0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof(value));
    return value;
}

class TrackingOverlaySource : public TrackingOverlayModel {
public:
    explicit TrackingOverlaySource(std::shared_ptr<DeviceLumora> model) : m_model(std::move(model)) {}
    bool targetTrackingEnabled() const override { return m_model->targetTrackingEnabled(); }
    TrackingDrawSettings trackingDrawSettings() const override
    {
        TrackingDrawSettings settings;
        settings.trackingType = m_model->targetTrackingType();
        settings.pipeDetectionMethod = m_model->pipeDetectionMethod();
        settings.korrantDisplayMode = m_model->korrantSettings().displayMode;
        settings.showDetectedTargets = m_model->showDetectedTargets();
        settings.korrant = korrantColoursOf(m_model->korrantSettings());
        settings.colour = initialTrackingColour(settings.trackingType, m_model->targetsColour(),
                                                m_model->pipeDetectionColour(), settings.korrant);
        return settings;
    }

private:
    std::shared_ptr<DeviceLumora> m_model;
};

class PipeDisplaySource : public opengl::PipeDetectionSource {
public:
    explicit PipeDisplaySource(std::shared_ptr<DeviceLumora> model) : m_model(std::move(model)) {}
    opengl::PipeDisplaySettings pipeSettings() const override
    {
        return toPipeDisplaySettings(m_model->pipeDetectionSettings());
    }
    app::Vec3 trackingToImagePoint(const app::Vec3& point) const override
    {
        const QPointF p = lumora::trackingToImagePoint(m_model->sonarTransform(), point.x, point.y);
        return app::Vec3{p.x(), p.y(), point.z};
    }

private:
    std::shared_ptr<DeviceLumora> m_model;
};

class DiverTargetSource : public DiverTargetModel {
public:
    explicit DiverTargetSource(std::shared_ptr<DeviceLumora> model) : m_model(std::move(model)) {}
    bool isPassive() const override { return m_model->isPassive(); }
    QVector3D viewToSonarPoint(QVector3D point, QVector3D cameraPos) const override
    {
        return m_model->viewToSonarPoint(point, cameraPos);
    }
    QRectF getSectorRect() const override
    {
        return opengl::sectorBoundingRect(m_model->startAngle(), m_model->endAngle(), m_model->range(), QPointF(), 0.0);
    }
    void sendDiverTarget(double x, double y, double z) override
    {
        m_model->imageFlow().diverExchange().sendDiverTarget(x, y, z);
    }
    void clearDiverTarget() override { m_model->imageFlow().diverExchange().clearDiverTarget(); }
    double range() const override { return m_model->range(); }
    QString paletteName() const override { return m_model->palette(); }

private:
    std::shared_ptr<DeviceLumora> m_model;
};

class StatusOverlaySource : public LumoraStatusOverlayModel {
public:
    explicit StatusOverlaySource(std::shared_ptr<DeviceLumora> model) : m_model(std::move(model)) {}
    bool hasAlert(int id) const override { return m_model->getStatus().alerts().hasAlert(id); }
    std::uint32_t bootStatus() const override { return lumora::readLumoraStatus(m_model->lastStatus()).bootStatus; }
    std::uint32_t secondBootStatus() const override
    {
        return lumora::readLumoraStatus(m_model->lastStatus()).secondBootStatus;
    }
    double internalTemperature() const override
    {
        return statusDouble(m_model->lastStatus(), kInternalTemperatureOffset);
    }
    double cpuTemperature() const override { return statusDouble(m_model->lastStatus(), kCpuTemperatureOffset); }
    void sendDiverMessage(const std::string& message) override { emit m_model->diverMessageSend(message); }

private:
    std::shared_ptr<DeviceLumora> m_model;
};

} // namespace

TrackedTargetsStatus toTrackedTargets(const lumora::TargetTracking::TargetTrackingStatus& status,
                                      const QMatrix4x4& mounting)
{
    TrackedTargetsStatus out;
    out.time = status.time;
    out.targets.reserve(status.targets.size());
    for (const lumora::TargetTracking::Target& t : status.targets) {
        TrackedTargetReport report;
        report.angle = t.orientation;
        report.a = t.a;
        report.b = t.b;
        const QPointF p = lumora::trackingToImagePoint(mounting, t.position.x, t.position.y);
        report.position = QVector3D(float(p.x()), float(p.y()), float(t.position.z));
        report.detected = t.detected;
        report.flags = t.flags;
        out.targets.push_back(report);
    }
    return out;
}

opengl::PipeTrackingStatus toPipeTrackingStatus(const lumora::TargetTracking::TargetTrackingStatus& status)
{
    opengl::PipeTrackingStatus out;
    out.time = status.time;
    for (const lumora::TargetTracking::Target& t : status.targets)
        out.targets.push_back({t.position, t.detected != 0});
    return out;
}

opengl::PipeDisplaySettings toPipeDisplaySettings(const lumora::PipeDetectionSettings& settings)
{
    opengl::PipeDisplaySettings out;
    out.gate = settings.gate;
    out.gateColour = settings.gateColour;
    out.pipeOD = settings.parameters.guideWidth;
    out.detectionMethod = settings.parameters.detectionMethod;
    out.display = settings.display;
    out.displayUTC = settings.displayUTC;
    out.historyLength = settings.historyLength;
    return out;
}

KorrantColours korrantColoursOf(const lumora::KorrantSettings& settings)
{
    // The classes' flags, as the tracker sets them: probable 0x40, potential
    // 0x20, possible 0x10, small 0x4, large 0x2, tidal 0x80.
    KorrantColours colours;
    colours.class40 = settings.colours[lumora::Probable];
    colours.class20 = settings.colours[lumora::Potential];
    colours.class10 = settings.colours[lumora::Possible];
    colours.class4 = settings.colours[lumora::Small];
    colours.class2 = settings.colours[lumora::Large];
    colours.class80 = settings.colours[lumora::Tidal];
    return colours;
}

std::shared_ptr<TrackingOverlayModel> makeTrackingOverlaySource(const std::shared_ptr<DeviceLumora>& model)
{
    return std::make_shared<TrackingOverlaySource>(model);
}

std::shared_ptr<opengl::PipeDetectionSource> makePipeDisplaySource(const std::shared_ptr<DeviceLumora>& model)
{
    return std::make_shared<PipeDisplaySource>(model);
}

std::shared_ptr<DiverTargetModel> makeDiverTargetSource(const std::shared_ptr<DeviceLumora>& model)
{
    return std::make_shared<DiverTargetSource>(model);
}

std::shared_ptr<LumoraStatusOverlayModel> makeStatusOverlaySource(const std::shared_ptr<DeviceLumora>& model)
{
    return std::make_shared<StatusOverlaySource>(model);
}

void connectFanRenderer(const std::shared_ptr<DeviceLumora>& model, opengl::DeviceLumoraRenderer& renderer)
{
    DeviceLumora* m = model.get();
    opengl::DeviceLumoraRenderer* r = &renderer;

    QObject::connect(m, &DeviceBase::propertyChanged, r,
                     [r](gui::EPropertyType key, QVariant value) { r->onPropertyChanged(int(key), value); });
    QObject::connect(m, &DeviceLumora::dualDisplayUpdated, r, &opengl::DeviceLumoraRenderer::onDualDisplayUpdated);
    QObject::connect(m, &DeviceBase::deviceLabelChanged, r, [r] { r->onDeviceNamed(); });
    QObject::connect(m, &DeviceBase::deviceIDChanged, r, [r] { r->onDeviceNamed(); });
    QObject::connect(m, &DeviceLumora::processGPSRec, r, [r](VQF::GpsDataRecord record, TP3S) {
        const app::ProjectSettings* project = app::ProjectSettings::instance();
        if (project && project->coordinates.coordType == app::coordUtm)
            r->setLastPosition(QVector3D(float(record.easting), float(record.northing), float(record.gridHeight)));
        else
            r->setLastPosition(
                QVector3D(float(record.longitudeDeg), float(record.latitudeDeg), float(record.heightM)));
    });
    QObject::connect(m, &DeviceLumora::processCompassRec, r, [r](VQF::CompassDataRecord record) {
        r->onCompassReading((record.statusFlags & VQF::CompassDataRecord::HeadingValid) != 0,
                            CompassReading{record.heading, record.roll, record.pitch});
    });

    if (DeviceLumoraTrackingRenderer* tracking = r->trackingRenderer()) {
        QObject::connect(tracking, &DeviceLumoraTrackingRenderer::changeActiveTrackingState, m,
                         &DeviceLumora::onChangeActiveTrackingState);
        QObject::connect(tracking, &DeviceLumoraTrackingRenderer::setSelectTarget, m, &DeviceLumora::onSetSelectTarget);
        QObject::connect(tracking, &DeviceLumoraTrackingRenderer::setKorrantAlertDistance, m,
                         &DeviceLumora::onSetKorrantAlertDistance);
        QObject::connect(m, &DeviceLumora::setTargetTrackingState, tracking,
                         &DeviceLumoraTrackingRenderer::onSetTargetTrackingState);
        QObject::connect(m, &DeviceLumora::setDetectedTargetsColour, tracking,
                         &DeviceLumoraTrackingRenderer::onSetDetectedTargetsColour);
        tracking->onSetTargetTrackingState(m->targetTrackingEnabled());
    }
    // Emitted on the tracker's worker: the renderer's thread receives a queued copy.
    QObject::connect(&m->imageFlow().trackingEvents(), &LumoraTrackingEvents::setTargetTrackingStatus, r,
                     [m, r](lumora::TargetTracking::TargetTrackingStatus status) {
                         if (DeviceLumoraTrackingRenderer* tracking = r->trackingRenderer())
                             tracking->onSetTargetTrackingStatus(toTrackedTargets(status, m->sonarTransform()));
                         if (opengl::PipeDetectionRenderer* pipe = r->pipeRenderer())
                             pipe->onSetTargetTrackingStatus(toPipeTrackingStatus(status));
                         emit r->update();
                     });
    if (opengl::PipeDetectionRenderer* pipe = r->pipeRenderer()) {
        QObject::connect(m, &DeviceLumora::setPipeDetectionSettings, pipe,
                         [pipe](lumora::PipeDetectionSettings settings) {
                             pipe->onSetPipeDetectionSettings(toPipeDisplaySettings(settings));
                         });
        QObject::connect(m, &DeviceLumora::setPipeDetectionTrackingActive, pipe,
                         &opengl::PipeDetectionRenderer::onSetPipeDetectionTrackingActive);
        // The display starts from the model's settings.
        pipe->onSetPipeDetectionSettings(toPipeDisplaySettings(m->pipeDetectionSettings()));
    }

    // The minified modes' overlays exist once the view has set up GL: each
    // signal reaches the one there is at the time.
    QObject::connect(m, &DeviceLumora::diverOpModeChanged, r, [r](int mode, QVariant value) {
        if (DiverModeDisplay* display = r->diverModeDisplay())
            display->onDiverOpModeChanged(mode, value);
    });
    QObject::connect(m, &DeviceLumora::diverButtonPressed, r, [r](int) {
        if (DiverModeDisplay* display = r->diverModeDisplay())
            display->onDiverButtonPressed();
    });
    QObject::connect(m, &DeviceLumora::displayDiagnostics, r, [r](bool on) {
        if (DiagnosticsDisplay* display = r->diagnosticsDisplay())
            display->onDisplayDiagnostics(on);
    });
    QObject::connect(m, &DeviceLumora::lumoraStatusChanged, r, [r] {
        if (DiagnosticsDisplay* display = r->diagnosticsDisplay())
            display->onLumoraStatusChanged();
        if (AlertMessages* alerts = r->alertMessages())
            alerts->onLumoraStatusChanged();
    });
    QObject::connect(m, &DeviceLumora::diverMessageReceived, r, [r](QString message) {
        if (AlertMessages* alerts = r->alertMessages())
            alerts->onDiverMessageReceived(message.toStdString());
    });
    DeviceStatus* status = &m->getStatus();
    QObject::connect(status, &DeviceStatus::busyChanged, r, [r](bool busy) {
        if (AlertMessages* alerts = r->alertMessages())
            alerts->onBusyChanged(busy);
    });
    QObject::connect(status, &DeviceStatus::statusChanged, r, [r](int code) {
        if (AlertMessages* alerts = r->alertMessages())
            alerts->onStatusChanged(code);
    });
    QObject::connect(&status->alerts(), &DeviceAlerts::alertsChanged, r, [r](const DeviceAlerts&) {
        if (AlertMessages* alerts = r->alertMessages())
            alerts->onAlertsChanged();
    });
    QObject::connect(m, &DeviceLumora::diverTargetEnabled, r, [r](bool enabled) {
        if (DiverTargetRenderer* targets = r->diverTargets())
            targets->onDiverTargetEnabled(enabled);
    });
    QObject::connect(m, &DeviceLumora::diverTargetReceived, r, [r](double x, double y, double z) {
        if (DiverTargetRenderer* targets = r->diverTargets())
            targets->onDiverTargetReceived(x, y, z);
    });
}

} // namespace gui
