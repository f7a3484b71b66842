/*
 * Lays a column of zoom buttons over a sonar GL view and ties both to a single sonar. addDevice
 * makes the renderer and joins camera and sonar both ways: the area the camera shows goes to the
 * sonar's onZoomArea, while the sonar's scroll and pan signals move the camera. Visibility follows
 * the sonar's zoom state, first in addDevice and then through onPropertyChanged. m_shown marks the
 * place as taken until onDeviceRemoved or loadSettings clears it.
 */
#include "devices/mechanical/views/MechanicalSonarAcousticZoomWidget.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/scan/ScanTiming.h"

#include "application/units/AppUnits.h"
#include "devices/mechanical/render/DeviceMechanicalSonarRenderer.h"
#include "opengl/sonar/SonarGLWidget.h"

#include <QIcon>
#include <QSpacerItem>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <boost/property_tree/ptree.hpp>

namespace views {

namespace {

QToolButton* zoomButton(QWidget* parent, const char* name, const char* icon, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setText(text);
    button->setToolTip(tip);
    // Holding the button down repeats clicked, so the zoom goes on stepping until release.
    button->setAutoRepeat(true);
    return button;
}

} // namespace

MechanicalSonarAcousticZoomWidget::MechanicalSonarAcousticZoomWidget(QWidget* parent) : ViewWidget(parent)
{
    // Must come first: it creates m_glWidget, which the connections below use, and the named
    // buttons that connectSlotsByName looks for.
    buildForm();
    setProperty("controlsOwnVisibility", true);
    using opengl::GLWidget;
    connect(m_glWidget, &GLWidget::cursorCoordinateChanged, this,
            &MechanicalSonarAcousticZoomWidget::onCursorCoordinateChanged);
    connect(m_glWidget, &GLWidget::cursorInfoChanged, this, &MechanicalSonarAcousticZoomWidget::onCursorInfoChanged);
    connect(m_glWidget, &GLWidget::toolCoordinateChanged, this,
            &MechanicalSonarAcousticZoomWidget::onToolCoordinateChanged);
    connect(m_glWidget, &GLWidget::toolCoordinateDragged, this,
            &MechanicalSonarAcousticZoomWidget::onToolCoordinateDragged);
    m_glWidget->lockCamera(true);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &MechanicalSonarAcousticZoomWidget::onSetUnitSystem);
    QMetaObject::connectSlotsByName(this);
    // Starts hidden; addDevice or a KeyZoomOn change shows it.
    hide();
}

void MechanicalSonarAcousticZoomWidget::buildForm()
{
    setObjectName(QStringLiteral("MechanicalSonarAcousticZoomWidget"));
    setWindowTitle(tr("Form"));
    resize(351, 305);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // The default stacking mode shows only the current page, which would hide the GL view behind
    // the buttons' page. StackAll keeps both pages visible.
    if (auto* stacked = qobject_cast<QStackedLayout*>(m_stack->layout()))
        stacked->setStackingMode(QStackedLayout::StackAll);
    outer->addWidget(m_stack);

    auto* glPage = new QWidget(m_stack);
    glPage->setObjectName(QStringLiteral("page_GLWidget"));
    auto* glLayout = new QVBoxLayout(glPage);
    glLayout->setObjectName(QStringLiteral("verticalLayout"));
    glLayout->setContentsMargins(0, 0, 0, 0);
    m_glWidget = new opengl::SonarGLWidget(glPage);
    m_glWidget->setObjectName(QStringLiteral("glWidget"));
    glLayout->addWidget(m_glWidget);
    m_stack->addWidget(glPage);

    auto* overlayPage = new QWidget(m_stack);
    overlayPage->setObjectName(QStringLiteral("page_Overlay"));
    auto* overlayLayout = new QVBoxLayout(overlayPage);
    overlayLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    overlayLayout->setContentsMargins(2, 2, 2, 2);
    m_buttons = new QWidget(overlayPage);
    m_buttons->setObjectName(QStringLiteral("widget_Buttons"));
    auto* buttonLayout = new QVBoxLayout(m_buttons);
    buttonLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    buttonLayout->setSpacing(2);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addWidget(zoomButton(m_buttons, "toolButton_ZoomIn", ":/icons/plus.png", "+", tr("Zoom In")));
    buttonLayout->addWidget(zoomButton(m_buttons, "toolButton_ZoomOut", ":/icons/minus.png", "-", tr("Zoom Out")));
    overlayLayout->addWidget(m_buttons, 0, Qt::AlignLeft);
    // The expanding spacer takes the remaining height and so holds the buttons at the top.
    overlayLayout->addItem(new QSpacerItem(20, 293, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_stack->addWidget(overlayPage);
    // With StackAll the current page is the one on top, so index 1 puts the buttons above the GL
    // view.
    m_stack->setCurrentIndex(1);
    // The buttons' page lies over the view: only the buttons take the mouse.
    overlayPage->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void MechanicalSonarAcousticZoomWidget::on_toolButton_ZoomIn_clicked(bool) { m_glWidget->onZoomIn(); }
void MechanicalSonarAcousticZoomWidget::on_toolButton_ZoomOut_clicked(bool) { m_glWidget->onZoomOut(); }
void MechanicalSonarAcousticZoomWidget::onSetUnitSystem() { m_glWidget->update(); }

bool MechanicalSonarAcousticZoomWidget::acceptsDevice(const ViewDevicePtr& device)
{
    // While a device is shown every other one is refused, and so is the same one offered again.
    // Feature 1 is also what the tool bar tests before it shows its acoustic zoom button.
    return !m_shown && device && mechsonar::deviceSupportsFeature(device->deviceType(), 1);
}

void MechanicalSonarAcousticZoomWidget::addDevice(const ViewDevicePtr& device)
{
    // Checked here again, so that a refused device gets no renderer and no connections.
    if (!acceptsDevice(device))
        return;
    auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(gui::modelOf(device));
    if (!sonar)
        return;
    // Made only after both early returns, so it always reaches addRenderer below. The flag is true
    // here, while the sonar view's own renderer is made with false in registerMechanicalSonarGui.
    auto* renderer = new opengl::DeviceMechanicalSonarRenderer(sonar, true);
    connect(sonar.get(), &gui::DeviceBase::deviceRemoved, this, &MechanicalSonarAcousticZoomWidget::onDeviceRemoved);
    connect(sonar.get(), &gui::DeviceBase::propertyChanged, this, &MechanicalSonarAcousticZoomWidget::onPropertyChanged);
    if (sonar->isPassive()) {
        m_glWidget->setFixedView(true);
        m_buttons->hide();
    }
    // The saved area is applied before viewAreaChanged is connected, so a change signalled during
    // this call is not sent back to the sonar as a new zoom area.
    if (sonar->zoomIsOn() && sonar->zoomArea().isValid())
        m_glWidget->onShowArea(sonar->zoomArea());
    m_glWidget->addRenderer(renderer);
    connect(m_glWidget, &opengl::GLWidget::viewAreaChanged, sonar.get(), &gui::DeviceMechanicalSonar::onZoomArea);
    connect(sonar.get(), &gui::DeviceMechanicalSonar::zoomScroll, m_glWidget, &opengl::GLWidget::onZoomScroll);
    connect(sonar.get(), &gui::DeviceMechanicalSonar::zoomPan, m_glWidget, &opengl::GLWidget::onPanCamera);
    setVisible(sonar->zoomIsOn());
    emit visibilityChanged(sonar->zoomIsOn());
    // Set only once everything is joined; from here on acceptsDevice turns further devices away.
    m_shown = device;
    if (!m_devices.contains(device))
        m_devices.append(device);
}

void MechanicalSonarAcousticZoomWidget::onPropertyChanged(int key, QVariant value)
{
    // The zoom switch concerns this widget's visibility and stops here; other keys go on to the GL
    // view. The signal arrives while the widget is hidden too, which is how it comes back when
    // zoom is turned on.
    if (key == gui::DeviceMechanicalSonar::KeyZoomOn) {
        setVisible(value.toBool());
        emit visibilityChanged(value.toBool());
        return;
    }
    m_glWidget->onPropertyChanged(key, value);
}

void MechanicalSonarAcousticZoomWidget::onDeviceRemoved()
{
    // sender() is only set while the slot runs from a signal, so this must not be called directly.
    // The sonar is found by comparing its address with each listed model.
    const QObject* removed = sender();
    for (const ViewDevicePtr& listed : m_devices)
        if (gui::modelOf(listed).get() == removed) {
            // A copy, because listed refers into m_devices, which removeDevice may change; the
            // break then leaves the loop before the list is stepped through again.
            const ViewDevicePtr keep = listed;
            // Frees the place, so that acceptsDevice can take another sonar.
            if (keep == m_shown)
                m_shown.reset();
            removeDevice(keep);
            break;
        }
}

void MechanicalSonarAcousticZoomWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    // Writes the whole list and not just m_shown, so that listed devices which are not on display
    // are kept in the layout too.
    for (const ViewDevicePtr& device : m_devices)
        saveDevice(node, device);
}

void MechanicalSonarAcousticZoomWidget::loadSettings(const boost::property_tree::ptree& node,
                                                     const ViewDeviceList& devices)
{
    m_devices.clear();
    // Must be cleared before loadDevices, since addDevice refuses every device while m_shown is
    // set.
    m_shown.reset();
    loadDevices(node, devices);
    if (m_devices.isEmpty())
        hide();
}

} // namespace views
