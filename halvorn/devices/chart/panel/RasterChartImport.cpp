/*
 * Lets the user choose a picture, its scale, rotation and place on the earth, and then adds it to
 * the chart or overwrites the raster being edited. The edits go into a working copy, m_work, which
 * reaches the chart or m_edited when OK is accepted. The origin is shown both as latitude and
 * longitude and as UTM grid fields; m_work.origin is the one value behind both. An edit on one
 * side updates that value and then rewrites the other side with its signals blocked, so the two do
 * not answer each other. The preview is rebuilt on import and on show, and turned in place when
 * the rotation or the chart origin changes.
 */
#include "devices/chart/panel/RasterChartImport.h"

#include "devices/chart/panel/ImportGrid.h"

#include "application/project/ProjectSettings.h"
#include "charts/geodesy/TransverseMercator.h"
#include "devices/chart/views/ChartFileDialogs.h"
#include "devices/chart/model/DeviceChart.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "widgets/dialogs/SelectAllOnClick.h"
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

namespace gui {

namespace {

// Returns the widget so that it can be created and named in one expression. The names matter:
// connectSlotsByName and findChild look the widgets up by them.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A width of 0 or less leaves the label at its natural size; the default lines up the first column
// across the groups.
QLabel* fixedLabel(QWidget* parent, const char* name, const QString& text, int width = 105)
{
    auto* label = named(new QLabel(text, parent), name);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// The result is an index into ellipsoidListNames. Without a project it is 9, which is WGS84 there,
// counting from zero.
int projectEllipsoid()
{
    const app::ProjectSettings* project = views::chartProject();
    return project ? project->coordinates.ellipsoid : 9;
}

int projectDisplayForm()
{
    const app::ProjectSettings* project = views::chartProject();
    return project ? project->coordinates.latLongDisplay : app::decimalDegrees;
}

QDoubleSpinBox* scaleSpin(QWidget* parent, const char* name)
{
    auto* spin = named(new QDoubleSpinBox(parent), name);
    // Must come before setRange, which rounds to the current decimals: with the default of two,
    // the minimum of 0.000001 would become 0 and a zero scale could be entered.
    spin->setDecimals(6);
    spin->setRange(0.000001, 10000);
    spin->setValue(1);
    spin->setKeyboardTracking(true);
    spin->setMinimumHeight(20);
    return spin;
}

} // namespace

// The position in this list is the ellipsoid's number: the combo's index goes straight into the
// coordinate conversions and is set from the project's number. Inserting or sorting names would
// silently select other ellipsoids.
QStringList ellipsoidListNames()
{
    return {QStringLiteral("Airy"),         QStringLiteral("Australian National"), QStringLiteral("Bessel 1841"),
            QStringLiteral("Clarke 1866"),  QStringLiteral("Clarke 1880"),         QStringLiteral("Everest 1830"),
            QStringLiteral("GRS80"),        QStringLiteral("International 1924"),  QStringLiteral("Modified Airy"),
            QStringLiteral("WGS84")};
}

// The order matters. The form comes first because the later steps use its widgets, then the
// ellipsoid because the grid conversion reads it from the combo, then m_work, and last the fields
// that show m_work. A null `edited` means a new raster, which starts from the values reset()
// leaves.
RasterChartImport::RasterChartImport(std::shared_ptr<DeviceChart> chart, std::shared_ptr<RasterChartData> edited,
                                     QWidget* parent)
    : QDialog(parent), m_chart(std::move(chart)), m_edited(std::move(edited))
{
    m_work.reset();
    buildForm();
    // Stays disabled until refreshPreview finds a picture, so a new raster cannot be accepted
    // without one.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    {
        // The slots are already connected by buildForm. Unblocked, the ellipsoid handler would
        // replace m_work.origin with a position made from the grid fields' initial values: zone
        // 30, easting 500000, northing 0.
        const QSignalBlocker block(comboBox_Ellipsoid);
        comboBox_Ellipsoid->setCurrentIndex(projectEllipsoid());
    }
    if (m_edited)
        m_work = *m_edited;
    setOriginGridFields(m_work.origin);
    onLatLongDisplayChanged();
    {
        // Only the group's own signals: the controls' handlers still store what they show.
        QGroupBox* settings = findChild<QGroupBox*>(QStringLiteral("groupBox_ChartSettings"));
        const QSignalBlocker block(settings);
        comboBox_ChartOrigin->setCurrentIndex(m_work.chartOrigin);
        doubleSpinBox_ScaleX->setValue(m_work.scaleX);
        // The stored Y scale is negative, as in world files whose rows run downwards, while the
        // spin box takes positive numbers. A stored -2.5 is shown as 2.5, and the handler turns it
        // back into -2.5.
        doubleSpinBox_ScaleY->setValue(-m_work.scaleY);
        doubleSpinBox_Rotation->setValue(m_work.rotation);
    }
    // Connected by hand, because these slot names do not follow the on_object_signal pattern that
    // connectSlotsByName looks for.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &RasterChartImport::onButtonBoxAccepted);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &RasterChartImport::onButtonBoxRejected);
    // A new display form changes the text of the two fields and leaves the origin alone.
    if (app::ProjectSettings* project = views::chartProject())
        connect(&project->coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &RasterChartImport::onLatLongDisplayChanged);
    // The line edits do not own their validators; passing them as parents gets the validators
    // freed.
    lineEdit_Latitude->setValidator(new LatLongValidator(90, lineEdit_Latitude));
    lineEdit_Longitude->setValidator(new LatLongValidator(180, lineEdit_Longitude));
    // Both show an origin the dialog filled in: a position typed after a
    // click replaces it, not mixed into it.
    widgets::SelectAllOnClick::install(lineEdit_Latitude);
    widgets::SelectAllOnClick::install(lineEdit_Longitude);
    connect(qApp, &QApplication::paletteChanged, this, &RasterChartImport::onAppPaletteChanged);
    // The dialog filters its own events, which lets eventFilter see its Show event.
    installEventFilter(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

RasterChartImport::~RasterChartImport() = default;

// Creates the widgets, gives them their starting values and connects the named slots at the very
// end. A control that is renamed here loses its on_ handler unless the handler is renamed too.
void RasterChartImport::buildForm()
{
    setObjectName(QStringLiteral("RasterChartImport"));
    resize(500, 729);
    setWindowTitle(tr("Import Raster Chart"));
    auto* grid = named(new QGridLayout(this), "gridLayout_2");

    auto* selection = named(new QGroupBox(tr("Raster"), this), "groupBox_ChartSelection");
    selection->setToolTip(tr("Allows selection of the world file data from disk"));
    auto* selectionGrid = named(new QGridLayout(selection), "gridLayout_3");
    lineEdit_BitmapFile = named(new QLineEdit(selection), "lineEdit_BitmapFile");
    // The path is not typed: it comes from the Import button through refreshPreview.
    lineEdit_BitmapFile->setEnabled(false);
    pushButton_ImportImage = named(new QPushButton(tr("Import..."), selection), "pushButton_ImportImage");
    // Otherwise Enter in one of the fields could press Import, as push buttons in a dialog are
    // auto-default.
    pushButton_ImportImage->setAutoDefault(false);
    selectionGrid->addWidget(lineEdit_BitmapFile, 1, 0);
    selectionGrid->addWidget(pushButton_ImportImage, 1, 1);
    grid->addWidget(selection, 0, 0, 2, 2);

    auto* settings = named(new QGroupBox(tr("Settings"), this), "groupBox_ChartSettings");
    settings->setToolTip(tr("After a world chart has been imported these will be populated and then editable"));
    auto* settingsGrid = named(new QGridLayout(settings), "gridLayout");
    settingsGrid->addWidget(fixedLabel(settings, "label_MapCoordinate", tr("Chart Origin")), 0, 0);
    comboBox_ChartOrigin = named(new QComboBox(settings), "comboBox_ChartOrigin");
    // The index is cast to EChartOrigin and back, so the entries must keep the enum's order.
    comboBox_ChartOrigin->addItems({tr("Top left"), tr("Bottom left"), tr("Top right"), tr("Bottom right"), tr("Centre")});
    comboBox_ChartOrigin->setMinimumHeight(20);
    settingsGrid->addWidget(comboBox_ChartOrigin, 0, 1);
    settingsGrid->addWidget(fixedLabel(settings, "label_ChartLength", tr("Scale X (ppm)")), 1, 0);
    doubleSpinBox_ScaleX = scaleSpin(settings, "doubleSpinBox_ScaleX");
    settingsGrid->addWidget(doubleSpinBox_ScaleX, 1, 1);
    auto* scaleYLabel = fixedLabel(settings, "label_ChartHeight", tr("Scale Y (ppm)"), 0);
    scaleYLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    settingsGrid->addWidget(scaleYLabel, 1, 2, 1, 2);
    doubleSpinBox_ScaleY = scaleSpin(settings, "doubleSpinBox_ScaleY");
    settingsGrid->addWidget(doubleSpinBox_ScaleY, 1, 4, 1, 2);
    auto* rotationLabel = fixedLabel(settings, "label_RotationAngle", tr("Rotation°"), 0);
    rotationLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    settingsGrid->addWidget(rotationLabel, 2, 0);
    doubleSpinBox_Rotation = named(new QDoubleSpinBox(settings), "doubleSpinBox_Rotation");
    doubleSpinBox_Rotation->setDecimals(4);
    doubleSpinBox_Rotation->setRange(-180, 180);
    // Each keystroke counts, so the preview turns while the angle is being typed.
    doubleSpinBox_Rotation->setKeyboardTracking(true);
    doubleSpinBox_Rotation->setMinimumHeight(20);
    settingsGrid->addWidget(doubleSpinBox_Rotation, 2, 1);
    grid->addWidget(settings, 2, 0, 1, 2);

    auto* origin = named(new QGroupBox(tr("Origin Location"), this), "groupBox_Origin");
    auto* originGrid = named(new QGridLayout(origin), "gridLayout_4");
    originGrid->addWidget(fixedLabel(origin, "label_LatDecDegrees", tr("Latitude")), 0, 0);
    lineEdit_Latitude = named(new QLineEdit(QStringLiteral("0"), origin), "lineEdit_Latitude");
    originGrid->addWidget(lineEdit_Latitude, 0, 1);
    originGrid->addWidget(fixedLabel(origin, "label_LongDecDegrees", tr("Longitude")), 1, 0);
    lineEdit_Longitude = named(new QLineEdit(QStringLiteral("0"), origin), "lineEdit_Longitude");
    originGrid->addWidget(lineEdit_Longitude, 1, 1);
    originGrid->addWidget(fixedLabel(origin, "label_Easting", tr("Easting")), 2, 0);
    doubleSpinBox_Easting = named(new QDoubleSpinBox(origin), "doubleSpinBox_Easting");
    doubleSpinBox_Easting->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Off for the grid fields: a half-typed easting would otherwise be converted at once and move
    // the origin.
    doubleSpinBox_Easting->setKeyboardTracking(false);
    doubleSpinBox_Easting->setDecimals(2);
    // Reaches 333360 to either side of 500000, the easting of the zone's central meridian. Values
    // set from outside this range are clipped in the field, while m_work.origin keeps the full
    // position.
    doubleSpinBox_Easting->setRange(166640, 833360);
    doubleSpinBox_Easting->setValue(500000);
    originGrid->addWidget(doubleSpinBox_Easting, 2, 1);
    auto* zoneLabel = fixedLabel(origin, "label_MGRSZone", tr("UTM Zone"), 0);
    zoneLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    originGrid->addWidget(zoneLabel, 2, 2);
    auto* zoneRow = named(new QHBoxLayout, "horizontalLayout_4");
    zoneRow->setSpacing(6);
    spinBox_UTMZone = named(new QSpinBox(origin), "spinBox_UTMZone");
    spinBox_UTMZone->setRange(1, 60);
    spinBox_UTMZone->setValue(30);
    spinBox_UTMZone->setKeyboardTracking(false);
    spinBox_UTMZone->setMaximumWidth(60);
    lineEdit_MGRSZone = named(new QLineEdit(QStringLiteral("N"), origin), "lineEdit_MGRSZone");
    lineEdit_MGRSZone->setEnabled(false);
    lineEdit_MGRSZone->setMaximumWidth(40);
    lineEdit_MGRSZone->setToolTip(
        tr("<html><head/><body><p>Military Grid Reference System reference</p></body></html>"));
    zoneRow->addWidget(spinBox_UTMZone);
    zoneRow->addWidget(lineEdit_MGRSZone);
    originGrid->addLayout(zoneRow, 2, 3);
    originGrid->addWidget(fixedLabel(origin, "label_Northing", tr("Northing")), 3, 0);
    doubleSpinBox_Northing = named(new QDoubleSpinBox(origin), "doubleSpinBox_Northing");
    doubleSpinBox_Northing->setButtonSymbols(QAbstractSpinBox::NoButtons);
    doubleSpinBox_Northing->setKeyboardTracking(false);
    doubleSpinBox_Northing->setDecimals(2);
    doubleSpinBox_Northing->setRange(0, 10000000);
    originGrid->addWidget(doubleSpinBox_Northing, 3, 1);
    auto* hemisphereLabel = fixedLabel(origin, "label_UTMHemisphere", tr("Hemisphere"), 0);
    hemisphereLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hemisphereLabel->setMinimumWidth(80);
    hemisphereLabel->setMaximumWidth(105);
    originGrid->addWidget(hemisphereLabel, 3, 2);
    comboBox_UTMZoneHemisphere = named(new QComboBox(origin), "comboBox_UTMZoneHemisphere");
    // gridZoneForNorthing takes this index as it is: 0 for north, 1 for south.
    comboBox_UTMZoneHemisphere->addItems({tr("North"), tr("South")});
    comboBox_UTMZoneHemisphere->setMinimumWidth(60);
    comboBox_UTMZoneHemisphere->setMaximumWidth(70);
    originGrid->addWidget(comboBox_UTMZoneHemisphere, 3, 3);
    auto* ellipsoidLabel = fixedLabel(origin, "label_Ellipsoid", tr("Ellipsoid"), 0);
    ellipsoidLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    originGrid->addWidget(ellipsoidLabel, 4, 2);
    comboBox_Ellipsoid = named(new QComboBox(origin), "comboBox_Ellipsoid");
    comboBox_Ellipsoid->addItems(ellipsoidListNames());
    originGrid->addWidget(comboBox_Ellipsoid, 4, 3);
    grid->addWidget(origin, 3, 0);

    auto* preview = named(new QGroupBox(tr("Preview"), this), "groupBox");
    auto* previewRow = named(new QHBoxLayout(preview), "horizontalLayout");
    graphicsView = named(new QGraphicsView(preview), "graphicsView");
    graphicsView->setMinimumSize(240, 240);
    previewRow->addWidget(graphicsView);
    grid->addWidget(preview, 4, 0, 1, 2);
    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttonBox");
    grid->addWidget(buttonBox, 5, 0);

    QWidget* order[] = {lineEdit_BitmapFile, pushButton_ImportImage, comboBox_ChartOrigin, doubleSpinBox_ScaleX,
                        doubleSpinBox_ScaleY, doubleSpinBox_Rotation, lineEdit_Latitude, lineEdit_Longitude,
                        doubleSpinBox_Easting, spinBox_UTMZone, lineEdit_MGRSZone, doubleSpinBox_Northing,
                        comboBox_UTMZoneHemisphere, comboBox_Ellipsoid, graphicsView};
    // Links each widget to the one before it, so the 15 entries make 14 links and the loop starts
    // at 1.
    for (std::size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Has to stay last. It finds children that exist and are named by now, and the starting values
    // above were set without running handlers; addItems, for one, moves a combo from index -1 to 0
    // and signals it.
    QMetaObject::connectSlotsByName(this);
}

// Shows a position in the grid fields, projected on the ellipsoid chosen in the combo. Without the
// blockers the first setValue would run a handler that mixes the new easting with the old northing
// and zone, and stores the result as the origin.
void RasterChartImport::setOriginGridFields(const CLatLong& position)
{
    const CUTMZone zone = getUTMZone(position, true);
    const CUTMEastingNorthing grid = latLongToUTM(position, comboBox_Ellipsoid->currentIndex(), zone);
    const QSignalBlocker b1(doubleSpinBox_Easting), b2(doubleSpinBox_Northing), b3(spinBox_UTMZone),
        b4(lineEdit_MGRSZone), b5(comboBox_UTMZoneHemisphere);
    doubleSpinBox_Easting->setValue(grid.easting);
    doubleSpinBox_Northing->setValue(grid.northing);
    spinBox_UTMZone->setValue(zone.getZoneNumber());
    lineEdit_MGRSZone->setText(QString(QLatin1Char(zone.getBand())));
    // Bands before 'N' lie south of the equator: 'M' selects South, 'N' and 'T' select North.
    comboBox_UTMZoneHemisphere->setCurrentIndex(zone.getBand() < 'N' ? 1 : 0);
}

// The northing is a parameter because the band follows from it; the zone number, hemisphere and
// ellipsoid are read from the controls.
CUTMZone RasterChartImport::currentGridZone(double northing) const
{
    return gridZoneForNorthing(spinBox_UTMZone->value(), comboBox_UTMZoneHemisphere->currentIndex(), northing,
                               comboBox_Ellipsoid->currentIndex());
}

// Makes the grid fields the source of the origin. They are not rewritten afterwards, so what was
// typed there stands, and just the latitude and longitude follow.
void RasterChartImport::setOriginFromGrid(const CUTMEastingNorthing& grid)
{
    m_work.origin = utmToLatLong(grid, comboBox_Ellipsoid->currentIndex());
    onLatLongDisplayChanged();
}

// Rewrites both fields from m_work.origin, which it does not change. That makes it serve for a new
// display form, for a new origin and for putting the text back after unreadable input.
void RasterChartImport::onLatLongDisplayChanged()
{
    const QSignalBlocker b1(lineEdit_Latitude), b2(lineEdit_Longitude);
    lineEdit_Latitude->setText(views::signedAngleText(m_work.origin.latitude, projectDisplayForm()));
    lineEdit_Longitude->setText(views::signedAngleText(m_work.origin.longitude, projectDisplayForm()));
}

// Takes over one coordinate and leaves the other at full precision. Text that does not parse in
// the project's display form is dropped and both fields show the stored origin again.
void RasterChartImport::editLatOrLong(bool latitude)
{
    double value = 0.0;
    QLineEdit* edit = latitude ? lineEdit_Latitude : lineEdit_Longitude;
    if (!parseLatLongString(value, edit->text(), projectDisplayForm())) {
        onLatLongDisplayChanged();
        return;
    }
    double& stored = latitude ? m_work.origin.latitude : m_work.origin.longitude;
    // The field shows the origin rounded to the display form: a field left as
    // shown keeps the origin the grid fields made.
    if (edit->text() == views::signedAngleText(stored, projectDisplayForm()))
        return;
    // Reached for a real edit. editingFinished also comes when the field merely loses focus, and
    // the comparison above keeps that from storing the rounded text as the origin.
    stored = value;
    setOriginGridFields(m_work.origin);
}

void RasterChartImport::on_lineEdit_Latitude_editingFinished() { editLatOrLong(true); }
void RasterChartImport::on_lineEdit_Longitude_editingFinished() { editLatOrLong(false); }

void RasterChartImport::on_doubleSpinBox_Easting_valueChanged(double val)
{
    const double northing = doubleSpinBox_Northing->value();
    setOriginFromGrid(CUTMEastingNorthing(currentGridZone(northing), val, northing, 0.0));
}

// The new northing is used twice, for the zone and for the point, because crossing a band boundary
// changes the zone's letter.
void RasterChartImport::on_doubleSpinBox_Northing_valueChanged(double val)
{
    setOriginFromGrid(CUTMEastingNorthing(currentGridZone(val), doubleSpinBox_Easting->value(), val, 0.0));
}

// Ignores its argument and reads the grid fields afresh, which is why the hemisphere and ellipsoid
// handlers can call it with 0.
void RasterChartImport::on_spinBox_UTMZone_valueChanged(int)
{
    const double northing = doubleSpinBox_Northing->value();
    setOriginFromGrid(CUTMEastingNorthing(currentGridZone(northing), doubleSpinBox_Easting->value(), northing, 0.0));
}

void RasterChartImport::on_comboBox_UTMZoneHemisphere_currentIndexChanged(int) { on_spinBox_UTMZone_valueChanged(0); }
// A new ellipsoid keeps the grid numbers and moves the latitude and longitude, not the other way
// round.
void RasterChartImport::on_comboBox_Ellipsoid_currentIndexChanged(int) { on_spinBox_UTMZone_valueChanged(0); }

// The chart origin is also the point the preview turns about, so the preview has to follow.
void RasterChartImport::on_comboBox_ChartOrigin_currentIndexChanged(int index)
{
    m_work.chartOrigin = static_cast<BaseChartData::EChartOrigin>(index);
    updatePreviewTransform();
}

void RasterChartImport::on_doubleSpinBox_Rotation_valueChanged(double val)
{
    m_work.rotation = val;
    updatePreviewTransform();
}

void RasterChartImport::on_doubleSpinBox_ScaleX_valueChanged(double val) { m_work.scaleX = val; }
// Undoes the sign change made when the field was filled. Neither scale affects the preview.
void RasterChartImport::on_doubleSpinBox_ScaleY_valueChanged(double val) { m_work.scaleY = -val; }

// loadRasterImage fills `path` and has two ways of giving no picture: a null pointer ends quietly,
// while a pixmap that is itself null brings a message. In both cases m_work keeps its earlier
// picture.
void RasterChartImport::on_pushButton_ImportImage_clicked()
{
    QString path;
    const std::shared_ptr<QPixmap> picture = loadRasterImage(path);
    if (!picture)
        return;
    if (picture->isNull()) {
        // Taken, it would join the chart list as a chart with nothing to
        // draw; the dialog stays as it was, ready for another file.
        QMessageBox::warning(this, windowTitle(),
                             tr("%1 is not a picture this program reads.").arg(QDir::toNativeSeparators(path)));
        activateWindow();
        return;
    }
    // Path and pixmap are replaced together, so that the file name shown belongs to the picture
    // shown.
    m_work.rasterFile = path.toStdString();
    m_work.pixmap = picture;
    refreshPreview();
}

// Builds a new scene for the picture in m_work; without one it does nothing, and OK stays
// disabled.
void RasterChartImport::refreshPreview()
{
    if (!m_work.pixmap)
        return;
    {
        const QSignalBlocker block(lineEdit_BitmapFile);
        lineEdit_BitmapFile->setText(QString::fromStdString(m_work.rasterFile));
    }
    auto* scene = new QGraphicsScene(this);
    // Cleared first, since the old item goes with the old scene and a null pixmap gives no new
    // one.
    m_previewItem = nullptr;
    // Just the preview is scaled; m_work keeps the full picture. In a view of 240 by 240, a
    // picture of 1000 by 500 becomes 238 by 119.
    if (!m_work.pixmap->isNull())
        m_previewItem = scene->addPixmap(m_work.pixmap->scaled(graphicsView->width() - 2, graphicsView->height() - 2,
                                                               Qt::KeepAspectRatio, Qt::FastTransformation));
    // The new item starts unturned and needs the current rotation applied.
    updatePreviewTransform();
    setPreviewBackground(graphicsView, qApp->palette());
    QGraphicsScene* old = graphicsView->scene();
    graphicsView->setScene(scene);
    // The view does not own its scene, so without this the replaced ones would pile up until the
    // dialog is destroyed. It comes after setScene, when the view no longer uses the old scene;
    // the first time `old` may be null, which delete accepts.
    delete old;
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}

// Turns the preview about the chart's origin point. The box is in the item's own coordinates, so
// an earlier rotation does not alter it and calls do not add up.
void RasterChartImport::updatePreviewTransform()
{
    if (!m_previewItem)
        return;
    const QRectF box = m_previewItem->boundingRect();
    const double w = box.width(), h = box.height();
    QPointF about;
    switch (m_work.chartOrigin) {
    case BaseChartData::TopLeft: about = {0, 0}; break;
    case BaseChartData::BottomLeft: about = {0, h}; break;
    case BaseChartData::TopRight: about = {w, 0}; break;
    case BaseChartData::BottomRight: about = {w, h}; break;
    case BaseChartData::Centre: about = {w / 2, h / 2}; break;
    default: m_previewItem->setTransform(QTransform()); return;
    }
    // QTransform applies the last call first: move the pivot to (0, 0), turn, move back. For
    // bottom right in a preview of 238 by 119 the pivot (238, 119) goes to (0, 0), stays there in
    // the turn and returns to (238, 119), so that corner stands still.
    QTransform turn;
    turn.translate(about.x(), about.y());
    turn.rotate(m_work.rotation);
    turn.translate(-about.x(), -about.y());
    m_previewItem->setTransform(turn);
}

void RasterChartImport::onAppPaletteChanged(const QPalette& palette) { setPreviewBackground(graphicsView, palette); }

// Draws the preview on show, because the view has its laid-out size by then and the constructor
// runs too early for it. Show can arrive again, and refreshPreview then replaces the scene. The
// event is passed on, not swallowed.
bool RasterChartImport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Show)
        refreshPreview();
    return QDialog::eventFilter(watched, event);
}

// Copies m_work into the shared raster being edited, or adds it to the chart as a new one. The
// second flag of complete tells the two apart: true for an edit. The dialog does not close itself
// here; it just reports.
void RasterChartImport::onButtonBoxAccepted()
{
    if (m_edited) {
        *m_edited = m_work;
        m_edited->update();
        emit complete(true, true);
        return;
    }
    m_chart->settings.addRasterChart(m_work);
    emit complete(true, false);
}

// Nothing has to be undone, since the edits went to m_work and m_edited was never written.
void RasterChartImport::onButtonBoxRejected() { emit complete(false, false); }

} // namespace gui
