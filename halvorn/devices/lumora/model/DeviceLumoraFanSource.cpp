/*
 * Answers a fan renderer's questions about geometry, image, zoom, aperture and display options by
 * asking one shared DeviceLumora, and passes aperture edits and the screen lock size back to it.
 * Almost nothing is cached, so an answer follows the model's state at the moment of the call. The
 * dynamic bounds are the exception to plain reading: asking for one also feeds a sample into the
 * model's dynamic range. The two factories at the end share one helper, which wraps the device in
 * a source, builds the renderer around it and connects it to the model.
 */
#include "devices/lumora/model/DeviceLumoraFanSource.h"

#include <algorithm>
#include <cmath>

#include "devices/lumora/views/widgets/LumoraCriticalAlert.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"
#include "devices/lumora/model/DeviceLumoraViewSources.h"
#include "devices/lumora/model/LumoraDefaults.h"
#include "application/widgets/DynamicRange.h"

#include "application/cmdline/RunModes.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/overlays/AcousticZoomOverlayRenderer.h"
#include "opengl/tools/AreaDefinitionTool.h"

namespace gui {

namespace {

constexpr int kSlaveHeadType = 50;
constexpr int kSegmentsPerBeam = 8;

// The zoom outline of the main fan view reads the model's zoom area and
// hands drags and wheel turns to it.
class DeviceLumoraZoomOverlay : public AcousticZoomOverlayModel {
public:
    // The overlay shares ownership, so the model outlives any overlay still in use. The pointer
    // must not be null, as the methods below dereference it unchecked.
    explicit DeviceLumoraZoomOverlay(std::shared_ptr<DeviceLumora> model) : m_model(std::move(model)) {}

    bool isPassive() const override { return m_model->isPassive(); }
    QVector3D viewToSonarPoint(QVector3D point, QVector3D cameraPos) const override
    {
        return m_model->viewToSonarPoint(point, cameraPos);
    }
    QRectF zoomArea() const override { return m_model->zoomArea(); }
    bool acousticZoomEnabled() const override { return m_model->acousticZoomEnabled(); }
    void onZoomPan(QVector3D offset) override { m_model->onZoomPan(offset); }
    void onZoomScroll(QVector3D world, int delta) override { m_model->onZoomScroll(world, delta); }

private:
    std::shared_ptr<DeviceLumora> m_model;
};

} // namespace

// Needs a non-null model; makeFanRenderer checks this before it builds a source. The body uses
// m_model because the parameter is empty once moved from.
DeviceLumoraFanSource::DeviceLumoraFanSource(std::shared_ptr<DeviceLumora> model) : m_model(std::move(model))
{
    // Without the AcousticZoom feature m_zoomOverlay stays null, and that is how a model without
    // zoom shows itself to users of the overlay.
    if (m_model->supportsFeature(AcousticZoom))
        m_zoomOverlay = std::make_shared<DeviceLumoraZoomOverlay>(m_model);
    m_tracking = makeTrackingOverlaySource(m_model);
    m_pipe = makePipeDisplaySource(m_model);
    m_diverTarget = makeDiverTargetSource(m_model);
    m_statusOverlay = makeStatusOverlaySource(m_model);
}

bool DeviceLumoraFanSource::fanEnabled() const { return m_model->getStatus().isEnabled(); }

const CTgtImg* DeviceLumoraFanSource::frameToShow() const { return m_model->imageToShow(); }

std::uint64_t DeviceLumoraFanSource::frameSerial() const { return m_model->imageSerial(); }

QString DeviceLumoraFanSource::palette() const { return m_model->palette(); }

int DeviceLumoraFanSource::fanResolution() const { return kSegmentsPerBeam; }

double DeviceLumoraFanSource::rendererValue() const { return m_model->rendererValue(); }

// Reads the setting in the config record, not the sonar's reported status; any non-zero value
// counts as on. apertureAdjustable relies on it too.
bool DeviceLumoraFanSource::pingBroadcast() const
{
    return lumorarecord::pingBroadcast(m_model->lumoraConfig()) != 0;
}

bool DeviceLumoraFanSource::gainAssist() const { return m_model->gainAssist(); }

bool DeviceLumoraFanSource::acousticZoomEnabled() const { return m_model->acousticZoomEnabled(); }

// The display-intensity window is the model's: the panel sets it, each drawn
// frame's levels advance its running means.

bool DeviceLumoraFanSource::dynamicRangeEnabled() const { return m_model->dynamicRange().enabled(); }

// Not a plain getter: each call adds a sample, so a second call for the same frame would count
// that frame twice.
unsigned DeviceLumoraFanSource::dynamicLowerBound(unsigned meanLevel)
{
    // The cap comes before the cast, so a huge unsigned level cannot turn into a negative int; a
    // level of 300 is sampled as 255.
    const int bound = m_model->dynamicRange().addMinSample(int(std::min(meanLevel, 255u)));
    // Clamped while still signed: a bound of -3 becomes 0, where a direct cast to unsigned would
    // give a huge number.
    return unsigned(std::clamp(bound, 0, 255));
}

unsigned DeviceLumoraFanSource::dynamicUpperBound(float peakLevel)
{
    // NaN would pass through clamp and has no defined conversion to int, so every non-finite peak
    // is sampled as 0, infinity included. A finite 300.0 becomes 255, and 254.9 is cut to 254 by
    // the cast below.
    const float peak = std::isfinite(peakLevel) ? std::clamp(peakLevel, 0.0f, 255.0f) : 0.0f;
    const int bound = m_model->dynamicRange().addMaxSample(int(peak));
    return unsigned(std::clamp(bound, 0, 255));
}

double DeviceLumoraFanSource::range() const { return m_model->range(); }

double DeviceLumoraFanSource::startAngle() const { return m_model->startAngle(); }

double DeviceLumoraFanSource::endAngle() const { return m_model->endAngle(); }

// Where the sonar is mounted on the platform: the fan's apex and the way it looks.
QPointF DeviceLumoraFanSource::origin() const { return m_model->devicePosition().position().toPointF(); }

double DeviceLumoraFanSource::mountingRotation() const { return m_model->devicePosition().heading(); }

bool DeviceLumoraFanSource::drawInvertX() const { return m_model->drawInvertX(); }

void DeviceLumoraFanSource::setScreenLockPixels(unsigned pixels) { m_model->changeScreenLockPixels(int(pixels)); }

bool DeviceLumoraFanSource::drawGrid() const { return m_model->gridDrawn(); }

bool DeviceLumoraFanSource::drawLabels() const { return m_model->labelsDrawn(); }

QString DeviceLumoraFanSource::displayName() const { return m_model->displayName(false); }

unsigned DeviceLumoraFanSource::deviceId() const { return m_model->getDeviceID(); }

// Decided by the type id, whereas groupPosition goes by the C++ class of the model.
bool DeviceLumoraFanSource::isSlaveHead() const { return m_model->typeId() == kSlaveHeadType; }

int DeviceLumoraFanSource::groupPosition() const
{
    // A model that is not a DeviceLumoraSlave gives a null cast and reports position 0.
    const auto* slave = dynamic_cast<const DeviceLumoraSlave*>(m_model.get());
    return slave ? slave->getGroupPosition() : 0;
}

double DeviceLumoraFanSource::fovMin() const
{
    double maxBearing = 0.0, minBearing = 0.0;
    // The lookup fills the maximum first and the minimum second. Both are doubles, so swapped
    // arguments would still compile and mirror the limits.
    lumoraBearingLimits(static_cast<uint32_t>(m_model->getModelTypeId()), maxBearing, minBearing);
    return minBearing;
}

double DeviceLumoraFanSource::fovMax() const
{
    double maxBearing = 0.0, minBearing = 0.0;
    lumoraBearingLimits(static_cast<uint32_t>(m_model->getModelTypeId()), maxBearing, minBearing);
    return maxBearing;
}

bool DeviceLumoraFanSource::minifiedMode() const { return app::isMinifiedMode(); }

// Shown only to developers.
bool DeviceLumoraFanSource::superResolutionDiagnostics() const
{
    // Both conditions must hold: the model's own switch has no effect outside developer mode.
    return app::getDeveloperMode() && m_model->superResolutionDiagnostics();
}

std::vector<int> DeviceLumoraFanSource::registrationSkippedFrames() const
{
    return m_model->registrationSkippedFrames();
}

std::vector<double> DeviceLumoraFanSource::registrationDurationsMs() const
{
    return m_model->registrationDurationsMs();
}

// Every condition must hold. A passive display, a sonar set to ping broadcast or the minified mode
// each rules out adjustment, even where the model has aperture control.
bool DeviceLumoraFanSource::apertureAdjustable() const
{
    return m_model->supportsFeature(ApertureControl) && !m_model->isPassive() && !pingBroadcast() &&
           !app::isMinifiedMode();
}

bool DeviceLumoraFanSource::apertureSymmetric() const { return m_model->supportsFeature(SymmetricAperture); }

double DeviceLumoraFanSource::apertureInnerStart() const
{
    double start = 0.0, end = 0.0;
    // Here the order is start, then end, unlike the bearing lookup, which puts the maximum first.
    lumoraApertureLimits(static_cast<uint32_t>(m_model->getModelTypeId()), start, end);
    return start;
}

double DeviceLumoraFanSource::apertureInnerEnd() const
{
    double start = 0.0, end = 0.0;
    lumoraApertureLimits(static_cast<uint32_t>(m_model->getModelTypeId()), start, end);
    return end;
}

// This and the next two setters pass the value on as given; neither apertureAdjustable nor the
// inner limits are applied here.
void DeviceLumoraFanSource::changeApertureStart(double degrees) { m_model->changeApertureStart(degrees); }

void DeviceLumoraFanSource::changeApertureEnd(double degrees) { m_model->changeApertureEnd(degrees); }

void DeviceLumoraFanSource::changeAperture(double width) { m_model->changeAperture(width); }

QString DeviceLumoraFanSource::rendererMode() const { return m_model->renderer(); }

bool DeviceLumoraFanSource::drawDualDisplay() const { return m_model->dualDisplay(); }

bool DeviceLumoraFanSource::twoFrequencyFans() const { return m_model->supportsFeature(DualFrequencyDisplay); }

int DeviceLumoraFanSource::frequencyMode() const { return m_model->frequencyMode(); }

double DeviceLumoraFanSource::combinedDistance() const { return m_model->combinedDistance(); }

bool DeviceLumoraFanSource::transmitting() const { return m_model->getStatus().isTransmitting(); }

bool DeviceLumoraFanSource::passive() const { return m_model->isPassive(); }

float DeviceLumoraFanSource::zScale() const { return m_model->zScale(); }

QRectF DeviceLumoraFanSource::zoomArea() const { return m_model->zoomArea(); }

QRectF DeviceLumoraFanSource::zoomRect() const { return m_model->getZoomRect(); }

std::shared_ptr<AreaDefinitionTool> DeviceLumoraFanSource::areaDefinitionTool() const
{
    return m_model->areaDefinitionTool();
}

namespace {

// Returns null when the device is not a DeviceLumora, and both factories pass that null on, so
// their callers must check for it.
opengl::DeviceLumoraRenderer* makeFanRenderer(const DeviceBasePtr& device, bool zoomView)
{
    auto model = std::dynamic_pointer_cast<DeviceLumora>(device);
    if (!model)
        return nullptr;
    // The source holds a shared pointer to the model, while the renderer also gets a plain one as
    // its second argument.
    auto* renderer =
        new opengl::DeviceLumoraRenderer(std::make_shared<DeviceLumoraFanSource>(model), model.get(), zoomView);
    // Captures the device by value, so the stored maker keeps it alive and an alert can still be
    // built later, after this function's own arguments are gone.
    renderer->setCriticalAlertMaker([device](QWidget* parent) { return new LumoraCriticalAlert(device, parent); });
    // Connected before the return, so callers receive a renderer already wired to its model.
    connectFanRenderer(model, *renderer);
    return renderer;
}

} // namespace

QObject* makeDeviceLumoraRenderer(const DeviceBasePtr& device) { return makeFanRenderer(device, false); }

// Differs from the main fan only in the zoomView flag; both views get their own source over the
// same model, so they share its settings and its dynamic range.
opengl::DeviceLumoraRenderer* makeAcousticZoomLumoraRenderer(const DeviceBasePtr& device)
{
    return makeFanRenderer(device, true);
}

} // namespace gui
