// The chart panel as a whole: its construction and destruction, the refresh
// of every page, the chart origin and projection entry, the name, the
// "Display" and "Devices" tabs and the S-57 exchange set.
#include "devices/chart/panel/DeviceChartProps.h"

#include "devices/chart/panel/RasterChartImport.h"
#include "devices/chart/panel/WebMapCache.h"
#include "devices/chart/panel/WebMapServiceTest.h"
#include "devices/chart/panel/WebMapTestDialog.h"
#include "devices/chart/panel/WorldFileImport.h"

#include "application/cmdline/RunModes.h"
#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/settings/AppSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "application/widgets/NoSignals.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/s57/S57Catalogue.h"
#include "framework/base/NameBoxHint.h"
#include "framework/base/DeviceFactory.h"
#include "devices/chart/views/ChartFileDialogs.h"
#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceController.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "devices/chart/views/ChartResources.h"
#include "devices/chart/views/ChartShellHooks.h"
#include "devices/chart/views/markers/MarkerCells.h"
#include "widgets/ColourButton.h"
#include "widgets/TreeWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace gui {

// Shared by all chart panels: the destructor writes it and the next constructor reads it, so a new
// panel opens on the page number the last destroyed one had.
int DeviceChartProps::s_lastTabIndex = 0;

namespace {

// A function-local static is built on first use, so setConfirm can be called at any time without
// depending on the order in which globals are initialised.
DeviceChartProps::Confirm& confirmHook()
{
    static DeviceChartProps::Confirm hook;
    return hook;
}

app::ProjectSettings* project() { return views::chartProject(); }

// Read afresh at each conversion, so a changed project setting takes effect at once. Without a
// project the conversions use ellipsoid number 9.
int projectEllipsoid()
{
    const app::ProjectSettings* p = project();
    return p ? p->coordinates.ellipsoid : 9;
}

int projectCoordType()
{
    const app::ProjectSettings* p = project();
    return p ? p->coordinates.coordType : app::coordLatLong;
}

// Used both to write the angle texts and to parse them. The two must agree, or a text shown by
// showLatLong would be read back in another form.
int projectDisplayForm()
{
    const app::ProjectSettings* p = project();
    return p ? p->coordinates.latLongDisplay : app::decimalDegrees;
}

DeviceController* controller() { return DeviceController::instance(); }

// Returns a copy of the list, so a loop over it is not disturbed when devices are added or removed
// meanwhile. Without a controller the list is empty and callers need no null check.
std::vector<DeviceBasePtr> applicationDevices()
{
    DeviceController* c = controller();
    return c ? c->deviceList().devices() : std::vector<DeviceBasePtr>();
}

} // namespace

void DeviceChartProps::setConfirm(Confirm confirm) { confirmHook() = std::move(confirm); }

// A hook set with setConfirm answers in place of the message box, which allows the question to be
// decided without a user. With no hook the box blocks until it is closed, and only Yes counts as
// consent.
bool DeviceChartProps::confirm(const QString& title, const QString& text)
{
    if (const Confirm& hook = confirmHook())
        return hook(title, text);
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// The shared pointer keeps the chart alive for as long as the panel exists, so the slots can use
// m_chart without checking it. The steps below depend on their order: controls first, then the
// connections made by hand, then the refresh, and the slots bound by name near the end.
DeviceChartProps::DeviceChartProps(std::shared_ptr<DeviceChart> chart, QWidget* parent)
    : QWidget(parent), m_chart(std::move(chart))
{
    views::ensureChartPictures();
    m_ui.setupUi(this);
    m_ui.tabWidget->setCurrentIndex(s_lastTabIndex);

    // Registering the pointer type under its name lets Qt carry it as an argument in queued
    // connections.
    qRegisterMetaType<BaseChartData*>("BaseChartData*");
    QTreeWidget* tree = m_ui.treeWidget_RasterCharts;
    connect(tree, &QTreeWidget::currentItemChanged, this, &DeviceChartProps::onRasterChartSelectionChanged);
    connect(tree, &QTreeWidget::itemClicked, this, &DeviceChartProps::onRasterChartItemClicked);
    connect(m_ui.treeWidget_RasterCharts, &widgets::TreeWidget::dropEventComplete, this,
            &DeviceChartProps::onRasterChartTreeDropComplete);

    m_ui.tableWidget_matrixCoordinates->setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y")});
    m_ui.tableWidget_matrixCoordinates->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Routes the table's events through eventFilter, which reloads the lanes page when the table
    // is shown.
    m_ui.tableWidget_matrixCoordinates->installEventFilter(this);

    DeviceChart* c = m_chart.get();
    // These four signals go from the panel to the chart. The connections after them run the other
    // way, so a change made elsewhere on the chart also reaches the controls.
    connect(this, &DeviceChartProps::showChartRaster, c, &DeviceChart::onSetChartRasterOn);
    connect(this, &DeviceChartProps::showChartMarkers, c, &DeviceChart::onSetChartMarkersOn);
    connect(this, &DeviceChartProps::showLumoraMosaicing, c, &DeviceChart::onSetLumoraMosaicingOn);
    connect(this, &DeviceChartProps::showCalderwynMosaicing, c, &DeviceChart::onSetCalderwynMosaicingOn);
    connect(c, &DeviceChart::chartOriginUpdated, this, &DeviceChartProps::onChartOriginUpdated);
    connect(c, &DeviceChart::deviceAddedToChart, this, &DeviceChartProps::onChartDevicesUpdated);
    connect(c, &DeviceChart::deviceRemovedFromChart, this, &DeviceChartProps::onChartDevicesUpdated);
    connect(c, &DeviceChart::focusedDeviceUpdated, this, &DeviceChartProps::onFocusedDeviceUpdated);
    connect(c, &DeviceChart::setDeviceTarget, this, &DeviceChartProps::onFocusedDeviceUpdated);
    connect(c, &DeviceChart::laneAreaPointsUpdated, this, &DeviceChartProps::laneAreaPointsUpdated);
    connect(c, &DeviceChart::setShowMarkersTable, this, &DeviceChartProps::onShowMarkersTable);
    connect(c, &DeviceChart::rasterChartListUpdated, this, &DeviceChartProps::onRasterChartListUpdated);
    connect(c, &DeviceChart::displayOriginUpdated, this, &DeviceChartProps::onDisplayOriginUpdated);
    connect(m_ui.widget_DefaultTextColour, &widgets::ColourButton::colourChanged, this,
            &DeviceChartProps::setDefaultTextColour);
    connect(m_ui.widget_GridLinesColour, &widgets::ColourButton::colourChanged, this,
            &DeviceChartProps::setGridLinesColour);
    connect(m_ui.widget_ScaleColour, &widgets::ColourButton::colourChanged, this, &DeviceChartProps::setScaleColour);
    connect(m_ui.widget_LanesColour, &widgets::ColourButton::colourChanged, this, &DeviceChartProps::setAreaColour);

    // removeTab only takes the page out of the tab widget and does not delete it, so its controls
    // stay usable and the page can be inserted again later.
    m_ui.tabWidget->removeTab(m_ui.tabWidget->indexOf(m_ui.tabGoogleMaps));
    // Created without a parent, so nothing but the destructor of this panel frees it.
    m_cacheCheck = new GoogleMapsCacheCheck;
    // Connected before check() is called below, so that the result of the first check is not
    // missed.
    connect(m_cacheCheck, &GoogleMapsCacheCheck::cacheCheckComplete, this, &DeviceChartProps::onCacheCheckComplete);
    connect(c, &DeviceChart::setAreaDefinitionPoints, this, &DeviceChartProps::onSetAreaDefinitionPoints);
    // Single shot: one start gives one timeout, and showEvent starts it anew each time the panel
    // appears.
    m_cacheTimer.setSingleShot(true);
    m_cacheTimer.setInterval(1500);
    connect(&m_cacheTimer, &QTimer::timeout, this, &DeviceChartProps::onCacheUpdateTimeout);
    m_cacheCheck->check(webMapSettings()->cacheFolder);

    // Without a project there are no coordinate settings to follow, and the fallback values of the
    // helper functions above apply.
    if (app::ProjectSettings* p = project()) {
        connect(&p->coordinates, &app::CoordSettings::ellipsoidChanged, this, &DeviceChartProps::onEllipsoidUpdated);
        connect(&p->coordinates, &app::CoordSettings::coordTypeChanged, this,
                [this](app::ECoordType type) { onCoordTypeChanged(type); });
        connect(&p->coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &DeviceChartProps::onLatLongDisplayChanged);
    }
    // The limits are the largest angles of each kind, 90 degrees of latitude and 180 of longitude.
    // Each validator is a child of its line edit and is deleted with it.
    m_ui.lineEdit_Latitude->setValidator(new LatLongValidator(90, m_ui.lineEdit_Latitude));
    m_ui.lineEdit_Longitude->setValidator(new LatLongValidator(180, m_ui.lineEdit_Longitude));
    applyCoordType(projectCoordType());
    showLatLong();

    // Adding, removing, disabling or restoring a device anywhere in the application changes what
    // the "Devices" tab can offer, so all four lead to the same refresh.
    if (DeviceController* dc = controller()) {
        DeviceList* list = &dc->deviceList();
        connect(list, &DeviceList::DeviceAdded, this, &DeviceChartProps::onDeviceListChanged);
        connect(list, &DeviceList::DeviceRemoved, this, &DeviceChartProps::onDeviceListChanged);
        connect(list, &DeviceList::DisableDevice, this, &DeviceChartProps::onDeviceListChanged);
        connect(list, &DeviceList::RestoreDevice, this, &DeviceChartProps::onDeviceListChanged);
    }
    // Runs before connectSlotsByName, so filling the controls during construction does not call
    // the on_ slots and write the settings back to the chart.
    refreshAll();
    connect(webMapSettings(), &app::GoogleMapsAppSettings::apiKeyChanged, this,
            &DeviceChartProps::onGoogleMapsAPIKeyChanged);
    // Outside developer mode the controls stay allocated and are merely out of sight. Code such as
    // refreshAll can therefore go on setting them without asking for the mode.
    if (!app::getDeveloperMode()) {
        m_ui.tabWidget->removeTab(m_ui.tabWidget->indexOf(m_ui.tabNauticalChart));
        m_ui.tabNauticalChart->hide();
        m_ui.label_LumoraMosaicing->hide();
        m_ui.checkBox_LumoraMosaicing->hide();
        m_ui.label_CalderwynMosaicing->hide();
        m_ui.checkBox_CalderwynMosaicing->hide();
    }
    m_testAnimation.setSingleShot(true);
    m_testAnimation.setInterval(400);
    connect(&m_testAnimation, &QTimer::timeout, this, &DeviceChartProps::onGoogleMapsTestAnimTimeout);
    connect(m_ui.treeWidget_RasterCharts, &QWidget::customContextMenuRequested, this,
            &DeviceChartProps::on_treeWidget_RasterCharts_RightClicked);
    // Binds each slot named on_<object name>_<signal> to the child with that object name. Moving
    // this call above refreshAll would let the refresh trigger those slots.
    QMetaObject::connectSlotsByName(this);
    // The refresh above ticked the switch of a chart whose web maps are on
    // before its slot was connected: the tab it brings is put in place here.
    showWebMapTab(m_ui.checkBox_EnableGoogleMaps->isChecked());
}

DeviceChartProps::~DeviceChartProps()
{
    // Read first, while the tab widget and its pages still exist.
    s_lastTabIndex = m_ui.tabWidget->currentIndex();
    // A running check is cut off from this panel before it is told to quit, so its result cannot
    // arrive in a half-destroyed object. The wait then holds the destructor until the thread has
    // ended; deleting a running thread object would be an error.
    if (m_cacheCheck->isRunning()) {
        disconnect(m_cacheCheck, &GoogleMapsCacheCheck::cacheCheckComplete, this,
                   &DeviceChartProps::onCacheCheckComplete);
        m_cacheCheck->quit();
        m_cacheCheck->wait();
    }
    m_cacheCheck->deleteLater();
    m_cacheTimer.stop();
    // A test dialog that is still open goes with the panel, and the main window's busy state is
    // cleared along with it.
    if (m_testDialog) {
        app::clearMainWindowBusy();
        delete m_testDialog;
    }
    // The import dialogs are the main window's children; they go with their last holder.
    if (m_rasterImport)
        m_rasterImport->close();
    if (m_worldFileImport)
        m_worldFileImport->close();
}

// Loads every page from the chart's settings. The check boxes and grid controls are set with their
// signals held back, because their toggled and valueChanged slots would otherwise hand the values
// just read straight back to the chart.
void DeviceChartProps::refreshAll()
{
    refreshChartPage();
    refreshWebMapPage();
    refreshDeviceLists();
    refreshFocusedDevices();
    const ChartSettings& s = m_chart->settings;
    app::setCheckedNoSignals(m_ui.checkBox_ShowChartRaster, s.rasterOn);
    app::setCheckedNoSignals(m_ui.checkBox_ShowChartMarkers, s.markersOn);
    app::setCheckedNoSignals(m_ui.checkBox_LumoraMosaicing, s.mosaicing);
    app::setCheckedNoSignals(m_ui.checkBox_CalderwynMosaicing, s.mosaicingCalderwyn);
    app::setCheckedNoSignals(m_ui.checkBox_ShowMarkersTable, s.markersTableShow);
    app::setCheckedNoSignals(m_ui.checkBox_TableShowID, s.markersTableShowId);
    app::setCheckedNoSignals(m_ui.checkBox_TableShowTime, s.markersTableShowTime);
    app::setCheckedNoSignals(m_ui.checkBox_TableShowDepth, s.markersTableShowDepth);
    {
        // The blockers last to the end of this scope and cover the three controls whose slots call
        // the chart. They restore the former signal state on leaving.
        const QSignalBlocker b1(m_ui.checkBox_GridLinesOn), b2(m_ui.spinBox_GridLines), b3(m_ui.checkBox_ShowGridScale);
        m_ui.checkBox_GridLinesOn->setChecked(s.gridLinesOn);
        m_ui.spinBox_GridLines->setValue(s.gridLinesCount);
        m_ui.checkBox_ShowGridScale->setChecked(s.gridScaleOn);
        m_ui.widget_GridLinesColour->setColour(s.gridLinesColour);
        m_ui.widget_ScaleColour->setColour(s.gridScaleColour);
        m_ui.widget_LanesColour->setColour(s.lanesMatrix.area.colour);
        m_ui.widget_DefaultTextColour->setColour(s.defaultTextColour);
    }
    m_ui.spinBox_LaneNo->setValue(static_cast<int>(s.lanesMatrix.area.laneNumber));
    m_ui.pushButton_TestGoogleMaps->setVisible(app::getEngineeringMode());
    app::setCheckedNoSignals(m_ui.checkBox_UpdateOriginFromGPS, s.updateOriginFromGps);
    refreshLanesPage();
}

// ---- the origin entry ------------------------------------------------------

void DeviceChartProps::applyCoordType(int coordType)
{
    const bool utm = coordType == app::coordUtm;
    // The casts give the braced list a single element type, which a range-based for needs to
    // deduce it.
    for (QWidget* w : {static_cast<QWidget*>(m_ui.label_LatDecDegrees), static_cast<QWidget*>(m_ui.lineEdit_Latitude),
                       static_cast<QWidget*>(m_ui.comboBox_NS), static_cast<QWidget*>(m_ui.label_LongDecDegrees),
                       static_cast<QWidget*>(m_ui.lineEdit_Longitude), static_cast<QWidget*>(m_ui.comboBox_EW),
                       static_cast<QWidget*>(m_ui.pushButton_CoordDisplaySettings)})
        w->setVisible(!utm);
    for (QWidget* w :
         {static_cast<QWidget*>(m_ui.label_Easting), static_cast<QWidget*>(m_ui.doubleSpinBox_Easting),
          static_cast<QWidget*>(m_ui.label_Northing), static_cast<QWidget*>(m_ui.doubleSpinBox_Northing),
          static_cast<QWidget*>(m_ui.label_MGRSZone), static_cast<QWidget*>(m_ui.spinBox_UTMZone),
          static_cast<QWidget*>(m_ui.lineEdit_MGRSZone), static_cast<QWidget*>(m_ui.label_UTMHemisphere),
          static_cast<QWidget*>(m_ui.comboBox_UTMZoneHemisphere),
          static_cast<QWidget*>(m_ui.pushButton_CoordDisplaySettings_2)})
        w->setVisible(utm);
}

void DeviceChartProps::onCoordTypeChanged(int coordType) { applyCoordType(coordType); }

// Splits the signed origin into unsigned text and a hemisphere choice: a latitude of -33.5 becomes
// the text for 33.5 with comboBox_NS at index 1. Zero counts as north or east.
void DeviceChartProps::showLatLong()
{
    const CLatLong& origin = m_chart->settings.displayOrigin;
    {
        // Keeps the line edits quiet while they are filled. The blockers end with this scope, so
        // the combo boxes after it do send their signals.
        const QSignalBlocker b1(m_ui.lineEdit_Latitude), b2(m_ui.lineEdit_Longitude);
        QString lat, lon;
        app::formatAngle(lat, std::fabs(origin.latitude), projectDisplayForm());
        app::formatAngle(lon, std::fabs(origin.longitude), projectDisplayForm());
        m_ui.lineEdit_Latitude->setText(lat);
        m_ui.lineEdit_Longitude->setText(lon);
    }
    // Live: a changed hemisphere stores the same value again and announces it.
    m_ui.comboBox_NS->setCurrentIndex(origin.latitude < 0.0 ? 1 : 0);
    m_ui.comboBox_EW->setCurrentIndex(origin.longitude < 0.0 ? 1 : 0);
}

// Only the text form changes here; the stored origin stays as it is.
void DeviceChartProps::onLatLongDisplayChanged() { showLatLong(); }

// The origin is stored once but shown twice, as angles and as grid values, so both views are
// renewed together.
void DeviceChartProps::onChartOriginUpdated()
{
    showLatLong();
    refreshEastingNorthing();
}

void DeviceChartProps::onDisplayOriginUpdated() { onChartOriginUpdated(); }

void DeviceChartProps::refreshEastingNorthing()
{
    const CLatLong& origin = m_chart->settings.displayOrigin;
    // The zone is worked out from the origin itself, not read from the zone controls.
    const CUTMEastingNorthing grid = latLongToUTM(origin, projectEllipsoid(), getUTMZone(origin, true));
    // Without the blockers, each setValue would call originFromGrid, which would replace the exact
    // origin by one computed from the grid values, the first time from a new easting and an old
    // northing.
    const QSignalBlocker b1(m_ui.doubleSpinBox_Easting), b2(m_ui.doubleSpinBox_Northing);
    m_ui.doubleSpinBox_Easting->setValue(grid.easting);
    m_ui.doubleSpinBox_Northing->setValue(grid.northing);
}

// Serves both line edits; the flag picks the half of the origin that is written. Unreadable text
// changes nothing, and showLatLong puts the last stored value back in the field.
void DeviceChartProps::storeLatitudeOrLongitude(bool latitude, QLineEdit* edit)
{
    double value = 0.0;
    if (!parseLatLongString(value, edit->text(), projectDisplayForm())) {
        showLatLong();
        return;
    }
    CLatLong& origin = m_chart->settings.displayOrigin;
    // A reference into the chart's settings, so the assignment below changes the origin itself.
    double& stored = latitude ? origin.latitude : origin.longitude;
    // The field shows the stored value rounded to the display form: leaving it
    // as shown must not replace the value (and with it its hemisphere) by
    // the rounded, unsigned text.
    QString shown;
    app::formatAngle(shown, std::fabs(stored), projectDisplayForm());
    // editingFinished also comes when the field merely loses focus. With -33.123456789 stored and
    // a rounded 33.1235 shown, the parsed value differs from the stored one but the text equals
    // what was shown, so the exact negative value survives.
    if (value == std::fabs(stored) || edit->text() == shown)
        return;
    stored = value;
    // The grid fields are renewed before the chart announces the change, and the text is rewritten
    // last so that it appears in the project's form however it was typed.
    refreshEastingNorthing();
    emit m_chart->updateChartSettings();
    showLatLong();
}

void DeviceChartProps::on_lineEdit_Latitude_editingFinished() { storeLatitudeOrLongitude(true, m_ui.lineEdit_Latitude); }

void DeviceChartProps::on_lineEdit_Longitude_editingFinished()
{
    storeLatitudeOrLongitude(false, m_ui.lineEdit_Longitude);
}

// Taking the absolute value first makes the result depend on the index alone: 33.5 and -33.5 both
// become -33.5 at index 1 and 33.5 at index 0. Calling it again with the same index therefore does
// no harm, which showLatLong relies on.
void DeviceChartProps::on_comboBox_NS_currentIndexChanged(int index)
{
    double& latitude = m_chart->settings.displayOrigin.latitude;
    latitude = index == 1 ? -std::fabs(latitude) : std::fabs(latitude);
    refreshEastingNorthing();
    emit m_chart->updateChartSettings();
}

// Works as for latitude, with index 1 as west: 151.2 becomes -151.2.
void DeviceChartProps::on_comboBox_EW_currentIndexChanged(int index)
{
    double& longitude = m_chart->settings.displayOrigin.longitude;
    longitude = index == 1 ? -std::fabs(longitude) : std::fabs(longitude);
    refreshEastingNorthing();
    emit m_chart->updateChartSettings();
}

// Turns the grid fields into a latitude and longitude in two passes. The controls give only a zone
// number and a hemisphere, so the first pass finds the latitude and with it the proper band, and
// the second converts the real easting in that zone.
void DeviceChartProps::originFromGrid(double easting, double northing)
{
    // The letter only has to name the right hemisphere at this point, T for north and G for south.
    // Zone 31 with index 0 gives "31T", with index 1 "31G".
    const std::string zoneText = std::to_string(m_ui.spinBox_UTMZone->value()) +
                                 (m_ui.comboBox_UTMZoneHemisphere->currentIndex() == 0 ? "T" : "G");
    // An easting of 500000 m is the central meridian of any UTM zone, so this point lies in the
    // middle of the chosen zone whatever easting was entered.
    const CLatLong onMeridian =
        utmToLatLong(CUTMEastingNorthing(zoneText, 500000.0, northing, 0.0), projectEllipsoid());
    const CUTMZone zone = getUTMZone(onMeridian, false);
    const CLatLong position = utmToLatLong(CUTMEastingNorthing(zone, easting, northing, 0.0), projectEllipsoid());
    // An invalid result leaves the former origin in place, and showLatLong then shows whichever
    // origin is stored.
    if (position.isValid())
        m_chart->settings.displayOrigin = position;
    showLatLong();
}

// The changed box passes its new value as the argument, and the other half is read from its
// control.
void DeviceChartProps::on_doubleSpinBox_Easting_valueChanged(double value)
{
    originFromGrid(value, m_ui.doubleSpinBox_Northing->value());
}

void DeviceChartProps::on_doubleSpinBox_Northing_valueChanged(double value)
{
    originFromGrid(m_ui.doubleSpinBox_Easting->value(), value);
}

// The argument is not needed: originFromGrid reads the zone number and the hemisphere from their
// controls.
void DeviceChartProps::on_spinBox_UTMZone_valueChanged(int)
{
    originFromGrid(m_ui.doubleSpinBox_Easting->value(), m_ui.doubleSpinBox_Northing->value());
}

void DeviceChartProps::on_comboBox_UTMZoneHemisphere_currentIndexChanged(int)
{
    originFromGrid(m_ui.doubleSpinBox_Easting->value(), m_ui.doubleSpinBox_Northing->value());
}

// The shell supplies the hook; while none is set, the button does nothing.
void DeviceChartProps::on_pushButton_CoordDisplaySettings_clicked()
{
    if (views::chartShellHooks().showSettingsTab)
        views::chartShellHooks().showSettingsTab(QStringLiteral("tabDisplay"), QStringLiteral("comboBox_CoordinatesDisplay"));
}

void DeviceChartProps::on_pushButton_CoordDisplaySettings_2_clicked() { on_pushButton_CoordDisplaySettings_clicked(); }

void DeviceChartProps::on_checkBox_UpdateOriginFromGPS_clicked(bool checked) { m_chart->onUpdateOriginFromGPS(checked); }

// Fills the page from the settings: origin, grid zone, name, raster tree and projection. The
// signal blockers matter here because several of these controls have slots that write to the same
// settings.
void DeviceChartProps::refreshChartPage()
{
    showLatLong();
    refreshEastingNorthing();
    {
        // A change of the zone or hemisphere would call originFromGrid and recompute the origin
        // that is just being shown.
        const QSignalBlocker b1(m_ui.spinBox_UTMZone), b2(m_ui.comboBox_UTMZoneHemisphere);
        const CUTMZone zone = getUTMZone(m_chart->settings.displayOrigin, false);
        m_ui.lineEdit_MGRSZone->setText(QString(QLatin1Char(zone.getBand())));
        m_ui.spinBox_UTMZone->setValue(zone.getZoneNumber());
        // UTM band letters from N upwards lie north of the equator. Band T therefore gives index 0
        // and band G index 1.
        m_ui.comboBox_UTMZoneHemisphere->setCurrentIndex(zone.getBand() < 'N' ? 1 : 0);
        m_ui.doubleSpinBox_Easting->setDecimals(2);
        m_ui.doubleSpinBox_Northing->setDecimals(2);
    }
    {
        const QSignalBlocker block(m_ui.lineEdit_Name);
        m_ui.lineEdit_Name->setText(QString::fromStdString(m_chart->settings.name));
    }
    // A chart without a stored name shows the suffix of its display name and keeps its label; a
    // stored name is used to build the label instead.
    if (m_ui.lineEdit_Name->text().isEmpty())
        m_ui.lineEdit_Name->setText(m_chart->labelSuffix(m_chart->displayName(false)));
    else
        m_chart->setLabel(QStringLiteral("Chart - ") + m_ui.lineEdit_Name->text());
    showListedName(m_ui.lineEdit_Name, *m_chart);

    QTreeWidget* tree = m_ui.treeWidget_RasterCharts;
    {
        // Clearing the tree would otherwise send currentItemChanged to
        // onRasterChartSelectionChanged while the items are being deleted.
        const QSignalBlocker block(tree);
        tree->clear();
    }
    for (const std::shared_ptr<BaseChartData>& record : m_chart->settings.charts)
        addChartItem(record, nullptr);
    enableChartControls(false, false);

    // Holds until the end of the method, so that showing the stored projection does not emit
    // setDisplayProjection from the slot below.
    const QSignalBlocker block(m_ui.comboBox_MapProjection);
    m_ui.comboBox_MapProjection->setCurrentIndex(m_chart->settings.displayProjection == UTMProjection ? 1 : 0);
}

// The combo box index is stored as the projection number itself, so the item order has to match
// the values that refreshChartPage compares with.
void DeviceChartProps::on_comboBox_MapProjection_currentIndexChanged(int index)
{
    m_chart->settings.displayProjection = index;
    emit m_chart->setDisplayProjection(index);
}

// Accepts a name only if no other chart uses it. On a clash the field is cleared and both label
// and settings keep their former name.
void DeviceChartProps::on_lineEdit_Name_editingFinished()
{
    QString name = m_ui.lineEdit_Name->text();
    const QString own = m_chart->displayName(false);
    for (const DeviceBasePtr& device : applicationDevices()) {
        const QString other = device->displayName(false);
        // Devices with the same display name as this chart are passed over, which covers the chart
        // itself; otherwise confirming its own unchanged name would count as a clash.
        if (name == device->labelSuffix(other) && other != own && other.contains(QLatin1String("Chart"))) {
            m_ui.lineEdit_Name->clear();
            return;
        }
    }
    // An empty field stores the display name and leaves the label alone. A name such as "North" is
    // stored as typed and gives the label "Chart - North".
    if (name.isEmpty())
        name = own;
    else
        m_chart->setLabel(QStringLiteral("Chart - ") + name);
    m_chart->onSetChartName(name);
}

// ---- "Display" ---------------------------------------------------------------

void DeviceChartProps::refreshFocusedDevices()
{
    QComboBox* combo = m_ui.comboBox_FocusedDevice;
    // clear() and addItem() move the current index, which would otherwise set the chart's focus as
    // a side effect.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QStringLiteral("Chart"));
    for (const DeviceBasePtr& device : m_chart->chartDevices())
        combo->addItem(deviceDisplayName(device));
    onFocusedDeviceUpdated();
}

// Finds the focused device by type and id and selects its item. Focus on devices[2] gives index 3;
// if no device matches, index 0 selects the chart.
void DeviceChartProps::onFocusedDeviceUpdated()
{
    QComboBox* combo = m_ui.comboBox_FocusedDevice;
    const QSignalBlocker block(combo);
    int index = 0;
    const std::vector<DeviceBasePtr>& devices = m_chart->chartDevices();
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (m_chart->isFocus(devices[i]->typeId(), static_cast<int>(devices[i]->getDeviceID())))
            index = static_cast<int>(i) + 1;
    combo->setCurrentIndex(index);
}

void DeviceChartProps::on_comboBox_FocusedDevice_currentIndexChanged(int index)
{
    // Starts with the chart as the target, so index 0, and also -1 or an index past the devices,
    // puts the focus on the chart itself.
    int type = m_chart->typeId();
    int id = static_cast<int>(m_chart->getDeviceID());
    const std::vector<DeviceBasePtr>& devices = m_chart->chartDevices();
    if (index > 0 && index <= static_cast<int>(devices.size())) {
        type = devices[static_cast<std::size_t>(index - 1)]->typeId();
        id = static_cast<int>(devices[static_cast<std::size_t>(index - 1)]->getDeviceID());
    }
    // Focus that is already held is not set again, which keeps a mere refresh of the selection
    // from causing another change.
    if (!m_chart->isFocus(type, id))
        m_chart->setFocus(type, id);
}

void DeviceChartProps::setDefaultTextColour(QColor colour) { m_chart->onSetDefaultTextColour(colour); }
void DeviceChartProps::on_checkBox_GridLinesOn_toggled(bool checked) { m_chart->onSetGridLinesOn(checked); }
void DeviceChartProps::on_spinBox_GridLines_valueChanged(int value) { m_chart->onSetNumGridLines(value); }
void DeviceChartProps::setGridLinesColour(QColor colour) { m_chart->onSetGridLinesColour(colour); }
void DeviceChartProps::on_checkBox_ShowGridScale_toggled(bool checked) { m_chart->onSetGridScaleOn(checked); }
void DeviceChartProps::setScaleColour(QColor colour) { m_chart->onSetGridScaleColour(colour); }
void DeviceChartProps::on_checkBox_ShowMarkersTable_toggled(bool checked) { m_chart->onSetShowMarkersTable(checked); }
// Follows a change that came from the chart. Setting the box silently stops it from going back to
// the chart through the toggled slot.
void DeviceChartProps::onShowMarkersTable(bool show) { app::setCheckedNoSignals(m_ui.checkBox_ShowMarkersTable, show); }
void DeviceChartProps::on_checkBox_TableShowID_toggled(bool checked) { m_chart->onSetMarkersTableShowID(checked); }
void DeviceChartProps::on_checkBox_TableShowTime_toggled(bool checked) { m_chart->onSetMarkersTableShowTime(checked); }
void DeviceChartProps::on_checkBox_TableShowDepth_toggled(bool checked)
{
    m_chart->onSetMarkersTableShowDepth(checked);
}

// ---- "Devices" ---------------------------------------------------------------

void DeviceChartProps::onChartDevicesUpdated(gui::DeviceBasePtr)
{
    refreshDeviceLists();
    refreshFocusedDevices();
}

// The focus choice is left alone, because it depends on the chart's own devices and not on the
// application's list.
void DeviceChartProps::onDeviceListChanged(gui::DeviceBasePtr) { refreshDeviceLists(); }

// Gives null when the list has no current item, since dynamic_cast of a null pointer is null;
// callers have to test the result.
DeviceListItem* DeviceChartProps::currentItem(QListWidget* list) const
{
    return dynamic_cast<DeviceListItem*>(list->currentItem());
}

// Sorts the application's devices into those on the chart and those that could be added, and keeps
// the selection where it still makes sense.
void DeviceChartProps::refreshDeviceLists()
{
    QListWidget* available = m_ui.listWidget_AvailableDevices;
    QListWidget* onChart = m_ui.listWidget_ChartDevices;
    // Holds back itemSelectionChanged, whose slots enable the buttons. The buttons are therefore
    // set by hand below.
    const QSignalBlocker b1(available), b2(onChart);
    const DeviceListItem* a = currentItem(available);
    const DeviceListItem* c = currentItem(onChart);
    // The devices are held by their own pointers because clear() deletes the items; a and c must
    // not be used after it.
    const DeviceBasePtr keptAvailable = a ? a->device() : nullptr;
    const DeviceBasePtr keptChart = c ? c->device() : nullptr;
    available->clear();
    onChart->clear();
    m_ui.pushButton_AddDevice->setEnabled(false);
    m_ui.pushButton_RemoveDevice->setEnabled(false);
    const std::vector<DeviceBasePtr>& shown = m_chart->chartDevices();
    for (const DeviceBasePtr& device : applicationDevices()) {
        if (device == m_chart)
            continue;
        const bool isShown = std::find(shown.begin(), shown.end(), device) != shown.end();
        // The type test applies only to devices not yet on the chart. One that is already there
        // stays listed and can be removed, whatever its type.
        if (!isShown && !canShowOnChart(device->typeId()))
            continue;
        auto* item = new DeviceListItem(device, deviceDisplayName(device));
        (isShown ? onChart : available)->addItem(item);
        // The selection returns only if the device is still in the same list. One that has just
        // moved from available to the chart is left unselected, and its button stays disabled.
        if (device == keptAvailable && !isShown) {
            available->setCurrentItem(item);
            m_ui.pushButton_AddDevice->setEnabled(true);
        } else if (device == keptChart && isShown) {
            onChart->setCurrentItem(item);
            m_ui.pushButton_RemoveDevice->setEnabled(true);
        }
    }
}

void DeviceChartProps::on_listWidget_AvailableDevices_itemSelectionChanged()
{
    m_ui.pushButton_AddDevice->setEnabled(true);
}

void DeviceChartProps::on_listWidget_ChartDevices_itemSelectionChanged()
{
    m_ui.pushButton_RemoveDevice->setEnabled(true);
}

// Works through the grid that shows this chart, with findGridShowing also supplying the frame.
// Without a selected device or such a grid nothing happens. The lists are not touched here; they
// are renewed when the chart emits deviceAddedToChart.
void DeviceChartProps::on_pushButton_AddDevice_clicked()
{
    const DeviceListItem* item = currentItem(m_ui.listWidget_AvailableDevices);
    views::ViewFrame* frame = nullptr;
    views::ViewController* grid = views::findGridShowing(m_chart, &frame);
    if (item && grid)
        grid->addDeviceOverlays(frame, item->device());
}

// The counterpart of adding: the device is taken out of the chart's frame, and the chart's
// deviceRemovedFromChart signal renews the lists.
void DeviceChartProps::on_pushButton_RemoveDevice_clicked()
{
    const DeviceListItem* item = currentItem(m_ui.listWidget_ChartDevices);
    views::ViewFrame* frame = nullptr;
    views::ViewController* grid = views::findGridShowing(m_chart, &frame);
    if (item && grid)
        grid->removeDeviceFromFrame(frame, item->device());
}

// ---- "S-57 Chart" --------------------------------------------------------------

void DeviceChartProps::on_pushButton_ImportCatalogFile_clicked()
{
    // A null result leaves the file name field and the chart as they were.
    const std::shared_ptr<S57Catalogue> catalogue = loadS57Catalogue();
    if (!catalogue)
        return;
    m_ui.lineEdit_CatalogFile->setText(QString::fromStdString(catalogue->fileName()));
    emit m_chart->setS57Chart(catalogue);
    tellSkippedEntries(*catalogue);
}

// Reports the entries that did not become cells and stays silent if there are none.
void DeviceChartProps::tellSkippedEntries(const S57Catalogue& catalogue)
{
    const std::vector<std::string>& skipped = catalogue.skippedEntries();
    if (skipped.empty())
        return;
    QStringList lines;
    for (const std::string& entry : skipped)
        lines << QString::fromStdString(entry);
    const int cells = int(catalogue.getCells().size());
    // The total is the sum of skipped entries and cells: 3 skipped and 5 cells read "3 of the 8
    // entries". With no cells at all the first text is used, as nothing is drawn.
    const QString text =
        (cells == 0 ? tr("No cell of %1 is drawn: each of its %2 entries was skipped.")
                          .arg(QString::fromStdString(catalogue.fileName()))
                          .arg(skipped.size())
                    : tr("%1 of the %2 entries of %3 were skipped and are not drawn.")
                          .arg(skipped.size())
                          .arg(skipped.size() + std::size_t(cells))
                          .arg(QString::fromStdString(catalogue.fileName())));
    // Shown without waiting on it: the catalogue's cells are already on the chart.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Catalogue Entries Skipped"), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("messageBox_SkippedEntries"));
    box->setInformativeText(lines.join(QLatin1Char('\n')));
    // open() returns at once, so no code here can delete the box later; this attribute frees it
    // when the user closes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// ---- events ----------------------------------------------------------------------

bool DeviceChartProps::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui.tableWidget_matrixCoordinates && event->type() == QEvent::Show)
        refreshLanesPage();
    return QWidget::eventFilter(watched, event);
}

void DeviceChartProps::showEvent(QShowEvent* event)
{
    // Starts the single-shot timer again at 1.5 seconds, so the cache update follows soon after
    // each time the panel is shown. The interval has to be set back because hideEvent lengthens
    // it.
    m_cacheTimer.setInterval(1500);
    m_cacheTimer.start();
    QWidget::showEvent(event);
}

void DeviceChartProps::hideEvent(QHideEvent* event)
{
    // Stretches the wait to three hours (10,800,000 ms) while the panel is out of sight. The timer
    // is not started here: Qt applies the new interval to a running timer, and a stopped one stays
    // stopped.
    m_cacheTimer.setInterval(10800000);
    QWidget::hideEvent(event);
}

// Ties this panel to the chart's type id, so it must be called before a chart's properties are
// asked for. The factory returns null for a device that is not a DeviceChart, and a panel it
// creates is owned by the given parent.
void registerChartPanel()
{
    registerPropertiesPanel({DeviceChart::kTypeId}, [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto chart = std::dynamic_pointer_cast<DeviceChart>(device);
        return chart ? new DeviceChartProps(chart, parent) : nullptr;
    });
}

} // namespace gui
