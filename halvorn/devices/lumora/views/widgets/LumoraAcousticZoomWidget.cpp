/*
 * Shows the camera picture and a page of zoom buttons as one stack, and ties the camera to the
 * sonar model in both directions. The rectangle the camera shows goes to the model through
 * viewAreaChanged; the model's scroll, pan and validation requests come back to the same camera.
 * addDevice wires this in a fixed order: place the stored area, attach the renderer, connect, and
 * show the view at the end. After that the model's zoom property switches the visibility, and the
 * view deletes itself once its last sonar is removed.
 */
#include "devices/lumora/views/widgets/LumoraAcousticZoomWidget.h"

#include "application/units/AppUnits.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraFanSource.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "opengl/sonar/SonarGLWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QHBoxLayout>
#include <QIcon>
#include <QRegion>
#include <QSpacerItem>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

namespace {

QToolButton* zoomButton(QWidget* parent, const char* name, const char* icon, const QString& text,
                        const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setText(text);
    button->setToolTip(tip);
    // A held button keeps emitting clicked, so the camera goes on zooming until it is released.
    button->setAutoRepeat(true);
    return button;
}

// Null when the view device's model is not an imaging sonar of this class, so the caller tests the
// result before using it.
std::shared_ptr<gui::DeviceLumora> sonarOf(const views::ViewDevicePtr& device)
{
    return std::dynamic_pointer_cast<gui::DeviceLumora>(gui::modelOf(device));
}

} // namespace

LumoraAcousticZoomWidget::LumoraAcousticZoomWidget(QWidget* parent) : views::ViewWidget(parent)
{
    // Must come first: it creates the GL widget and the two buttons that the connections below
    // take as senders and receivers.
    buildForm();
    // The view frame leaves showing and hiding to the widget.
    setProperty("controlsOwnVisibility", true);

    using opengl::GLWidget;
    // The camera's cursor and tool signals are sent on as this view's own keyed property changes,
    // so listeners need not know the GL widget.
    connect(m_glWidget, &GLWidget::cursorCoordinateChanged, this, &LumoraAcousticZoomWidget::onCursorCoordinateChanged);
    connect(m_glWidget, &GLWidget::cursorInfoChanged, this, &LumoraAcousticZoomWidget::onCursorInfoChanged);
    connect(m_glWidget, &GLWidget::toolCoordinateChanged, this, &LumoraAcousticZoomWidget::onToolCoordinateChanged);
    connect(m_glWidget, &GLWidget::toolCoordinateDragged, this, &LumoraAcousticZoomWidget::onToolCoordinateDragged);
    // The camera cannot leave the fan: what it shows is the zoomed sector.
    m_glWidget->lockCamera(true);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &LumoraAcousticZoomWidget::onSetUnitSystem);
    connect(m_zoomIn, &QToolButton::clicked, m_glWidget, &GLWidget::onZoomIn);
    connect(m_zoomOut, &QToolButton::clicked, m_glWidget, &GLWidget::onZoomOut);
}

void LumoraAcousticZoomWidget::buildForm()
{
    setObjectName(QStringLiteral("LumoraAcousticZoomWidget"));
    setWindowTitle(tr("Form"));
    resize(442, 354);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);

    auto* glPage = new QWidget;
    glPage->setObjectName(QStringLiteral("page_GLWidget"));
    auto* glLayout = new QVBoxLayout(glPage);
    glLayout->setObjectName(QStringLiteral("verticalLayout"));
    glLayout->setContentsMargins(0, 0, 0, 0);
    m_glWidget = new opengl::SonarGLWidget(glPage);
    m_glWidget->setObjectName(QStringLiteral("glWidget"));
    glLayout->addWidget(m_glWidget);
    m_stack->addWidget(glPage);

    m_overlayPage = new QWidget;
    m_overlayPage->setObjectName(QStringLiteral("page_Overlay"));
    auto* overlayLayout = new QVBoxLayout(m_overlayPage);
    overlayLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    overlayLayout->setContentsMargins(2, 2, 2, 2);
    m_buttons = new QWidget(m_overlayPage);
    m_buttons->setObjectName(QStringLiteral("widget_Buttons"));
    auto* buttonLayout = new QVBoxLayout(m_buttons);
    buttonLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    buttonLayout->setSpacing(2);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_zoomIn = zoomButton(m_buttons, "toolButton_ZoomIn", ":/icons/plus.png", QStringLiteral("+"), tr("Zoom In"));
    m_zoomOut = zoomButton(m_buttons, "toolButton_ZoomOut", ":/icons/minus.png", QStringLiteral("-"), tr("Zoom Out"));
    buttonLayout->addWidget(m_zoomIn);
    buttonLayout->addWidget(m_zoomOut);
    overlayLayout->addWidget(m_buttons, 0, Qt::AlignLeft);
    overlayLayout->addItem(new QSpacerItem(20, 293, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_stack->addWidget(m_overlayPage);

    // Both pages at once, the buttons' page on top of the picture.
    if (auto* stacked = qobject_cast<QStackedLayout*>(m_stack->layout()))
        stacked->setStackingMode(QStackedLayout::StackAll);
    // With StackAll the current page is the one raised, so making the picture current would put it
    // over the buttons.
    m_stack->setCurrentWidget(m_overlayPage);
}

void LumoraAcousticZoomWidget::resizeEvent(QResizeEvent* event)
{
    views::ViewWidget::resizeEvent(event);
    // Only the buttons take the mouse; the rest of the top page lets it through to the picture.
    const QRegion covered = m_overlayPage->childrenRegion();
    // childrenRegion leaves out hidden children, so it is empty when the buttons are hidden for a
    // passive sonar. Qt takes an empty mask for no mask, which would let the whole page catch the
    // mouse; one pixel avoids that.
    m_overlayPage->setMask(covered.isEmpty() ? QRegion(0, 0, 1, 1) : covered);
}

bool LumoraAcousticZoomWidget::acceptsDevice(const views::ViewDevicePtr& device)
{
    // The null test comes first because the type is read through the pointer; the model table then
    // decides whether this type has acoustic zoom.
    return device && gui::lumoraModelSupports(static_cast<uint32_t>(device->deviceType()), gui::AcousticZoom);
}

void LumoraAcousticZoomWidget::showZoom(bool on)
{
    setVisible(on);
    emit visibilityChanged(on);
}

void LumoraAcousticZoomWidget::addDevice(const views::ViewDevicePtr& device)
{
    // acceptsDevice rejects null, so sonarOf runs only on a device whose type has the zoom. The
    // cast can still give null, and both failures end in the branch below.
    const std::shared_ptr<gui::DeviceLumora> sonar = acceptsDevice(device) ? sonarOf(device) : nullptr;
    if (!sonar) {
        // A refused device hides the view only while it has no other; a sonar already shown stays.
        if (m_devices.isEmpty())
            showZoom(false);
        return;
    }
    // Connected to the model as the fan view's renderer is: the zoom view draws
    // the tracked targets too and takes the clicks that select them.
    opengl::DeviceLumoraRenderer* renderer = gui::makeAcousticZoomLumoraRenderer(sonar);
    connect(sonar.get(), &gui::DeviceBase::deviceRemoved, this, &LumoraAcousticZoomWidget::onDeviceRemoved,
            Qt::UniqueConnection);
    connect(sonar.get(), &gui::DeviceBase::propertyChanged, this, &LumoraAcousticZoomWidget::onPropertyChanged,
            Qt::UniqueConnection);
    // A replayed or mirrored sonar's area follows its frames: nothing to steer here.
    if (sonar->isPassive()) {
        m_glWidget->setFixedView(true);
        m_buttons->hide();
    }
    const bool zoomOn = sonar->acousticZoomEnabled();
    const QRectF area = sonar->zoomArea();
    // The stored area goes into the camera before viewAreaChanged is connected, so for a newly
    // added sonar this step is not reported back to it as a change. An invalid area leaves the
    // camera as it is.
    if (zoomOn && area.isValid())
        m_glWidget->onShowArea(area);
    m_glWidget->addRenderer(renderer);
    m_devices.append(device);

    using opengl::GLWidget;
    using opengl::SonarGLWidget;
    // Camera to model here, model to camera in the three connections below. Qt::UniqueConnection
    // keeps a sonar that is added twice from getting each call twice.
    connect(m_glWidget, &GLWidget::viewAreaChanged, sonar.get(), &gui::DeviceLumora::onSetAcousticZoomArea,
            Qt::UniqueConnection);
    connect(sonar.get(), &gui::DeviceLumora::zoomScroll, m_glWidget, &GLWidget::onZoomScroll, Qt::UniqueConnection);
    connect(sonar.get(), &gui::DeviceLumora::zoomPan, m_glWidget, &GLWidget::onPanCamera, Qt::UniqueConnection);
    connect(sonar.get(), &gui::DeviceLumora::validateAcousticZoomArea, m_glWidget, &SonarGLWidget::onValidateRegion,
            Qt::UniqueConnection);
    // Shown last: showing paints at once, and the first paint fits the
    // camera and reports what it shows, which must reach the sonar.
    showZoom(zoomOn);
}

void LumoraAcousticZoomWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void LumoraAcousticZoomWidget::loadSettings(const boost::property_tree::ptree& node,
                                            const views::ViewDeviceList& devices)
{
    m_devices.clear();
    loadDevices(node, devices);
    if (m_devices.isEmpty())
        hide();
}

void LumoraAcousticZoomWidget::onPropertyChanged(int key, QVariant value)
{
    // Keys not named here belong to the picture and are passed on unchanged.
    switch (key) {
    case kAcousticZoomEnabled: showZoom(value.toBool()); break;
    // The zoom view never takes the distance marker nor the tracker's switch.
    case kTargetTracking:
    case kAddRenderer:
    case kRemoveRenderer: break;
    default: m_glWidget->onPropertyChanged(key, value); break;
    }
}

void LumoraAcousticZoomWidget::onSetUnitSystem() { m_glWidget->update(); }

void LumoraAcousticZoomWidget::onDeviceRemoved()
{
    // sender() is valid only while a signal is being delivered to this slot; the pointer serves
    // just for comparing addresses.
    const QObject* removed = sender();
    for (const views::ViewDevicePtr& listed : m_devices) {
        if (gui::modelOf(listed).get() == removed) {
            const views::ViewDevicePtr keep = listed;   // removeDevice changes the list
            removeDevice(keep);
            // The loop has to stop here: removeDevice has changed the list it walks over.
            break;
        }
    }
    // Deletion is deferred because this slot is still running on the object, called from the
    // sonar's own signal.
    if (m_devices.isEmpty())
        deleteLater();
}

void registerLumoraAcousticZoomWidget()
{
    gui::registerViewWidget(QString::fromLatin1(LumoraAcousticZoomWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new LumoraAcousticZoomWidget(parent); });
}

} // namespace widgets
