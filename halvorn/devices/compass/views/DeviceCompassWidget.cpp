/*
 * Shows one compass's heading, pitch and roll as a Quick scene, with a row of text readouts over
 * it on the horizon forms. A display type picks a row of kForms, which sets the scene, the page
 * stacking and the size together. Records from the device go to the readouts as measured and to
 * the scene as root properties, limited and, on the spirit levels, negated. The index of the
 * current page is shared state: it tells the record handling whether a level is shown. Loading a
 * scene replaces its root object, so the palette colours are pushed again after each change of
 * type.
 */
#include "devices/compass/views/DeviceCompassWidget.h"

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceFactory.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/views/CompassReadout.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/ShowIfChanged.h"

#include <boost/property_tree/ptree.hpp>

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSpacerItem>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stands outside compass and
// the constructor calls it.
inline void initCompassScenes() { Q_INIT_RESOURCE(compass_scenes); }

namespace compass {

namespace {

constexpr int kCompassType = 33;
// Both limits are in degrees, hold on either side of zero and apply to the scene only; the
// readouts show the full value.
constexpr double kPitchLimit = 50.0;
constexpr double kRollLimit = 60.0;

// What a display type changes. raisedPage also decides the sign of pitch and roll: a form that
// raises page 0 is treated as a spirit level, so a new horizon form has to raise another page.
struct DisplayForm {
    const char* scene;
    bool stackAll;     // all pages shown on top of each other
    int raisedPage;    // 0 the scene, 1 the readout row over it, 2 an empty page
    bool fullRow;      // heading, pitch and roll; else heading alone
    QSize size;
};

// These indices follow the order in which setupUi adds the pages to the stack; change both
// together.
constexpr int kPageCompass = 0;
constexpr int kPageOverlay = 1;
constexpr int kPageEmpty = 2;

// The display type is the index, so the order is fixed. For the spirit levels fullRow has no
// effect, because the readout row is not rearranged when page 0 is raised.
const DisplayForm kForms[] = {
    {"qrc:/images/devices/compass/artificialhorizon.qml", true, kPageOverlay, true, QSize(270, 230)},
    {"qrc:/images/devices/compass/spiritlevel.qml", false, kPageCompass, true, QSize(270, 230)},
    {"qrc:/images/devices/compass/artificialhorizonSmall.qml", true, kPageEmpty, false, QSize(160, 146)},
    {"qrc:/images/devices/compass/spiritlevel_Small.qml", false, kPageCompass, true, QSize(160, 146)},
};

QFont pointFont(const QFont& base, int points)
{
    QFont f = base;
    f.setPointSize(points);
    f.setWeight(QFont::Normal);
    return f;
}

// Makes a display-only field: read-only, and without focus so that tabbing and clicking pass it
// by. The object name is how the tests find it.
QLineEdit* readoutEdit(QWidget* parent, const char* name, const QFont& font)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    edit->setMaximumWidth(77);
    edit->setFont(font);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setReadOnly(true);
    return edit;
}

QLabel* readoutLabel(QWidget* parent, const char* name, const char* text, const QFont& font)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMaximumWidth(77);
    label->setFont(font);
    return label;
}

} // namespace

// The order matters: the scene resources are registered before setupUi loads a scene from them,
// and setupUi creates the Quick widget and pages that the following calls use.
DeviceCompassWidget::DeviceCompassWidget(QWidget* parent) : ViewWidget(parent)
{
    initCompassScenes();
    setProperty("controlsOwnVisibility", true);
    setupUi();
    m_quick->installEventFilter(this);
    onSetDisplayType(0);
    connect(qGuiApp, &QGuiApplication::paletteChanged, this, &DeviceCompassWidget::onAppPaletteChanged);
    // onSetDisplayType has already pushed the application's palette; this push comes later, so the
    // widget's own palette decides the first colours.
    onAppPaletteChanged(palette());
}

DeviceCompassWidget::~DeviceCompassWidget() = default;

// Builds three pages in one stack: the scene, the readout row and an empty page. The sizes given
// here are those of the large forms; onSetDisplayType replaces the ones that differ.
void DeviceCompassWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DeviceCompassWidget"));
    setWindowModality(Qt::NonModal);
    resize(270, 230);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(270, 230);
    setMaximumSize(270, 230);
    setWindowTitle(QStringLiteral("Form"));

    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(6);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_stacked = new QStackedWidget(this);
    m_stacked->setObjectName(QStringLiteral("stackedWidget"));
    m_stacked->setMinimumSize(270, 230);
    m_stacked->setMaximumSize(270, 230);

    // The pages are created without a parent; adding them to the stacked widget hands over
    // ownership.
    m_pageCompass = new QWidget();
    m_pageCompass->setObjectName(QStringLiteral("page_Compass"));
    m_pageCompass->setMaximumSize(270, 230);
    auto* compassLayout = new QVBoxLayout(m_pageCompass);
    compassLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    compassLayout->setContentsMargins(0, 0, 0, 0);
    m_quick = new QQuickWidget(m_pageCompass);
    m_quick->setObjectName(QStringLiteral("quickWidget"));
    m_quick->setSource(QUrl(QStringLiteral("qrc:/images/devices/compass/artificialhorizon.qml")));
    compassLayout->addWidget(m_quick);
    m_stacked->addWidget(m_pageCompass);

    m_pageOverlay = new QWidget();
    m_pageOverlay->setObjectName(QStringLiteral("page_Overlay"));
    m_pageOverlay->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pageOverlay->setFixedSize(270, 230);
    auto* overlayLayout = new QHBoxLayout(m_pageOverlay);
    overlayLayout->setObjectName(QStringLiteral("horizontalLayout"));
    overlayLayout->setContentsMargins(0, 0, 0, 2);
    auto* row = new QWidget(m_pageOverlay);
    row->setObjectName(QStringLiteral("widget"));
    auto* grid = new QGridLayout(row);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(4, 2, 4, 2);
    m_rowLayout = new QHBoxLayout();
    m_rowLayout->setObjectName(QStringLiteral("horizontalLayout_HPR"));
    m_rowLayout->setSpacing(12);
    m_rowLayout->setContentsMargins(-1, 0, -1, -1);

    const QFont twelve = pointFont(font(), 12);
    // The short label for the small horizon, where it stands left of the heading in place of the
    // label above it.
    m_labelHeading2 = new QLabel(QStringLiteral("Hdg"), row);
    m_labelHeading2->setObjectName(QStringLiteral("label_Heading2"));
    m_labelHeading2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_labelHeading2->setMinimumSize(45, 0);
    m_labelHeading2->setMaximumSize(45, 16777215);
    m_labelHeading2->setFont(pointFont(font(), 10));
    m_labelHeading2->setFrameShape(QFrame::NoFrame);
    m_labelHeading2->setLineWidth(1);
    m_labelHeading2->setMidLineWidth(0);
    m_labelHeading2->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_labelHeading2->setIndent(5);
    m_rowLayout->addWidget(m_labelHeading2);

    auto* hdg = new QVBoxLayout();
    hdg->setObjectName(QStringLiteral("verticalLayout_Hdg"));
    hdg->setSpacing(0);
    hdg->setContentsMargins(-1, 0, -1, -1);
    m_labelHeading = readoutLabel(row, "label_Heading", "Heading", twelve);
    m_editHeading = readoutEdit(row, "lineEdit_Heading", twelve);
    hdg->addWidget(m_labelHeading);
    hdg->addWidget(m_editHeading);
    m_rowLayout->addLayout(hdg);

    auto* pitch = new QVBoxLayout();
    pitch->setObjectName(QStringLiteral("verticalLayout_Pitch"));
    pitch->setSpacing(0);
    m_labelPitch = readoutLabel(row, "label_Pitch", "Pitch", twelve);
    m_editPitch = readoutEdit(row, "lineEdit_Pitch", twelve);
    pitch->addWidget(m_labelPitch);
    pitch->addWidget(m_editPitch);
    m_rowLayout->addLayout(pitch);

    auto* roll = new QVBoxLayout();
    roll->setObjectName(QStringLiteral("verticalLayout_Roll"));
    roll->setSpacing(0);
    roll->setContentsMargins(0, -1, -1, -1);
    m_labelRoll = readoutLabel(row, "label_Roll", "Roll", twelve);
    m_editRoll = readoutEdit(row, "lineEdit_Roll", twelve);
    roll->addWidget(m_labelRoll);
    roll->addWidget(m_editRoll);
    m_rowLayout->addLayout(roll);

    // Balances the short label: with 45 pixels on the left and 44 on the right, the heading stays
    // about in the middle of the small form.
    m_frameSpacer = new QFrame(row);
    m_frameSpacer->setObjectName(QStringLiteral("frame_Spacer"));
    m_frameSpacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_frameSpacer->setFixedWidth(44);
    m_frameSpacer->setFrameShape(QFrame::NoFrame);
    m_frameSpacer->setFrameShadow(QFrame::Plain);
    m_rowLayout->addWidget(m_frameSpacer);
    // Takes up the spare width, which keeps the fields together at the left.
    m_rowLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(m_rowLayout, 0, 0, 1, 3);
    // Bottom alignment lays the row over the lower edge of the scene when the pages are stacked.
    overlayLayout->addWidget(row, 0, Qt::AlignBottom);
    m_stacked->addWidget(m_pageOverlay);

    m_page = new QWidget();
    m_page->setObjectName(QStringLiteral("page"));
    m_stacked->addWidget(m_page);

    m_verticalLayout->addWidget(m_stacked, 0, Qt::AlignTop | Qt::AlignHCenter);
    m_stacked->setCurrentIndex(0);
    // Matches slots to children by object name, so it has to run after the children are created
    // and named.
    QMetaObject::connectSlotsByName(this);
}

// Switches the row between heading, pitch and roll for 270 by 230 and heading alone for 160 by
// 146. In the full row three fields of at most 77 with two gaps of 12 take 255 pixels; in the
// short one 45 + 62 + 44 = 151. Both fit between the grid's side margins of 4, which leave 262 and
// 152.
void DeviceCompassWidget::showFullReadout(bool full)
{
    // The heading field is not in this list because both forms show it.
    for (QWidget* w : {static_cast<QWidget*>(m_labelHeading), static_cast<QWidget*>(m_labelPitch),
                       static_cast<QWidget*>(m_editPitch), static_cast<QWidget*>(m_labelRoll),
                       static_cast<QWidget*>(m_editRoll)})
        w->setVisible(full);
    m_labelHeading2->setVisible(!full);
    m_frameSpacer->setVisible(!full);
    const Qt::Alignment align = full ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
    m_labelHeading->setAlignment(align);
    m_editHeading->setAlignment(align);
    m_rowLayout->setSpacing(full ? 12 : 0);
    m_editHeading->setMaximumWidth(full ? 77 : 62);
    m_pageOverlay->setFixedSize(full ? QSize(270, 230) : QSize(160, 146));
}

// Applies one row of kForms. A type outside the table leaves scene, stacking and size as they are
// and emits no sizeChanged.
void DeviceCompassWidget::onSetDisplayType(int type)
{
    if (type >= 0 && type < static_cast<int>(sizeof kForms / sizeof kForms[0])) {
        const DisplayForm& form = kForms[type];
        // Only the horizons use the readout row; the spirit levels leave it as it was.
        if (form.raisedPage != kPageCompass)
            showFullReadout(form.fullRow);
        // A QStackedWidget lays out its pages with a QStackedLayout, which makes this cast valid;
        // the widget itself has no call for the stacking mode.
        auto* stack = static_cast<QStackedLayout*>(m_stacked->layout());
        stack->setStackingMode(form.stackAll ? QStackedLayout::StackAll : QStackedLayout::StackOne);
        // On the small horizon the empty page is raised, the readout row just below it.
        if (form.stackAll)
            m_pageOverlay->raise();
        // With all pages shown, changing the current page brings it to the front, so this follows
        // the raising of the readout row.
        m_stacked->setCurrentIndex(form.raisedPage);
        m_quick->setSource(QUrl(QString::fromLatin1(form.scene)));
        // setupUi fixed the minimum at 270 by 230, so a plain resize could not reach 160 by 146; a
        // fixed size replaces both bounds.
        setFixedSize(form.size);
        m_stacked->setFixedSize(form.size);
        m_pageCompass->setMaximumSize(form.size);
        // Emitted once the view has its new size, and also when the size is unchanged, as between
        // types 0 and 1.
        emit sizeChanged(form.size);
    }
    // The new root object starts with the colours written in its QML, so the current palette has
    // to be given to it again.
    onAppPaletteChanged(QGuiApplication::palette());
}

// Limits first and then, on a spirit level, changes the sign: pitch 70 with limit 50 gives 50 on a
// horizon and -50 on a level, and -20 gives -20 and 20. The result depends on the page that is
// current at the time of the call.
double DeviceCompassWidget::sceneValue(double value, double limit) const
{
    const double limited = std::max(-limit, std::min(limit, value));
    return m_stacked->currentIndex() == kPageCompass ? -limited : limited;
}

// Drops the value when no scene is loaded. The name must be a property declared by the scene's
// root: for an unknown one Qt would only attach a dynamic property, which the scene does not react
// to.
void DeviceCompassWidget::setSceneValue(const char* name, double value)
{
    if (QQuickItem* root = m_quick->rootObject())
        root->setProperty(name, value);
}

// Each flag guards its own value, so a partial record leaves the other readouts and scene
// properties as they were.
void DeviceCompassWidget::onProcessCompassRec(VQF::CompassDataRecord record)
{
    if (record.statusFlags & VQF::CompassDataRecord::HeadingValid) {
        app::setTextIfChanged(m_editHeading, headingReadout(record.heading + record.headingOffset) + QChar(0x00B0));
        // The scene gets the heading without the offset: 350.0 with an offset of 9.97 reads 0.0 in
        // the field while the scene turns to 350.0.
        setSceneValue("hdgVal", record.heading);
    }
    // The spirit levels move their bubble against the attitude; their text
    // lines show it as the sensor and the panel give it.
    const bool level = m_stacked->currentIndex() == kPageCompass;
    if (record.statusFlags & VQF::CompassDataRecord::PitchValid) {
        app::setTextIfChanged(m_editPitch, QString::number(record.pitch, 'f', 1) + QChar(0x00B0));
        setSceneValue("pitchVal", sceneValue(record.pitch, kPitchLimit));
        // On a level, pitch 70 thus arrives twice: as -50 in pitchVal for the bubble and as 70 in
        // pitchReading for the text line.
        if (level)
            setSceneValue("pitchReading", record.pitch);
    }
    if (record.statusFlags & VQF::CompassDataRecord::RollValid) {
        app::setTextIfChanged(m_editRoll, QString::number(record.roll, 'f', 1) + QChar(0x00B0));
        setSceneValue("rollVal", sceneValue(record.roll, kRollLimit));
        if (level)
            setSceneValue("rollReading", record.roll);
    }
}

void DeviceCompassWidget::onAppPaletteChanged(QPalette palette)
{
    QQuickItem* root = m_quick->rootObject();
    if (!root)
        return;
    root->setProperty("colText", palette.color(QPalette::Text));
    QColor window = palette.color(QPalette::Window);
    // The scene always gets an opaque background, even if the palette's window colour is
    // translucent.
    window.setAlphaF(1.0);
    root->setProperty("colBackground", window);
}

// Asks the scene to redraw its canvas each time the Quick widget is shown. Returning false lets
// every event go on to the widget.
bool DeviceCompassWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_quick && event->type() == QEvent::Show)
        if (QQuickItem* root = m_quick->rootObject())
            root->setProperty("redrawCanvas", true);
    return false;
}

// Refuses a device without a model, one whose type id is not exactly kCompassType, and any device
// while a compass is bound.
bool DeviceCompassWidget::acceptsDevice(const views::ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    return !m_device && model && model->typeId() == kCompassType;
}

// Wider than acceptsDevice: whatever derives from DeviceCompass is bound, so an auxiliary compass
// can be added directly. Another kind of device, or a second compass, is ignored without notice.
void DeviceCompassWidget::addDevice(const views::ViewDevicePtr& device)
{
    auto compass = std::dynamic_pointer_cast<gui::DeviceCompass>(gui::modelOf(device));
    if (!compass || m_device)
        return;   // one compass a view
    m_device = compass;
    m_devices.append(device);
    connect(m_device.get(), &gui::DeviceCompass::processCompassRec, this, &DeviceCompassWidget::onProcessCompassRec);
    // deleteLater puts the deletion off to the event loop, so the view is not destroyed while the
    // device is still emitting the signal.
    connect(m_device.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(m_device.get(), &gui::DeviceCompass::setDisplayType, this, &DeviceCompassWidget::onSetDisplayType);
    // The signal reports later changes only, so the present type is applied here; in surface mode
    // the view starts with type 0 instead.
    onSetDisplayType(app::getSurfaceMode() ? 0 : static_cast<int>(m_device->settings().displayType));
}

void DeviceCompassWidget::removeDevice(const views::ViewDevicePtr& device)
{
    if (m_device && gui::modelOf(device) == m_device) {
        // A removed compass's readings and its going no longer reach the view.
        disconnect(m_device.get(), nullptr, this, nullptr);
        m_device.reset();
    }
    ViewWidget::removeDevice(device);
}

void DeviceCompassWidget::saveSettings(boost::property_tree::ptree& node)
{
    // The same constant is used for registration below, which is how a saved layout finds its way
    // back to this widget.
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceCompassWidget::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void registerDeviceCompassWidget()
{
    const auto make = [](QWidget* parent) -> QWidget* { return new DeviceCompassWidget(parent); };
    // Both type ids get this view by default, although acceptsDevice admits only the first;
    // addDevice goes by the class and not by the id.
    gui::registerDefaultView({kCompassType, 39}, make);
    gui::registerViewWidget(QString::fromLatin1(DeviceCompassWidget::kLayoutType), make);
}

} // namespace compass
