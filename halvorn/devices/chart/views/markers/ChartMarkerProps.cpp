/*
 * Loads a shared marker into a form and writes edits straight back into that same marker object.
 * buildForm creates the controls and gives them the object names by which Qt finds their handlers;
 * fillFromMarker then loads the values with signals blocked, so that loading is not taken for
 * editing. The style, comment and position handlers set a property and call notifyMarkerChanged.
 * The latitude/longitude fields and the grid fields are two views of one position, both refreshed
 * from the marker by onLatLongDisplayChanged. For an existing marker the constructor ends with a
 * snapshot, which reject copies back.
 */
#include "devices/chart/views/markers/ChartMarkerProps.h"

#include "devices/chart/views/markers/MarkerCells.h"

#include "application/project/AppProjects.h"
#include "application/settings/StoreWrites.h"
#include "application/threading/DiskAnswer.h"
#include "application/project/ProjectSettings.h"
#include "charts/geodesy/TransverseMercator.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace views {

namespace {

// Returns the pointer it was given, so a control can be created, named and placed in one
// expression. The names are not decoration: connectSlotsByName and the findChild calls look the
// controls up by them.
template <class W> W* namedPropsWidget(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// One chooser shared by all dialogs, created empty on first use. While it is empty, chooseImage
// falls back to the file dialog.
ChartMarkerProps::ImageChooser& imageChooser()
{
    static ChartMarkerProps::ImageChooser chooser;
    return chooser;
}

// An installed chooser takes precedence and its answer is returned as it stands. An empty string
// means that nothing was picked, which the browse handler takes as "change nothing".
QString chooseImage(const QString& folder)
{
    if (const ChartMarkerProps::ImageChooser& chooser = imageChooser())
        return chooser(folder);
    const filechooser::Answer answer = filechooser::ask(
        nullptr, {QObject::tr("Select Image"), folder, QObject::tr("Portable Network Graphic file (*.png)"), QString(),
                  QFileDialog::ExistingFile, QFileDialog::AcceptOpen, QFileDialog::Detail,
                  QFileDialog::DontUseNativeDialog});
    if (!answer.accepted || answer.files.isEmpty())
        return QString();
    return answer.files.first();
}

// Without a project the ellipsoid falls back to 9, the same fallback projectEllipsoid uses in
// MarkerCells.cpp. Keep the two equal, or the grid figures here would differ from those in the
// marker texts.
int markerPropsEllipsoid()
{
    const app::ProjectSettings* project = chartProject();
    return project ? project->coordinates.ellipsoid : 9;
}

int projectCoordType()
{
    const app::ProjectSettings* project = chartProject();
    return project ? project->coordinates.coordType : app::coordLatLong;
}

int projectDisplayForm()
{
    const app::ProjectSettings* project = chartProject();
    return project ? project->coordinates.latLongDisplay : app::decimalDegrees;
}

} // namespace

// Takes effect for dialogs already open too, since they read the same static. Passing an empty
// function brings the file dialog back.
void ChartMarkerProps::setImageChooser(ImageChooser chooser) { imageChooser() = std::move(chooser); }

// The folder must end in a slash, because the file name is appended to it directly.
QString storeMarkerIcon(const QString& chosen, const QString& folder)
{
    QDir().mkpath(folder);
    const QFileInfo source(chosen);
    QString target = QDir::cleanPath(folder + source.fileName());
    const auto slashed = [](QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); };
    // Both paths are compared with forward slashes, so C:\data\Markers\buoy.png matches
    // C:/data/Markers/buoy.png. Without this, picking an icon that is already stored would make a
    // second copy of it. The comparison is of text and is case sensitive.
    if (slashed(chosen) == slashed(target))
        return chosen;
    const QFileInfo targetInfo(target);
    if (targetInfo.dir().exists()) {
        if (targetInfo.exists()) {
            // The name is split at its first dot, so buoy.png gives "buoy" and "png", and
            // buoy.old.png gives "buoy" and "old.png".
            const QString base = source.fileName().section(QLatin1Char('.'), 0, 0);
            const QString suffix = source.fileName().section(QLatin1Char('.'), 1);
            // Tries buoy_0.png, buoy_1.png and so on, and stops at the first name not yet in the
            // folder. A file stored earlier, which another marker may show, is thus never
            // overwritten.
            for (int n = 0;; ++n) {
                target = targetInfo.absolutePath() + QStringLiteral("/") + base + QStringLiteral("_") +
                         QString::number(n) + QStringLiteral(".") + suffix;
                if (!QFileInfo::exists(target))
                    break;
            }
        }
    } else if (!QDir().mkpath(targetInfo.absolutePath())) {
        // The folder is missing and cannot be created, so the marker keeps pointing at the picture
        // where the user has it.
        return chosen;
    }
    // QFile::copy refuses to overwrite, so a target that has appeared since the check counts as a
    // failed copy and the chosen path is kept.
    return QFile::copy(chosen, target) ? target : chosen;
}

// The marker must not be null, as it is used without a check. The order matters: the controls must
// exist before they are filled, a new marker must take the default style before the form reads it,
// and the snapshot comes last, before the user can edit.
ChartMarkerProps::ChartMarkerProps(std::shared_ptr<ChartMarker> marker, int mode, QWidget* parent)
    : QDialog(parent), m_marker(std::move(marker)), m_mode(mode)
{
    // Registers the pointer type so that the accepted and rejected signals can also carry it over
    // queued connections.
    qRegisterMetaType<std::shared_ptr<ChartMarker>>();
    buildForm();
    lineEdit_id->parentWidget()->findChild<QLabel*>(QStringLiteral("label_id"))->hide();
    lineEdit_id->hide();
    // The zone number box is hidden but still in use: onLatLongDisplayChanged stores the zone
    // number in it and positionFromGrid reads it back. What the user sees is the zone text in
    // lineEdit_MGRSZone.
    findChild<QLabel*>(QStringLiteral("label_MGRSZone"))->hide();
    spinBox_UTMZone->hide();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The dialog keeps to its layout's size hint, so it resizes by itself when onCoordTypeChanged
    // swaps one coordinate group for the other.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (m_mode == NewMarker) {
        setWindowTitle(tr("Add Marker"));
        if (const app::ProjectSettings* project = chartProject())
            m_marker->applyDisplaySettings(project->defaultMarker);
    }
    fillFromMarker();
    // Removes the drop-down arrow. The hemisphere box is disabled and merely shows a value, so it
    // should not look like something to open.
    comboBox_UTMZoneHemisphere->setStyleSheet(QStringLiteral(
        "QComboBox::drop-down {border-width: 0px;} QComboBox::down-arrow {image: url(noimg); border-width: 0px;}"));
    // The two colour slots are connected by hand because their names do not follow the
    // on_<object>_<signal> pattern that connectSlotsByName looks for.
    connect(widget_DrawColour, &widgets::ColourButton::colourChanged, this, &ChartMarkerProps::setDrawColour);
    connect(widget_TextColour, &widgets::ColourButton::colourChanged, this, &ChartMarkerProps::setTextColour);
    // The project's coordinate settings can change while the dialog is open; the fields are then
    // reformatted or the other group is shown. Without a project there is nothing to follow.
    if (app::ProjectSettings* project = chartProject()) {
        connect(&project->coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &ChartMarkerProps::onLatLongDisplayChanged);
        connect(&project->coordinates, &app::CoordSettings::coordTypeChanged, this,
                [this](app::ECoordType type) { onCoordTypeChanged(type); });
    }
    // A new marker gets no snapshot, and reject accordingly restores nothing for one.
    if (m_mode == ExistingMarker)
        m_backup.copyFrom(*m_marker);
}

ChartMarkerProps::~ChartMarkerProps() = default;

// Values set while building reach no handler of this class, since the handlers are connected by
// the last statement.
void ChartMarkerProps::buildForm()
{
    setObjectName(QStringLiteral("Dialog"));
    resize(319, 673);
    setMinimumSize(292, 594);
    setWindowTitle(tr("Edit Marker"));
    auto* form = namedPropsWidget(new QFormLayout(this), "formLayout_3");

    auto* general = namedPropsWidget(new QGroupBox(tr("General Settings:"), this), "groupBox");
    auto* grid = namedPropsWidget(new QGridLayout(general), "gridLayout");
    grid->setContentsMargins(grid->contentsMargins().left(), grid->contentsMargins().top(),
                             grid->contentsMargins().right(), 3);
    grid->addWidget(namedPropsWidget(new QLabel(tr("ID:"), general), "label_id"), 0, 0);
    lineEdit_id = namedPropsWidget(new QLineEdit(general), "lineEdit_id");
    grid->addWidget(lineEdit_id, 0, 1, 1, 3);
    grid->addWidget(namedPropsWidget(new QLabel(tr("Show Comment"), general), "label_ShowComment"), 1, 0);
    checkBox_ShowComment = namedPropsWidget(new QCheckBox(general), "checkBox_ShowComment");
    grid->addWidget(checkBox_ShowComment, 1, 1, 1, 3);
    grid->addWidget(namedPropsWidget(new QLabel(tr("Show Coordinates"), general), "label_ShowCoordinates"), 2, 0);
    checkBox_ShowCoordinates = namedPropsWidget(new QCheckBox(general), "checkBox_ShowCoordinates");
    grid->addWidget(checkBox_ShowCoordinates, 2, 1, 1, 3);
    grid->addWidget(namedPropsWidget(new QLabel(tr("Display Type"), general), "label_DisplayType"), 3, 0);
    comboBox_DisplayType = namedPropsWidget(new QComboBox(general), "comboBox_DisplayType");
    // The order of the entries is part of the data: the index is stored in the marker as its
    // display type and compared with Icon, so entries must not be reordered or inserted on their
    // own.
    comboBox_DisplayType->addItems({tr("Circle"), tr("Square"), tr("Triangle"), tr("Icon")});
    grid->addWidget(comboBox_DisplayType, 3, 1);
    grid->addWidget(namedPropsWidget(new QLabel(tr("Size"), general), "label_DisplaySize"), 3, 2);
    spinBox_DisplaySize = namedPropsWidget(new QSpinBox(general), "spinBox_DisplaySize");
    spinBox_DisplaySize->setRange(0, 99);
    grid->addWidget(spinBox_DisplaySize, 3, 3);
    grid->addWidget(namedPropsWidget(new QLabel(tr("Icon"), general), "label_DisplayIcon"), 4, 0);
    comboBox_DisplayIcon = namedPropsWidget(new QComboBox(general), "comboBox_DisplayIcon");
    grid->addWidget(comboBox_DisplayIcon, 4, 1, 1, 3);
    auto* iconRow = namedPropsWidget(new QHBoxLayout, "horizontalLayout_CustomICon");
    iconRow->setSpacing(2);
    lineEdit_CustomIcon = namedPropsWidget(new QLineEdit(general), "lineEdit_CustomIcon");
    // The path can't be typed; it is set from the marker or by the browse button.
    lineEdit_CustomIcon->setEnabled(false);
    pushButton_CustomIconBrowse = namedPropsWidget(new QPushButton(QStringLiteral("..."), general), "pushButton_CustomIconBrowse");
    pushButton_CustomIconBrowse->setMaximumWidth(30);
    iconRow->addWidget(lineEdit_CustomIcon);
    iconRow->addWidget(pushButton_CustomIconBrowse);
    grid->addLayout(iconRow, 5, 1, 1, 3);
    grid->addWidget(namedPropsWidget(new QLabel(tr("Colour"), general), "label_DrawColour"), 7, 0);
    widget_DrawColour = namedPropsWidget(new widgets::ColourButton(general), "widget_DrawColour");
    grid->addWidget(widget_DrawColour, 7, 1, 1, 2);
    grid->addWidget(namedPropsWidget(new QLabel(tr("Text Colour"), general), "label_TextColour"), 8, 0);
    widget_TextColour = namedPropsWidget(new widgets::ColourButton(general), "widget_TextColour");
    grid->addWidget(widget_TextColour, 8, 1, 1, 2);
    auto* defaultsRow = namedPropsWidget(new QHBoxLayout, "horizontalLayout");
    defaultsRow->addStretch();
    pushButton_SetAsDefaults = namedPropsWidget(new QPushButton(tr("Set As Defaults"), general), "pushButton_SetAsDefaults");
    defaultsRow->addWidget(pushButton_SetAsDefaults);
    grid->addLayout(defaultsRow, 9, 0, 1, 4);
    form->setWidget(0, QFormLayout::SpanningRole, general);

    groupBox_Coordinates = namedPropsWidget(new QGroupBox(tr("Coordinates:"), this), "groupBox_Coordinates");
    auto* latLong = namedPropsWidget(new QFormLayout(groupBox_Coordinates), "formLayout");
    lineEdit_Latitude = namedPropsWidget(new QLineEdit(groupBox_Coordinates), "lineEdit_Latitude");
    lineEdit_Longitude = namedPropsWidget(new QLineEdit(groupBox_Coordinates), "lineEdit_Longitude");
    latLong->addRow(namedPropsWidget(new QLabel(tr("Latitiude"), groupBox_Coordinates), "label_Latitude"), lineEdit_Latitude);
    latLong->addRow(namedPropsWidget(new QLabel(tr("Longitude"), groupBox_Coordinates), "label_Longitude"), lineEdit_Longitude);
    form->setWidget(1, QFormLayout::SpanningRole, groupBox_Coordinates);

    groupBox_UTM = namedPropsWidget(new QGroupBox(tr("Coordinates:"), this), "groupBox_UTM");
    auto* utm = namedPropsWidget(new QFormLayout(groupBox_UTM), "formLayout_2");
    auto* eastingLabel = namedPropsWidget(new QLabel(tr("Easting"), groupBox_UTM), "label_Easting");
    eastingLabel->setMinimumWidth(130);
    doubleSpinBox_Easting = namedPropsWidget(new QDoubleSpinBox(groupBox_UTM), "doubleSpinBox_Easting");
    doubleSpinBox_Easting->setDecimals(2);
    // The range is symmetrical about 500000, the easting of a UTM zone's central meridian: 500000
    // - 333360 = 166640 and 500000 + 333360 = 833360. A value outside it is clamped by the spin
    // box.
    doubleSpinBox_Easting->setRange(166640, 833360);
    doubleSpinBox_Easting->setValue(500000);
    doubleSpinBox_Easting->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // With keyboard tracking off, valueChanged comes when the entry is finished, not at each
    // digit. Otherwise typing 512000 would move the marker at each intermediate number and rewrite
    // the field under the user's hands.
    doubleSpinBox_Easting->setKeyboardTracking(false);
    doubleSpinBox_Northing = namedPropsWidget(new QDoubleSpinBox(groupBox_UTM), "doubleSpinBox_Northing");
    doubleSpinBox_Northing->setDecimals(2);
    doubleSpinBox_Northing->setRange(0, 10000000);
    doubleSpinBox_Northing->setButtonSymbols(QAbstractSpinBox::NoButtons);
    doubleSpinBox_Northing->setKeyboardTracking(false);
    auto* hemisphereLabel = namedPropsWidget(new QLabel(tr("Hemisphere"), groupBox_UTM), "label_UTMHemisphere");
    hemisphereLabel->setMinimumWidth(60);
    comboBox_UTMZoneHemisphere = namedPropsWidget(new QComboBox(groupBox_UTM), "comboBox_UTMZoneHemisphere");
    // Index 0 is north and 1 is south; onLatLongDisplayChanged and positionFromGrid both rely on
    // this.
    comboBox_UTMZoneHemisphere->addItems({tr("North"), tr("South")});
    comboBox_UTMZoneHemisphere->setEnabled(false);
    comboBox_UTMZoneHemisphere->setMinimumWidth(60);
    comboBox_UTMZoneHemisphere->setMaximumWidth(70);
    spinBox_UTMZone = namedPropsWidget(new QSpinBox(groupBox_UTM), "spinBox_UTMZone");
    spinBox_UTMZone->setRange(1, 60);
    spinBox_UTMZone->setEnabled(false);
    spinBox_UTMZone->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinBox_UTMZone->setMaximumWidth(60);
    lineEdit_MGRSZone = namedPropsWidget(new QLineEdit(QStringLiteral("1N"), groupBox_UTM), "lineEdit_MGRSZone");
    lineEdit_MGRSZone->setEnabled(false);
    lineEdit_MGRSZone->setMaximumWidth(40);
    utm->addRow(eastingLabel, doubleSpinBox_Easting);
    utm->addRow(namedPropsWidget(new QLabel(tr("Northing"), groupBox_UTM), "label_Northing"), doubleSpinBox_Northing);
    utm->addRow(hemisphereLabel, comboBox_UTMZoneHemisphere);
    utm->addRow(namedPropsWidget(new QLabel(tr("Grid Zone"), groupBox_UTM), "label_MGRSZone"), spinBox_UTMZone);
    utm->addRow(namedPropsWidget(new QLabel(tr("Zone"), groupBox_UTM), "label_UTMZone"), lineEdit_MGRSZone);
    form->setWidget(2, QFormLayout::SpanningRole, groupBox_UTM);

    form->setWidget(4, QFormLayout::SpanningRole, namedPropsWidget(new QLabel(tr("Comment"), this), "label_Comment"));
    plainTextEdit_Comment = namedPropsWidget(new QPlainTextEdit(this), "plainTextEdit_Comment");
    plainTextEdit_Comment->setPlaceholderText(tr("Add comment here..."));
    plainTextEdit_Comment->setMaximumHeight(100);
    form->setWidget(5, QFormLayout::SpanningRole, plainTextEdit_Comment);
    buttonBox = namedPropsWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this),
                      "buttonBox");
    form->setWidget(6, QFormLayout::SpanningRole, buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &ChartMarkerProps::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &ChartMarkerProps::reject);
    // Must stay last: it connects on_<objectName>_<signal> slots to children that already exist
    // and are already named. Renaming a control without its slot leaves that control without a
    // handler, and the compiler does not notice.
    QMetaObject::connectSlotsByName(this);
}

void ChartMarkerProps::fillFromMarker()
{
    {
        // Blocks the signals of the child widgets until the end of this scope. Without that, the
        // first value set would run its handler, which would write to the marker and announce a
        // change while the other controls are still unfilled.
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        for (QWidget* child : findChildren<QWidget*>())
            blockers.push_back(std::make_unique<QSignalBlocker>(child));
        lineEdit_id->setText(m_marker->getId());
        plainTextEdit_Comment->setPlainText(m_marker->getComment());
        comboBox_DisplayType->setCurrentIndex(m_marker->getDisplayType());
        // The fraction is cut off for display: a size of 12.7 shows as 12. As signals are blocked,
        // the marker keeps 12.7 until the user changes the box.
        spinBox_DisplaySize->setValue(static_cast<int>(m_marker->getDisplaySize()));
        widget_DrawColour->setColour(m_marker->getDrawColour());
        widget_TextColour->setColour(m_marker->getTextColour());
        checkBox_ShowComment->setChecked(m_marker->getShowComment());
        checkBox_ShowCoordinates->setChecked(m_marker->getShowCoords());
        // The line edit is the validator's parent and deletes it. The limits are 90 degrees for
        // latitude and 180 for longitude.
        lineEdit_Latitude->setValidator(new LatLongValidator(90, lineEdit_Latitude));
        lineEdit_Longitude->setValidator(new LatLongValidator(180, lineEdit_Longitude));
        onCoordTypeChanged(projectCoordType());
        onLatLongDisplayChanged();
    }
    {
        // The earlier blockers are gone, so the list needs its own. Adding the first entry to an
        // empty combo box selects index 0, and the handler would then overwrite the marker's icon
        // index before it is read below.
        const QSignalBlocker block(comboBox_DisplayIcon);
        comboBox_DisplayIcon->clear();
        for (const MarkerIcon& icon : markerIcons)
            comboBox_DisplayIcon->addItem(icon.name);
        comboBox_DisplayIcon->setCurrentIndex(m_marker->getIconIndex());
    }
    lineEdit_CustomIcon->setText(m_marker->getCustomIconPath());
    updateIconControls();
    doubleSpinBox_Easting->setDecimals(2);
    doubleSpinBox_Northing->setDecimals(2);
}

// The icon list is usable only for the Icon display type, and the browse button only if the custom
// entry is selected as well. Called after filling and after a change of either combo box, as both
// decide the result.
void ChartMarkerProps::updateIconControls()
{
    const bool icon = comboBox_DisplayType->currentIndex() == Icon;
    comboBox_DisplayIcon->setEnabled(icon);
    pushButton_CustomIconBrowse->setEnabled(icon &&
                                            comboBox_DisplayIcon->currentIndex() == CustomMarkerIconIndex);
}

// Rewrites the position fields of both groups from the marker and leaves the marker untouched.
// Besides following the display setting, it serves to throw away unreadable input and to show the
// result of a grid edit.
void ChartMarkerProps::onLatLongDisplayChanged()
{
    const CLatLong position = m_marker->getPosition();
    {
        const QSignalBlocker blockLat(lineEdit_Latitude);
        const QSignalBlocker blockLong(lineEdit_Longitude);
        lineEdit_Latitude->setText(signedAngleText(position.latitude, projectDisplayForm()));
        lineEdit_Longitude->setText(signedAngleText(position.longitude, projectDisplayForm()));
    }
    const CUTMZone zone = getUTMZone(position, false);
    const CUTMEastingNorthing grid = latLongToUTM(position, markerPropsEllipsoid(), zone);
    lineEdit_MGRSZone->setText(QString::fromStdString(zone.toString()));
    // Without these blockers the first setValue would start positionFromGrid with the new easting
    // but the old northing and zone, moving the marker. That method calls back into this one, so
    // the two would also nest.
    const QSignalBlocker b1(doubleSpinBox_Easting), b2(doubleSpinBox_Northing), b3(comboBox_UTMZoneHemisphere),
        b4(spinBox_UTMZone);
    doubleSpinBox_Easting->setValue(grid.easting);
    doubleSpinBox_Northing->setValue(grid.northing);
    comboBox_UTMZoneHemisphere->setCurrentIndex(zone.isNorthern() ? 0 : 1);
    spinBox_UTMZone->setValue(zone.getZoneNumber());
}

// The two groups exclude each other. A coordinate type other than UTM shows latitude and
// longitude, even if it is neither of the two.
void ChartMarkerProps::onCoordTypeChanged(int coordType)
{
    const bool utm = coordType == app::coordUtm;
    groupBox_UTM->setVisible(utm);
    groupBox_Coordinates->setVisible(!utm);
}

// Repaints the parent widget and tells the project, which announces the change to its listeners.
// Either may be absent and is then skipped.
void ChartMarkerProps::notifyMarkerChanged()
{
    if (parentWidget())
        parentWidget()->update();
    if (app::ProjectSettings* project = chartProject())
        project->emitChartMarkersUpdated();
}

// editingFinished comes on Enter and also when the field merely loses focus, so this runs without
// anything having been typed. Text that cannot be parsed is replaced by the stored position.
void ChartMarkerProps::on_lineEdit_Latitude_editingFinished()
{
    double value = 0.0;
    if (!parseLatLongString(value, lineEdit_Latitude->text())) {
        onLatLongDisplayChanged();
        return;
    }
    const CLatLong p = m_marker->getPosition();
    // The field shows the position rounded to the display form: one left as
    // shown keeps the marker where it is.
    if (lineEdit_Latitude->text() == signedAngleText(p.latitude, projectDisplayForm()))
        return;
    // The field holds one coordinate, so the longitude and height are carried over from the
    // current position.
    m_marker->setPosition(CLatLong(value, p.longitude, p.height));
    notifyMarkerChanged();
}

void ChartMarkerProps::on_lineEdit_Longitude_editingFinished()
{
    double value = 0.0;
    if (!parseLatLongString(value, lineEdit_Longitude->text())) {
        onLatLongDisplayChanged();
        return;
    }
    const CLatLong p = m_marker->getPosition();
    // The same guard as for latitude: tabbing through the field must not replace the exact
    // longitude by its rounded text.
    if (lineEdit_Longitude->text() == signedAngleText(p.longitude, projectDisplayForm()))
        return;
    m_marker->setPosition(CLatLong(p.latitude, value, p.height));
    notifyMarkerChanged();
}

// Works in two steps, because the form holds a zone number and a hemisphere but no latitude band.
// With zone 32, north and northing 5800000, a provisional "32T" is converted first to find the
// latitude, about 52 degrees; getUTMZone then supplies the zone for that point, and the typed
// easting is converted with it.
void ChartMarkerProps::positionFromGrid()
{
    const double easting = doubleSpinBox_Easting->value();
    const double northing = doubleSpinBox_Northing->value();
    // The letter merely has to lie in the right hemisphere: T is a northern band and G a southern
    // one.
    const std::string zoneText = std::to_string(spinBox_UTMZone->value()) +
                                 (comboBox_UTMZoneHemisphere->currentIndex() == 0 ? "T" : "G");
    // Easting 500000 puts the helper point on the central meridian. With the typed easting, a
    // point near the zone's edge could be looked up in the neighbouring zone.
    const CLatLong onMeridian =
        utmToLatLong(CUTMEastingNorthing(zoneText, 500000.0, northing, 0.0), markerPropsEllipsoid());
    const CUTMZone zone = getUTMZone(onMeridian, false);
    m_marker->setPosition(utmToLatLong(CUTMEastingNorthing(zone, easting, northing, 0.0), markerPropsEllipsoid()));
    // Shows the fields as the new position gives them. A point beyond the zone's edge may come
    // back with another zone and a different easting.
    onLatLongDisplayChanged();
    notifyMarkerChanged();
}

// The four grid handlers ignore their argument, since positionFromGrid reads the grid controls
// together.
void ChartMarkerProps::on_doubleSpinBox_Easting_valueChanged(double) { positionFromGrid(); }
void ChartMarkerProps::on_doubleSpinBox_Northing_valueChanged(double) { positionFromGrid(); }
void ChartMarkerProps::on_comboBox_UTMZoneHemisphere_currentIndexChanged(int) { positionFromGrid(); }
void ChartMarkerProps::on_spinBox_UTMZone_valueChanged(int) { positionFromGrid(); }

// An ID held by another marker of the project is refused by putting the old one back, without a
// message. Markers are compared by pointer, so a marker does not clash with itself. Without a
// project there is no check.
void ChartMarkerProps::on_lineEdit_id_editingFinished()
{
    const QString text = lineEdit_id->text();
    if (const app::ProjectSettings* project = chartProject()) {
        for (const std::shared_ptr<ChartMarker>& other : project->chartMarkers()) {
            if (other != m_marker && other->getId() == text) {
                lineEdit_id->setText(m_marker->getId());
                return;
            }
        }
    }
    m_marker->setId(text);
}

void ChartMarkerProps::on_comboBox_DisplayType_currentIndexChanged(int index)
{
    // The index goes in as the type itself, relying on the order in which buildForm adds the
    // entries.
    m_marker->setDisplayType(index);
    updateIconControls();
    notifyMarkerChanged();
}

void ChartMarkerProps::on_comboBox_DisplayIcon_currentIndexChanged(int index)
{
    m_marker->setIconIndex(index);
    updateIconControls();
    notifyMarkerChanged();
}

void ChartMarkerProps::on_spinBox_DisplaySize_valueChanged(int val)
{
    m_marker->setDisplaySize(static_cast<float>(val));
    notifyMarkerChanged();
}

// Runs at each change of the text, so the comment on the chart follows the typing.
void ChartMarkerProps::on_plainTextEdit_Comment_textChanged()
{
    m_marker->setComment(plainTextEdit_Comment->toPlainText());
    notifyMarkerChanged();
}

void ChartMarkerProps::on_checkBox_ShowComment_toggled(bool checked)
{
    m_marker->setShowComment(checked);
    notifyMarkerChanged();
}

void ChartMarkerProps::on_checkBox_ShowCoordinates_toggled(bool checked)
{
    m_marker->setShowCoords(checked);
    notifyMarkerChanged();
}

void ChartMarkerProps::setDrawColour(QColor newColor)
{
    m_marker->setDrawColour(newColor);
    notifyMarkerChanged();
}

void ChartMarkerProps::setTextColour(QColor newColor)
{
    m_marker->setTextColour(newColor);
    notifyMarkerChanged();
}

void ChartMarkerProps::on_pushButton_CustomIconBrowse_clicked()
{
    const QString chosen = chooseImage(app::store::value(QStringLiteral("charts/load_directory")).toString());
    if (chosen.isEmpty())
        return;
    // The copy is the disk worker's; its path comes back to a dialog that
    // is still open (or was left by OK): Cancel has put the marker back.
    const QString folder = app::getDataLocation() + QStringLiteral("Markers/");
    // The worker's function uses its own copies of the two paths and does not touch the dialog. It
    // returns an empty path if the chosen file no longer exists.
    app::diskwork::ask<QString>(
        this, [chosen, folder] { return QFileInfo::exists(chosen) ? storeMarkerIcon(chosen, folder) : QString(); },
        [this](const QString& path) {
            // A hidden dialog whose result is not Accepted was cancelled, and a late icon would
            // undo the restored state. After OK the path is still stored, because the user
            // confirmed the choice.
            if (path.isEmpty() || (!isVisible() && result() != QDialog::Accepted))
                return;
            m_marker->setCustomIconPath(path);
            lineEdit_CustomIcon->setText(path);
        });
}

// Takes the style from the controls and stores it in the project, where the constructor reads it
// for the next new marker. Cancel does not take this back, as reject restores just the marker.
void ChartMarkerProps::on_pushButton_SetAsDefaults_pressed()
{
    app::ProjectSettings* project = chartProject();
    if (!project)
        return;
    project->defaultMarker.onSetDefaults(checkBox_ShowComment->isChecked(), checkBox_ShowCoordinates->isChecked(),
                                         static_cast<EMarkerDisplayType>(comboBox_DisplayType->currentIndex()),
                                         static_cast<float>(spinBox_DisplaySize->value()),
                                         comboBox_DisplayIcon->currentIndex(), lineEdit_CustomIcon->text(),
                                         widget_DrawColour->colour(), widget_TextColour->colour());
}

// Nothing is saved here, as the marker already holds the edits. This class's accepted signal
// carries the marker and has the same name as QDialog's own without arguments, so a connection
// must name the one it means.
void ChartMarkerProps::accept()
{
    QDialog::accept();
    emit accepted(m_marker);
}

// The base call comes first and sets the result to Rejected, which the pending icon copy checks.
// The marker is restored before the signal goes out, so listeners see the old values. A new marker
// keeps its edits, and the signal leaves its fate to the listener.
void ChartMarkerProps::reject()
{
    QDialog::reject();
    if (m_mode == ExistingMarker) {
        m_marker->copyFrom(m_backup);
        notifyMarkerChanged();
    }
    emit rejected(m_marker);
}

} // namespace views
