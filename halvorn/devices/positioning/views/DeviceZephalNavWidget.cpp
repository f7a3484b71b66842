/*
 * Draws the plan of one positioning system: range rings with a heading tape and horizon, the
 * vessel or platform outline, the vessel's GPS trail, and a marker with a trail of fixes for each
 * selected unit. Signals from the device store headings, positions and fixes and set a dirty flag,
 * and the refresh tick turns that flag into one redraw. Colours, trail lengths and switches are
 * read from the device at drawing time. Graphics items are kept and moved rather than remade; one
 * taken out of the scene belongs to the widget until it is put back. Trails run newest first, and
 * nothing is drawn until addDevice has set the device and built the scene.
 */
#include "devices/positioning/views/DeviceZephalNavWidget.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavConfigOf.h"
#include "devices/positioning/resources/PositioningResources.h"

#include "framework/base/DeviceFactory.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/MarkerGraphicsItem.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "views/StatusLineFormat.h"
#include "opengl/widget/RefreshTick.h"

#include <boost/property_tree/ptree.hpp>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTransform>
#include <QVBoxLayout>
#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace views {

namespace {

// Multiply by it to go from degrees to radians, divide by it to come back.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
constexpr int kPointSize = 8;
constexpr int kMarkerSize = 16;
// The tape is drawn at 5 pixels a degree, so 200 pixels show 40 degrees on each side of the
// heading.
constexpr int kTapeHalfWidth = 200;
constexpr int kTapeBase = 23;
constexpr int kTrailAlpha = 190;
constexpr int kLengthKind = units::length;

// The size is in pixels, as the layout is, so that text keeps its place among the lines whatever
// the screen's resolution.
QFont pixelFont(int pixels)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    return f;
}

int lineHeight(int pixels) { return QFontMetrics(pixelFont(pixels)).height(); }

// The tolerance is relative to the smaller value: 200 and 200.0000000001 differ by 1e-10, within
// the 2e-10 allowed, and count as equal. Zero has no relative tolerance, so a comparison with it
// uses a fixed one.
bool fuzzyEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::fabs(a - b) <= 1e-12;
    return std::fabs(a - b) <= 1e-12 * std::min(std::fabs(a), std::fabs(b));
}

// A text with a parent enters the scene through that parent and is moved, clipped and deleted with
// it; one without is added to the scene directly. Either way the caller does not own it while it
// stays there.
QGraphicsSimpleTextItem* addText(QGraphicsScene* scene, QGraphicsItem* parent, const QString& text, int pixels,
                                 const QColor& colour)
{
    auto* item = parent ? new QGraphicsSimpleTextItem(text, parent) : scene->addSimpleText(text);
    item->setFont(pixelFont(pixels));
    item->setBrush(colour);
    return item;
}

} // namespace

// Only the form is made here. The scene and the device come with addDevice, so a slot connected
// below can run while both are still null and has to allow for it.
DeviceZephalNavWidget::DeviceZephalNavWidget(QWidget* parent, opengl::RefreshTick* tick) : ViewWidget(parent)
{
    positioning::ensureResources();
    buildForm();
    const QColor text = QGuiApplication::palette().color(QPalette::Current, QPalette::Text);
    m_lineColour = text;
    m_labelColour = text;
    // The resources must be registered before this line. An image that cannot be loaded stays
    // null, and staticShape then leaves the horizon out.
    m_horizonImage = QImage(QStringLiteral(":/images/devices/compass/ArtificialHorizon_Small.png"));
    for (PlanUnitSlot& slot : m_units) {
        slot.pointItems.reserve(kReservedFixes);
        slot.linkItems.reserve(kReservedFixes - 1);
        slot.fixes.reserve(kReservedFixes);
    }
    opengl::RefreshTick* refresh = tick ? tick : opengl::RefreshTick::shared();
    connect(refresh, &opengl::RefreshTick::refreshTimeout, this, &DeviceZephalNavWidget::onRefreshTimeout);
    connect(qApp, &QGuiApplication::paletteChanged, this, &DeviceZephalNavWidget::onAppPaletteChanged);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &DeviceZephalNavWidget::onUnitSystemChanged);
}

DeviceZephalNavWidget::~DeviceZephalNavWidget()
{
    // The kept items that are not in the scene are ours to delete; the scene deletes the rest.
    for (PlanUnitSlot& slot : m_units) {
        // The marker is null if no device was ever added, which dispose accepts. The scene is a
        // child object of the widget and is deleted only after this body, so items can still be
        // taken out of it here.
        dispose(slot.marker);
        for (auto* item : slot.pointItems)
            dispose(item);
        for (auto* item : slot.linkItems)
            dispose(item);
    }
    for (auto* item : m_vesselPointItems)
        dispose(item);
    for (auto* item : m_vesselLinkItems)
        dispose(item);
}

void DeviceZephalNavWidget::buildForm()
{
    setObjectName(QStringLiteral("DeviceZephalNavWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(587, 411);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    m_verticalLayout->setSpacing(0);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("widget_Body"));
    m_horizontalLayout = new QHBoxLayout(m_body);
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_navView = new QGraphicsView(m_body);
    m_navView->setObjectName(QStringLiteral("navView"));
    m_navView->setMinimumSize(240, 240);
    QFont noAntialias = m_navView->font();
    noAntialias.setStyleStrategy(QFont::NoAntialias);
    m_navView->setFont(noAntialias);
    m_navView->setFocusPolicy(Qt::NoFocus);
    m_navView->setAutoFillBackground(false);
    m_navView->setFrameShape(QFrame::Box);
    m_navView->setFrameShadow(QFrame::Sunken);
    m_navView->setLineWidth(0);
    m_navView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_navView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_navView->setInteractive(false);
    // A redraw moves items all over the plan, so the whole viewport is painted once instead of
    // many small areas being tracked.
    m_navView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Every item here sets the pen, brush and font it draws with (the
    // marker takes the viewport's font itself), so the painter's state need
    // not be saved and restored round each of the few hundred items a frame.
    m_navView->setOptimizationFlag(QGraphicsView::DontSavePainterState);
    m_horizontalLayout->addWidget(m_navView);
    m_verticalLayout->addWidget(m_body);
}

// A view shows one device for its whole life: once it has one, it turns down any other.
bool DeviceZephalNavWidget::acceptsDevice(const ViewDevicePtr& device)
{
    return device && device->deviceType() == gui::DeviceZephalNav::kTypeId && !m_device;
}

void DeviceZephalNavWidget::addDevice(const ViewDevicePtr& device)
{
    auto nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(gui::modelOf(device));
    if (!nav || m_device)
        return;
    // Set before the connections and the scene: connectRange and buildScene both read the device
    // through this member.
    m_device = nav;
    m_devices.append(device);
    gui::DeviceZephalNav* d = nav.get();
    using W = DeviceZephalNavWidget;
    using M = gui::DeviceZephalNav;
    connect(d, &M::processNavDataMsg, this, &W::onProcessNavDataMsg);
    connect(d, &M::processNavPingID, this, &W::onProcessNavPingID);
    connect(d, &M::processNavCompassRec, this, &W::onProcessNavCompassRec);
    connect(d, &M::processNavGPSRec, this, &W::onProcessNavGPSRec);
    connect(d, &M::setUnitSubColour, this, &W::onSetUnitSubColour);
    connect(d, &M::setUnitTrailColour, this, &W::onSetUnitTrailColour);
    connect(d, &M::setSubTrailPoints, this, &W::onSetSubTrailPoints);
    connect(d, &M::setSubTrailLinksOn, this, &W::onSetSubTrailLinksOn);
    connect(d, &M::setVesselOverlayOn, this, &W::onSetVesselOverlayOn);
    connect(d, &M::setNumGridLines, this, &W::onSetNumGridLines);
    connect(d, &M::setIsNorthUp, this, &W::onSetIsNorthUp);
    connect(d, &M::setNavConfig, this, &W::onSetNavConfig);
    connect(d, &M::setSubTrailDisplayOn, this, &W::onGenericUpdate);
    connect(d, &M::setGridScaleOn, this, &W::onGenericUpdate);
    connect(d, &M::guiConfigUpdated, this, &W::onGuiConfigUpdated);
    connectRange();
    // Without a project there is nothing to listen to, and ellipsoid() falls back to WGS84.
    if (const auto project = app::ProjectSettings::instance())
        connect(&project->coordinates, &app::CoordSettings::ellipsoidChanged, this, &W::onEllipsoidChanged);
    buildScene();
    // The view goes with its device. deleteLater waits for the event loop, so the widget is not
    // destroyed while the device is still sending the signal.
    connect(d, &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
}

// The handle is kept so that applyAutoRange can cut this one connection and leave the others. Call
// it only while the range is disconnected: a second unique connection fails, and its empty handle
// would replace the live one.
void DeviceZephalNavWidget::connectRange()
{
    if (m_device)
        m_rangeConnection =
            connect(m_device.get(), &gui::DeviceZephalNav::setRange, this, &DeviceZephalNavWidget::onSetRange,
                    Qt::UniqueConnection);
}

void DeviceZephalNavWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceZephalNavWidget::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

ViewDevicePtr DeviceZephalNavWidget::getDevice() const { return m_device; }

bool DeviceZephalNavWidget::supportsZoomActions() const { return worldDisplay(); }

// Only marks the plan. The layout is worked out again at the next refresh, so a drag with many
// resize events costs one redraw for each refresh.
void DeviceZephalNavWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    m_dirty = true;
}

// ---- What the view reads of the device.

int DeviceZephalNavWidget::ellipsoid() const
{
    const auto project = app::ProjectSettings::instance();
    return project ? static_cast<int>(project->coordinates.ellipsoid) : static_cast<int>(app::CEllipsoid::WGS84);
}

// Every place on the plan is divided by the range: a range of 0, below or not a
// number (a damaged project file) draws at the default scale instead.
double DeviceZephalNavWidget::range() const
{
    constexpr double kDefaultRange = 200.0;
    const double stored = m_device ? double(m_device->settings().range) : kDefaultRange;
    return std::isfinite(stored) && stored > 0.0 ? stored : kDefaultRange;
}
bool DeviceZephalNavWidget::northUp() const { return m_device && m_device->guiConfig().northUp; }
bool DeviceZephalNavWidget::worldDisplay() const { return m_device && m_device->guiConfig().worldDisplayOn; }
bool DeviceZephalNavWidget::isFixed() const { return m_device && m_device->settings().isFixed; }
CLatLong DeviceZephalNavWidget::fixedPosition() const
{
    return m_device ? positioning::toChartLatLong(m_device->settings().fixedPosition) : CLatLong(0, 0, 0);
}

// ---- Items.

void DeviceZephalNavWidget::takeOut(QGraphicsItem* item)
{
    // removeItem hands ownership back, so an item taken out must still be held in a slot or list
    // or it is lost. A null item, or one already out of the scene, is left alone.
    if (item && item->scene())
        item->scene()->removeItem(item);
}

// The caller's pointer is dead afterwards: each caller must pop it, clear its list or overwrite it
// before the next redraw walks over it.
void DeviceZephalNavWidget::dispose(QGraphicsItem* item)
{
    takeOut(item);
    delete item;
}

// ---- Algorithm 22: building the scene.

void DeviceZephalNavWidget::buildScene()
{
    m_scene = new QGraphicsScene(this);
    // Nearly every item moves at each redraw: an index would only be rebuilt with it.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene->setSceneRect(m_navView->rect());
    m_navView->setScene(m_scene);
    m_navView->setEnabled(false);
    m_navView->setRenderHint(QPainter::Antialiasing);
    // Lets eventFilter see the scene's enter, leave and mouse move events.
    m_scene->installEventFilter(this);
    // One marker is made for each unit and kept for the life of the view. updateSelectedUnits asks
    // every marker for its scene without a null test, so they must all exist before the call at
    // the end.
    for (PlanUnitSlot& slot : m_units)
        if (!slot.marker)
            slot.marker = new app::MarkerGraphicsItem(0, 0, kMarkerSize, kMarkerSize, QString());
    // All units start off, so the static scene below draws no unit ticks, and updateSelectedUnits
    // then finds every selected unit as a change and switches it on.
    m_unitEnabled.reset();
    layoutScene();
    drawStaticScene(true);
    updateSelectedUnits();
}

// ---- Algorithm 1: layout.

void DeviceZephalNavWidget::layoutScene()
{
    // Scene and view share one rectangle, so the layout and all item positions can be given in
    // view pixels. This must run before any drawing, which reads m_layout.
    if (m_scene)
        m_scene->setSceneRect(m_navView->rect());
    m_layout = positioning::planLayout(m_navView->width(), m_navView->height(), lineHeight(12), lineHeight(16));
}

// ---- Algorithm 2: the static scene.

namespace {

// Drawing order: the fixed part below the vessel trail, below the units in
// their order, each unit's points below its links below its marker.
constexpr qreal kStaticLayer = 0;
constexpr qreal kVesselPointLayer = 1;
constexpr qreal kVesselLinkLayer = 2;
// Three layers to a unit: unit 0 has 3, 4 and 5, unit 1 has 6, 7 and 8. A higher unit's trail
// therefore lies over a lower unit's marker.
qreal unitPointLayer(int u) { return 3 + 3 * u; }
qreal unitLinkLayer(int u) { return 4 + 3 * u; }
qreal unitMarkerLayer(int u) { return 5 + 3 * u; }

// One bit for each optional part, so the whole set can be compared as a single number: 3 is the
// rings with the horizon, 11 the same with the vessel. A different number means the static items
// are made again.
constexpr int kShapeRings = 1, kShapeHorizon = 2, kShapePlatform = 4, kShapeVessel = 8;

// Writes only what has changed, as a new text makes the item measure itself again. The brush style
// is tested too, because an empty brush reports black and would otherwise pass for a black one.
void setText(QGraphicsSimpleTextItem* item, const QString& text, const QColor& colour)
{
    if (item->text() != text)
        item->setText(text);
    if (item->brush().color() != colour || item->brush().style() != Qt::SolidPattern)
        item->setBrush(colour);
}

void setLine(QGraphicsLineItem* item, const QLineF& line, const QPen& pen)
{
    if (item->pen() != pen)
        item->setPen(pen);
    item->setLine(line);
}

void setEllipse(QGraphicsEllipseItem* item, const QRectF& rect, const QPen& pen)
{
    if (item->pen() != pen)
        item->setPen(pen);
    item->setRect(rect);
}

// The calls apply to a point in reverse order: it is moved to the origin, turned and moved back,
// so (x, y) itself stays put. Screen y runs down, so positive degrees turn clockwise: about (100,
// 100), 90 degrees takes (100, 50) to (150, 100), from north to east.
QTransform turnAbout(double x, double y, double degrees)
{
    return QTransform().translate(x, y).rotate(degrees).translate(-x, -y);
}

} // namespace

// The layer is set only on entry, so an item already in the scene keeps the one it has and calling
// this at every redraw costs little. From here on the scene owns the item, until takeOut.
void DeviceZephalNavWidget::putInLayer(QGraphicsItem* item, qreal layer)
{
    if (item->scene())
        return;
    item->setZValue(layer);
    m_scene->addItem(item);
}

// Chooses the static parts from the present settings. It also stores the vessel outline in
// m_vesselShape, because an empty outline leaves the vessel out, so it must run before
// drawVesselOverlay. The platform belongs to a fixed installation and the vessel to a moving one,
// never both at once.
int DeviceZephalNavWidget::staticShape()
{
    int shape = 0;
    if (!worldDisplay())
        shape |= kShapeRings | (m_horizonImage.isNull() ? 0 : kShapeHorizon);
    if (isFixed() && m_device && m_device->guiConfig().platformOverlayOn)
        shape |= kShapePlatform;
    if (!isFixed() && m_device && m_device->guiConfig().vesselOverlayOn) {
        const auto& gui = m_device->guiConfig();
        m_vesselShape = positioning::vesselOutline(static_cast<int>(gui.vesselLength), static_cast<int>(gui.vesselBeam),
                                                   static_cast<int>(gui.bowAngle), range(), m_layout);
        if (!m_vesselShape.isEmpty())
            shape |= kShapeVessel;
    }
    return shape;
}

void DeviceZephalNavWidget::deleteStaticItems()
{
    // The children (tape lines and labels, the horizon image) go with their parents.
    for (QGraphicsItem* item : std::initializer_list<QGraphicsItem*>{
             m_static.outerRing, m_static.innerRing, m_static.crossX, m_static.crossY, m_static.band,
             m_static.horizonCircle, m_static.platform, m_static.vessel})
        dispose(item);
    for (auto* item : m_static.compass)
        dispose(item);
    for (auto* item : m_static.rangeLabels)
        dispose(item);
    for (auto* item : m_static.attitude)
        dispose(item);
    // Sets the pointers to the deleted children back as well, so that drawHorizon's null test
    // holds and a second call deletes nothing twice. It also empties unitTicks, which
    // makeStaticItems fills by appending.
    m_static = PlanStaticItems();
}

// Makes the items empty, without place or size; the draw methods that drawStaticScene calls next
// fill them in. The old set goes first, so the items always match m_static.shape.
void DeviceZephalNavWidget::makeStaticItems(int shape)
{
    deleteStaticItems();
    m_static.shape = shape;
    const auto text = [this](QGraphicsItem* parent, int pixels) {
        QGraphicsSimpleTextItem* item = addText(m_scene, parent, QString(), pixels, m_lineColour);
        item->setZValue(kStaticLayer);
        return item;
    };
    if (shape & kShapeRings) {
        m_static.outerRing = m_scene->addEllipse(QRectF());
        m_static.innerRing = m_scene->addEllipse(QRectF());
        m_static.crossX = m_scene->addLine(QLineF());
        m_static.crossY = m_scene->addLine(QLineF());
        for (auto*& item : m_static.compass)
            item = text(nullptr, 16);
        for (auto*& item : m_static.rangeLabels)
            item = text(nullptr, 16);
        // The band itself is not painted; it is there to clip its children. The 101 ticks span 500
        // pixels and the band is 400 wide, so the tape can slide with the heading while its ends
        // stay cut off cleanly.
        m_static.band = m_scene->addRect(QRectF(), QPen(QColor(0, 0, 0, 1)), Qt::NoBrush);
        m_static.band->setFlags(QGraphicsItem::ItemClipsToShape | QGraphicsItem::ItemClipsChildrenToShape |
                                QGraphicsItem::ItemHasNoContents);
        m_static.tapeBase = new QGraphicsLineItem(m_static.band);
        for (auto*& item : m_static.tapeTicks)
            item = new QGraphicsLineItem(m_static.band);
        for (int u = 0; u < kUnitCount; ++u)
            m_static.unitTicks.push_back(new QGraphicsLineItem(m_static.band));
        m_static.readout = text(m_static.band, 12);
        for (auto*& item : m_static.tapeLabels)
            item = text(m_static.band, 12);
        if (shape & kShapeHorizon) {
            // The circle clips the horizon picture, its child, to a round window, so the picture
            // can turn and shift behind it.
            m_static.horizonCircle = m_scene->addEllipse(QRectF(), QPen(Qt::black), Qt::NoBrush);
            m_static.horizonCircle->setFlags(QGraphicsItem::ItemClipsToShape |
                                             QGraphicsItem::ItemClipsChildrenToShape);
            m_static.horizon = new QGraphicsPixmapItem(m_static.horizonCircle);
        }
        for (auto*& item : m_static.attitude)
            item = text(nullptr, 11);
    }
    if (shape & kShapePlatform)
        m_static.platform = m_scene->addPolygon(QPolygonF());
    if (shape & kShapeVessel)
        m_static.vessel = m_scene->addPolygon(QPolygonF());
}

// Places every static part from m_layout, the heading and the settings. Pass true to ask for a
// repaint at once; onRefreshTimeout passes false because it updates the scene itself when all is
// drawn.
void DeviceZephalNavWidget::drawStaticScene(bool update)
{
    if (!m_scene)
        return;
    const int shape = staticShape();
    // Items are made again only when the set of parts changes. In the ordinary case the same items
    // are just moved, which keeps a redraw cheap.
    if (shape != m_static.shape)
        makeStaticItems(shape);
    if (shape & kShapeRings) {
        const double R = m_layout.ringRadius;
        const double cx = m_layout.centreX, cy = m_layout.centreY;
        const QPen pen(m_lineColour);
        setEllipse(m_static.outerRing, QRectF(cx - R, cy - R, 2 * R, 2 * R), pen);
        setEllipse(m_static.innerRing, QRectF(cx - R / 2, cy - R / 2, R, R), pen);
        setLine(m_static.crossX, QLineF(cx - R, cy, cx + R, cy), pen);
        setLine(m_static.crossY, QLineF(cx, cy - R, cx, cy + R), pen);
        drawCompassAndRangeLabels();
        drawHeadingTape();
        drawHorizon();
        drawAttitudeTexts();
    }
    if (shape & kShapePlatform)
        drawPlatformOverlay();
    if (shape & kShapeVessel)
        drawVesselOverlay();
    if (update)
        m_scene->update();
}

// ---- Algorithm 3: compass letters and range labels.

void DeviceZephalNavWidget::drawCompassAndRangeLabels()
{
    // When the plan turns with the heading, letters fixed to the rings would point the wrong way.
    // They are given empty texts instead, and the items stay for when north is up again.
    const bool up = northUp();
    const QString n = up ? QStringLiteral("N") : QString(), e = up ? QStringLiteral("E") : QString(),
                  s = up ? QStringLiteral("S") : QString(), w = up ? QStringLiteral("W") : QString();
    const double R = m_layout.ringRadius;
    const double cx = m_layout.centreX, cy = m_layout.centreY;
    const double nw = QFontMetrics(pixelFont(16)).horizontalAdvance(n);
    const auto letter = [this](QGraphicsSimpleTextItem* item, const QString& text, double x, double y) {
        setText(item, text, m_lineColour);
        item->setPos(x, y);
    };
    letter(m_static.compass[0], n, cx - nw / 2 - 4, cy - R - 22);
    letter(m_static.compass[1], e, cx + R + 2, cy - 10);
    letter(m_static.compass[2], s, cx - nw / 2 - 4, cy + R - 4);
    letter(m_static.compass[3], w, cx - R - 24, cy - 10);
    const QString suffix = gui::AppUnits::unitSuffix(kLengthKind);
    // Ranges are held in metres and converted only for the text. With a range of 200 and metres on
    // display the outer ring reads 200.0 and the inner one, at half the radius, 100.0. The text is
    // set before it is measured, since its width centres it and its height puts its foot on y.
    const auto label = [&](QGraphicsSimpleTextItem* item, double metres, double y) {
        const QString text = QStringLiteral("%1%2").arg(gui::AppUnits::toDisplay(kLengthKind, metres), 0, 'f', 1).arg(suffix);
        setText(item, text, m_labelColour);
        item->setPos(cx - item->boundingRect().width() / 2 - 2, y - item->boundingRect().height());
    };
    label(m_static.rangeLabels[0], range(), cy - R - 2);
    label(m_static.rangeLabels[1], range() / 2, cy - R / 2 - 2);
}

// ---- Algorithm 4: the heading tape.

void DeviceZephalNavWidget::drawHeadingTape()
{
    // The heading kept from the compass may lie outside one turn once an offset has been added, so
    // it is wrapped before it is shown.
    const double H = positioning::wrapHeading(m_heading);
    const double cx = m_layout.centreX;
    m_static.band->setRect(cx - kTapeHalfWidth, 0, 2 * kTapeHalfWidth, m_navView->height());
    QPen pen(m_lineColour);
    pen.setWidth(0);
    setLine(m_static.tapeBase, QLineF(cx - kTapeHalfWidth, kTapeBase, cx + kTapeHalfWidth, kTapeBase), pen);
    // The number of pixels by which the heading has passed the last ten-degree mark. At 123
    // degrees it is 615 mod 50 = 15, so x0 is cx - 264, where the tick for 70 stands. Tick 50, for
    // 120, falls at cx - 14, just left of the centre. Truncating keeps the ticks on whole steps.
    const double f = std::fmod(5.0 * H, 50.0);
    const double x0 = std::trunc(0.5 - f) + cx - 250;
    setLine(m_static.tapeTicks[0], QLineF(x0, kTapeBase, x0, 47), pen);
    for (int i = 1; i <= 100; ++i) {
        // Each tick is one degree: the longest stand at the tens, the middle ones at the fives and
        // the shortest between them.
        const int inGroup = i % 10;
        const double bottom = inGroup == 0 ? 47 : inGroup == 5 ? 39 : 29;
        setLine(m_static.tapeTicks[static_cast<std::size_t>(i)], QLineF(x0 + 5 * i, kTapeBase, x0 + 5 * i, bottom),
                pen);
    }
    for (int u = 0; u < kUnitCount; ++u) {
        const PlanUnitSlot& slot = m_units[static_cast<std::size_t>(u)];
        QGraphicsLineItem* tick = m_static.unitTicks[static_cast<std::size_t>(u)];
        // A unit without a fix has no bearing to show. The test also guards the lines below, which
        // read the front fix and the device: a unit can only be enabled once there is a device.
        const bool shown = m_unitEnabled[static_cast<std::size_t>(u)] && !slot.fixes.empty();
        if (tick->isVisible() != shown)
            tick->setVisible(shown);
        if (!shown)
            continue;
        const auto& fix = slot.fixes.front();
        // The arguments are X then Y, so the bearing is 0 along Y and grows towards X. Offsets of
        // 3 and 4 give 36.87 degrees, a tick 184 pixels right of the centre. Beyond 40 degrees
        // either way the tick lies outside the band and is clipped.
        const float bearing = static_cast<float>(std::atan2(fix.offsetX, fix.offsetY) / kDegrees);
        QPen unitPen(m_device->guiConfig().subColours[static_cast<std::size_t>(u)]);
        unitPen.setWidth(0);
        setLine(tick, QLineF(cx + 5 * bearing, kTapeBase, cx + 5 * bearing, 55), unitPen);
    }
    const int h12 = lineHeight(12);
    setText(m_static.readout, QString::number(H, 'f', 2) + QChar(0x00B0), m_lineColour);
    m_static.readout->setPos(cx - m_static.readout->boundingRect().width() / 2, kTapeBase - 2 * h12);
    const std::vector<int> labels = positioning::headingTapeLabels(H);
    for (std::size_t k = 0; k < m_static.tapeLabels.size(); ++k) {
        QGraphicsSimpleTextItem* item = m_static.tapeLabels[k];
        // The number of labels varies with the heading, so spare items are hidden rather than
        // deleted.
        const bool shown = k < labels.size();
        if (item->isVisible() != shown)
            item->setVisible(shown);
        if (!shown)
            continue;
        setText(item, QString::number(labels[k]) + QChar(0x00B0), m_lineColour);
        // Uses the start and the 50-pixel step of the long ticks, so each label is centred on its
        // mark. This relies on the label list beginning with the value of the leftmost tick, 70
        // for a heading of 123.
        const double x = 50.0 * k + std::trunc(0.5 - f) + std::trunc(cx - 250);
        item->setPos(x - item->boundingRect().width() / 2, h12 / 2 + 47);
    }
}

// ---- Algorithms 5 and 6: the artificial horizon and the attitude texts.

void DeviceZephalNavWidget::drawHorizon()
{
    // There is no horizon item when the image could not be loaded.
    if (!m_static.horizon)
        return;
    const int hi = m_horizonImage.height();
    const double x0 = std::trunc(m_layout.centreX + kTapeHalfWidth + 12.0);
    // The window is half as wide as the picture is high, which leaves picture on all sides for the
    // pitch to shift into.
    m_static.horizonCircle->setRect(x0, kTapeBase, hi / 2, hi / 2);
    // Turning the image is the dear part: only a new roll turns it again.
    if (!m_rolledValid || m_rolledFor != m_roll) {
        const QImage rolled = m_horizonImage.transformed(QTransform().rotate(-m_roll), Qt::SmoothTransformation);
        m_rolledHorizon = QPixmap::fromImage(rolled);
        m_rolledSize = rolled.size();
        m_rolledFor = m_roll;
        m_rolledValid = true;
        m_static.horizon->setPixmap(m_rolledHorizon);
    } else if (m_static.horizon->pixmap().cacheKey() != m_rolledHorizon.cacheKey()) {
        // A horizon item that has just been made again has no picture yet. It gets the kept one,
        // without turning the image again.
        m_static.horizon->setPixmap(m_rolledHorizon);
    }
    const QPointF centre(x0 + hi / 4.0, kTapeBase + hi / 4.0);
    // Turning enlarges the picture's box, so it is centred by the size it has after the turn, not
    // by that of the original image.
    QPointF at = centre - QPointF(m_rolledSize.width() / 2.0, m_rolledSize.height() / 2.0);
    // Pitch moves the picture by 0.325 pixels a degree, at most 19.5 since the pitch is held
    // within 60. The shift follows the rolled vertical: pitch 20 with roll 30 gives 6.5 pixels,
    // split into about 3.3 left and 5.6 up.
    const double k = m_pitch * 0.65 * 0.5;
    const double a = -m_roll * kDegrees;
    at += QPointF(std::sin(a) * k, -std::cos(a) * k);
    m_static.horizon->setPos(at);
}

void DeviceZephalNavWidget::drawAttitudeTexts()
{
    // The image width also places the figures: pitch is centred a quarter and roll three quarters
    // of the way along half of it, over the left and right sides of the horizon.
    const int wi = m_horizonImage.width();
    const double b = m_layout.centreX + kTapeHalfWidth + 8;
    const int h11 = lineHeight(11);
    const QColor pitchColour(128, 255, 255), rollColour(255, 255, 128);
    auto* pitch = m_static.attitude[0];
    setText(pitch, QString::number(m_pitch, 'f', 1) + QChar(0x00B0), pitchColour);
    pitch->setPos((wi / 2) / 4 + b - 2 - pitch->boundingRect().width() / 2, 0);
    setText(m_static.attitude[1], QStringLiteral("P"), pitchColour);
    m_static.attitude[1]->setPos(b + 4, h11);
    auto* roll = m_static.attitude[2];
    setText(roll, QString::number(m_roll, 'f', 1) + QChar(0x00B0), rollColour);
    roll->setPos((wi / 2) * 3 / 4 + b + 3 - roll->boundingRect().width() / 2, 0);
    auto* r = m_static.attitude[3];
    setText(r, QStringLiteral("R"), rollColour);
    r->setPos(wi / 2 + b - 1 - r->boundingRect().width(), h11);
}

// ---- Algorithms 7 and 8: the platform and vessel outlines.

void DeviceZephalNavWidget::drawPlatformOverlay()
{
    m_platformShape = positioning::platformOutline(range(), m_layout);
    m_static.platform->setPolygon(m_platformShape);
    const QPen pen(m_device->guiConfig().platformOverlayColour);
    if (m_static.platform->pen() != pen)
        m_static.platform->setPen(pen);
    // The outline is drawn pointing up. When the plan itself turns with the heading that is
    // already right; with north up or in the world display the outline has to be turned to the
    // heading instead. The vessel follows the same rule.
    m_static.platform->setTransform(northUp() || worldDisplay()
                                        ? turnAbout(m_layout.centreX, m_layout.centreY, m_heading)
                                        : QTransform());
}

void DeviceZephalNavWidget::drawVesselOverlay()
{
    // The outline was worked out with the shape (staticShape).
    const auto& gui = m_device->guiConfig();
    m_static.vessel->setPolygon(m_vesselShape);
    const QPen pen(gui.vesselOverlayColour);
    if (m_static.vessel->pen() != pen)
        m_static.vessel->setPen(pen);
    const QBrush brush = gui.vesselOverlayFill ? QBrush(gui.vesselOverlayColour) : QBrush(Qt::NoBrush);
    if (m_static.vessel->brush() != brush)
        m_static.vessel->setBrush(brush);
    m_static.vessel->setTransform(northUp() || worldDisplay()
                                      ? turnAbout(m_layout.centreX, m_layout.centreY, m_heading)
                                      : QTransform());
}

// ---- Algorithm 10: where a fix is drawn.

QPointF DeviceZephalNavWidget::toScreen(const positioning::UnitFixRec& fix) const
{
    return positioning::planPoint(fix, northUp(), range(), m_layout);
}

// ---- Algorithms 11-13: markers, points and links.

void DeviceZephalNavWidget::drawUnitMarker(int u)
{
    // Needs at least one fix in the slot, since the marker sits on the front one; onRefreshTimeout
    // passes over empty units.
    PlanUnitSlot& slot = m_units[static_cast<std::size_t>(u)];
    const QColor colour = m_device->guiConfig().subColours[static_cast<std::size_t>(u)];
    // The label and pen are set only when the marker enters the scene. Taking it out on a change
    // of colour makes the next lines put it back with the new pen.
    if (slot.marker->pen().color() != colour && slot.marker->scene())
        takeOut(slot.marker);
    if (m_unitEnabled[static_cast<std::size_t>(u)] && !slot.marker->scene()) {
        slot.marker->setLabel(QString::number(u));
        slot.marker->setPen(QPen(colour));
        putInLayer(slot.marker, unitMarkerLayer(u));
    }
    // A marker is placed by its top left corner, so half its size is taken off to centre it on the
    // fix.
    const QPointF at = toScreen(slot.fixes.front()) - QPointF(kMarkerSize / 2, kMarkerSize / 2);
    if (slot.marker->pos() != at)
        slot.marker->setPos(at);
}

void DeviceZephalNavWidget::drawUnitPoints(int u)
{
    PlanUnitSlot& slot = m_units[static_cast<std::size_t>(u)];
    QColor c = m_device->guiConfig().trailColours[static_cast<std::size_t>(u)];
    c.setAlpha(kTrailAlpha);
    for (std::size_t i = 0; i + 1 < slot.pointItems.size(); ++i) {
        QGraphicsEllipseItem* item = slot.pointItems[i];
        if (item->brush().color() != c)
            item->setBrush(c);
        if (item->pen().color() != c)
            item->setPen(QPen(c));
        putInLayer(item, unitPointLayer(u));
    }
    // The newest fix has the marker, not a point.
    if (!slot.pointItems.empty())
        takeOut(slot.pointItems.back());
    if (slot.fixes.size() < 2)
        return;
    // Points shrink with age. Dividing by one and a half times the trail's length keeps even the
    // oldest above a third of full size: with 20 points n is 30, and point 10 is drawn at 0.67,
    // about 5 pixels instead of 8.
    const float n = m_device->guiConfig().numTrailPoints * 1.5f;
    for (std::size_t i = 0; i + 2 <= slot.fixes.size() && i < slot.pointItems.size(); ++i) {
        const QPointF p = toScreen(slot.fixes[i]);
        const float t = 1.0f - static_cast<float>(i) / n;
        QGraphicsEllipseItem* item = slot.pointItems[i];
        // An item scales about its top left corner, so the offset back to the centre shrinks with
        // it: 4 pixels at full size, 4t here.
        const QPointF at(p.x() - 4 * t, p.y() - 4 * t);
        if (item->scale() != t)
            item->setScale(t);
        if (item->pos() != at)
            item->setPos(at);
    }
}

void DeviceZephalNavWidget::drawUnitLinks(int u)
{
    const auto& gui = m_device->guiConfig();
    PlanUnitSlot& slot = m_units[static_cast<std::size_t>(u)];
    // Must come before the subtraction further down: with a trail of 1, 1 - 2 turned into an
    // unsigned size would ask for an enormous number of links.
    if (gui.numTrailPoints <= 1) {
        for (auto* item : slot.linkItems)
            takeOut(item);
        return;
    }
    const QPen pen(gui.trailColours[static_cast<std::size_t>(u)]);
    const bool on = gui.trailLinksOn;
    // One link for each fix but the two newest, up to the trail's length:
    // as many as there are lines to draw, so that no link waits at the origin.
    const std::size_t fixed = slot.fixes.size() >= 2 ? slot.fixes.size() - 2 : 0;
    // Ten fixes on a trail of 20 give min(18, 8) = 8 links, joining fix 0 to 1 up to fix 7 to 8.
    // This is as far as the drawing loop below goes.
    const std::size_t wanted = std::min(static_cast<std::size_t>(gui.numTrailPoints - 2), fixed);
    while (on && slot.linkItems.size() < wanted)
        slot.linkItems.push_back(new QGraphicsLineItem());
    while (slot.linkItems.size() > wanted) {
        dispose(slot.linkItems.back());
        slot.linkItems.pop_back();
    }
    if (!on) {
        for (auto* item : slot.linkItems)
            takeOut(item);
        return;
    }
    for (QGraphicsLineItem* item : slot.linkItems) {
        if (item->pen() != pen)
            item->setPen(pen);
        putInLayer(item, unitLinkLayer(u));
    }
    for (std::size_t i = 0; i + 3 <= slot.fixes.size() && i < slot.linkItems.size(); ++i) {
        const QPointF a = toScreen(slot.fixes[i]), b = toScreen(slot.fixes[i + 1]);
        // Two fixes on one spot have no link to draw.
        const bool shown = !(fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y()));
        if (slot.linkItems[i]->isVisible() != shown)
            slot.linkItems[i]->setVisible(shown);
        if (shown)
            slot.linkItems[i]->setLine(QLineF(a, b));
    }
}

// ---- Algorithm 14: the vessel's GPS trail.

void DeviceZephalNavWidget::drawVesselTrail()
{
    // Points and links are switched separately, so each kind is taken out by itself before the
    // early return. What is taken out stays in the lists and returns when its switch does.
    const auto& gui = m_device->guiConfig();
    if (!gui.shipPointsOn)
        for (auto* item : m_vesselPointItems)
            takeOut(item);
    if (!gui.shipLinksOn || m_vesselTrail.size() < 2)
        for (auto* item : m_vesselLinkItems)
            takeOut(item);
    if (!gui.shipPointsOn && !gui.shipLinksOn)
        return;
    const int e = ellipsoid();
    // The zone of the vessel's present position is used for the whole trail. Eastings from two
    // zones have different origins, so a trail across a zone border would break if each point used
    // its own.
    const CUTMZone zone = getUTMZone(m_vesselPosition, true);
    const CUTMEastingNorthing vessel = latLongToUTM(m_vesselPosition, e, zone);
    const double r = range(), R = m_layout.ringRadius, cx = m_layout.centreX, cy = m_layout.centreY;
    const bool turn = !northUp() && !worldDisplay();
    // The turn is the reverse of the heading, so that what lies ahead comes out on top: at heading
    // 90 a point 50 pixels east of the vessel lands 50 pixels above it.
    const float a = static_cast<float>(-m_heading * kDegrees);
    const float ca = std::cos(a), sa = std::sin(a);
    std::vector<QPointF> points;
    points.reserve(m_vesselTrail.size());
    for (const PlanVesselPoint& p : m_vesselTrail) {
        const CUTMEastingNorthing g = latLongToUTM(p.position, e, zone);
        // Metres from the vessel become pixels through the ring: with a range of 200 and a ring
        // radius of 150, a point 20 m east lies 15 pixels right of the centre. North is subtracted
        // because screen y runs down.
        double x = (g.easting - vessel.easting) / r * R + cx;
        double y = cy - (g.northing - vessel.northing) / r * R;
        if (turn) {
            const float xr = static_cast<float>(ca * (x - cx) - sa * (y - cy) + cx);
            const float yr = static_cast<float>(ca * (y - cy) + sa * (x - cx) + cy);
            x = xr;
            y = yr;
        }
        points.emplace_back(x, y);
    }
    if (gui.shipPointsOn) {
        QColor c = gui.shipTrailColour;
        c.setAlpha(kTrailAlpha);
        const float n = gui.numShipPoints * 1.5f;
        for (std::size_t i = 0; i < m_vesselTrail.size(); ++i) {
            // Set by seatVesselItems, which therefore has to run after each change in the trail's
            // length or order.
            QGraphicsEllipseItem* item = m_vesselTrail[i].pointItem;
            if (item->brush().color() != c)
                item->setBrush(c);
            if (item->pen().color() != c)
                item->setPen(QPen(c));
            putInLayer(item, kVesselPointLayer);
            const float t = 1.0f - static_cast<float>(i) / n;
            item->setScale(t);
            item->setPos(points[i].x() - 4 * t, points[i].y() - 4 * t);
        }
    }
    if (gui.shipLinksOn && m_vesselTrail.size() >= 2) {
        for (std::size_t i = 0; i + 1 < m_vesselTrail.size(); ++i) {
            QGraphicsLineItem* item = m_vesselTrail[i].linkItem;
            const QPen pen(gui.shipTrailColour);
            if (item->pen() != pen)
                item->setPen(pen);
            putInLayer(item, kVesselLinkLayer);
            item->setLine(QLineF(points[i], points[i + 1]));
        }
        // The oldest point has no older one to join, so its link is kept out of the scene. It has
        // an item all the same, which keeps points and links equal in number.
        takeOut(m_vesselTrail.back().linkItem);
    }
}

// ---- Algorithm 9: the refresh.

void DeviceZephalNavWidget::onRefreshTimeout(qint64 msecsElapsed)
{
    // Ticks add up until more than 16 ms have passed, which holds redraws to about 60 a second.
    // With ticks of 10 ms, every second one gets through.
    m_elapsedMs += msecsElapsed;
    if (m_elapsedMs <= 16)
        return;
    m_elapsedMs = 0;
    // Returns with the flag still set if there is no scene or device yet, so the first redraw is
    // not lost.
    if (!m_dirty || !m_scene || !m_device)
        return;
    // Cleared before the drawing, so that a change marked while drawing is kept for the next
    // refresh.
    m_dirty = false;
    layoutScene();
    drawStaticScene(false);
    if (!isFixed()) {
        drawVesselTrail();
    } else {
        for (auto* item : m_vesselPointItems)
            takeOut(item);
        for (auto* item : m_vesselLinkItems)
            takeOut(item);
    }
    const bool points = m_device->guiConfig().trailPointsOn;
    for (int u = 0; u < kUnitCount; ++u) {
        // The marker is drawn from the unit's front fix, so a unit without one must not reach the
        // calls below.
        if (!m_unitEnabled[static_cast<std::size_t>(u)] || m_units[static_cast<std::size_t>(u)].fixes.empty()) {
            takeOutUnit(u);
            continue;
        }
        if (points) {
            drawUnitPoints(u);
        } else {
            for (auto* item : m_units[static_cast<std::size_t>(u)].pointItems)
                takeOut(item);
        }
        drawUnitLinks(u);
        drawUnitMarker(u);
    }
    m_scene->update();
}

// Hides a unit but keeps its items and fixes, unlike clearUnit, which deletes them.
void DeviceZephalNavWidget::takeOutUnit(int u)
{
    PlanUnitSlot& slot = m_units[static_cast<std::size_t>(u)];
    takeOut(slot.marker);
    for (auto* item : slot.pointItems)
        takeOut(item);
    for (auto* item : slot.linkItems)
        takeOut(item);
}

// ---- Algorithms 15-17: fixes.

void DeviceZephalNavWidget::onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message)
{
    if (!message)
        return;
    // The message is copied because addFix reads it from the member, and the sender's pointer is
    // used only during this call.
    m_lastMsg = *message;
    // A place of exactly zero on both axes adds no fix. One axis at zero is enough to pass: 0 and
    // 4 is a fix straight along Y.
    if (m_lastMsg.relativeX() == 0.0 && m_lastMsg.relativeY() == 0.0)
        return;
    const double lon = m_lastMsg.longitude(), lat = m_lastMsg.latitude();
    if (m_lastMsg.hasGeographicPosition() && lon >= -180.0 && lon <= 180.0 && lat >= -90.0 && lat <= 90.0 &&
        worldDisplay())
        drawStaticScene(false);
    if (m_lastMsg.replyOk())
        addFix();
}

void DeviceZephalNavWidget::addFix()
{
    // The fix is tied to the place it was measured from: the set position of a fixed installation,
    // or else the vessel's last GPS position. The heading and GPS time of the moment go in with
    // it, and onProcessNavGPSRec later compares that time when a replay moves back.
    const CLatLong reference = isFixed() ? fixedPosition() : m_vesselPosition;
    const CLatLong unitPosition(m_lastMsg.latitude(), m_lastMsg.longitude(), m_lastMsg.depth());
    positioning::UnitFixRec fix(unitPosition, reference, m_lastMsg.offsetX(), m_lastMsg.offsetY(),
                                m_lastMsg.offsetZ(), m_heading, m_gpsTime, ellipsoid());
    fix.updateUtm(ellipsoid());
    appendFix(m_lastMsg.trackedUnit(), fix);
    // Runs after the fix is in its trail, so that the new range takes it into account.
    applyAutoRange();
    m_dirty = true;
}

void DeviceZephalNavWidget::appendFix(int u, const positioning::UnitFixRec& fix)
{
    // The bounds are tested before the unit is used as an index. Fixes of a unit that is not
    // selected are dropped, so a disabled unit gathers no trail.
    if (u < 0 || u >= kUnitCount || !m_unitEnabled[static_cast<std::size_t>(u)] || !m_device)
        return;
    PlanUnitSlot& slot = m_units[static_cast<std::size_t>(u)];
    // A trail length of 0 still keeps one fix, because the marker needs a place.
    const std::size_t limit = std::max<std::size_t>(1, m_device->guiConfig().numTrailPoints);
    // Drops the oldest fixes from the back until one place is free: at a limit of 20, a full trail
    // loses one and is back at 20 after the insertion.
    while (slot.fixes.size() >= limit)
        slot.fixes.pop_back();
    slot.fixes.insert(slot.fixes.begin(), fix);
    // The point items are placed by index at every redraw: a full trail reuses its own.
    while (slot.pointItems.size() > limit) {
        dispose(slot.pointItems.back());
        slot.pointItems.pop_back();
    }
    // At most one item is added for each fix, so the points grow along with the trail until both
    // reach the limit.
    if (slot.pointItems.size() < limit)
        slot.pointItems.push_back(new QGraphicsEllipseItem(0, 0, kPointSize, kPointSize));
    takeOut(slot.marker);
}

// ---- Algorithm 18: the vessel's GPS record.

void DeviceZephalNavWidget::onProcessNavGPSRec(const VQF::GpsDataRecord* record)
{
    if (!record)
        return;
    // Taken before the flags are tested, so even a record without a usable position moves on the
    // time that new fixes are stamped with.
    m_gpsTime = static_cast<std::uint64_t>(record->fixTime);
    // Both low bits must be set; with only one of them the vessel's position and trail stay as
    // they were.
    if ((record->flags & 0x3) != 0x3)
        return;
    m_vesselPosition.set(record->latitudeDeg, record->longitudeDeg, record->heightM);
    // Replay moved back in time: the points and fixes later than the record
    // go; the older ones stay (the items are interchangeable, the newest go).
    const auto later = std::remove_if(m_vesselTrail.begin(), m_vesselTrail.end(),
                                      [this](const PlanVesselPoint& p) { return p.gpsTime > m_gpsTime; });
    m_vesselTrail.erase(later, m_vesselTrail.end());
    const bool links = m_device && m_device->guiConfig().trailLinksOn;
    for (PlanUnitSlot& slot : m_units) {
        const std::size_t before = slot.fixes.size();
        slot.fixes.erase(std::remove_if(slot.fixes.begin(), slot.fixes.end(),
                                        [this](const positioning::UnitFixRec& f) { return f.gpsTime > m_gpsTime; }),
                         slot.fixes.end());
        // One point goes for each fix removed. If two of five fixes are later than the record, the
        // two newest fixes go from the front and the last two items from the back. The three items
        // left serve the three fixes left, since items are placed by index.
        for (std::size_t gone = before - slot.fixes.size(); gone > 0; --gone) {
            if (!slot.pointItems.empty()) {
                dispose(slot.pointItems.back());
                slot.pointItems.pop_back();
            }
            if (links && !slot.linkItems.empty()) {
                dispose(slot.linkItems.back());
                slot.linkItems.pop_back();
            }
        }
    }
    // The vessel's trail follows the same rule as a unit's: at least one point, and the oldest
    // goes to make room for the new one.
    const std::size_t limit = m_device ? std::max<std::size_t>(1, m_device->guiConfig().numShipPoints) : 20;
    while (m_vesselTrail.size() >= limit)
        m_vesselTrail.pop_back();
    PlanVesselPoint point;
    if (!point.position.set(record->latitudeDeg, record->longitudeDeg, record->heightM))
        point.position = CLatLong();
    point.gpsTime = m_gpsTime;
    point.utm = latLongToUTM(point.position, ellipsoid(), getUTMZone(point.position, true));
    m_vesselTrail.insert(m_vesselTrail.begin(), point);
    // The insertion has moved every point one place along, so the items have to be dealt out again
    // before the next redraw.
    seatVesselItems();
    applyAutoRange();
    m_dirty = true;
}

void DeviceZephalNavWidget::seatVesselItems()
{
    // The items stay at their place in the trail (the order they are drawn
    // in); the points move through them.
    while (m_vesselPointItems.size() > m_vesselTrail.size()) {
        // Points and links are added and removed in pairs, so the two lists have one length and
        // testing the first is enough. The loop at the end then overwrites the pointers in the
        // trail, and none is left to a deleted item.
        dispose(m_vesselPointItems.back());
        m_vesselPointItems.pop_back();
        dispose(m_vesselLinkItems.back());
        m_vesselLinkItems.pop_back();
    }
    while (m_vesselPointItems.size() < m_vesselTrail.size()) {
        m_vesselPointItems.push_back(new QGraphicsEllipseItem(0, 0, kPointSize, kPointSize));
        m_vesselLinkItems.push_back(new QGraphicsLineItem());
    }
    for (std::size_t i = 0; i < m_vesselTrail.size(); ++i) {
        m_vesselTrail[i].pointItem = m_vesselPointItems[i];
        m_vesselTrail[i].linkItem = m_vesselLinkItems[i];
    }
}

// ---- Algorithm 19: the compass record.

void DeviceZephalNavWidget::onProcessNavCompassRec(const VQF::CompassDataRecord* record)
{
    if (!record)
        return;
    // Without bit 0 the record leaves heading, pitch and roll as they were.
    if (record->statusFlags & 0x1) {
        // A heading of exactly 0 keeps the previous one. The offset is added only if the record
        // says it has not been applied: 358 with an offset of 5 is stored as 363, which the tape
        // wraps for display.
        if (record->heading != 0.0)
            m_heading = record->offsetApplied ? record->heading : record->heading + record->headingOffset;
        // The limit of 60 degrees bounds the shift and turn of the horizon, and it also holds for
        // the figures shown beside it.
        m_pitch = std::clamp(static_cast<float>(record->pitch), -60.0f, 60.0f);
        m_roll = std::clamp(static_cast<float>(record->roll), -60.0f, 60.0f);
    }
    m_dirty = true;
}

// ---- Algorithm 20: the navigation configuration.

void DeviceZephalNavWidget::updateSelectedUnits()
{
    // Reads the selection from the device's settings, switches units on or off and clears those
    // that are off. Afterwards a disabled unit has no fixes and no items but its marker.
    if (!m_device)
        return;
    const auto selected = positioning::selectedUnits(m_device->settings().unitIds);
    for (int u = 0; u < kUnitCount; ++u) {
        const bool now = selected[static_cast<std::size_t>(u)];
        if (m_unitEnabled[static_cast<std::size_t>(u)] == now)
            continue;
        m_unitEnabled[static_cast<std::size_t>(u)] = now;
        // A unit whose marker is on the plan starts afresh when its selection changes.
        if (m_units[static_cast<std::size_t>(u)].marker->scene())
            clearUnit(u);
    }
    // Goes over all disabled units, not only those that changed, so nothing is left of a unit
    // whose marker was not in the scene.
    for (int u = 0; u < kUnitCount; ++u)
        if (!m_unitEnabled[static_cast<std::size_t>(u)])
            clearUnit(u);
}

// Forgets the unit's trail for good. Only the marker survives, out of the scene, ready for the
// unit to be selected again.
void DeviceZephalNavWidget::clearUnit(int u)
{
    PlanUnitSlot& slot = m_units[static_cast<std::size_t>(u)];
    takeOut(slot.marker);
    for (auto* item : slot.pointItems)
        dispose(item);
    for (auto* item : slot.linkItems)
        dispose(item);
    slot.pointItems.clear();
    slot.linkItems.clear();
    slot.fixes.clear();
    m_dirty = true;
}

void DeviceZephalNavWidget::onSetNavConfig(Processor::NavConfig config)
{
    // The units come from the device's settings and not from the argument, so the device must have
    // stored the new configuration before it sends the signal.
    updateSelectedUnits();
    // With no heading source, the transducer's offset serves as the heading.
    if (config.headingSource == "None")
        m_heading = config.transducerROffset;
    m_dirty = true;
}

// ---- Algorithm 21: the automatic range.

void DeviceZephalNavWidget::applyAutoRange()
{
    if (!m_device || !m_device->guiConfig().autoAdjustRange)
        return;
    // The same reference as in addFix, so the range is measured from the place the fixes were
    // taken from.
    const CLatLong reference = isFixed() ? fixedPosition() : m_vesselPosition;
    const CUTMEastingNorthing grid = latLongToUTM(reference, ellipsoid(), getUTMZone(reference, true));
    // The pointers lead into the units' own trails and hold only while those stay unchanged, so
    // they are used at once and not kept.
    std::vector<const positioning::UnitFixRec*> fixes;
    for (int u = 0; u < kUnitCount; ++u)
        if (m_unitEnabled[static_cast<std::size_t>(u)])
            for (const auto& fix : m_units[static_cast<std::size_t>(u)].fixes)
                fixes.push_back(&fix);
    const auto next = positioning::autoRange(fixes, grid, range(), app::getEngineeringMode());
    // No result means that the present range still serves.
    if (!next)
        return;
    // The device announces every range it is given: this view does not react to its own.
    disconnect(m_rangeConnection);
    m_device->onSetRange(*next);
    // Connected again straight away, so that ranges set elsewhere are still heard.
    connectRange();
}

// The value is not used, because range() reads it from the device. With the automatic range on, a
// range set by hand is fitted to the fixes again at once.
void DeviceZephalNavWidget::onSetRange(float)
{
    applyAutoRange();
    m_dirty = true;
}

// ---- Display settings written by the device.

void DeviceZephalNavWidget::onAppPaletteChanged(const QPalette& palette)
{
    m_lineColour = palette.color(QPalette::Current, QPalette::Text);
    m_labelColour = m_lineColour;
    m_dirty = true;
}

// These slots ignore their arguments: the next redraw reads the colours, trail length and switches
// from the device's settings.
void DeviceZephalNavWidget::onSetUnitSubColour(int, QColor) { m_dirty = true; }
void DeviceZephalNavWidget::onSetUnitTrailColour(int, QColor) { m_dirty = true; }
void DeviceZephalNavWidget::onSetSubTrailPoints(ushort) { m_dirty = true; }
void DeviceZephalNavWidget::onSetVesselOverlayOn(bool) { m_dirty = true; }

// Switching off deletes the links at once. Switching on brings back what is there, and
// drawUnitLinks makes the rest at the next redraw, once it knows how many the fixes need.
void DeviceZephalNavWidget::onSetSubTrailLinksOn(bool on)
{
    for (int u = 0; u < kUnitCount; ++u) {
        PlanUnitSlot& slot = m_units[static_cast<std::size_t>(u)];
        if (on) {
            for (auto* item : slot.linkItems)
                if (m_scene)
                    putInLayer(item, unitLinkLayer(u));
        } else {
            for (auto* item : slot.linkItems)
                dispose(item);
            slot.linkItems.clear();
        }
    }
    m_dirty = true;
}

// The grid matters only in the world display, so in the ring display a new count causes no redraw.
void DeviceZephalNavWidget::onSetNumGridLines(ushort)
{
    if (worldDisplay()) {
        drawStaticScene(true);
        m_dirty = true;
    }
}

// The static part is redrawn at once, as the set of parts may have changed; trails and markers
// wait for the refresh.
void DeviceZephalNavWidget::onGuiConfigUpdated()
{
    m_dirty = true;
    drawStaticScene(true);
}

// Grid coordinates depend on the ellipsoid, so all the stored ones are worked out again from
// latitude and longitude. The new value is taken from the signal, whatever the project holds at
// that moment.
void DeviceZephalNavWidget::onEllipsoidChanged(app::CEllipsoid::eEllipsoid e)
{
    for (PlanVesselPoint& p : m_vesselTrail)
        p.utm = latLongToUTM(p.position, static_cast<int>(e), getUTMZone(p.position, true));
    for (PlanUnitSlot& slot : m_units)
        for (auto& fix : slot.fixes)
            fix.updateUtm(static_cast<int>(e));
}

// ---- Algorithm 23: the scene's events.

bool DeviceZephalNavWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scene) {
        switch (event->type()) {
        case QEvent::Leave:
            // Leaving the plan sends empty values in place of the last ones. Returning false lets
            // the scene handle the event as well.
            emit propertyChanged(35, QVariant::fromValue(QVector3D()));
            emit propertyChanged(38, QString());
            return false;
        case QEvent::Enter:
            emit propertyChanged(37, QVariant::fromValue(std::vector<QString>{QString(), QString()}));
            emit propertyChanged(38, QString());
            return false;
        case QEvent::GraphicsSceneMouseMove:
            m_dirty = true;
            // Returning true stops the event, so the scene sees mouse moves only in the world
            // display.
            return !worldDisplay();
        default:
            break;
        }
    }
    return ViewWidget::eventFilter(watched, event);
}

// Registers the view under the name saveSettings writes as the type, so a saved layout can find it
// again. It must run before layouts are loaded. Views made this way get no tick of their own and
// use the shared one.
void registerDeviceZephalNavWidget()
{
    gui::registerViewWidget(QString::fromLatin1(DeviceZephalNavWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new DeviceZephalNavWidget(parent); });
}

} // namespace views
