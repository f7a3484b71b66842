/*
 * Shows the records of a GPS model as text fields, signal bars and a plot of the sky, and greys
 * values that have stopped coming. The model's processGpsRec signal drives it: onProcessGpsRec
 * reads the record's flags to pick the fields to write, and starts the timers whose expiry changes
 * a field's colour but leaves its text. The sky plot is a scene holding two circles, a cross and a
 * marker per satellite slot. m_scene, m_markers and m_markerInScene have to agree, so the methods
 * that replace or clear the scene also reset the markers' state. Resizing or a new palette redraws
 * the plot, and satellites reappear with the next record that carries them.
 */
#include "devices/gps/views/DeviceGpsWidget.h"

#include "framework/base/AliveTimer.h"
#include "framework/base/DeviceFactory.h"
#include "devices/gps/model/DeviceGps.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "application/widgets/MarkerGraphicsItem.h"
#include "application/widgets/ShowIfChanged.h"

#include <boost/property_tree/ptree.hpp>

#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace views {

namespace {

constexpr int kGpsType = 34;
constexpr double kPi = 3.14159265358979323846;
const QString kFresh = QStringLiteral("color: white;");
const QString kStale = QStringLiteral("color: grey;");

double radians(double degrees) { return degrees * kPi / 180.0; }

// Can be null when no project settings exist, so callers test it before use.
app::ProjectSettings* project() { return app::ProjectSettings::instance(); }

// Any value other than the 2-D and 3-D fixes, including no fix at all, reads "N/A".
QString fixText(int fixType)
{
    switch (fixType) {
    case VQF::GpsDataRecord::Fix2D:
        return QStringLiteral("2D");
    case VQF::GpsDataRecord::Fix3D:
        return QStringLiteral("3D");
    default:
        return QStringLiteral("N/A");
    }
}

} // namespace

// The order matters here. The scene has to exist before updateSkyGeometry draws into it, and the
// text colour has to be known by then. The markers come after that drawing, because
// drawSkyBackground discards whatever markers it finds.
DeviceGpsWidget::DeviceGpsWidget(QWidget* parent) : ViewWidget(parent)
{
    ui.setupUi(this);
    ui.doubleSpinBox_SOG->setQuantityKind(units::knots);
    // Taken before anything is hidden or fixed: updateFixedSize subtracts from this size each
    // time.
    m_fullSize = size();
    connect(qGuiApp, &QGuiApplication::paletteChanged, this, &DeviceGpsWidget::onAppPaletteChanged);
    m_skyColour = palette().color(QPalette::Text);
    if (app::ProjectSettings* p = project()) {
        connect(&p->coordinates, &app::CoordSettings::coordTypeChanged, this, &DeviceGpsWidget::onCoordTypeChanged);
        connect(&p->coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &DeviceGpsWidget::onLatLongDisplayChanged);
        m_showEastingNorthing = p->coordinates.coordType == app::coordUtm;
    }
    // The staleness timers run on the device framework's replaceable clock.
    m_timeTimer = gui::makeAliveTimer([this] { onTimer(); });
    m_cogSogTimer = gui::makeAliveTimer([this] { onTimerCogSog(); });
    m_latLonTimer = gui::makeAliveTimer([this] { onTimerLatLon(); });
    m_headingTimer = gui::makeAliveTimer([this] { onTimerHeading(); });
    m_utcTimeTimer = gui::makeAliveTimer([this] { onTimerUTCTime(); });
    newScene();
    ui.groupBox_GPSPosition->installEventFilter(this);
    ui.groupBox_Status->installEventFilter(this);
    updateSkyGeometry();
    createSatelliteMarkers();
    updateFixedSize();
}

DeviceGpsWidget::~DeviceGpsWidget()
{
    // Markers outside the scene belong to nobody else.
    for (app::MarkerGraphicsItem* marker : m_markers)
        if (!marker->scene())
            delete marker;
}

// Also used when a receiver is bound, to replace the scene in use. The view is switched to the new
// scene before the old one is deleted, and the flags in m_markerInScene are cleared so that
// placeSatelliteMarker adds each marker again.
void DeviceGpsWidget::newScene()
{
    auto* scene = new QGraphicsScene(this);
    scene->setSceneRect(ui.gpsView->rect());
    ui.gpsView->setScene(scene);
    ui.gpsView->setRenderHint(QPainter::Antialiasing);
    scene->installEventFilter(this);
    if (m_scene) {
        // The markers are kept for the new scene; the old one takes only its own drawing with it.
        for (int k = 0; k < m_markers.size(); ++k)
            if (m_markers[k]->scene() == m_scene)
                m_scene->removeItem(m_markers[k]);
        delete m_scene;
    }
    m_scene = scene;
    m_markerInScene.fill(false);
}

// A null model or another device type is refused. The receiver already bound is still accepted,
// and addDevice then does nothing for it.
bool DeviceGpsWidget::acceptsDevice(const ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    if (!model || model->typeId() != kGpsType)
        return false;
    // One receiver per view: two would write over each other's fields.
    return !m_gps || model == m_gps;
}

void DeviceGpsWidget::addDevice(const ViewDevicePtr& device)
{
    auto gps = std::dynamic_pointer_cast<gui::DeviceGps>(gui::modelOf(device));
    if (!gps || (m_gps && gps != m_gps))
        return;
    // Binding the same receiver twice would connect its signals twice, and each record would be
    // handled two times.
    if (gps == m_gps)
        return;
    m_gps = gps;
    // Kept beside the model because getDevice and saveSettings need the device as it was handed
    // in, not the model behind it.
    m_bound = device;
    if (!m_devices.contains(device))
        m_devices.append(device);
    connect(m_gps.get(), &gui::DeviceGps::processGpsRec, this, &DeviceGpsWidget::onProcessGpsRec);
    connect(m_gps.get(), &gui::DeviceGps::setShowSatelliteInfo, this, &DeviceGpsWidget::onSetShowSatelliteInfo);
    connect(m_gps.get(), &gui::DeviceGps::setShowStatusInfo, this, &DeviceGpsWidget::onSetShowStatusInfo);
    connect(m_gps.get(), &gui::DeviceGps::setShowHeadingInfo, this, &DeviceGpsWidget::onSetShowHeadingInfo);
    connect(m_gps.get(), &gui::DeviceBase::deviceLabelChanged, this, &DeviceGpsWidget::onDeviceLabelChanged);
    // deleteLater leaves the deletion to the event loop, so the view is not destroyed while the
    // model is still emitting the signal.
    connect(m_gps.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    // The signals connected above report later changes only, so the current settings are applied
    // here once.
    const auto& settings = m_gps->settings();
    ui.groupBox_Status->setVisible(settings.showStatus);
    ui.frame_Diagnostics->setVisible(settings.showSatellites);
    ui.widget_GpsData->setVisible(settings.showHeading);
    newScene();
    ui.groupBox_GPSPosition->setTitle(m_gps->displayName(false));
    updateFixedSize();
}

void DeviceGpsWidget::removeDevice(const ViewDevicePtr& device)
{
    ViewWidget::removeDevice(device);
    if (m_gps && gui::modelOf(device) == m_gps)
        unbind();
}

// Needs a bound receiver, which removeDevice checks. The model pointer names the sender to
// disconnect, so it is reset afterwards. Every connection from the model to this view goes,
// deviceRemoved included: removing that device later no longer deletes the view.
void DeviceGpsWidget::unbind()
{
    disconnect(m_gps.get(), nullptr, this, nullptr);
    m_gps.reset();
    m_bound.reset();
    ui.groupBox_GPSPosition->setTitle(QStringLiteral("GPS"));
}

ViewDevicePtr DeviceGpsWidget::getDevice() const { return m_bound; }

// The type is written even with no receiver bound. It is the same name registerGpsViews registers.
void DeviceGpsWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    if (m_bound)
        saveDevice(node, m_bound);
}

void DeviceGpsWidget::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void DeviceGpsWidget::onProcessGpsRec(VQF::GpsDataRecord rec)
{
    using Rec = VQF::GpsDataRecord;
    // All bits of PositionValid must be set; a record with only some of them leaves the position
    // fields and their timer alone.
    if ((rec.flags & Rec::PositionValid) == Rec::PositionValid) {
        m_latLonTimer->start(kStaleMs);
        app::setStyleSheetIfChanged(ui.lineEdit_LatPos, kFresh);
        app::setStyleSheetIfChanged(ui.lineEdit_LonPos, kFresh);
        // In this mode the latitude field carries the easting and the longitude field the
        // northing, with the letters beside them changed to match.
        if (m_showEastingNorthing) {
            app::setTextIfChanged(ui.lineEdit_LatPos, QString::number(rec.easting, 'f', 2));
            app::setTextIfChanged(ui.lineEdit_LatNS, QStringLiteral("E"));
            app::setTextIfChanged(ui.lineEdit_LonPos, QString::number(rec.northing, 'f', 2));
            app::setTextIfChanged(ui.lineEdit_LatEW, QStringLiteral("N"));
        } else {
            QString latitude;
            QString longitude;
            // Read for each record, so a changed display form applies from the next position on.
            // Without project settings the position appears in decimal degrees.
            const int form = project() ? project()->coordinates.latLongDisplay : app::decimalDegrees;
            app::formatLatLong(latitude, longitude, app::CLatLong(rec.latitudeDeg, rec.longitudeDeg, rec.heightM), form);
            // The last character of the formatted text is the hemisphere letter. It goes to its
            // own field and is cut from the number.
            app::setTextIfChanged(ui.lineEdit_LatNS, latitude.right(1));
            app::setTextIfChanged(ui.lineEdit_LatPos, latitude.left(latitude.size() - 1));
            app::setTextIfChanged(ui.lineEdit_LatEW, longitude.right(1));
            app::setTextIfChanged(ui.lineEdit_LonPos, longitude.left(longitude.size() - 1));
        }
    }
    if (rec.flags & Rec::HeadingValid) {
        m_headingTimer->start(kStaleMs);
        app::setStyleSheetIfChanged(ui.lineEdit_Hdg, kFresh);
        app::setTextIfChanged(ui.lineEdit_Hdg, QString::number(rec.headingDeg, 'f', 2) + QChar(0x00B0));
    }
    if (rec.flags & Rec::CourseValid) {
        app::setStyleSheetIfChanged(ui.lineEdit_COG, kFresh);
        // Course and speed share this timer, and either one starts it again. Both turn grey
        // together once neither has come for kStaleMs.
        m_cogSogTimer->start(kStaleMs);
        app::setTextIfChanged(ui.lineEdit_COG, QString::number(rec.courseDeg, 'f', 2) + QChar(0x00B0));
    }
    if (rec.flags & Rec::SpeedValid) {
        app::setStyleSheetIfChanged(ui.doubleSpinBox_SOG, kFresh);
        m_cogSogTimer->start(kStaleMs);
        app::setValueIfChanged(ui.doubleSpinBox_SOG, rec.speedKnots);
    }
    // Comes after the latitude and longitude block on purpose of order: if a record has both
    // flags, the grid values overwrite what that block wrote, with three decimals instead of two.
    if (rec.flags & Rec::GridPositionValid) {
        app::setTextIfChanged(ui.lineEdit_LatPos, QString::number(rec.easting, 'f', 3));
        app::setTextIfChanged(ui.lineEdit_LonPos, QString::number(rec.northing, 'f', 3));
        const bool xy = rec.gridLetter == 'N' || rec.gridLetter == 'H';
        app::setTextIfChanged(ui.lineEdit_LatNS, xy ? QStringLiteral("X") : QStringLiteral("E"));
        app::setTextIfChanged(ui.lineEdit_LatEW, xy ? QStringLiteral("Y") : QStringLiteral("N"));
    }
    if (rec.flags & Rec::TimeValid) {
        m_timeTimer->start(kStaleMs);
        m_utcTimeTimer->start(kStaleMs);
        app::setStyleSheetIfChanged(ui.lineEdit_Time, kFresh);
        // The field says UTC, so the fix time is shown in UTC, not in the machine's zone.
        app::setTextIfChanged(ui.lineEdit_Time,
                              QDateTime::fromSecsSinceEpoch(rec.fixTime, Qt::UTC).toString(QStringLiteral("HH:mm:ss")));
    }
    // These three are written from every record, whatever its flags say.
    app::setTextIfChanged(ui.lineEdit_SatsUsed, QString::number(rec.satellitesUsed));
    app::setTextIfChanged(ui.lineEdit_Hdop, QString::number(rec.hdop, 'g', 6));
    app::setTextIfChanged(ui.lineEdit_Fix, fixText(rec.fixType));
    if (rec.satellitesUsed > 0) {
        for (int k = 0; k < GpsWidgetForm::kSatelliteSlots; ++k) {
            const int id = rec.satelliteId[k];
            // Slots with an id outside 1 to 98 are passed over, and their bar and marker stay as
            // they are.
            if (id < 1 || id > 98)
                continue;
            // A strength of 100 or more is not shown on the bar, but the satellite still gets its
            // marker below.
            if (rec.satelliteSnr[k] < 100)
                updateSatelliteBar(k, id, rec.satelliteSnr[k]);
            placeSatelliteMarker(k, id, rec.satelliteElevationDeg[k], rec.satelliteAzimuthDeg[k]);
        }
        m_scene->update();
        ui.gpsView->viewport()->update();
    }
}

// Stopping the timer keeps it quiet until the next record with a valid time starts it again. The
// other expiry handlers work the same way.
void DeviceGpsWidget::onTimer()
{
    m_timeTimer->stop();
    app::setStyleSheetIfChanged(ui.lineEdit_Time, kStale);
}

void DeviceGpsWidget::onTimerUTCTime()
{
    m_utcTimeTimer->stop();
    app::setStyleSheetIfChanged(ui.lineEdit_Time, kStale);
}

void DeviceGpsWidget::onTimerCogSog()
{
    m_cogSogTimer->stop();
    app::setStyleSheetIfChanged(ui.doubleSpinBox_SOG, kStale);
    app::setStyleSheetIfChanged(ui.lineEdit_COG, kStale);
}

void DeviceGpsWidget::onTimerLatLon()
{
    m_latLonTimer->stop();
    app::setStyleSheetIfChanged(ui.lineEdit_LatPos, kStale);
    app::setStyleSheetIfChanged(ui.lineEdit_LonPos, kStale);
}

void DeviceGpsWidget::onTimerHeading()
{
    m_headingTimer->stop();
    app::setStyleSheetIfChanged(ui.lineEdit_Hdg, kStale);
}

// The slot picks the bar and the id is only its caption. The slot is not checked here; the loop in
// onProcessGpsRec keeps it below kSatelliteSlots.
void DeviceGpsWidget::updateSatelliteBar(int slot, int id, int snr)
{
    QProgressBar* bar = ui.progressBar_Sat[slot];
    QLabel* label = ui.label_Sat[slot];
    const QString text = QString::number(id);
    if (bar->value() == snr && label->text() == text)
        return;
    if (label->text() != text)
        label->setText(text);
    // With the window's next frame: a repaint here and now composes the whole window for each satellite.
    app::setBarValueIfChanged(bar, snr);
}

void DeviceGpsWidget::updateSkyGeometry()
{
    m_scene->setSceneRect(ui.gpsView->rect());
    const int width = ui.gpsView->width();
    const int height = ui.gpsView->height();
    m_skyCentreX = static_cast<int>(width * 0.5);
    m_skyCentreY = static_cast<int>(height * 0.5);
    // The shorter side sets the scale, so the circles fit whatever the shape of the view. With 300
    // by 200 pixels the size is 200 and the outer radius 80, which leaves 20 pixels above and
    // below for the labels.
    m_skySize = width < height ? width : height;
    drawSkyBackground(true);
}

// Leaves m_markers empty, so a caller that wants markers calls createSatelliteMarkers next;
// otherwise placeSatelliteMarker makes them when first needed. Markers without a scene must be
// deleted before the scene is cleared: clearing destroys the others, and their pointers could no
// longer be asked for a scene.
void DeviceGpsWidget::drawSkyBackground(bool update)
{
    // Markers still in the scene would be deleted with it; they are made again.
    for (app::MarkerGraphicsItem* marker : m_markers)
        if (!marker->scene())
            delete marker;
    m_markers.clear();
    m_markerInScene.fill(false);
    m_scene->clear();
    const QPen pen(m_skyColour);
    const double outer = 0.4 * m_skySize;
    // The circle for 45 degrees of elevation, cut to whole pixels like the radius in
    // placeSatelliteMarker so that the two agree. An outer radius of 80 gives 56.57, hence 56.
    const int inner = static_cast<int>(std::cos(radians(45.0)) * outer);
    m_scene->addEllipse(m_skyCentreX - outer, m_skyCentreY - outer, 2 * outer, 2 * outer, pen, Qt::NoBrush);
    m_scene->addEllipse(m_skyCentreX - inner, m_skyCentreY - inner, 2 * inner, 2 * inner, pen, Qt::NoBrush);
    m_scene->addLine(m_skyCentreX - outer, m_skyCentreY, m_skyCentreX + outer, m_skyCentreY, pen);
    m_scene->addLine(m_skyCentreX, m_skyCentreY - outer, m_skyCentreX, m_skyCentreY + outer, pen);
    drawSkyLabels();
    if (update)
        m_scene->update();
}

// The labels are items of the scene, so the clear in drawSkyBackground removes them and they are
// made anew with each redraw. The degree texts mark elevation: 0 at the outer circle, the horizon,
// and 45 at the inner one.
void DeviceGpsWidget::drawSkyLabels()
{
    QFont font;
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    const double outer = 0.4 * m_skySize;
    auto text = [&](const QString& s, double x, double y, const QFont& f) {
        QGraphicsTextItem* item = m_scene->addText(s, f);
        item->setDefaultTextColor(m_skyColour);
        item->setPos(x, y);
    };
    text(QStringLiteral("N"), m_skyCentreX - metrics.horizontalAdvance(QStringLiteral("N")) / 2 - 4,
         m_skyCentreY - outer - 20, font);
    text(QStringLiteral("E"), outer + m_skyCentreX + 2, m_skyCentreY - 10, font);
    QFont small = font;
    small.setPixelSize(9);
    const QString zero = QStringLiteral("0") + QChar(0x00B0);
    const QString fortyFive = QStringLiteral("45") + QChar(0x00B0);
    text(zero, m_skyCentreX - metrics.horizontalAdvance(zero) - 3, m_skyCentreY - outer - 2, small);
    text(fortyFive, m_skyCentreX - metrics.horizontalAdvance(fortyFive) - 2,
         m_skyCentreY - static_cast<int>(std::cos(radians(45.0)) * outer) - 2, small);
}

// Does nothing while markers exist. New ones belong to no scene, so the view has to delete them
// unless placeSatelliteMarker hands them to the scene. The numbers 1 and up are only first labels,
// replaced by the satellite's id.
void DeviceGpsWidget::createSatelliteMarkers()
{
    if (!m_markers.isEmpty())
        return;
    for (int k = 0; k < GpsWidgetForm::kSatelliteSlots; ++k)
        m_markers.append(new app::MarkerGraphicsItem(0, 0, 16, 16, QString::number(k + 1)));
    m_markerInScene.fill(false);
}

void DeviceGpsWidget::placeSatelliteMarker(int slot, int id, int elevation, int azimuth)
{
    if (m_markers.isEmpty())
        createSatelliteMarkers();
    app::MarkerGraphicsItem* marker = m_markers[slot];
    // Elevation and azimuth both 0 count as no known direction, and the marker is taken out of the
    // scene. One of them above 0 is enough: elevation 30 at azimuth 0 is drawn due north.
    if (id > 0 && (elevation > 0 || azimuth > 0)) {
        // The cosine puts the horizon on the outer circle and the zenith at the centre; azimuth
        // runs clockwise from north, and y is subtracted because it grows downwards. With a size
        // of 200 and the centre at (100, 100), elevation 45 and azimuth 90 give r = 56 and the
        // point (156, 100).
        const int r = static_cast<int>(std::cos(radians(elevation)) * 0.4 * m_skySize);
        const int x = static_cast<int>(m_skyCentreX + r * std::sin(radians(azimuth)));
        const int y = static_cast<int>(m_skyCentreY - r * std::cos(radians(azimuth)));
        const QString label = QString::number(id);
        if (marker->label() != label)
            marker->setLabel(label);
        if (!m_markerInScene[slot] && !marker->scene()) {
            marker->setPen(QPen(m_skyColour));
            m_scene->addItem(marker);
            m_markerInScene[slot] = true;
        }
        // Half of the marker's 16 pixels is taken off to centre it: the point (156, 100) puts its
        // corner at (148, 92).
        const QPointF at(x - 8, y - 8);
        if (marker->pos() != at)
            marker->setPos(at);
        return;
    }
    if (marker->scene())
        marker->scene()->removeItem(marker);
    marker->setLabel(QStringLiteral("0"));
    m_markerInScene[slot] = false;
}

// Returns false and leaves topLeft untouched for a slot out of range or a marker that is not in
// the current scene. The result is the marker's corner, 8 pixels left of and above the satellite's
// point.
bool DeviceGpsWidget::markerPosition(int slot, QPointF& topLeft) const
{
    if (slot < 0 || slot >= m_markers.size() || m_markers[slot]->scene() != m_scene)
        return false;
    topLeft = m_markers[slot]->pos();
    return true;
}

void DeviceGpsWidget::onSetShowSatelliteInfo(bool show)
{
    ui.frame_Diagnostics->setVisible(show);
    updateFixedSize();
}

void DeviceGpsWidget::onSetShowStatusInfo(bool show)
{
    ui.groupBox_Status->setVisible(show);
    updateFixedSize();
}

void DeviceGpsWidget::onSetShowHeadingInfo(bool show)
{
    ui.widget_GpsData->setVisible(show);
    updateFixedSize();
}

// Starts from the full size each time, so repeated hiding and showing does not add up. Height is
// given back only while the diagnostics frame is hidden too; with it shown, the view keeps its
// full height. For example, 500 by 300 with a hidden frame 200 wide, a hidden status box 80 high
// and spacings of 6 becomes 294 by 214.
void DeviceGpsWidget::updateFixedSize()
{
    QSize fixed = m_fullSize;
    // isHidden, not isVisible: the view itself may not be shown yet.
    if (ui.frame_Diagnostics->isHidden()) {
        fixed.setWidth(fixed.width() - ui.frame_Diagnostics->width() - ui.horizontalLayout->spacing());
        const int spacing = ui.verticalLayout_2->spacing();
        if (ui.groupBox_Status->isHidden())
            fixed.setHeight(fixed.height() - ui.groupBox_Status->height() - spacing);
        if (ui.widget_GpsData->isHidden())
            fixed.setHeight(fixed.height() - ui.widget_GpsData->height() - spacing);
    }
    setFixedSize(fixed);
    emit sizeChanged(fixed);
}

// The colour is stored in each drawn item, so the whole plot is redrawn. That also discards the
// markers, and their replacements take the new colour when they enter the scene.
void DeviceGpsWidget::onAppPaletteChanged(QPalette palette)
{
    m_skyColour = palette.color(QPalette::Text);
    updateSkyGeometry();
}

void DeviceGpsWidget::onCoordTypeChanged(app::ECoordType coordType)
{
    // Only the flag changes here; the fields switch over with the next valid position.
    m_showEastingNorthing = coordType == app::coordUtm;
}

void DeviceGpsWidget::onDeviceLabelChanged()
{
    if (m_gps)
        ui.groupBox_GPSPosition->setTitle(m_gps->displayName(false));
}

bool DeviceGpsWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.groupBox_GPSPosition || watched == ui.groupBox_Status) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            // Let the frame below take clicks and drags on the value boxes.
            event->ignore();
            return false;
        default:
            break;
        }
    }
    // Other events, and those of the scene on which newScene installs this filter, are left to the
    // base class.
    return ViewWidget::eventFilter(watched, event);
}

// The redraw throws the old markers away, so new ones are made right after it.
void DeviceGpsWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    updateSkyGeometry();
    createSatelliteMarkers();
}

// Registers the view twice: under its layout name, and as the default view for the GPS device
// type.
void registerGpsViews()
{
    gui::registerViewWidget(QString::fromLatin1(DeviceGpsWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new DeviceGpsWidget(parent); });
    gui::registerDefaultView({kGpsType}, [](QWidget* parent) -> QWidget* { return new DeviceGpsWidget(parent); });
}

} // namespace views
