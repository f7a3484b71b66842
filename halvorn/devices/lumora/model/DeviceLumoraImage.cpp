// The model's frames: from the node's frame to the views' redraw, what each
// frame tells about the sonar, and the diver display's exchanges.

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/navigation/SonarPosition.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/imagepath/FrameGeometry.h"
#include "devices/lumora/imagepath/LatestFrame.h"
#include "devices/lumora/imagepath/SaturationFilter.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"

#include "common/PingTrace.h"

#include <QtEndian>

#include <cstdlib>

namespace gui {

namespace {

// The sonars whose frequency flag reads the other way round.
bool invertsFrequencyFlag(int type) { return type == 14 || type == ::lumora::kSlaveHeadType; }

// The sonars whose replayed frames set the frequency mode.
bool adoptsFrequencyMode(int type) { return type == 41 || type == 60 || type == 64 || type == 65; }

} // namespace

// Deletion happens here because the flow's full type is included here; deleting through a merely
// forward-declared type would not run its destructor.
void DeviceLumora::ImageFlowDeleter::operator()(DeviceLumoraImageFlow* flow) const { delete flow; }

DeviceLumora::ImageFlowPtr DeviceLumora::makeImageFlow() { return ImageFlowPtr(new DeviceLumoraImageFlow(*this)); }

const CTgtImg& DeviceLumora::currentImage() const { return m_imageFlow->path().currentImage(); }

const CTgtImg* DeviceLumora::imageToShow() const { return m_imageFlow->imageToShow(); }

std::uint64_t DeviceLumora::imageSerial() const { return m_imageSerial; }

double DeviceLumora::framesPerSecond() const { return m_imageFlow->path().rateMeter().framesPerSecond(); }

double DeviceLumora::dataRate() const { return m_imageFlow->path().rateMeter().dataRate(); }

bool DeviceLumora::imageReceived() const { return m_imageFlow->path().imageReceived(); }

std::uint64_t DeviceLumora::droppedFrames() const { return m_imageFlow->path().validator().droppedTotal(); }

void DeviceLumora::setImageMountingMode(int mode) { m_imageFlow->setMountingMode(mode); }

// The levels keep their values while the switch is off, so turning it on brings them back. The
// flow's imageToShow reads them on each call, and onHandleImage copies the options afresh for each
// frame.
void DeviceLumora::setDisplayFiltersEnabled(bool on) { m_imageFlow->options().levels.on = on; }

void DeviceLumora::setFilterAveraging(int level) { m_imageFlow->options().levels.averaging = level; }

void DeviceLumora::setFilterMovement(int level) { m_imageFlow->options().levels.movement = level; }

void DeviceLumora::setFilterPersistence(int level) { m_imageFlow->options().levels.persistence = level; }

void DeviceLumora::onSetReplayFrame(int frameIndex) { m_imageFlow->path().onSetReplayFrame(frameIndex); }

int DeviceLumora::replayFrameIndex() const { return m_imageFlow->path().replayFrameIndex(); }

// Two losses added together: pings replaced before takeLatestFrame got them, and images reported
// through onImageNotDrawn. pingsReplacedBeforeTaken holds the first kind only.
std::uint64_t DeviceLumora::pingsNotDrawn() const { return m_imageFlow->pingsNotDrawn; }

std::uint64_t DeviceLumora::pingsReplacedBeforeTaken() const { return m_imageFlow->pingsReplacedBeforeTaken; }

// Takes the waiting frame into the flow's liveFrame and passes it on as a delivered one; with
// nothing to take, the counters stay as they are. If `replaced` comes back as 3, both counters
// rise by 3, whereas a later onImageNotDrawn raises pingsNotDrawn alone, by 1.
void DeviceLumora::takeLatestFrame(::lumora::LatestFrame& latest)
{
    DeviceLumoraImageFlow& flow = *m_imageFlow;
    std::uint64_t replaced = 0;
    if (!latest.take(flow.liveFrame, replaced))
        return;
    flow.pingsNotDrawn += replaced;
    flow.pingsReplacedBeforeTaken += replaced;
    onSetImage(flow.liveFrame);
    tellPingsNotDrawn();
}

void DeviceLumora::onImageNotDrawn()
{
    // Once an image, however many views showing the sonar did not paint it.
    DeviceLumoraImageFlow& flow = *m_imageFlow;
    // The serial stands for the image: a second view reporting the same one returns here, and the
    // next image, having a new serial, can be counted again.
    if (flow.notDrawnSerial == m_imageSerial)
        return;
    flow.notDrawnSerial = m_imageSerial;
    ++flow.pingsNotDrawn;
    tellPingsNotDrawn();
}

// Told at once, then at most twice a second: under a flood the count changes
// with every ping, and the status line need not.
void DeviceLumora::tellPingsNotDrawn()
{
    DeviceLumoraImageFlow& flow = *m_imageFlow;
    QTimer& timer = flow.pingsNotDrawnTell;
    // While the timer runs, losses only gather in pingsNotDrawn. Its timeout calls this method
    // again, which tells the total and restarts the timer, or leaves it stopped if nothing
    // changed. If the count goes from 1 to 40 within half a second, 1 is told at once and 40 at
    // the timeout.
    if (flow.pingsNotDrawn == flow.pingsNotDrawnTold || timer.isActive())
        return;
    // Set up on first use. Once the interval and single shot are set this test fails, so the
    // timeout is connected just once; a second connection would call this method twice per
    // timeout.
    if (timer.interval() == 0 || !timer.isSingleShot()) {
        timer.setSingleShot(true);
        timer.setInterval(500);
        connect(&timer, &QTimer::timeout, this, &DeviceLumora::tellPingsNotDrawn);
    }
    // Noted before the emit, so a receiver that leads back here with the same count returns early
    // instead of telling it again.
    flow.pingsNotDrawnTold = flow.pingsNotDrawn;
    emit pingsNotDrawnChanged(flow.pingsNotDrawn);
    timer.start();
}

void DeviceLumora::onSetImage(const CTgtImg& image)
{
    // Marked and counted before the path judges the frame, so m_imageCount includes refused frames
    // too.
    pingtrace::mark(pingtrace::Stage::Delivered, image.m_header.m_pingTime);
    ++m_imageCount;
    // A refused frame ends here: it does not set the receiving status, reaches no receiver of
    // imageReceived and never gets to the filter or the display.
    const ::lumora::ImagePath::Acceptance acceptance = m_imageFlow->path().acceptFrame(image);
    if (!acceptance.valid)
        return;
    getStatus().setReceiving(true);
    if (acceptance.timing.advanced && isReportingHead()) {
        emit framesPerSecondChanged(acceptance.timing.framesPerSecond);
        emit imageTimeChanged(acceptance.timing.imageTime);
    }
    // Receivers get the frame as it was accepted, before the image filter or onHandleImage has
    // worked on it.
    emit imageReceived(image);
    // False means there is no filter, and the frame is handled within this call. True means the
    // hand-off has it, and onHandleImage runs later, when onReceivedFilteredImage brings the
    // result back.
    if (!handToImageFilter(image))
        onHandleImage(image);
}

// Second half of a frame's way, for filtered and unfiltered frames alike. The path makes the
// current image first; tracking, announcements, geometry and the redraw signals then all work from
// that image, not from `frame`.
void DeviceLumora::onHandleImage(const CTgtImg& frame)
{
    DeviceLumoraImageFlow& flow = *m_imageFlow;
    ::lumora::ImageOptions options = flow.options();
    // Freeze and mirroring are worked out per frame on a local copy, so the flow's stored options
    // stay as the setters left them.
    options.frozen = m_freezeDisplay;
    options.mirrorRows = ::lumora::mirrorsRows(flow.mountingMode(), typeId());
    if (!flow.path().handleImage(frame, options, nullptr))
        return;
    // The text source is refreshed before the tracker gets the image, so text made from this image
    // carries the present device id, routing and mounting. Tracking also comes before the
    // saturation filter below.
    flow.refreshTrackingTextSource();
    flow.tracking().onHandleImage(flow.path().currentImage());
    // A new serial only for an image the path took; onImageNotDrawn relies on it to count each
    // image once.
    ++m_imageSerial;

    CTgtImg& image = flow.path().currentImage();
    announceChirpAndFrequency(image);
    if (!isPassive()) {
        // A changed output configuration waits for a live frame, is applied once with the current
        // routing, and is then cleared so later frames do not send it again.
        if (flow.outputs().outputConfigPending()) {
            flow.outputs().applyRemV4Output(flow.outputs().routing());
            flow.outputs().clearOutputConfigPending();
        }
    } else if (m_config.saturationOn != 0) {
        ::lumora::applySaturationFilter(image,
                                      {int(m_config.saturationSensitivity), int(m_config.saturationLevel)},
                                      int(m_config.pingMode));
    }
    updateImageGeometry(image);
    // Settings are adopted after announceChirpAndFrequency has run, so the chirp flag set there
    // for a replayed frame takes effect with the next frame.
    if (isPassive())
        adoptFrameSettings(image);
    // Emitted last, when the image, aperture, range and adopted settings already agree with each
    // other.
    emit updated();
    emit newImageUpdate();
}

void DeviceLumora::announceChirpAndFrequency(const CTgtImg& image)
{
    DeviceLumoraImageFlow& flow = *m_imageFlow;
    const bool chirp = image.m_header.m_chirp;
    // In chirp mode 2 the frame's own bit decides, and only a change is announced: with
    // chirpActive false, a first chirping frame announces true and the following ones stay silent.
    // In other modes an announcement needs the chirpModeChanged flag.
    if ((m_config.chirpMode == 2 && chirp != flow.chirpActive) || flow.chirpModeChanged) {
        flow.chirpActive = chirp;
        announce(lumoraimagekeys::ChirpActive, chirp);
    }
    flow.chirpModeChanged = false;

    if (supportsFeature(FrequencySelect) && frequencyMode() == 0) {
        // The comparison works as an exclusive or. With bit 0 set, most types give true != false,
        // so high; type 14 gives true != true, so low.
        const bool high = ((image.frequencyFlags() & 1) != 0) != invertsFrequencyFlag(typeId());
        if (high != flow.highFrequencyActive || flow.frequencyModeChanged) {
            flow.highFrequencyActive = high;
            emit apertureChanged(apertureConfig());
            announce(lumoraimagekeys::HighFrequencyActive, high);
            updateAcousticZoom();
        }
        // Cleared only inside this branch: a change made while the frequency mode is not 0 stays
        // pending until a frame arrives in mode 0.
        flow.frequencyModeChanged = false;
    }
}

void DeviceLumora::updateImageGeometry(const CTgtImg& image)
{
    DeviceLumoraImageFlow& flow = *m_imageFlow;
    double widest = 0.0, narrowest = 0.0;
    lumoraBearingLimits(static_cast<uint32_t>(typeId()), widest, narrowest);
    const ::lumora::FrameGeometry g = ::lumora::frameGeometry(image, widest, narrowest);
    // The sonar's own measure: what the sensor modes of the speed of sound use.
    if (g.hasBearingTable && g.speedOfSound != m_measuredSos) {
        // Each head keeps its own measured value, but sosChanged goes out from the reporting head
        // alone. Frames without a bearing table never get here.
        m_measuredSos = g.speedOfSound;
        if (isReportingHead())
            emit sosChanged(g.speedOfSound);
        emit updated();
    }
    // The frame's sector is taken over for live sonars too, but apertureChanged is emitted only in
    // replay; a live sonar just has its geometry marked as changed.
    if (g.apertureStart != m_config.apertureStart || g.apertureEnd != m_config.apertureEnd) {
        m_config.apertureStart = g.apertureStart;
        m_config.apertureEnd = g.apertureEnd;
        if (isPassive())
            emit apertureChanged(apertureConfig());
        m_geometryChanged = true;
    }
    if (!isPassive())
        return;

    // From here on only replay: range, aperture and zoom follow the recording, since the frame is
    // where those settings come from.
    changeRange(g.range);
    m_geometryChanged = true;
    announce(lumoraimagekeys::Aperture, image.m_header.m_aperture);
    if (!supportsFeature(AcousticZoom))
        return;
    ::lumora::AcousticZoomSettings& zoom = flow.zoom().settings();
    if ((zoom.config().enabled != 0) != g.zoom)
        zoom.onEnable(g.zoom);
    // The four bounds are set together, and only when the area differs, so a replay with a steady
    // zoom does not set them again for every frame.
    if (!zoom.isSameArea(g.zoomStartRange, g.zoomEndRange, g.zoomStartBearing, g.zoomEndBearing)) {
        zoom.onSetStartRange(g.zoomStartRange);
        zoom.onSetEndRange(g.zoomEndRange);
        zoom.onSetStartBearing(g.zoomStartBearing);
        zoom.onSetEndBearing(g.zoomEndBearing);
    }
    // The outline shows the recorded sector a degree wider on each side.
    const double widen = g.zoomStartBearing >= g.zoomEndBearing ? 1.0 : -1.0;
    // The sign of `widen` follows the order of the bearings: 20 to 10 becomes 21 to 9, and 10 to
    // 20 becomes 9 to 21, wider in both cases. The settings keep the unwidened bearings.
    const QRectF area = zoomAreaRect(g.zoomStartRange, g.zoomEndRange, g.zoomStartBearing + widen,
                                     g.zoomEndBearing - widen);
    if (area != flow.zoom().zoomArea()) {
        flow.zoom().setZoomArea(area);
        announce(lumoraimagekeys::AcousticZoomArea, area);
    }
}

void DeviceLumora::adoptFrameSettings(const CTgtImg& image)
{
    const bool table = image.hasBearingTable();
    // A frame without a bearing table is taken as gain 0 and chirp off, whatever its fields hold.
    const int gain = table ? int(image.m_gain) : 0;
    const bool chirp = table && image.m_header.m_chirp;
    changeGain(gain);
    m_imageFlow->chirpModeChanged = true;
    // Replay knows only modes 0 and 1, as a frame tells whether it chirped and not which mode was
    // chosen.
    m_config.chirpMode = chirp ? 1 : 0;
    emit chirpModeChanged(m_config.chirpMode);
    announce(lumoraimagekeys::ChirpMode, int(m_config.chirpMode));
    if (adoptsFrequencyMode(typeId()))
        changeFrequencyMode(image.getFrequencyIndex());
}

void DeviceLumora::clearImage()
{
    m_imageFlow->path().currentImage() = CTgtImg();
    // The emptied image counts as a new one, so a view that keeps to serials sees the change.
    ++m_imageSerial;
    emit updated();
}

// ---- the diver display ----

void DeviceLumora::onDiverButtonPressed(console::ELumoraDiverButton button)
{
    emit diverButtonPressed(static_cast<int>(button));
    m_imageFlow->diverMenu().onDiverButtonPressed(static_cast<int>(button));
}

void DeviceLumora::onDiverModeTimeOut() { m_imageFlow->diverMenu().onDiverModeTimeOut(); }

void DeviceLumora::onSetBrightnessControl(int brightness) { m_imageFlow->diverMenu().onSetBrightnessControl(brightness); }

void DeviceLumora::onDiverMessageReceived(std::string message)
{
    m_imageFlow->diverExchange().onDiverMessageReceived(std::move(message));
}

void DeviceLumora::onDiverTargetReceived(double x, double y, double z)
{
    m_imageFlow->diverExchange().onDiverTargetReceived(x, y, z);
}

void DeviceLumora::onMeasurementToolCoordinateReceived(console::LumoraMeasurementPos pos)
{
    m_imageFlow->diverExchange().onMeasurementToolCoordinateReceived(pos);
}

void DeviceLumora::onMeasurementToolCoordinateChanged(std::vector<QVector3D> points, QVector3D cameraPos,
                                                      char toolType, char toolMode)
{
    m_imageFlow->diverExchange().onMeasurementToolCoordinateChanged(std::move(points), cameraPos, toolType, toolMode);
}

// ---- the hand controller ----

void DeviceLumora::onProcessRatDataMsg(QByteArray record)
{
    constexpr int kRecordSize = 32;
    // A record of another length, or one arriving while a different sonar is selected, is dropped
    // before its bytes are read.
    if (record.size() != kRecordSize || !m_imageFlow->isSelectedDevice(getDeviceID()))
        return;
    const auto message = lumora::readRatDataMsg(record.constData(), static_cast<std::size_t>(record.size()));
    if (!message)
        return;
    double widest = 0.0, narrowest = 0.0;
    lumoraBearingLimits(static_cast<uint32_t>(typeId()), widest, narrowest);
    // The handler gets the present mode, sector and bearing limits and returns the wanted changes;
    // they are applied below, where the model's own signals go out.
    const lumora::HandControllerActions actions = lumora::handleHandController(
        *message, frequencyMode(), {m_config.apertureStart, m_config.apertureEnd}, widest, narrowest);
    if (actions.frequencyModeChanged)
        changeFrequencyMode(actions.frequencyMode);
    for (const auto& [key, value] : actions.viewProperties)
        announce(key, value);
    for (const int step : actions.sensitivitySteps)
        m_imageFlow->tracking().adjustTrackingSensitivity(step);
    if (actions.sectorChanged) {
        m_config.apertureStart = actions.sector.start;
        m_config.apertureEnd = actions.sector.end;
        emit apertureChanged(apertureConfig());
        // Announced as a width: a start of 65 and an end of -65 give 130. The new sector is
        // already in m_config, so the zoom update below works from it.
        announce(lumoraimagekeys::Aperture, m_config.apertureStart - m_config.apertureEnd);
        emit updated();
        updateAcousticZoom();
    }
}

} // namespace gui
