/*
 * Hosts one OpenGL sonar view and connects it to the devices shown in it. addDevice makes a
 * renderer for a device's model, hands it to the OpenGL view, connects the model's signals and
 * only then lists the device; a removal signal from the model takes it off again, and an emptied
 * view deletes itself. Models reach the view through this widget's slots, which pass most things
 * on as signals of its own. Sonar models differ in class, so their connections are looked up by
 * signature at run time and left out where either end is missing.
 */
#include "devices/lumora/views/DeviceSonarWidget.h"

#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"

#include "devices/lumora/views/SonarViewDevice.h"
#include "devices/lumora/views/TargetCapture.h"

#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/tools/MeasurementToolRenderer.h"

#include "application/cmdline/RunModes.h"
#include "application/units/AppUnits.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"

#include <boost/property_tree/ptree.hpp>

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QMetaMethod>

namespace views {

namespace {

bool isZephalLumoraType(int type) { return type == 15 || type == 56 || type == 65; }

bool hasMethod(const QObject* object, const char* signature)
{
    // Normalising gives the spelling that Qt's meta-object stores, so spaces or const references
    // in the text do not spoil the match. A null object simply has no methods.
    return object && object->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0;
}

// Connects sender's signal to receiver's slot or signal when both have them
// (the sonar models are not all built on one class).
void connectIfPresent(const QObject* sender, const char* signal, const QObject* receiver, const char* method)
{
    if (!hasMethod(sender, signal) || !hasMethod(receiver, method))
        return;
    const QMetaMethod from = sender->metaObject()->method(
        sender->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signal)));
    const QMetaMethod to = receiver->metaObject()->method(
        receiver->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(method)));
    // The lookup finds slots and invokable methods as well, and only a signal can be a sender. The
    // unique connection keeps a second call for the same pair from delivering everything twice.
    if (from.methodType() == QMetaMethod::Signal)
        QObject::connect(sender, from, receiver, to, Qt::UniqueConnection);
}

} // namespace

DeviceSonarWidget::DeviceSonarWidget(QWidget* parent, opengl::RefreshTick* tick) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("DeviceSonarWidget"));
    resize(469, 378);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWindowTitle(tr("Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Child of this widget, so Qt deletes it with the view; the other methods use the pointer
    // without a null check.
    m_glWidget = new opengl::SonarGLWidget(this, tick);
    m_glWidget->setObjectName(QStringLiteral("glWidget"));
    m_glWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_glWidget);

    using opengl::GLWidget;
    using opengl::SonarGLWidget;
    connect(m_glWidget, &GLWidget::cursorCoordinateChanged, this, &DeviceSonarWidget::onCursorCoordinateChanged);
    connect(m_glWidget, &GLWidget::geographicCoordinateChanged, this,
            &DeviceSonarWidget::onGeographicCoordinateChanged);
    connect(m_glWidget, &GLWidget::cursorInfoChanged, this, &DeviceSonarWidget::onCursorInfoChanged);
    connect(m_glWidget, &GLWidget::toolCoordinateChanged, this, &DeviceSonarWidget::onToolCoordinateChanged);
    connect(m_glWidget, &GLWidget::toolCoordinateDragged, this, &DeviceSonarWidget::onToolCoordinateDragged);
    connect(m_glWidget, &SonarGLWidget::setTargetTrackingStatus, this, &DeviceSonarWidget::onSetTargetTrackingStatus);
    connect(this, &DeviceSonarWidget::setTargetTrackingSettings, m_glWidget,
            &SonarGLWidget::onSetTargetTrackingSettings);
    connect(this, &DeviceSonarWidget::setIsZephalLumora, m_glWidget, &SonarGLWidget::onSetIsZephalLumora);
    connect(m_glWidget, &GLWidget::cursorCoordinateOutput, this, &DeviceSonarWidget::onCursorCoordinateOutput);
    connect(this, &DeviceSonarWidget::setMountingMode, m_glWidget, &SonarGLWidget::onSetMountingMode);
    connect(this, &DeviceSonarWidget::newImage, m_glWidget, &SonarGLWidget::onNewImage);
    connect(this, &DeviceSonarWidget::pipeGraphicToggled, m_glWidget, &SonarGLWidget::onPipeGraphicToggled);
    // There may be no controller, in which case the view works without the cursor output.
    if (gui::DeviceController* controller = gui::DeviceController::instance()) {
        connect(controller, &gui::DeviceController::genericNodeConnected, this, &DeviceSonarWidget::onGenericNodeAdded);
        // A view opened after the nodes joined hears no join: it takes up the
        // global device already listed, or listed later, as well.
        connect(&controller->deviceList(), &gui::DeviceList::DeviceAdded, this,
                &DeviceSonarWidget::connectCursorOutputTo);
        connectCursorOutput();
    }
    connect(m_glWidget, &SonarGLWidget::geoRefMarkersEnabled, this, &DeviceSonarWidget::onGeoRefMarkersEnabled);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &DeviceSonarWidget::onSetUnitSystem);
    // Lets eventFilter see the OpenGL view's mouse presses before the view itself does.
    m_glWidget->installEventFilter(this);
}

DeviceSonarWidget::~DeviceSonarWidget() = default;

// Decides whether a device may join this view, without adding it. A null device, one that is not a
// sonar view type and one already listed are refused.
bool DeviceSonarWidget::acceptsDevice(const ViewDevicePtr& device)
{
    if (!device)
        return false;
    // Checked first because it shuts out everything: once a Lumora model with the own-view
    // capability is listed, no further device may join, whatever its type.
    for (const ViewDevicePtr& listed : m_devices) {
        const gui::DeviceBasePtr model = gui::modelOf(listed);
        const auto* capabilities = dynamic_cast<const SonarCapabilities*>(model.get());
        if (capabilities && gui::isLumoraType(model->typeId()) &&
            capabilities->supportsFeature(SonarCapabilities::kOwnViewCapability))
            return false;
    }
    if (!gui::isSonarViewType(device->deviceType()))
        return false;
    return !m_devices.contains(device);
}

// True when the device forms a 360 pair with one already shown here. Only the two device types are
// compared, not the models.
bool DeviceSonarWidget::adoptsDevice(const ViewDevicePtr& device) const
{
    if (!device)
        return false;
    for (const ViewDevicePtr& listed : m_devices)
        if (listed && gui::isLumora360Pair(device->deviceType(), listed->deviceType()))
            return true;
    return false;
}

// True when the device is a group and at least one of its members is shown here, so that the
// group's overlays have a view to appear in. A device whose model is no group gives false.
bool DeviceSonarWidget::hostsOverlaysOf(const ViewDevicePtr& device) const
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    const auto* group = dynamic_cast<const SonarGroupMembers*>(model.get());
    if (!group)
        return false;
    for (const ViewDevicePtr& listed : m_devices) {
        const gui::DeviceBasePtr member = gui::modelOf(listed);
        if (member && group->contains(member))
            return true;
    }
    return false;
}

// Does not ask acceptsDevice, so callers have to do that first. If there is no model or no usable
// renderer it returns before anything is connected or listed.
void DeviceSonarWidget::addDevice(const ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    if (!model)
        return;
    QObject* made = gui::createDeviceRenderer(model);
    // A null result and an object of another class both end up as a null renderer; deleting made
    // is right for either, since deleting null does nothing.
    auto* renderer = qobject_cast<opengl::GLRendererBase*>(made);
    if (!renderer) {
        delete made;
        return;
    }
    if (auto* fan = qobject_cast<opengl::DeviceLumoraRenderer*>(renderer))
        fan->setTargetCapture([](QVector3D geographic, QMouseEvent* event, QWidget* view) {
            // The mouse event may be null; the capture then gets the position (0, 0).
            captureTarget(geographic, event ? event->pos() : QPoint(), view, programCaptureContext(view));
        });
    m_glWidget->addRenderer(renderer);
    // The unique connections on the model matter because several signals here go to one slot, and
    // a device added again would otherwise be reported twice.
    connect(model.get(), &gui::DeviceBase::deviceRemoved, this, &DeviceSonarWidget::onDeviceRemoved,
            Qt::UniqueConnection);
    connect(this, &DeviceSonarWidget::setTargetsInView, model.get(), &gui::DeviceBase::onSetTargetsInView,
            Qt::UniqueConnection);
    if (gui::isLumoraType(model->typeId()))
        connectImagingSonar(model);
    if (model->typeId() == gui::TypeCalderwyn) {
        if (auto* source = dynamic_cast<opengl::GeoRefSource*>(model.get())) {
            // This shared pointer points at the GeoRefSource part but shares ownership with the
            // model, so the whole device stays alive for as long as the OpenGL view holds it.
            m_glWidget->setGeoRefDevice(std::shared_ptr<opengl::GeoRefSource>(model, source), model.get());
            m_glWidget->onEnableGeoRefMarkers(source->positionReferenceMode() ==
                                              opengl::GeoRefSource::kMarkerReferenceMode);
        }
    }
    m_devices.append(device);
}

// The signatures are plain text: a misspelt or renamed one is not caught by the compiler, the
// connection is just silently left out.
void DeviceSonarWidget::connectImagingSonar(const gui::DeviceBasePtr& model)
{
    const int type = model->typeId();
    QObject* sonar = model.get();
    if (isZephalLumoraType(type))
        connectIfPresent(sonar, "showDepthGauge(bool)", this, "onShowDepthGauge(bool)");
    // Surface, diver and untethered alike.
    if (app::isMinifiedMode())
        connectIfPresent(sonar, "setMountingMode(int)", this, "onSetMountingMode(int)");
    // Sent for each imaging sonar added, so with several in one view the last one added decides
    // the setting.
    emit setIsZephalLumora(isZephalLumoraType(type));
    if (QObject* tool = m_glWidget->getMeasurementToolRenderer()) {
        // The tool and the sonar exchange coordinates both ways, through differently named
        // methods: what is measured here goes out, and what the sonar receives comes in.
        connectIfPresent(tool, "measurementToolCoordinateChanged(std::vector<QVector3D>,QVector3D,char,char)", sonar,
                         "onMeasurementToolCoordinateChanged(std::vector<QVector3D>,QVector3D,char,char)");
        connectIfPresent(sonar, "measurementToolCoordinateReceived(std::vector<QVector3D>,char,char)", tool,
                         "OnReceivedToolCoordinate(std::vector<QVector3D>,char,char)");
    }
    // The slot takes no arguments, which Qt allows; the image itself is not passed along this way,
    // only the news that one is arriving.
    connectIfPresent(sonar, "imageReceived(CTgtImg)", m_glWidget, "onImageArriving()");
    connectIfPresent(sonar, "newImageUpdate()", this, "onNewImageUpdate()");
    connectIfPresent(sonar, "pipeGraphicToggled(bool)", this, "onPipeGraphicToggled(bool)");
    connectIfPresent(sonar, "setFreezeDisplay(bool)", this, "onSetFreezeDisplay(bool)");
}

void DeviceSonarWidget::onNewImageUpdate()
{
    // sender() names the model whose image is new, so this slot only works when called through a
    // signal. The model is noted before newImage goes out, so the OpenGL view already knows the
    // source when its handler runs.
    m_glWidget->noteNewImageOf(sender());
    emit newImage();
}

void DeviceSonarWidget::onDeviceRemoved()
{
    // Used only as an address to compare with the listed models; nothing is called on the removed
    // object.
    const QObject* removed = sender();
    for (const ViewDevicePtr& listed : m_devices) {
        if (gui::modelOf(listed).get() == removed) {
            const ViewDevicePtr keep = listed;   // removeDevice changes the list
            removeDevice(keep);
            // The removal has changed the list, so its iterators are no longer valid and the loop
            // must end here.
            break;
        }
    }
    // Deleted later and not at once, because this slot is still running on the object.
    if (m_devices.isEmpty())
        deleteLater();
}

void DeviceSonarWidget::onPropertyChanged(int key, QVariant value)
{
    // Only an explicit false clears the targets. An invalid value would also read as false through
    // toBool, hence the isValid check. The property goes on to the OpenGL view in every case.
    if (key == kTargetTracking && value.isValid() && !value.toBool())
        emit setTargetsInView(false, false);
    m_glWidget->onPropertyChanged(key, value);
}

void DeviceSonarWidget::onSetTargetTrackingSettings(tracking::TargetTrackingSettings settings)
{
    emit setTargetTrackingSettings(settings);
}

void DeviceSonarWidget::onSetTargetTrackingStatus(tracking::TargetTrackingStatus status)
{
    // Reduces the status to two flags, any target at all and any target tracked: two targets with
    // one tracked give (true, true), an empty list gives (false, false), which also withdraws an
    // earlier report.
    bool tracked = false;
    for (const tracking::TrackedTarget& target : status.targets)
        tracked = tracked || target.tracked;
    emit setTargetsInView(!status.targets.empty(), tracked);
}

// The node number is not used; the whole device list is gone through again, which is harmless
// because each connection is made only once.
void DeviceSonarWidget::onGenericNodeAdded(ushort) { connectCursorOutput(); }

void DeviceSonarWidget::connectCursorOutput()
{
    if (gui::DeviceController* controller = gui::DeviceController::instance())
        for (const gui::DeviceBasePtr& device : controller->deviceList().devices())
            connectCursorOutputTo(device);
}

void DeviceSonarWidget::connectCursorOutputTo(const gui::DeviceBasePtr& device)
{
    // Both the type and the id have to match; other devices are passed over, so callers can hand
    // in whatever the list holds.
    if (!device || device->typeId() != kGlobalDeviceType || device->getDeviceID() != kGlobalDeviceId)
        return;
    // Once per global device: every connection would send the cursor again.
    connect(this, &DeviceSonarWidget::setCursorCoordinateOutput, device.get(),
            &gui::DeviceBase::onSetCursorCoordinateOutput, Qt::UniqueConnection);
}

// Nothing is stored here; a repaint is all that a change of units needs from this class.
void DeviceSonarWidget::onSetUnitSystem() { m_glWidget->update(); }

void DeviceSonarWidget::onPipeGraphicToggled(bool enabled)
{
    // Measurements are locked while the pipe graphic is on and freed when it goes off, before the
    // signal passes the change on to the OpenGL view.
    m_glWidget->lockMeasurements(enabled);
    emit pipeGraphicToggled(enabled);
}

bool DeviceSonarWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Limited to presses on the OpenGL view; other events and other watched objects take the base
    // class's route.
    if (watched == m_glWidget && event->type() == QEvent::MouseButtonPress) {
        // The default handling first; the press then goes on to the OpenGL
        // view and, unless that accepts it, comes back up to this view.
        QWidget::event(event);
        return false;
    }
    return ViewWidget::eventFilter(watched, event);
}

void DeviceSonarWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    // Written as the words true and false, and true only while a zoom reset is still pending at
    // the time of saving.
    node.put("show_all", m_glWidget->zoomResetPending() ? "true" : "false");
    saveDevices(node);
}

void DeviceSonarWidget::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    // Emptied first, so that no device listed before the load remains beside the loaded ones.
    m_devices.clear();
    loadDevices(node, devices);
}

void registerDeviceSonarWidget()
{
    // Registered under the same kLayoutType that saveSettings writes as the type, so a saved
    // layout's type name matches this factory. The new view belongs to the given parent.
    gui::registerViewWidget(QString::fromLatin1(DeviceSonarWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new DeviceSonarWidget(parent); });
}

} // namespace views
