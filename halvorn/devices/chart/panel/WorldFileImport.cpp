/*
 * Edits the placement of a world file chart on the private copy m_work and hands it over only on
 * OK. The constructor builds the form and loads the copy; a successful import or showing the
 * dialog then runs refreshImportedValues, which derives the origin as degrees and as grid values,
 * fills the fields and enables OK. Later changes of zone, hemisphere or ellipsoid keep easting and
 * northing and recompute latitude and longitude from them. m_work stays in metres, while the two
 * length fields follow the unit system recorded in m_shownUnits.
 */
#include "devices/chart/panel/WorldFileImport.h"

#include "devices/chart/panel/ImportGrid.h"
#include "devices/chart/panel/RasterChartImport.h"

#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/units/Units.h"
#include "charts/geodesy/TransverseMercator.h"
#include "devices/chart/views/ChartFileDialogs.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/markers/MarkerCells.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTransform>

#include <cmath>

namespace gui {

namespace {

constexpr double kPi = 3.141592653589793;

// Returns the widget so that it can be created and named in one expression. The names are
// functional: connectSlotsByName matches them against the on_... slots, so changing one cuts its
// slot off.
template <class W> W* namedWorldWidget(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A width of 0 leaves the size to the layout.
QLabel* sizedLabel(QWidget* parent, const char* name, const QString& text, int width = 105)
{
    auto* label = namedWorldWidget(new QLabel(text, parent), name);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// Each field starts disabled and without step buttons. The range clamps and the decimals round
// whatever setValue is given later, so the number shown can be coarser than the one in m_work.
// With tracking false, valueChanged waits until typing is finished instead of coming with each
// key.
QDoubleSpinBox* valueSpin(QWidget* parent, const char* name, int decimals, double minimum, double maximum,
                          bool tracking)
{
    auto* spin = namedWorldWidget(new QDoubleSpinBox(parent), name);
    spin->setDecimals(decimals);
    spin->setRange(minimum, maximum);
    spin->setEnabled(false);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setKeyboardTracking(tracking);
    spin->setMinimumHeight(20);
    return spin;
}

// Gives the project's ellipsoid, or 9 when there is no project. The number serves both as
// m_work.gridEllipsoid and as the index in comboBox_Ellipsoid, so it has to fit the order of
// ellipsoidListNames.
int worldFileEllipsoid()
{
    const app::ProjectSettings* project = views::chartProject();
    return project ? project->coordinates.ellipsoid : 9;
}

} // namespace

// The order of the steps matters. The form must exist before units and selectors can be set, and
// the defaults go into m_work before an edited record is copied over them, so that the record's
// own ellipsoid replaces the project's. The fields for the imported values are filled later, when
// the dialog is shown.
WorldFileImport::WorldFileImport(std::shared_ptr<DeviceChart> chart, std::shared_ptr<WorldFileData> edited,
                                 QWidget* parent)
    : QDialog(parent), m_chart(std::move(chart)), m_edited(std::move(edited))
{
    m_work.reset();
    buildForm();
    onSetUnitSystem(gui::AppUnits::instance()->system());
    // OK stays off until refreshImportedValues has met a valid record.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_work.gridEllipsoid = worldFileEllipsoid();
    {
        const QSignalBlocker block(comboBox_Ellipsoid);
        comboBox_Ellipsoid->setCurrentIndex(m_work.gridEllipsoid);
    }
    if (m_edited)
        m_work = *m_edited;
    {
        // buildForm has already connected the slots by name. Unblocked, the first setter would
        // start recomputing the origin while the other selectors still show their old values.
        const QSignalBlocker b1(comboBox_Ellipsoid), b2(spinBox_UTMZone), b3(lineEdit_MGRSZone),
            b4(comboBox_UTMZoneHemisphere), b5(comboBox_ChartOrigin);
        comboBox_Ellipsoid->setCurrentIndex(m_work.gridEllipsoid);
        spinBox_UTMZone->setValue(m_work.zone.getZoneNumber());
        lineEdit_MGRSZone->setText(QString(QLatin1Char(m_work.zone.getBand())));
        // Band letters rise from south to north and N is the first one north of the equator: M
        // gives index 1, South, and N gives 0, North. This relies on the order of the entries
        // added in buildForm.
        comboBox_UTMZoneHemisphere->setCurrentIndex(m_work.zone.getBand() < 'N' ? 1 : 0);
        comboBox_ChartOrigin->setCurrentIndex(m_work.chartOrigin);
    }
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            [this](units::UnitSystem system) { onSetUnitSystem(system); });
    connect(buttonBox, &QDialogButtonBox::accepted, this, &WorldFileImport::onButtonBoxAccepted);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &WorldFileImport::onButtonBoxRejected);
    connect(qApp, &QApplication::paletteChanged, this, &WorldFileImport::onAppPaletteChanged);
    // The dialog watches itself, so that eventFilter receives its own Show event.
    installEventFilter(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

WorldFileImport::~WorldFileImport() = default;

// Creates the groups from top to bottom, each with its own grid, and keeps the widgets used later
// in members. Initial values are set while nothing is connected yet, so they trigger no slot.
void WorldFileImport::buildForm()
{
    setObjectName(QStringLiteral("WorldFileImport"));
    resize(500, 729);
    setMinimumSize(0, 0);
    setWindowTitle(tr("Import World File"));
    auto* grid = namedWorldWidget(new QGridLayout(this), "gridLayout_4");

    auto* selection = namedWorldWidget(new QGroupBox(tr("Chart Selection"), this), "groupBox_ChartSelection");
    selection->setToolTip(tr("Allows selection of the world file data from disk"));
    auto* selectionGrid = namedWorldWidget(new QGridLayout(selection), "gridLayout_3");
    selectionGrid->addWidget(sizedLabel(selection, "label_WorldFile", tr("World File"), 103), 0, 0);
    lineEdit_WorldFile = namedWorldWidget(new QLineEdit(selection), "lineEdit_WorldFile");
    lineEdit_WorldFile->setEnabled(false);
    selectionGrid->addWidget(lineEdit_WorldFile, 0, 1);
    pushButton_ImportWorldFile = namedWorldWidget(new QPushButton(tr("Import..."), selection), "pushButton_ImportWorldFile");
    pushButton_ImportWorldFile->setAutoDefault(false);
    selectionGrid->addWidget(pushButton_ImportWorldFile, 0, 2);
    selectionGrid->addWidget(sizedLabel(selection, "label_BitmapFile", tr("Bitmap File"), 103), 1, 0);
    lineEdit_BitmapFile = namedWorldWidget(new QLineEdit(selection), "lineEdit_BitmapFile");
    lineEdit_BitmapFile->setEnabled(false);
    selectionGrid->addWidget(lineEdit_BitmapFile, 1, 1, 1, 2);
    grid->addWidget(selection, 1, 0);

    auto* settings = namedWorldWidget(new QGroupBox(tr("Import Settings"), this), "groupBox_2");
    settings->setToolTip(
        tr("These parameters affect how the world file data is processed into displayable data when imported"));
    auto* settingsGrid = namedWorldWidget(new QGridLayout(settings), "gridLayout_2");
    settingsGrid->addWidget(sizedLabel(settings, "label_Ellipsoid", tr("Ellipsoid"), 0), 0, 0);
    comboBox_Ellipsoid = namedWorldWidget(new QComboBox(settings), "comboBox_Ellipsoid");
    comboBox_Ellipsoid->addItems(ellipsoidListNames());
    comboBox_Ellipsoid->setMinimumHeight(20);
    settingsGrid->addWidget(comboBox_Ellipsoid, 0, 1);
    settingsGrid->addWidget(sizedLabel(settings, "label_MGRSZone", tr("UTM Zone"), 0), 2, 0);
    auto* zoneRow = namedWorldWidget(new QHBoxLayout, "horizontalLayout_4");
    zoneRow->setSpacing(4);
    zoneRow->setContentsMargins(0, 0, 0, 0);
    spinBox_UTMZone = namedWorldWidget(new QSpinBox(settings), "spinBox_UTMZone");
    spinBox_UTMZone->setRange(1, 60);
    spinBox_UTMZone->setValue(30);
    spinBox_UTMZone->setKeyboardTracking(false);
    spinBox_UTMZone->setMaximumWidth(60);
    lineEdit_MGRSZone = namedWorldWidget(new QLineEdit(QStringLiteral("N"), settings), "lineEdit_MGRSZone");
    lineEdit_MGRSZone->setEnabled(false);
    lineEdit_MGRSZone->setMaximumWidth(40);
    zoneRow->addWidget(spinBox_UTMZone);
    zoneRow->addWidget(lineEdit_MGRSZone);
    settingsGrid->addLayout(zoneRow, 2, 1);
    auto* hemisphereLabel = sizedLabel(settings, "label_UTMHemisphere", tr("Hemisphere"), 0);
    hemisphereLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hemisphereLabel->setMinimumWidth(80);
    hemisphereLabel->setMaximumWidth(105);
    settingsGrid->addWidget(hemisphereLabel, 2, 2);
    comboBox_UTMZoneHemisphere = namedWorldWidget(new QComboBox(settings), "comboBox_UTMZoneHemisphere");
    comboBox_UTMZoneHemisphere->addItems({tr("North"), tr("South")});
    comboBox_UTMZoneHemisphere->setMinimumWidth(60);
    comboBox_UTMZoneHemisphere->setMaximumWidth(70);
    settingsGrid->addWidget(comboBox_UTMZoneHemisphere, 2, 3);
    settingsGrid->setColumnStretch(4, 1);
    settingsGrid->addWidget(sizedLabel(settings, "label_ChartOrigin", tr("Chart Origin")), 3, 0);
    comboBox_ChartOrigin = namedWorldWidget(new QComboBox(settings), "comboBox_ChartOrigin");
    // The index is cast straight to BaseChartData::EChartOrigin and back, so the entries must keep
    // the order of that enumeration.
    comboBox_ChartOrigin->addItems({tr("Top left"), tr("Bottom left"), tr("Top right"), tr("Bottom right"), tr("Centre")});
    comboBox_ChartOrigin->setMinimumHeight(20);
    settingsGrid->addWidget(comboBox_ChartOrigin, 3, 1);
    grid->addWidget(settings, 2, 0);

    auto* values = namedWorldWidget(new QGroupBox(tr("Imported Values"), this), "groupBox_ChartSettings");
    values->setToolTip(tr("After a world chart has been imported these will be populated and then editable"));
    auto* valuesGrid = namedWorldWidget(new QGridLayout(values), "gridLayout");
    // The text is built with the metric suffix whatever the unit system; replaceLabelUnits
    // searches for exactly this bracketed suffix, so a translation has to keep it.
    label_ChartLength = sizedLabel(values, "label_ChartLength", tr("Length (m)"));
    valuesGrid->addWidget(label_ChartLength, 1, 1);
    doubleSpinBox_ChartLength = valueSpin(values, "doubleSpinBox_ChartLength", 4, -1000000, 1000000, true);
    valuesGrid->addWidget(doubleSpinBox_ChartLength, 1, 2);
    label_ChartHeight = sizedLabel(values, "label_ChartHeight", tr("Height (m)"));
    label_ChartHeight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valuesGrid->addWidget(label_ChartHeight, 1, 3);
    doubleSpinBox_ChartHeight = valueSpin(values, "doubleSpinBox_ChartHeight", 4, -1000000, 1000000, true);
    valuesGrid->addWidget(doubleSpinBox_ChartHeight, 1, 4);
    valuesGrid->addWidget(sizedLabel(values, "label_SkewAngle", tr("Rotation (Skew)°")), 3, 1);
    doubleSpinBox_SkewAngle = valueSpin(values, "doubleSpinBox_SkewAngle", 2, -180, 180, true);
    valuesGrid->addWidget(doubleSpinBox_SkewAngle, 3, 2);
    auto* convergenceLabel = sizedLabel(values, "label", tr("Convergence°"));
    convergenceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valuesGrid->addWidget(convergenceLabel, 3, 3);
    doubleSpinBox_Convergence = valueSpin(values, "doubleSpinBox_Convergence", 2, 0, 360, true);
    valuesGrid->addWidget(doubleSpinBox_Convergence, 3, 4);
    valuesGrid->addWidget(sizedLabel(values, "label_LatDecDegrees", tr("Latitude")), 4, 1);
    lineEdit_Latitude = namedWorldWidget(new QLineEdit(QStringLiteral("0"), values), "lineEdit_Latitude");
    lineEdit_Latitude->setEnabled(false);
    valuesGrid->addWidget(lineEdit_Latitude, 4, 2, 1, 3);
    valuesGrid->addWidget(sizedLabel(values, "label_LongDecDegrees", tr("Longitude")), 5, 1);
    lineEdit_Longitude = namedWorldWidget(new QLineEdit(QStringLiteral("0"), values), "lineEdit_Longitude");
    lineEdit_Longitude->setEnabled(false);
    valuesGrid->addWidget(lineEdit_Longitude, 5, 2, 1, 3);
    valuesGrid->addWidget(sizedLabel(values, "label_Easting", tr("Easting")), 6, 1);
    // The limits lie 333360 m on either side of 500000, the easting UTM gives to a zone's central
    // meridian.
    doubleSpinBox_Easting = valueSpin(values, "doubleSpinBox_Easting", 2, 166640, 833360, false);
    doubleSpinBox_Easting->setValue(500000);
    valuesGrid->addWidget(doubleSpinBox_Easting, 6, 2, 1, 3);
    valuesGrid->addWidget(sizedLabel(values, "label_Northing", tr("Northing")), 7, 1);
    doubleSpinBox_Northing = valueSpin(values, "doubleSpinBox_Northing", 2, 0, 10000000, false);
    valuesGrid->addWidget(doubleSpinBox_Northing, 7, 2, 1, 3);
    grid->addWidget(values, 3, 0);

    auto* preview = namedWorldWidget(new QGroupBox(tr("Preview"), this), "groupBox");
    auto* previewRow = namedWorldWidget(new QHBoxLayout(preview), "horizontalLayout");
    graphicsView = namedWorldWidget(new QGraphicsView(preview), "graphicsView");
    graphicsView->setMinimumSize(240, 240);
    previewRow->addWidget(graphicsView);
    grid->addWidget(preview, 4, 0);
    buttonBox = namedWorldWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttonBox");
    grid->addWidget(buttonBox, 5, 0);

    // Neighbours in this array are chained pairwise, so its order is the tab order. It differs
    // from the layout: the settings come before the file selection.
    QWidget* order[] = {comboBox_Ellipsoid,        spinBox_UTMZone,         lineEdit_MGRSZone,
                        comboBox_UTMZoneHemisphere, comboBox_ChartOrigin,    lineEdit_WorldFile,
                        pushButton_ImportWorldFile, lineEdit_BitmapFile,     doubleSpinBox_ChartLength,
                        doubleSpinBox_ChartHeight,  doubleSpinBox_SkewAngle, doubleSpinBox_Convergence,
                        lineEdit_Latitude,          lineEdit_Longitude,      doubleSpinBox_Easting,
                        doubleSpinBox_Northing,     graphicsView};
    for (std::size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // This must stay last: it finds the children by object name, and slots connected earlier could
    // run while widgets they use are still null.
    QMetaObject::connectSlotsByName(this);
}

// The result selects one of three ways: 0 refreshes the fields from m_work, a negative value shows
// a warning with the refused path, and a positive value leaves the dialog as it is without a
// message.
void WorldFileImport::on_pushButton_ImportWorldFile_clicked()
{
    QString refused;
    const int result = importWorldFileChart(m_work, &refused);
    if (result == 0) {
        refreshImportedValues();
        return;
    }
    if (result < 0) {
        // The dialog stays as it was, ready for another file.
        QMessageBox::warning(this, windowTitle(),
                             tr("%1 is not a world file with a picture this program reads.")
                                 .arg(QDir::toNativeSeparators(refused)));
        activateWindow();
    }
}

// Writes both fields with their signals blocked, so showing a computed position is not taken for
// an entry by the user. Six significant digits are shown, so 57.149712 appears as 57.1497; the
// full value stays in m_work.origin and is the one used for calculation.
void WorldFileImport::showOriginLatLong()
{
    const QSignalBlocker b1(lineEdit_Latitude), b2(lineEdit_Longitude);
    lineEdit_Latitude->setText(QString::number(m_work.origin.latitude, 'g', 6));
    lineEdit_Longitude->setText(QString::number(m_work.origin.longitude, 'g', 6));
}

// Derives what the dialog shows from m_work, after an import and at each Show. An invalid record
// returns at once, so an empty dialog opens with its initial fields and OK still off. For a valid
// one the origin is worked out anew from C and F, in one of two ways depending on whether they can
// be degrees.
void WorldFileImport::refreshImportedValues()
{
    if (!m_work.isValid())
        return;
    lineEdit_WorldFile->setText(QString::fromStdString(m_work.worldFile));
    const int ellipsoid = comboBox_Ellipsoid->currentIndex();
    // A grid easting is never as small as a longitude, so C decides: a grid
    // file whose northing is only a few metres is still read as grid.
    if (m_work.C >= -180.0 && m_work.C <= 180.0 && m_work.F <= 180.0) {
        // Degrees: C and F are the origin's longitude and latitude.
        m_work.origin.set(m_work.F, m_work.C, 0.0);
        // In this branch the zone comes from the position and the zone selectors are not read:
        // latitude 57.15 and longitude -2.09 lie in zone 30, which spans 6 degrees west to 0.
        const CUTMZone zone = getUTMZone(m_work.origin, true);
        m_work.originGrid = latLongToUTM(m_work.origin, ellipsoid, zone);
        m_work.zone = zone;
    } else {
        // C = 400000 with F = 90 comes here, although F alone could be a latitude. Grid values do
        // not tell their zone, so its number and hemisphere are taken from the selectors, and the
        // zone must be set before utmToLatLong can place the point.
        const CUTMZone zone = gridZoneForNorthing(spinBox_UTMZone->value(), comboBox_UTMZoneHemisphere->currentIndex(),
                                                  m_work.F, ellipsoid);
        m_work.zone = zone;
        m_work.originGrid.setEastingNorthingZone(m_work.C, m_work.F, zone);
        m_work.originGrid.setZone(zone);
        m_work.origin = utmToLatLong(m_work.originGrid, ellipsoid);
    }
    showOriginLatLong();
    doubleSpinBox_Easting->setValue(m_work.originGrid.easting);
    doubleSpinBox_Northing->setValue(m_work.originGrid.northing);
    // Lengths, angles and preview need the picture's size, so without a pixmap they keep their
    // former content; OK is enabled below in both cases.
    if (m_work.pixmap) {
        lineEdit_BitmapFile->setText(QString::fromStdString(m_work.rasterFile));
        // Measured from the first pixel to the last, one step fewer than there are pixels: a width
        // of 1000 gives W = 999.
        const double W = m_work.pixelWidth() - 1, H = m_work.pixelHeight() - 1;
        const auto shown = [this](double metres) {
            return units::convertFromMetric(m_shownUnits, units::length, metres);
        };
        // The two products are the legs of a right triangle. With W = 999, A = 3 and D = 4 the
        // length is 999 * 5 = 4995 m, and the angle on the next line is atan2(4, 3), about 53.13
        // degrees.
        doubleSpinBox_ChartLength->setValue(shown(std::hypot(W * m_work.A, W * m_work.D)));
        doubleSpinBox_SkewAngle->setValue(std::atan2(W * m_work.D, W * m_work.A) * 180.0 / kPi);
        doubleSpinBox_ChartHeight->setValue(shown(std::hypot(H * m_work.E, H * m_work.B)));
        // The minus sign makes an upright picture read as 0: with E = -5 and B = 0 the second
        // argument is positive, where without the sign the angle would be 180.
        doubleSpinBox_Convergence->setValue(std::atan2(H * m_work.B, -H * m_work.E) * 180.0 / kPi);
        // A fresh scene is made on each refresh. A null pixmap leaves it empty, which also removes
        // the picture shown before.
        auto* scene = new QGraphicsScene(this);
        if (!m_work.pixmap->isNull()) {
            QGraphicsPixmapItem* item = scene->addPixmap(m_work.pixmap->scaled(
                graphicsView->width() - 2, graphicsView->height() - 2, Qt::KeepAspectRatio, Qt::FastTransformation));
            item->setTransform(QTransform(1, -m_work.B, 0, m_work.D, 1, 0, 0, 0, 1));
        }
        setPreviewBackground(graphicsView, qApp->palette());
        // The view gets the new scene before the old one is deleted. Both have the dialog as
        // parent, so without the delete each refresh would leave one more scene in memory until
        // the dialog is destroyed. On the first call the pointer may be null, which delete
        // accepts.
        QGraphicsScene* old = graphicsView->scene();
        graphicsView->setScene(scene);
        delete old;
    }
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}

// Keeps easting and northing and moves the point into the chosen zone. An easting of 500000 lies
// on the central meridian, so going from zone 30 to 31 takes the longitude from -3 to 3. Before an
// import there is no point to move and nothing happens.
void WorldFileImport::on_spinBox_UTMZone_valueChanged(int)
{
    if (!imported())
        return;
    const CUTMZone zone = gridZoneForNorthing(spinBox_UTMZone->value(), comboBox_UTMZoneHemisphere->currentIndex(),
                                              m_work.originGrid.northing, comboBox_Ellipsoid->currentIndex());
    m_work.zone = zone;
    m_work.originGrid.zone = zone;
    m_work.origin = utmToLatLong(m_work.originGrid, m_work.gridEllipsoid);
    showOriginLatLong();
}

// The zone slot reads both selectors itself and ignores its argument, so the 0 has no meaning.
void WorldFileImport::on_comboBox_UTMZoneHemisphere_currentIndexChanged(int) { on_spinBox_UTMZone_valueChanged(0); }

// The grid values are the fixed side here too: the same easting and northing give a slightly
// different latitude and longitude on another ellipsoid. For a file in degrees these are the grid
// values computed from its position at import.
void WorldFileImport::on_comboBox_Ellipsoid_currentIndexChanged(int index)
{
    if (!imported())
        return;
    m_work.gridEllipsoid = index;
    m_work.origin = utmToLatLong(m_work.originGrid, index);
    showOriginLatLong();
}

// Unlike the zone and ellipsoid slots this does not ask imported(), so the choice goes into m_work
// at once, even before a file is loaded.
void WorldFileImport::on_comboBox_ChartOrigin_currentIndexChanged(int index)
{
    m_work.chartOrigin = static_cast<BaseChartData::EChartOrigin>(index);
}

// Exchanges the bracketed length suffix inside the label's current text. The brackets are part of
// the search, so the same letters elsewhere in the label stay. A label that already has the right
// suffix contains no match, which makes repeated calls harmless.
void WorldFileImport::replaceLabelUnits(QLabel* label)
{
    const QString metric = QStringLiteral("(") + units::unitSuffixFor(units::metric, units::length) + QStringLiteral(")");
    const QString imperial =
        QStringLiteral("(") + units::unitSuffixFor(units::imperial, units::length) + QStringLiteral(")");
    QString text = label->text();
    if (gui::AppUnits::instance()->system() == units::imperial)
        text.replace(metric, imperial);
    else
        text.replace(imperial, metric);
    label->setText(text);
}

// Runs once from the constructor and then at each change of the application's units. m_shownUnits
// records the system in which the numbers in the two length fields are expressed;
// refreshImportedValues converts with it as well.
void WorldFileImport::onSetUnitSystem(int system)
{
    // The labels come before the early return because buildForm writes them in metric even when
    // the numbers need no conversion.
    replaceLabelUnits(label_ChartLength);
    replaceLabelUnits(label_ChartHeight);
    // The shown lengths follow their labels: turned from the units shown before into the new ones.
    if (system == m_shownUnits)
        return;
    for (QDoubleSpinBox* spin : {doubleSpinBox_ChartLength, doubleSpinBox_ChartHeight}) {
        // The old number is turned back to metres first, so one pair of conversions covers both
        // directions. It starts from the field's rounded value, and m_work is left alone.
        const double metres = units::metricFromDisplay(m_shownUnits, units::length, spin->value());
        spin->setValue(units::convertFromMetric(system, units::length, metres));
    }
    // Set after the loop, which still needs the old system to read the fields.
    m_shownUnits = system;
}

void WorldFileImport::onAppPaletteChanged(const QPalette& palette) { setPreviewBackground(graphicsView, palette); }

// Showing the dialog fills the fields, which is how an edited record appears without an import and
// when its preview is scaled to the view. The event is passed on in any case, so the filter only
// listens.
bool WorldFileImport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Show)
        refreshImportedValues();
    return QDialog::eventFilter(watched, event);
}

// An edited record is overwritten in place, so everyone sharing the pointer sees the new values,
// and update is called only after the copy. Otherwise m_work is added to the chart's settings. The
// second argument of complete tells the two cases apart; the dialog is not closed here.
void WorldFileImport::onButtonBoxAccepted()
{
    if (m_edited) {
        *m_edited = m_work;
        m_edited->update();
        emit complete(true, true);
        return;
    }
    m_chart->settings.addWorldFileChart(m_work);
    emit complete(true, false);
}

// m_edited has not been written to, so there is nothing to undo. The second argument is false here
// even when an existing record was being edited.
void WorldFileImport::onButtonBoxRejected() { emit complete(false, false); }

} // namespace gui
