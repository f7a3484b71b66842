/*
 * Runs the dialog that turns a sonar snapshot into a geo-referenced raster. The record passed to
 * the constructor is the shared state: the latitude and longitude fields write its origin and
 * refresh the UTM fields, while the UTM fields compute a new origin and refresh the angles, with
 * signals blocked so that one side does not set off the other. OK goes through three steps, making
 * the folder, choosing the path and writing the files, and ends in handOver, which gives the
 * record to the ticked charts and emits complete. takeSonarSnapshot is the way in: it keeps one
 * off-screen surface per sonar in a map, works out position and rotation, and replaces any dialog
 * still open for that sonar.
 */
#include "devices/mechanical/views/SnapshotDialog.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/render/SnapshotSurface.h"

#include "devices/chart/views/markers/MarkerCells.h"

#include "application/project/ProjectSettings.h"
#include "application/shell/MainShell.h"
#include "application/shell/MainWindowAccess.h"
#include "application/threading/DiskAnswer.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "charts/records/ChartData.h"
#include "widgets/dialogs/LatLongValidator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include "application/widgets/FileChooser.h"
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <map>
#include <mutex>

namespace views {

namespace {

// Guards the three replaceable hooks below, which are shared by all dialogs of the process.
std::mutex g_hooksMutex;
SnapshotDialog::SavePathChooser g_choose;
std::function<void(const QString&)> g_open;
std::function<std::vector<SnapshotDialog::ChartEntry>(const gui::DeviceMechanicalSonar&)> g_charts;

// Returns a copy made under the lock, so the caller runs the hook with the mutex released. Calling
// it under the lock would deadlock as soon as a hook installed another one, since std::mutex is
// not recursive.
template <typename T>
T hook(const T& installed)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return installed;
}

// The position in this table is the ellipsoid number: the combo box is filled in this order and
// its index goes straight into the UTM conversions and into the record. Reordering or inserting a
// name would change the meaning of stored numbers.
const char* const kEllipsoids[] = {"Airy",         "Australian National", "Bessel 1841", "Clarke 1866", "Clarke 1880",
                                   "Everest 1830", "GRS80",               "International 1924", "Modified Airy",
                                   "WGS84"};

// Without a project the answer is 9, the index of WGS84 in kEllipsoids.
int projectEllipsoid()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? int(project->coordinates.ellipsoid) : 9;
}

int latLongForm()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? int(project->coordinates.latLongDisplay) : 0;
}

// The folder set in the application settings wins; with no settings or an empty entry it is
// Screenshots under the platform's application data location. The folder need not exist yet, as
// onButtonBoxAccepted has it made before use.
QString screenshotsFolder()
{
    const auto settings = app::getAppSettings();
    if (settings && !settings->dataFolders.screenshots.folder.empty())
        return QString::fromStdString(settings->dataFolders.screenshots.folder);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Screenshots");
}

} // namespace

void SnapshotDialog::setSavePathChooser(SavePathChooser choose)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_choose = std::move(choose);
}

void SnapshotDialog::setFolderOpener(std::function<void(const QString&)> open)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_open = std::move(open);
}

void SnapshotDialog::setChartLister(std::function<std::vector<ChartEntry>(const gui::DeviceMechanicalSonar&)> list)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_charts = std::move(list);
}

// The record must not be null, and neither may the device once a chart lister is installed, as
// both are dereferenced here. The dialog shares ownership of the two, so the sonar lives at least
// as long as the dialog. The fields are filled before any slot is connected by name, so filling
// them does not write rounded values back into the record.
SnapshotDialog::SnapshotDialog(std::shared_ptr<gui::DeviceMechanicalSonar> device,
                               std::shared_ptr<RasterChartData> record, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_record(std::move(record))
{
    buildForm();
    {
        const QSignalBlocker block(m_ellipsoid);
        m_ellipsoid->setCurrentIndex(projectEllipsoid());
    }
    // The charts are asked for once, when the dialog is built; without a lister the list stays
    // empty and OK saves files without handing the record to a chart.
    if (const auto list = hook(g_charts))
        m_charts = list(*m_device);
    // One row per entry, in the order of m_charts: handOver pairs rows and entries by index, so
    // the list must not be sorted or filtered.
    for (const ChartEntry& chart : m_charts) {
        auto* item = new QListWidgetItem(chart.name, m_chartList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(chart.checked ? Qt::Checked : Qt::Unchecked);
    }
    // A first character that is no dot: the optional first class would let ".name" through.
    m_name->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[^.\\\\/:*?\"<>|][^\\\\/:*?\"<>|]*")), m_name));
    {
        const QSignalBlocker block(m_name);
        m_name->setText(m_record->name);
    }
    showGrid();
    onLatLongDisplayChanged();
    connect(m_buttons, &QDialogButtonBox::accepted, this, &SnapshotDialog::onButtonBoxAccepted);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &SnapshotDialog::onButtonBoxRejected);
    // A change of the project's angle format while the dialog is open rewrites both angle fields.
    // The stored origin is not touched.
    if (app::ProjectSettings* project = app::ProjectSettings::instance())
        connect(&project->coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &SnapshotDialog::onLatLongDisplayChanged);
    // With a validator set, QLineEdit holds back editingFinished until the text is acceptable, so
    // the two slots below are not called for half-typed angles.
    m_latitude->setValidator(new LatLongValidator(90, m_latitude));
    m_longitude->setValidator(new LatLongValidator(180, m_longitude));
    // The dialog filters its own events in order to catch its Show event, when the preview is
    // filled.
    installEventFilter(this);
    // Connects the on_<object>_<signal> slots by the object names given in buildForm. Renaming a
    // widget there without its slot drops the connection at run time, with no compile error.
    QMetaObject::connectSlotsByName(this);
}

SnapshotDialog::~SnapshotDialog() = default;

// Creates and lays out the widgets with placeholder values; the constructor then fills in those of
// the record. The object names matter beyond styling, since the slots are connected through them.
void SnapshotDialog::buildForm()
{
    setObjectName(QStringLiteral("SnapshotDialog"));
    setWindowTitle(tr("Manage Snapshot"));
    resize(500, 667);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));

    auto* nameGroup = new QGroupBox(tr("Name"), this);
    nameGroup->setObjectName(QStringLiteral("groupBox_ChartSelection"));
    nameGroup->setToolTip(tr("Allows selection of the world file data from disk"));
    auto* nameLayout = new QVBoxLayout(nameGroup);
    m_name = new QLineEdit(nameGroup);
    m_name->setObjectName(QStringLiteral("lineEdit_SnapshotName"));
    m_name->setMaxLength(260);
    nameLayout->addWidget(m_name);
    grid->addWidget(nameGroup, 0, 0);

    auto* origin = new QGroupBox(tr("Origin"), this);
    origin->setObjectName(QStringLiteral("groupBox_Origin"));
    auto* o = new QGridLayout(origin);
    o->setObjectName(QStringLiteral("gridLayout_4"));
    // Labels of the left column get a fixed width so that the fields beside them line up; those of
    // the right column are aligned towards their field instead.
    const auto label = [origin](const char* name, const QString& text, bool right) {
        auto* l = new QLabel(text, origin);
        l->setObjectName(QString::fromLatin1(name));
        if (right)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else
            l->setFixedWidth(105);
        return l;
    };
    m_latitude = new QLineEdit(QStringLiteral("0"), origin);
    m_latitude->setObjectName(QStringLiteral("lineEdit_Latitude"));
    m_longitude = new QLineEdit(QStringLiteral("0"), origin);
    m_longitude->setObjectName(QStringLiteral("lineEdit_Longitude"));
    m_easting = new QDoubleSpinBox(origin);
    m_easting->setObjectName(QStringLiteral("doubleSpinBox_Easting"));
    m_easting->setDecimals(2);
    // Decimals and range come before the value, because a spin box rounds and clamps what it is
    // given: with its default maximum of 99.99 the 500000 below would be cut down. The limits lie
    // 333360 m on either side of 500000, the easting of a zone's central meridian.
    m_easting->setRange(166640, 833360);
    m_easting->setValue(500000);
    m_zone = new QSpinBox(origin);
    m_zone->setObjectName(QStringLiteral("spinBox_UTMZone"));
    m_zone->setRange(1, 60);
    m_zone->setValue(30);
    m_zone->setMaximumWidth(60);
    m_band = new QLineEdit(QStringLiteral("N"), origin);
    m_band->setObjectName(QStringLiteral("lineEdit_MGRSZone"));
    m_band->setMaximumWidth(40);
    m_band->setToolTip(tr("<html><head/><body><p>Military Grid Reference System reference</p></body></html>"));
    m_northing = new QDoubleSpinBox(origin);
    m_northing->setObjectName(QStringLiteral("doubleSpinBox_Northing"));
    m_northing->setDecimals(2);
    m_northing->setRange(0, 10000000);
    m_northing->setValue(0);
    m_hemisphere = new QComboBox(origin);
    m_hemisphere->setObjectName(QStringLiteral("comboBox_UTMZoneHemisphere"));
    m_hemisphere->addItems({tr("North"), tr("South")});
    m_ellipsoid = new QComboBox(origin);
    m_ellipsoid->setObjectName(QStringLiteral("comboBox_Ellipsoid"));
    for (const char* name : kEllipsoids)
        m_ellipsoid->addItem(QString::fromLatin1(name));
    o->addWidget(label("label_LatDecDegrees", tr("Latitude"), false), 0, 0);
    o->addWidget(m_latitude, 0, 1);
    o->addWidget(label("label_LongDecDegrees", tr("Longitude"), false), 1, 0);
    o->addWidget(m_longitude, 1, 1);
    o->addWidget(label("label_Easting", tr("Easting"), false), 2, 0);
    o->addWidget(m_easting, 2, 1);
    o->addWidget(label("label_MGRSZone", tr("UTM Zone"), true), 2, 2);
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(m_zone);
    zoneRow->addWidget(m_band);
    o->addLayout(zoneRow, 2, 3);
    o->addWidget(label("label_Northing", tr("Northing"), false), 3, 0);
    o->addWidget(m_northing, 3, 1);
    o->addWidget(label("label_UTMHemisphere", tr("Hemisphere"), true), 3, 2);
    o->addWidget(m_hemisphere, 3, 3);
    o->addWidget(label("label_Ellipsoid", tr("Ellipsoid"), false), 4, 0);
    o->addWidget(m_ellipsoid, 4, 1);
    grid->addWidget(origin, 1, 0);

    auto* charts = new QGroupBox(tr("Import as Raster Data"), this);
    charts->setObjectName(QStringLiteral("groupBox_2"));
    auto* chartsLayout = new QHBoxLayout(charts);
    m_chartList = new QListWidget(charts);
    m_chartList->setObjectName(QStringLiteral("listWidget_Charts"));
    chartsLayout->addWidget(m_chartList);
    auto* chartButtons = new QVBoxLayout;
    auto* all = new QPushButton(tr("Select All"), charts);
    all->setObjectName(QStringLiteral("pushButton_ChartsSelectAll"));
    auto* none = new QPushButton(tr("Select None"), charts);
    none->setObjectName(QStringLiteral("pushButton_ChartsSelectNone"));
    chartButtons->addWidget(all);
    chartButtons->addWidget(none);
    chartButtons->addStretch();
    chartsLayout->addLayout(chartButtons);
    grid->addWidget(charts, 2, 0);

    auto* previewGroup = new QGroupBox(tr("Preview"), this);
    previewGroup->setObjectName(QStringLiteral("groupBox"));
    auto* previewLayout = new QVBoxLayout(previewGroup);
    m_preview = new QGraphicsView(previewGroup);
    m_preview->setObjectName(QStringLiteral("graphicsView"));
    m_preview->setMinimumSize(240, 240);
    previewLayout->addWidget(m_preview);
    grid->addWidget(previewGroup, 3, 0);

    auto* buttonsRow = new QHBoxLayout;
    buttonsRow->setObjectName(QStringLiteral("horizontalLayout_8"));
    buttonsRow->setSpacing(6);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    buttonsRow->addWidget(m_buttons);
    grid->addLayout(buttonsRow, 4, 0);
}

// Fills the UTM fields from the record's origin on the ellipsoid chosen in the combo box. All five
// widgets are blocked, because otherwise the first setValue would call gridChanged with the new
// easting and the old northing and zone, and overwrite the origin being shown.
void SnapshotDialog::showGrid()
{
    const QSignalBlocker a(m_easting), b(m_northing), c(m_zone), d(m_band), e(m_hemisphere);
    const CUTMZone zone = getUTMZone(m_record->origin, true);
    const CUTMEastingNorthing grid = latLongToUTM(m_record->origin, m_ellipsoid->currentIndex(), zone);
    m_easting->setValue(grid.easting);
    m_northing->setValue(grid.northing);
    m_zone->setValue(zone.getZoneNumber());
    m_band->setText(QString(QChar(zone.getBand())));
    // Band letters run from south to north and N is the first one north of the equator, so a plain
    // comparison gives the hemisphere: 'H' selects index 1 (South), 'T' index 0 (North).
    m_hemisphere->setCurrentIndex(zone.getBand() < 'N' ? 1 : 0);
}

void SnapshotDialog::onLatLongDisplayChanged()
{
    m_latitude->setText(views::signedAngleText(m_record->origin.latitude, latLongForm()));
    m_longitude->setText(views::signedAngleText(m_record->origin.longitude, latLongForm()));
}

// Compares text, not numbers: the same angle typed in another notation counts as an edit and is
// parsed.
bool SnapshotDialog::leftAsShown(const QLineEdit* edit, double stored) const
{
    // The field shows the origin rounded to the display form: a field left
    // as shown keeps the origin (and its hemisphere) as it was.
    return edit->text() == views::signedAngleText(stored, latLongForm());
}

// Also called when the focus merely leaves the field, which is why an unchanged text returns
// early. A text that parses goes into the record and then into the UTM fields; one that does not
// is replaced by the stored angle.
void SnapshotDialog::on_lineEdit_Latitude_editingFinished()
{
    double value = 0.0;
    if (leftAsShown(m_latitude, m_record->origin.latitude))
        return;
    if (parseLatLongString(value, m_latitude->text())) {
        m_record->origin.latitude = value;
        showGrid();
    } else {
        onLatLongDisplayChanged();
    }
}

void SnapshotDialog::on_lineEdit_Longitude_editingFinished()
{
    double value = 0.0;
    if (leftAsShown(m_longitude, m_record->origin.longitude))
        return;
    if (parseLatLongString(value, m_longitude->text())) {
        m_record->origin.longitude = value;
        showGrid();
    } else {
        onLatLongDisplayChanged();
    }
}

void SnapshotDialog::gridChanged(double easting, double northing)
{
    const int ellipsoid = m_ellipsoid->currentIndex();
    // "T" stands for north and "G" for south: zone 30 with South selected becomes "30G".
    const CUTMZone named(std::to_string(m_zone->value()) + (m_hemisphere->currentIndex() == 0 ? "T" : "G"), false);
    // The probe uses easting 500000, the central meridian, so its longitude lies in the middle of
    // the zone and far from the neighbouring ones, whatever easting was entered.
    const ::CLatLong probe = utmToLatLong(CUTMEastingNorthing(named, 500000.0, northing, 0.0), ellipsoid);
    const CUTMZone zone = getUTMZone(probe, false);
    const ::CLatLong position = utmToLatLong(CUTMEastingNorthing(zone, easting, northing, 0.0), ellipsoid);
    // Numbers that give no valid position leave the record and the angle fields at the last good
    // origin, while the UTM fields keep what was entered.
    if (!position.isValid())
        return;
    m_record->origin.latitude = position.latitude;
    m_record->origin.longitude = position.longitude;
    const QSignalBlocker a(m_latitude), b(m_longitude);
    onLatLongDisplayChanged();
}

void SnapshotDialog::on_doubleSpinBox_Easting_valueChanged(double value) { gridChanged(value, m_northing->value()); }
void SnapshotDialog::on_doubleSpinBox_Northing_valueChanged(double value) { gridChanged(m_easting->value(), value); }
void SnapshotDialog::on_spinBox_UTMZone_valueChanged(int) { gridChanged(m_easting->value(), m_northing->value()); }
void SnapshotDialog::on_comboBox_UTMZoneHemisphere_currentIndexChanged(int)
{
    gridChanged(m_easting->value(), m_northing->value());
}
// A new ellipsoid keeps the easting and northing as they are and moves the latitude and longitude,
// since the same grid numbers mean another place on another ellipsoid.
void SnapshotDialog::on_comboBox_Ellipsoid_currentIndexChanged(int index)
{
    m_record->ellipsoid = index;
    gridChanged(m_easting->value(), m_northing->value());
}

void SnapshotDialog::on_pushButton_ChartsSelectAll_clicked()
{
    for (int i = 0; i < m_chartList->count(); ++i)
        m_chartList->item(i)->setCheckState(Qt::Checked);
}

void SnapshotDialog::on_pushButton_ChartsSelectNone_clicked()
{
    for (int i = 0; i < m_chartList->count(); ++i)
        m_chartList->item(i)->setCheckState(Qt::Unchecked);
}

void SnapshotDialog::onButtonBoxAccepted()
{
    // One save at a time: OK stays clickable while the folder is made and the files are written.
    if (m_saving)
        return;
    // Stays set across the asynchronous steps and is cleared in handOver, which both the cancelled
    // save dialog and the finished write reach.
    m_saving = true;
    const QString folder = screenshotsFolder();
    // An emptied name field falls back to the name the record came with, so the proposed file name
    // is never just the extension unless that name is empty too.
    const QString name = m_name->text().isEmpty() ? m_record->name : m_name->text();
    const QString proposed = folder + QLatin1Char('/') + name + QStringLiteral(".tfw");
    // The folder is made on the disk worker and the save dialog opens once it is there.
    app::diskwork::makeFolderThen(this, folder, [this, proposed] { saveAs(proposed); });
}

void SnapshotDialog::saveAs(const QString& proposed)
{
    const auto choose = hook(g_choose);
    const QString chosen = choose ? choose(this, proposed)
                                  : filechooser::saveFileName(this, tr("Save World File"), proposed,
                                                                 tr("ESRI World File (*.tfw)"));
    // Cancelling the save dialog skips the files but not the import: the ticked charts still take
    // the record and the dialog closes as completed.
    if (chosen.isEmpty()) {
        handOver();
        return;
    }
    m_record->update();
    // The files are made here from the picture and written on the disk
    // worker; the charts take the record once it knows its picture's file.
    const BaseChartData::GeoTiffFiles files = m_record->geoTiffFiles(chosen);
    // The worker's function captures nothing but its copy of the files, leaving the dialog and the
    // record to the second function, which handles the result.
    app::diskwork::ask<bool>(
        this, [files] { return BaseChartData::writeGeoTiffFiles(files); },
        [this, files](bool written) {
            // After a failed write the record's rasterFile is left as it was and no folder is
            // opened, but the charts still get the record.
            if (written) {
                m_record->rasterFile = files.picturePath.toStdString();
                const QString shown = QFileInfo(files.worldPath).absolutePath();
                if (const auto open = hook(g_open))
                    open(shown);
                else
                    QDesktopServices::openUrl(QUrl::fromLocalFile(shown));
            }
            handOver();
        });
}

// Passes the same shared record to the ticked charts, so they all refer to one object. Entries
// without a take function are skipped. The signal comes last because its receiver schedules the
// dialog's deletion.
void SnapshotDialog::handOver()
{
    for (int i = 0; i < m_chartList->count() && i < int(m_charts.size()); ++i)
        if (m_chartList->item(i)->checkState() == Qt::Checked && m_charts[std::size_t(i)].take)
            m_charts[std::size_t(i)].take(m_record);
    m_saving = false;
    emit complete(false);
}

// Nothing is written and no chart takes the record.
void SnapshotDialog::onButtonBoxRejected() { emit complete(true); }

// Fills the preview at Show rather than in the constructor, as the view has its laid-out size by
// then. Returning false lets the dialog handle its events as usual.
bool SnapshotDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Show && m_record->pixmap && !m_record->pixmap->isNull()) {
        // The view is made the scene's parent because setScene does not take ownership.
        auto* scene = new QGraphicsScene(m_preview);
        // The picture is scaled to a square two pixels smaller than the view's shorter side: a
        // view of 450 by 240 gives 238 by 238.
        const int side = std::min(m_preview->width(), m_preview->height()) - 2;
        scene->addPixmap(m_record->pixmap->scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        m_preview->setBackgroundBrush(palette().window());
        m_preview->setScene(scene);
    }
    return false;
}

namespace {

// What is kept per sonar. The surface is owned here and reused between snapshots; the dialog is
// only watched, and the pointer turns null by itself when the dialog is deleted.
struct SonarSnapshots {
    std::unique_ptr<opengl::SnapshotSurface> surface;
    QPointer<SnapshotDialog> dialog;
};

std::map<const gui::DeviceMechanicalSonar*, SonarSnapshots>& snapshots()
{
    static std::map<const gui::DeviceMechanicalSonar*, SonarSnapshots> held;
    return held;
}

} // namespace

// Null when the sonar has had no snapshot or its dialog is gone. The lookup uses find, so asking
// does not create an entry.
SnapshotDialog* openSnapshotDialog(const gui::DeviceMechanicalSonar& sonar)
{
    const auto found = snapshots().find(&sonar);
    return found == snapshots().end() ? nullptr : found->second.dialog.data();
}

void takeSonarSnapshot(gui::DeviceMechanicalSonar& sonar)
{
    // The dialog needs shared ownership of the sonar, so one that is not held by a shared_ptr gets
    // no snapshot.
    const std::shared_ptr<gui::DeviceMechanicalSonar> model = sonar.weak_from_this().lock();
    if (!model)
        return;
    SonarSnapshots& held = snapshots()[&sonar];
    if (!held.surface) {
        // The surface must not keep its sonar alive (the sonar keeps the surface): it goes with the sonar.
        const std::shared_ptr<gui::DeviceMechanicalSonar> unowned(std::shared_ptr<void>(), model.get());
        // The pointer shares an empty owner and has a use count of zero: it can be dereferenced,
        // but a weak_ptr made from it would count as expired at once.
        held.surface = std::make_unique<opengl::SnapshotSurface>(unowned);
        // The address serves as a key and is not dereferenced. Without the erase, a later sonar
        // allocated at the same address would find the old one's surface.
        QObject::connect(&sonar, &QObject::destroyed, [key = &sonar] { snapshots().erase(key); });
        // Surfaces still held at the end go while the application (and its display) lives.
        static const bool clearedAtQuit = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                                           [] { snapshots().clear(); });
        (void)clearedAtQuit;
    }
    const auto reference = sonar.settings().positionReference;
    app::CLatLong position = reference == devset::DeviceMechanicalSonarSettings::eMobile ? sonar.lastPosition()
                                                                                            : sonar.getReferencePosition();
    // Falls back to the chart origin when the position is invalid or exactly 0, 0, which is taken
    // as no position. Both must be zero: latitude 0 with longitude 5 is kept.
    const ::CLatLong check(position.latitude(), position.longitude(), position.altitude());
    if (!check.isValid() || (position.latitude() == 0.0 && position.longitude() == 0.0))
        position = sonar.getChartOrigin();
    // The heading set in the sonar's own position is added to the last one received, unless the
    // heading source is "None": 30 and 90 give 120.
    double rotation = sonar.position().heading();
    if (sonar.settings().headingSource != "None")
        rotation += sonar.lastHeading();
    const std::shared_ptr<RasterChartData> record = held.surface->takeSnapshot(position, rotation);
    // Leaving before the delete below keeps an already open dialog when no new picture could be
    // taken.
    if (!record)
        return;
    record->transparency = sonar.imageTransparency();
    delete held.dialog.data();
    auto* dialog = new SnapshotDialog(model, record, app::mainWindow());
    // The signal is emitted from inside the dialog's own functions, so the deletion waits for the
    // event loop.
    QObject::connect(dialog, &SnapshotDialog::complete, dialog, [dialog](bool) { dialog->deleteLater(); });
    dialog->setWindowFlags(dialog->windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    dialog->setFixedSize(dialog->size());
    // Covers ways out that emit no complete, such as Escape, which runs QDialog::reject.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    held.dialog = dialog;
    // Returns at once; the modal dialog lives on after this function and reports through complete.
    dialog->show();
}

} // namespace views
