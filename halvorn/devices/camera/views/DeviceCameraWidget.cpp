/*
 * Shows live or replayed camera frames in a graphics scene and lays a compass tape with a target
 * bearing over them. Live frames arrive from the capture through onFrameCaptured, replayed ones
 * from the camera model through onSetImage, and both end in showImage. onUpdate starts or ends the
 * capture according to the model's state. Compass records set the heading, while GPS and
 * navigation devices on the bound charts supply the own position. The overlay is built from that
 * shared state in frame pixels, so it exists only once a frame has given it a size.
 */
#include "devices/camera/views/DeviceCameraWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/render/BearingTarget.h"
#include "devices/camera/render/CompassOverlayGeometry.h"
#include "devices/camera/render/LaneGuide.h"
#include "devices/camera/views/CameraFrameImage.h"
#include "devices/camera/views/CameraFrameItem.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "application/project/ProjectSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QPen>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace views {

DeviceCameraWidget::DeviceCameraWidget(QWidget* parent, gui::CameraCapture::Opener opener,
                                       gui::CaptureDeviceControl* control)
    : ViewWidget(parent), m_opener(std::move(opener)),
      m_applier(control ? *control : gui::CaptureDeviceControl::system())
{
    if (!m_opener)
        m_opener = gui::CameraCapture::programOpener();
    setProperty("controlsOwnVisibility", true);
    // Mouse events over the picture pass to the widget underneath, for the children as well.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    buildForm();
}

DeviceCameraWidget::~DeviceCameraWidget() { endCapture(); }

// The signals are cut before the capture is handed to retire(), so that a capture still winding
// down no longer calls into this widget. The destructor relies on this too.
void DeviceCameraWidget::endCapture()
{
    if (!m_capture)
        return;
    disconnect(m_capture.get(), nullptr, this, nullptr);
    gui::CameraCapture::retire(std::move(m_capture));
}

void DeviceCameraWidget::buildForm()
{
    setObjectName(QStringLiteral("DeviceCameraWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);

    auto* imagePage = new QWidget(m_stack);
    imagePage->setObjectName(QStringLiteral("page_GraphicsView"));
    auto* imageLayout = new QVBoxLayout(imagePage);
    imageLayout->setSpacing(0);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new QGraphicsView(imagePage);
    m_view->setObjectName(QStringLiteral("graphicsView_Image"));
    m_view->setStyleSheet(QStringLiteral("QGraphicsView\n{\nbackground: transparent;\n}"));
    // With scroll bars shown as needed, fitInView() could change the viewport's size, which would
    // call fitFrame() again through the event filter.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setInteractive(false);
    imageLayout->addWidget(m_view);
    // The fit depends on the viewport's size, not this widget's, hence a filter on the viewport
    // itself; see eventFilter().
    m_view->viewport()->installEventFilter(this);
    m_scene = new QGraphicsScene(this);
    m_frameItem = new gui::CameraFrameItem;
    m_scene->addItem(m_frameItem);
    m_view->setScene(m_scene);
    // The order of the addWidget() calls fixes the page numbers: the image page must come first to
    // match kImagePage (0), the text page second to match kTextPage (1).
    m_stack->addWidget(imagePage);

    auto* textPage = new QWidget(m_stack);
    textPage->setObjectName(QStringLiteral("page_Text"));
    // A plain child widget does not paint its own background; without this the black Window colour
    // below would not show.
    textPage->setAutoFillBackground(true);
    QPalette palette = textPage->palette();
    palette.setColor(QPalette::Base, QColor(51, 51, 51));
    palette.setColor(QPalette::Window, Qt::black);
    // Readable on the black page whatever the application's palette.
    palette.setColor(QPalette::WindowText, Qt::white);
    textPage->setPalette(palette);
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    m_warning = new QLabel(QStringLiteral("No Camera Connected"), textPage);
    m_warning->setObjectName(QStringLiteral("label_Warning"));
    m_warning->setAlignment(Qt::AlignCenter);
    textLayout->addWidget(m_warning);
    m_stack->addWidget(textPage);
    m_stack->setCurrentIndex(kTextPage);
}

// One camera per view: once m_camera is set, further devices are refused here. addDevice() does
// not ask this method and replaces the camera instead.
bool DeviceCameraWidget::acceptsDevice(const ViewDevicePtr& device)
{
    return !m_camera && device && device->deviceType() == gui::DeviceCamera::kTypeId;
}

// A device is noted in m_devices whatever its kind. A chart only supplies position sources, a
// camera becomes the one shown, and other kinds have no further effect here.
void DeviceCameraWidget::addDevice(const ViewDevicePtr& device)
{
    if (!device)
        return;
    m_devices.append(device);
    if (auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(gui::modelOf(device))) {
        bindChart(chart);
        return;
    }
    auto camera = std::dynamic_pointer_cast<gui::DeviceCamera>(gui::modelOf(device));
    if (!camera)
        return;
    // Both directions are cut, since the widget's own signals are connected to the camera as well;
    // otherwise the old camera would go on receiving the new one's frames.
    if (m_camera) {
        disconnect(m_camera.get(), nullptr, this, nullptr);
        disconnect(this, nullptr, m_camera.get(), nullptr);
    }
    m_camera = camera;
    connect(camera.get(), &gui::DeviceBase::updated, this, &DeviceCameraWidget::onUpdate);
    connect(camera.get(), &gui::DeviceCamera::setImage, this, &DeviceCameraWidget::onSetImage);
    connect(this, &DeviceCameraWidget::deviceChangedState, camera.get(), &gui::DeviceCamera::onDeviceChangedState);
    connect(this, &DeviceCameraWidget::setCurrentImage, camera.get(), &gui::DeviceCamera::onSetCurrentImage);
    // The view goes with its camera. The deletion waits for the event loop, so the widget is not
    // destroyed while the signal is still being delivered.
    connect(camera.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(camera.get(), &gui::DeviceCamera::backendChange, this, &DeviceCameraWidget::onBackendChange);
    connect(camera.get(), &gui::DeviceCamera::frameResolutionChange, this, &DeviceCameraWidget::onFrameResolutionChange);
    connect(camera.get(), &gui::DeviceCamera::processCompassRec, this, &DeviceCameraWidget::onProcessCompassRec);
    connect(camera.get(), &gui::DeviceCamera::compassOverlayToggle, this, &DeviceCameraWidget::onCompassOverlayToggle);
    connect(camera.get(), &gui::DeviceCamera::overlayColourChange, this, &DeviceCameraWidget::onOverlayColourChange);
    connect(camera.get(), &gui::DeviceCamera::overlaySizeChange, this, &DeviceCameraWidget::onOverlaySizeChange);
    // The change signals report only later changes, so the starting values are read here. The
    // backend must be known before onUpdate() below, which may start the capture with it.
    m_overlayEnabled = camera->settings().compassOverlayEnabled;
    m_overlayLarge = camera->settings().overlayLarge;
    m_overlayColour = camera->settings().overlayColour;
    m_apiPreference = gui::CameraCapture::apiPreferenceOf(camera->settings().backendIndex);
    // The charts listed, then and later, give the own position's sources.
    bindListedCharts();
    connect(camera.get(), &gui::DeviceCamera::listedDevicesChanged, this, &DeviceCameraWidget::bindListedCharts);
    onUpdate();
}

// Runs again whenever the camera's list changes. Charts already bound are passed over by
// bindChart(), so walking the whole list each time makes no double connections.
void DeviceCameraWidget::bindListedCharts()
{
    if (!m_camera)
        return;
    for (const gui::DeviceBasePtr& listed : m_camera->listedDevices())
        if (auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(listed))
            bindChart(chart);
}

void DeviceCameraWidget::bindChart(const std::shared_ptr<gui::DeviceChart>& chart)
{
    // An expired entry locks to null and cannot equal the non-null chart, so leftovers of deleted
    // charts do not disturb the search.
    if (!chart || std::any_of(m_charts.begin(), m_charts.end(), [&](const auto& bound) { return bound.lock() == chart; }))
        return;
    m_charts.push_back(chart);
    connect(chart.get(), &gui::DeviceChart::deviceAddedToChart, this, &DeviceCameraWidget::onDeviceAddedToChart);
    connect(chart.get(), &gui::DeviceChart::deviceRemovedFromChart, this,
            &DeviceCameraWidget::onDeviceRemovedFromChart);
    // Devices already on the chart raise no signal for this view, so they are taken in by the same
    // slot that handles later additions.
    for (const gui::DeviceBasePtr& onChart : chart->chartDevices())
        onDeviceAddedToChart(onChart);
}

void DeviceCameraWidget::onDeviceAddedToChart(gui::DeviceBasePtr devicePtr)
{
    // A device can stand on two bound charts. It is connected once, or each of its records would
    // be handled twice.
    if (!devicePtr || std::any_of(m_positionSources.begin(), m_positionSources.end(),
                                  [&](const auto& source) { return source.lock() == devicePtr; }))
        return;
    if (auto* nav = dynamic_cast<gui::DeviceZephalNav*>(devicePtr.get())) {
        m_positionSources.push_back(devicePtr);
        connect(nav, &gui::DeviceZephalNav::processNavDataMsg, this, &DeviceCameraWidget::onProcessNavDataMsg);
    } else if (auto* gps = dynamic_cast<gui::DeviceGps*>(devicePtr.get())) {
        m_positionSources.push_back(devicePtr);
        connect(gps, &gui::DeviceGps::processGpsRec, this, &DeviceCameraWidget::onProcessGpsRec);
    }
}

void DeviceCameraWidget::onDeviceRemovedFromChart(gui::DeviceBasePtr devicePtr)
{
    const auto found = std::find_if(m_positionSources.begin(), m_positionSources.end(),
                                    [&](const auto& source) { return source.lock() == devicePtr; });
    // The null test is needed besides the search: a null pointer would match an entry whose device
    // has expired, and the casts below would then find nothing to disconnect.
    if (!devicePtr || found == m_positionSources.end())
        return;
    if (auto* nav = dynamic_cast<gui::DeviceZephalNav*>(devicePtr.get()))
        disconnect(nav, &gui::DeviceZephalNav::processNavDataMsg, this, &DeviceCameraWidget::onProcessNavDataMsg);
    else if (auto* gps = dynamic_cast<gui::DeviceGps*>(devicePtr.get()))
        disconnect(gps, &gui::DeviceGps::processGpsRec, this, &DeviceCameraWidget::onProcessGpsRec);
    m_positionSources.erase(found);
}

// Takes the position from the one GPS the camera's settings name. While the source is "None", the
// first record to arrive picks its sender as the source and its own position is not used;
// positions count from the next record on.
void DeviceCameraWidget::onProcessGpsRec(VQF::GpsDataRecord gpsRec)
{
    if (!m_camera)
        return;
    // The length is bounded by the array's size because a name that fills the field has no
    // terminating zero.
    const std::string name(gpsRec.sourceName, strnlen(gpsRec.sourceName, sizeof gpsRec.sourceName));
    const std::string source = m_camera->settings().gpsSource;
    if (source == "None") {
        m_camera->onSetGpsSource(name);
        return;
    }
    // A record without a fix (satellites, time) leaves the last position standing.
    const bool hasPosition = (gpsRec.flags & VQF::GpsDataRecord::PositionValid) == VQF::GpsDataRecord::PositionValid;
    // A record without a sender's name is accepted under the source name "GPS"; otherwise the
    // names must be equal.
    if (hasPosition && (source == name || (source == "GPS" && name.empty()))) {
        m_position = CLatLong(gpsRec.latitudeDeg, gpsRec.longitudeDeg, gpsRec.heightM);
        if (m_overlayEnabled)
            refreshCompassOverlay();
    }
}

void DeviceCameraWidget::onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message)
{
    // The unit number comes from the message and indexes an array of 17, so 16 is the last one
    // accepted and 17 is dropped. Failed replies leave the stored position as it was.
    if (!message || !message->replyOk() || message->trackedUnit() >= m_navUnitPositions.size())
        return;
    m_navUnitPositions[message->trackedUnit()] = CLatLong(message->latitude(), message->longitude(), message->depth());
}

// Looks for the camera's position source among the unit names of the navigation devices, in the
// order they were added; the first match wins. The result indexes m_navUnitPositions, or is -1
// when the source is no navigation unit. Positions are stored by unit number alone, so all
// navigation devices share the one array.
int DeviceCameraWidget::findNavUnitIndex() const
{
    if (!m_camera)
        return -1;
    const std::string source = m_camera->settings().gpsSource;
    for (const std::weak_ptr<gui::DeviceBase>& listed : m_positionSources) {
        const gui::DeviceBasePtr device = listed.lock();
        // An expired source locks to null, and the cast of null gives null, so it is skipped like
        // a device of another kind.
        const auto* nav = dynamic_cast<const gui::DeviceZephalNav*>(device.get());
        if (!nav)
            continue;
        const auto& names = nav->guiConfig().unitNames;
        for (std::size_t k = 0; k < names.size() && k < m_navUnitPositions.size(); ++k)
            if (names[k] == source)
                return static_cast<int>(k);
    }
    return -1;
}

// A source that names a navigation unit takes that unit's last position; any other source falls
// back to the last GPS position.
CLatLong DeviceCameraWidget::ownPosition() const
{
    const int unit = findNavUnitIndex();
    return unit >= 0 ? m_navUnitPositions[std::size_t(unit)] : m_position;
}

void DeviceCameraWidget::removeDevice(const ViewDevicePtr& device)
{
    if (m_camera && gui::modelOf(device) == m_camera) {
        // Neither way: the frames of a camera shown later are not handed to this one.
        disconnect(m_camera.get(), nullptr, this, nullptr);
        disconnect(this, nullptr, m_camera.get(), nullptr);
        // The camera is let go before the capture ends: the slots test m_camera and do nothing
        // from here on.
        m_camera.reset();
        endCapture();
        m_stack->setCurrentIndex(kTextPage);
    }
    ViewWidget::removeDevice(device);
}

ViewDevicePtr DeviceCameraWidget::getDevice() const { return m_camera; }

// Brings the capture in line with the camera's state. In replay the capture is ended; with the
// same input it keeps running and only the settings are applied; a new input, or no capture yet,
// starts it. Leaving replay therefore starts the capture again even with an unchanged input.
// onUpdateCompleted() is called only after a start.
void DeviceCameraWidget::onUpdate()
{
    if (!m_camera)
        return;
    if (m_camera->isPassive()) {
        // Replay: only the recorded frames are shown.
        endCapture();
        return;
    }
    if (m_capture && m_camera->settings().videoInput == m_videoInput) {
        applySettings();
        return;
    }
    m_videoInput = m_camera->settings().videoInput;
    restartCapture();
    applySettings();
    m_camera->onUpdateCompleted();
}

// Dereferences m_camera without a test; onUpdate(), its caller, has made sure that it is set.
void DeviceCameraWidget::applySettings()
{
    // A camera without stored settings takes the device's own values, which are then not written back.
    if (auto deviceValues = m_applier.apply(m_camera->settings(), m_camera->applyPending()))
        m_camera->onSetProperties(std::move(*deviceValues), false);
}

// The capture object is made once and then started again for another input. Its signals are
// connected only when it is made, since connecting at each start would deliver every frame several
// times.
void DeviceCameraWidget::restartCapture()
{
    if (!m_capture) {
        m_capture = std::make_unique<gui::CameraCapture>(m_opener);
        connect(m_capture.get(), &gui::CameraCapture::frameCaptured, this, &DeviceCameraWidget::onFrameCaptured);
        connect(m_capture.get(), &gui::CameraCapture::deviceChangedState, this, [this](bool open) {
            // Only closing switches the page here. After opening, the text stays until showImage()
            // gets the first frame.
            if (!open)
                m_stack->setCurrentIndex(kTextPage);
            emit deviceChangedState();
        });
        connect(m_capture.get(), &gui::CameraCapture::frameSizesFound, this, [this](QSize found, QSize largest) {
            m_defaultSize = found;
            m_largestSize = largest;
        });
    }
    m_capture->start(m_videoInput, m_apiPreference, m_camera && m_camera->settings().maxResolution);
}

// Without a capture, as in replay, the backend is only remembered and restartCapture() uses it at
// the next start.
void DeviceCameraWidget::onBackendChange(int index)
{
    m_apiPreference = gui::CameraCapture::apiPreferenceOf(index);
    if (m_capture)
        m_capture->start(m_videoInput, m_apiPreference, m_camera && m_camera->settings().maxResolution);
}

void DeviceCameraWidget::onFrameResolutionChange(bool isMax)
{
    // The overlay follows the new frame's size when it comes (showImage).
    if (m_capture)
        m_capture->setMaxResolution(isMax);
}

void DeviceCameraWidget::onFrameCaptured(cv::Mat frame, QImage image)
{
    // Called before the test below, so that the capture also hears of a frame that is then
    // dropped. A live frame that arrives after replay has begun is such a case.
    if (m_capture)
        m_capture->frameShown();
    if (!m_camera || m_camera->isPassive())
        return;
    showImage(image);
    emit setCurrentImage(frame);
}

// Takes frames from the model and does not emit setCurrentImage, so they are not handed back to
// it. A matrix that gives no image leaves the last frame standing.
void DeviceCameraWidget::onSetImage(cv::Mat mat)
{
    const QImage image = gui::displayImageOf(mat);
    if (image.isNull())
        return;
    // A replayed camera's largest size is that of the frames it recorded.
    m_largestSize = image.size();
    showImage(image);
}

void DeviceCameraWidget::showImage(const QImage& image)
{
    // The old size has to be read before setImage() replaces the image. Overlay, scene rectangle
    // and fit depend only on the size, so frames of equal size cost no rebuild.
    const bool resized = m_frameItem->image().size() != image.size();
    m_frameItem->setImage(image);
    if (resized) {
        if (m_overlayEnabled)
            drawCompassOverlay();
        // A fixed scene rectangle keeps overlay items that reach past the frame from enlarging the
        // scene.
        m_scene->setSceneRect(m_frameItem->boundingRect());
        fitFrame();
    }
    m_stack->setCurrentIndex(kImagePage);
}

// The heading is kept even while the overlay is off, so that switching it on shows the latest one
// at once.
void DeviceCameraWidget::onProcessCompassRec(VQF::CompassDataRecord record)
{
    m_heading = record.heading;
    m_headingValid = (record.statusFlags & VQF::CompassDataRecord::HeadingValid) != 0;
    if (m_overlayEnabled)
        refreshCompassOverlay();
}

void DeviceCameraWidget::onCompassOverlayToggle(bool enabled)
{
    m_overlayEnabled = enabled;
    if (enabled)
        drawCompassOverlay();
    else
        removeCompassOverlay();
}

void DeviceCameraWidget::onOverlayColourChange(QColor colour)
{
    m_overlayColour = colour;
    if (m_overlayEnabled)
        drawCompassOverlay();
}

void DeviceCameraWidget::onOverlaySizeChange(bool isLarge)
{
    m_overlayLarge = isLarge;
    if (m_overlayEnabled)
        drawCompassOverlay();
}

void DeviceCameraWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    if (m_overlayEnabled)
        drawCompassOverlay();
}

bool DeviceCameraWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitFrame();
    // The event is passed on after the fit, so the viewport still handles its own resize.
    return ViewWidget::eventFilter(watched, event);
}

void DeviceCameraWidget::fitFrame()
{
    if (m_frameItem && !m_frameItem->image().isNull())
        m_view->fitInView(m_frameItem->boundingRect(), Qt::KeepAspectRatio);
}

// The bar is an item of the scene and not a child of m_overlay, so it has to be deleted
// separately. Deleting an item also takes it out of the scene, and the null pointers tell
// overlay() and bearingBar() that nothing is drawn.
void DeviceCameraWidget::removeCompassOverlay()
{
    delete m_overlay;   // with its children
    m_overlay = nullptr;
    delete m_bearingBar;
    m_bearingBar = nullptr;
}

// The mark at the target's bearing and the translucent bar from the tape's
// centre to it: red with the target to port, green to starboard.
void DeviceCameraWidget::drawBearingIndicator(const gui::overlay::Tape& t, int baseY, int major)
{
    using namespace gui::overlay;
    // Needs a valid heading, a project and the overlay's item, which is the mark's parent;
    // drawCompassOverlay() makes that item first. With lanes displayed the target is a lane
    // waypoint, otherwise a chart marker.
    app::ProjectSettings* project = app::ProjectSettings::instance();
    if (!m_headingValid || !project || !m_overlay)
        return;
    const double width = m_frameItem->boundingRect().width();
    const int ellipsoid = static_cast<int>(project->coordinates.ellipsoid);
    const devset::AreaDefinitionSettings& lanes = project->lanesMatrix();
    BearingTarget target;
    if (lanes.displayed) {
        target = laneTarget(lanes, ownPosition(), ellipsoid);
        if (!target.valid)
            return;
        const double relative = bearingMark(t, width, m_heading, target.bearing).relative;
        // Drawing has an effect beyond the picture here: the lane guide is told the distance and
        // relative bearing to the waypoint. When it answers true, no mark or bar is drawn in this
        // build.
        if (LaneGuide::of(*project).report(target.laneIndex, target.distance, relative, m_heading, ellipsoid))
            return;   // drawn to the next waypoint at the next redraw
    } else {
        target = markerTarget(project->chartMarkers());
    }
    if (!target.valid)
        return;
    const BearingMark mark = bearingMark(t, width, m_heading, target.bearing);
    // A target off the tape gets no mark, but its bar is still drawn to show which way to turn.
    if (mark.onTape) {
        auto* line = new QGraphicsLineItem(mark.x, baseY, mark.x, baseY + major, m_overlay);
        line->setPen(QPen(target.colour, 10));
    }
    const QColor bar = mark.port ? QColor::fromRgbF(1, 0, 0, 0.5) : QColor::fromRgbF(0, 1, 0, 0.5);
    // The bar starts at the middle of the frame, at x = 320 for a width of 640.
    m_bearingBar = m_scene->addRect(QRectF(width * 0.5, baseY, mark.barOffset, major), QPen(bar), QBrush(bar));
}

// The tape, ticks, labels and heading readout in frame pixels, so that the
// overlay scales with the image.
DeviceCameraWidget::OverlayShown DeviceCameraWidget::overlayInputs() const
{
    // Collects the values that refreshCompassOverlay() compares. Anything new that the overlay
    // draws must be added here and to the comparison, or a change in it would not cause a rebuild.
    // The target is chosen as in drawBearingIndicator(). Height is left out, so a change of height
    // alone rebuilds nothing.
    OverlayShown shown;
    shown.frame = m_frameItem->image().size();
    shown.large = m_overlayLarge;
    shown.colour = m_overlayColour;
    shown.headingValid = m_headingValid;
    shown.heading = m_heading;
    const CLatLong own = ownPosition();
    shown.latitude = own.latitude;
    shown.longitude = own.longitude;
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        const devset::AreaDefinitionSettings& lanes = project->lanesMatrix();
        const gui::overlay::BearingTarget target =
            lanes.displayed ? gui::overlay::laneTarget(lanes, own, static_cast<int>(project->coordinates.ellipsoid))
                            : gui::overlay::markerTarget(project->chartMarkers());
        shown.target = target.valid;
        shown.targetBearing = target.bearing;
        shown.targetColour = target.colour;
        shown.targetLane = target.laneIndex;
    }
    return shown;
}

// A compass or GPS record that changes nothing the overlay shows (the same
// heading, a fix at the same place) leaves it as it stands: building it anew
// makes and lays out every tick and label again on the GUI thread.
void DeviceCameraWidget::refreshCompassOverlay()
{
    // The overlay is also missing when it was last built without a frame, and then equal inputs
    // must not stop the build.
    if (!m_overlay || !(overlayInputs() == m_overlayShown))
        drawCompassOverlay();
}

// Builds the overlay from nothing each time: the old items go first, then the inputs are recorded
// and the new items made. Nothing is moved or recoloured in place.
void DeviceCameraWidget::drawCompassOverlay()
{
    removeCompassOverlay();
    // Recorded before the drawing. If the lane guide moves on to another waypoint during it, the
    // next inputs differ from these and the overlay is built again.
    m_overlayShown = overlayInputs();
    ++m_overlayBuilds;
    const double width = m_frameItem->boundingRect().width();
    const double height = m_frameItem->boundingRect().height();
    // Before the first frame the size is zero and there is nothing to scale to; m_overlay stays
    // null until showImage() calls again.
    if (width < 1.0 || height < 1.0)
        return;
    using namespace gui::overlay;
    // The layout is based on a frame of 640 x 480. A frame of 1920 x 1080 gives scaleX 3.0 and
    // scaleY 2.25, so the two directions scale separately.
    const double scaleX = width / 640.0, scaleY = height / 480.0;
    const OverlaySize size = overlaySize(m_overlayLarge, scaleY);
    const Tape t = tape(scaleX, width);
    m_overlay = m_scene->addRect(0, 0, width, size.height, QPen(Qt::black));
    // The rectangle is never painted itself. It carries the ticks and labels as children and cuts
    // them off at its edges.
    m_overlay->setFlags(QGraphicsItem::ItemClipsToShape | QGraphicsItem::ItemClipsChildrenToShape |
                        QGraphicsItem::ItemHasNoContents);
    // A width of 0 makes a cosmetic pen: the lines stay one pixel wide on screen however the view
    // scales the frame.
    QPen pen(m_overlayColour, 0);
    // Without a valid heading the tape is drawn as for north, but the mark, the bar and the
    // readout are left out.
    const double heading = m_headingValid ? m_heading : 0.0;
    auto* baseline = new QGraphicsLineItem(t.left, size.baseY, baselineExtension(scaleY) - t.left + t.right, size.baseY, m_overlay);
    baseline->setPen(pen);
    for (const Tick& tick : ticks(t, heading, size.major)) {
        auto* line = new QGraphicsLineItem(tick.x, size.baseY, tick.x, size.baseY + tick.length, m_overlay);
        line->setPen(pen);
    }
    QFont font;
    font.setPixelSize(size.readoutPixels);
    const QFontMetrics metrics(font);
    QFont labelFont = font;
    labelFont.setPixelSize(size.labelPixels);
    for (const Label& label : labels(t, heading)) {
        const QString text = QString::number(label.value) + QChar(0x00B0);
        const int w = metrics.horizontalAdvance(text);
        const int x = label.centreX - w / 2;
        // Drops labels that would start left of the frame or are centred within 3 pixels of the
        // tape's ends. With t.left at 100 and w at 30, a label centred at 103 gets x = 88, which
        // equals 100 + 3 - 15, and is skipped; one centred at 104 is drawn.
        if (x < 0 || x <= t.left + 3 - w / 2 || x >= t.right - 3 - w / 2)
            continue;
        auto* item = new QGraphicsTextItem(text, m_overlay);
        item->setFont(labelFont);
        item->setDefaultTextColor(m_overlayColour);
        item->setPos(x, metrics.height() / 2 + size.major + size.baseY - size.lift);
    }
    drawBearingIndicator(t, size.baseY, size.major);
    if (!m_headingValid)
        return;
    // fmod() keeps the sign of its argument, hence the added turn and the second fmod(): -10
    // becomes 350.0, and 725.5 becomes 5.5.
    const QString readout = QString::number(std::fmod(std::fmod(m_heading, 360.0) + 360.0, 360.0), 'f', 1) + QChar(0x00B0);
    auto* text = new QGraphicsTextItem(m_overlay);
    text->setHtml(QStringLiteral("<div style='background:rgba(0, 0, 0, 100%);'>") + readout.toHtmlEscaped() +
                  QStringLiteral("</div>"));
    text->setFont(font);
    text->setDefaultTextColor(m_overlayColour);
    // Half the text's width is taken off the rounded middle of the frame, which centres the
    // readout over the tape.
    text->setPos(std::floor(width * 0.5 + 0.5) - metrics.horizontalAdvance(readout) / 2.0,
                 size.baseY * 1.5 - 2 * metrics.height() + 4);
}

bool DeviceCameraWidget::showingImage() const { return m_stack->currentIndex() == kImagePage; }

QSize DeviceCameraWidget::shownFrameSize() const { return m_frameItem->image().size(); }

void DeviceCameraWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    node.put("width", width());
    node.put("height", height());
    saveDevices(node);
}

void DeviceCameraWidget::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
    const int w = node.get<int>("width", 0);
    const int h = node.get<int>("height", 0);
    // Both sides must be stored and non-zero; a node with only one of them leaves the size as it
    // is.
    if (w != 0 && h != 0)
        resize(w, h);
}

void registerDeviceCameraWidget()
{
    // The key is the same one saveSettings() writes as "type". Widgets made this way get the
    // program's opener and the system's device control.
    gui::registerViewWidget(QString::fromLatin1(DeviceCameraWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new DeviceCameraWidget(parent); });
}

} // namespace views
