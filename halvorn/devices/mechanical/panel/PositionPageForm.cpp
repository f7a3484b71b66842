/*
 * Builds the controls of the position settings page and, in a second step, gives them their texts.
 * buildPositionPage nests small helpers that create a group box, name its controls and place them
 * in a grid, with the enclosing widget as parent and owner. The controls come out blank or with a
 * starting value, and retranslatePositionPage then finds them by object name to set captions,
 * combo entries and a tooltip. The object names are the link between the two steps, as no pointers
 * are kept. Building has to come first, since the second step relies on the controls being there.
 */
#include "devices/mechanical/panel/PositionPageForm.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

namespace devset {

namespace {

// Creates a T as a child of parent, which then owns and deletes it, so callers may drop the
// pointer. T needs a constructor that accepts the parent alone. The name has to be unique within
// the page because the controls are looked up by it later.
template <typename T>
T* makePositionWidget(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The width is held between 90 and 100 pixels so that the fields of different rows start at about
// the same place. A longer translated caption gets no more than 100 pixels.
QLabel* rowLabel(QWidget* parent, const char* name)
{
    auto* l = makePositionWidget<QLabel>(parent, name);
    l->setMinimumWidth(90);
    l->setMaximumWidth(100);
    return l;
}

QLabel* picture(QWidget* parent, const char* name, const char* icon)
{
    auto* l = makePositionWidget<QLabel>(parent, name);
    l->setMaximumWidth(20);
    // KeepAspectRatio fits the icon inside 16 by 16 without distorting it: a 32 by 16 image would
    // become 16 by 8. The label's limit of 20 pixels leaves room for the full 16.
    l->setPixmap(QPixmap(QString::fromLatin1(icon)).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return l;
}

QComboBox* sign(QWidget* parent, const char* name, int items)
{
    auto* c = makePositionWidget<QComboBox>(parent, name);
    // The entries go in empty to fix their number and order, and retranslatePositionPage fills the
    // texts in by index. Adding the first one also makes index 0 current, so the list starts on
    // its first entry.
    for (int i = 0; i < items; ++i)
        c->addItem(QString());
    c->setFixedWidth(36);
    return c;
}

// One helper serves both axes, with easting choosing the range, step and starting value. Both
// kinds show two decimals.
QDoubleSpinBox* grid(QWidget* parent, const char* name, bool easting)
{
    auto* s = makePositionWidget<QDoubleSpinBox>(parent, name);
    // This hides the arrows but does not turn stepping off: the up and down keys still move the
    // value by the single step set below.
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setMinimumWidth(100);
    s->setDecimals(2);
    if (easting) {
        // The range has to be set before the value. A new double spin box stops at 99.99, so
        // setting 500000 first would be cut to that. The bounds lie evenly around the starting
        // value, 333360 to each side.
        s->setRange(166640.0, 833360.0);
        s->setSingleStep(500000.0);
        s->setValue(500000.0);
    } else {
        // Zero is the lower bound as well as the starting value, and the upper bound of ten
        // million is included in the range.
        s->setRange(0.0, 10000000.0);
        s->setSingleStep(1.0);
        s->setValue(0.0);
    }
    return s;
}

QLineEdit* zone(QWidget* parent, const char* name)
{
    auto* e = makePositionWidget<QLineEdit>(parent, name);
    // Three characters is the length of the starting text "30V"; anything longer is cut, also when
    // set from code. The limit concerns length alone, so the field itself does not check that the
    // characters form a zone.
    e->setMaxLength(3);
    e->setMaximumWidth(40);
    e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    e->setText(QStringLiteral("30V"));
    return e;
}

// The field starts as "0" and carries no validator, so it accepts free text. Whoever reads it has
// to parse the text and deal with input that is not an angle.
QLineEdit* coordinate(QWidget* parent, const char* name)
{
    auto* e = makePositionWidget<QLineEdit>(parent, name);
    e->setText(QStringLiteral("0"));
    return e;
}

QLineEdit* result(QWidget* parent, const char* name)
{
    auto* e = makePositionWidget<QLineEdit>(parent, name);
    // Read-only blocks typing but still lets the user select and copy the text, and setText from
    // code keeps working. Disabling the field would prevent the copying.
    e->setReadOnly(true);
    return e;
}

// A horizontal spacer that takes up spare width and so pushes its neighbours aside. It has no
// parent: the layout it is added to becomes its owner, so each use needs a new one.
QSpacerItem* expanding() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

// Latitude and longitude share row 0, each with a field for the angle and a list for the
// hemisphere. Column 4 holds nothing and takes no width.
QWidget* fixedLatLong(QWidget* parent)
{
    auto* box = makePositionWidget<QGroupBox>(parent, "groupBox_FixedCoords");
    auto* g = new QGridLayout(box);
    g->setContentsMargins(6, 6, 6, 6);
    g->addWidget(rowLabel(box, "label_Lat"), 0, 0);
    g->addWidget(coordinate(box, "lineEdit_Lat"), 0, 1);
    // Two entries, N at index 0 and S at index 1 once the texts are set. The longitude list
    // follows the same pattern with E and W, so in both lists index 1 is the negative side.
    g->addWidget(sign(box, "comboBox_NS", 2), 0, 2);
    g->addWidget(makePositionWidget<QLabel>(box, "label_Lon"), 0, 3);
    g->addWidget(coordinate(box, "lineEdit_Lon"), 0, 5);
    g->addWidget(sign(box, "comboBox_EW", 2), 0, 6);
    // The row layout is created without a parent and passes to the grid with addLayout below. The
    // spacer after the button keeps it at the left at its natural width instead of stretching over
    // two columns.
    auto* set = new QHBoxLayout;
    set->addWidget(makePositionWidget<QPushButton>(box, "pushButton_SetFixedCoord"));
    set->addItem(expanding());
    g->addLayout(set, 1, 0, 1, 2);
    return box;
}

// The easting and northing counterpart of fixedLatLong. Its control names differ from that
// group's, the button's by the ending _EN, so both groups can exist in the page at once and still
// be found separately.
QWidget* fixedGrid(QWidget* parent)
{
    auto* box = makePositionWidget<QGroupBox>(parent, "groupBox_FixedCoords_EN");
    auto* g = new QGridLayout(box);
    g->addWidget(makePositionWidget<QLabel>(box, "label_Easting"), 0, 0);
    g->addWidget(grid(box, "doubleSpinBox_Easting", true), 0, 1);
    g->addWidget(makePositionWidget<QLabel>(box, "label_Northing"), 0, 2);
    g->addWidget(grid(box, "doubleSpinBox_Northing", false), 0, 3);
    g->addItem(expanding(), 0, 4);
    auto* set = new QHBoxLayout;
    set->addWidget(makePositionWidget<QPushButton>(box, "pushButton_SetFixedCoord_EN"));
    set->addItem(expanding());
    g->addLayout(set, 1, 0, 1, 2);
    auto* zoneRow = new QHBoxLayout;
    // With the spacer first, the zone label and its field end up at the right, below the northing
    // field in column 3.
    zoneRow->addItem(expanding());
    auto* zoneLabel = makePositionWidget<QLabel>(box, "label_MGRSZone");
    zoneLabel->setMaximumWidth(40);
    zoneRow->addWidget(zoneLabel);
    zoneRow->addWidget(zone(box, "lineEdit_MGRSZone"));
    g->addLayout(zoneRow, 1, 3);
    return box;
}

// Rows 0 and 1 hold the two markers, row 2 a message across all six columns, and row 3 the
// computed result with its button.
QWidget* markersLatLong(QWidget* parent)
{
    auto* box = makePositionWidget<QGroupBox>(parent, "groupBox_Markers");
    auto* g = new QGridLayout(box);
    g->setContentsMargins(6, 6, 6, 6);
    g->addWidget(picture(box, "label_24", ":/icons/markers/georefmarkera.png"), 0, 0);
    g->addWidget(makePositionWidget<QLabel>(box, "label_Lat_2"), 0, 1);
    g->addWidget(coordinate(box, "lineEdit_MarkerA_Latitude"), 0, 3);
    // The name is spelled "labe_Lon_2" here and in the table of retranslatePositionPage. Change
    // both together, or the caption stays empty, because a name that is not found is skipped
    // there.
    g->addWidget(makePositionWidget<QLabel>(box, "labe_Lon_2"), 0, 4);
    g->addWidget(coordinate(box, "lineEdit_MarkerA_Longitude"), 0, 5);
    g->addWidget(picture(box, "label_25", ":/icons/markers/georefmarkerb.png"), 1, 0);
    g->addWidget(makePositionWidget<QLabel>(box, "label_Lat_3"), 1, 1);
    g->addWidget(coordinate(box, "lineEdit_MarkerB_Latitude"), 1, 3);
    g->addWidget(makePositionWidget<QLabel>(box, "labe_Lon_3"), 1, 4);
    g->addWidget(coordinate(box, "lineEdit_MarkerB_Longitude"), 1, 5);
    // The message label gets no text here and is not in the translation table, so setting the
    // captions again leaves a message that is being shown in place.
    g->addWidget(makePositionWidget<QLabel>(box, "label_MarkersMsg"), 2, 0, 1, 6);
    g->addWidget(makePositionWidget<QLabel>(box, "label_17"), 3, 0);
    g->addWidget(result(box, "lineEdit_MarkersFixedPosition_LL"), 3, 1, 1, 4);
    auto* update = new QHBoxLayout;
    update->addItem(expanding());
    update->addWidget(makePositionWidget<QPushButton>(box, "pushButton_UpdateFixedPosition"));
    g->addLayout(update, 3, 5);
    return box;
}

// Mirrors markersLatLong with spin boxes, plus one zone field that both markers share. The columns
// start at 1 and row 3 is left out, which leaves no gap because empty rows and columns take no
// space.
QWidget* markersGrid(QWidget* parent)
{
    auto* box = makePositionWidget<QGroupBox>(parent, "groupBox_Markers_EN");
    auto* g = new QGridLayout(box);
    g->setContentsMargins(6, 6, 6, 6);
    g->addWidget(picture(box, "label_18", ":/icons/markers/georefmarkera.png"), 0, 1);
    g->addWidget(makePositionWidget<QLabel>(box, "label_26"), 0, 2);
    g->addWidget(grid(box, "doubleSpinBox_MarkerA_Easting", true), 0, 3);
    g->addWidget(makePositionWidget<QLabel>(box, "label_30"), 0, 4);
    g->addWidget(grid(box, "doubleSpinBox_MarkerA_Northing", false), 0, 6);
    g->addWidget(picture(box, "label_20", ":/icons/markers/georefmarkerb.png"), 1, 1);
    g->addWidget(makePositionWidget<QLabel>(box, "label_Easting_MarkerB"), 1, 2);
    g->addWidget(grid(box, "doubleSpinBox_MarkerB_Easting", true), 1, 3);
    g->addWidget(makePositionWidget<QLabel>(box, "label_23"), 1, 4);
    g->addWidget(grid(box, "doubleSpinBox_MarkerB_Northing", false), 1, 6);
    auto* message = new QHBoxLayout;
    message->addWidget(makePositionWidget<QLabel>(box, "label_MarkersMsg_EN"));
    auto* zoneLabel = makePositionWidget<QLabel>(box, "label_MGRSZone_Markers");
    zoneLabel->setMaximumWidth(40);
    zoneLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    message->addWidget(zoneLabel);
    message->addWidget(zone(box, "lineEdit_MGRSZone_Markers"));
    g->addLayout(message, 2, 1, 1, 6);
    g->addWidget(makePositionWidget<QLabel>(box, "label_19"), 4, 1);
    g->addWidget(result(box, "lineEdit_MarkersFixedPosition_EN"), 4, 2, 1, 3);
    auto* update = new QHBoxLayout;
    update->addItem(expanding());
    update->addWidget(makePositionWidget<QPushButton>(box, "pushButton_UpdateFixedPosition_EN"));
    g->addLayout(update, 4, 6);
    return box;
}

// The groups for both coordinate forms are built one below the other, fixed position first and
// markers after. Choosing which to show is left to the page's user; a hidden group gives its row's
// space back to the layout.
QWidget* sonarReference(QWidget* parent)
{
    auto* box = makePositionWidget<QGroupBox>(parent, "groupBox");
    auto* g = new QGridLayout(box);
    auto* platform = new QHBoxLayout;
    platform->addWidget(rowLabel(box, "label_Platform"));
    auto* type = makePositionWidget<QComboBox>(box, "comboBox_PlatformType");
    // Three blank entries, matched by index to "Mobile (GPS)", "Fixed" and "Markers" in
    // retranslatePositionPage. A further platform type needs a change in both places.
    for (int i = 0; i < 3; ++i)
        type->addItem(QString());
    type->setMinimumWidth(180);
    type->setMaxVisibleItems(10);
    platform->addWidget(type);
    g->addLayout(platform, 0, 0);
    g->addWidget(fixedLatLong(box), 1, 0);
    g->addWidget(fixedGrid(box), 2, 0);
    g->addWidget(markersLatLong(box), 3, 0);
    g->addWidget(markersGrid(box), 4, 0);
    return box;
}

QWidget* referenceSources(QWidget* parent)
{
    auto* box = makePositionWidget<QGroupBox>(parent, "groupBox_ReferenceSources");
    auto* g = new QGridLayout(box);
    // Both source lists are made alike, with items giving the number of blank entries that
    // retranslatePositionPage names. The popup shows three entries at a time and scrolls beyond
    // that, so longer lists still work.
    const auto sourceList = [box](const char* name, int items) {
        auto* c = makePositionWidget<QComboBox>(box, name);
        for (int i = 0; i < items; ++i)
            c->addItem(QString());
        c->setMinimumWidth(180);
        c->setMaxVisibleItems(3);
        return c;
    };
    g->addWidget(rowLabel(box, "label_Heading"), 1, 0);
    g->addWidget(sourceList("comboBox_UseHeading", 2), 1, 1, 1, 9);
    g->addWidget(rowLabel(box, "label_GPS"), 2, 0);
    g->addWidget(sourceList("comboBox_UseGPS", 1), 2, 1, 1, 9);
    auto* transponder = new QHBoxLayout;
    transponder->addWidget(makePositionWidget<QLabel>(box, "label_Transponder"));
    auto* modem = makePositionWidget<QComboBox>(box, "comboBox_UseModem");
    // The index equals the number in the text: R0 is index 0 and T1 to T16 are 1 to 16, 17 entries
    // in all. These texts are not translated.
    modem->addItem(QStringLiteral("R0"));
    for (int i = 1; i <= 16; ++i)
        modem->addItem(QStringLiteral("T%1").arg(i));
    transponder->addWidget(modem);
    g->addLayout(transponder, 2, 10);
    g->addWidget(rowLabel(box, "label_GPSOffsets"), 3, 0);
    int column = 1;
    // The first pair spells out its type so that the loop can deduce the list's element type; the
    // other braces convert to it. Each pass uses two columns: X takes 1 and 2, Y 3 and 4, Z 5 and
    // 6, which leaves 7 for the information button.
    for (const auto& [axis, field] : {std::pair<const char*, const char*>{"label_X", "lineEdit_GpsX"},
                                      {"label_Y", "lineEdit_GpsY"},
                                      {"label_Z", "lineEdit_GpsZ"}}) {
        auto* l = makePositionWidget<QLabel>(box, axis);
        l->setMaximumWidth(9);
        g->addWidget(l, 3, column++);
        auto* e = makePositionWidget<QLineEdit>(box, field);
        e->setMaximumWidth(70);
        g->addWidget(e, 3, column++);
    }
    auto* info = makePositionWidget<QToolButton>(box, "toolButton_GPSOffsets");
    // The button keeps its default icon-only style, so the "..." given to it in
    // retranslatePositionPage does not appear beside the icon.
    info->setIcon(QIcon(QStringLiteral(":/icons/appbar.information.circle.png")));
    info->setAutoRaise(true);
    g->addWidget(info, 3, 7);
    return box;
}

} // namespace

// Call this once for a page that has no layout yet. A second call could not install its layout and
// would create every named control again. The texts stay blank until retranslatePositionPage has
// run.
void buildPositionPage(QWidget* page)
{
    auto* g = new QGridLayout(page);
    g->setObjectName(QStringLiteral("gridLayout_Position"));
    g->addWidget(sonarReference(page), 0, 0, 1, 2);
    g->addWidget(referenceSources(page), 5, 0, 1, 2);
}

// Can be called again after a language change, since it replaces texts and creates nothing. The
// table pairs an object name with its English source text.
void retranslatePositionPage(QWidget* page)
{
    const char* texts[][2] = {{"groupBox", "Sonar Reference"},
                              {"groupBox_ReferenceSources", "Reference Sources"},
                              {"label_Platform", "Platform"},
                              {"groupBox_FixedCoords", "Fixed Coords"},
                              {"groupBox_FixedCoords_EN", "Fixed Coords"},
                              {"groupBox_Markers", "Marker Coords"},
                              {"groupBox_Markers_EN", "Marker Coords"},
                              {"label_Lat", "Latitude"},
                              {"label_Lon", "Longitude"},
                              {"pushButton_SetFixedCoord", "Set From Chart Marker"},
                              {"label_Easting", "Easting"},
                              {"label_Northing", "Northing"},
                              {"pushButton_SetFixedCoord_EN", "Set From Chart Marker"},
                              {"label_MGRSZone", "Zone"},
                              {"label_Lat_2", "Latitude"},
                              {"labe_Lon_2", "Longitude"},
                              {"label_Lat_3", "Latitude"},
                              {"labe_Lon_3", "Longitude"},
                              {"label_17", "Result:"},
                              {"pushButton_UpdateFixedPosition", "Update"},
                              {"label_26", "Easting"},
                              {"label_30", "Northing"},
                              {"label_Easting_MarkerB", "Easting"},
                              {"label_23", "Northing"},
                              {"label_MGRSZone_Markers", "Zone"},
                              {"label_19", "Result:"},
                              {"pushButton_UpdateFixedPosition_EN", "Update"},
                              {"label_Heading", "Heading"},
                              {"label_GPS", "GPS"},
                              {"label_Transponder", "Transponder"},
                              {"label_GPSOffsets", "GPS Offsets (m)"},
                              {"label_X", "X"},
                              {"label_Y", "Y"},
                              {"label_Z", "Z"},
                              {"toolButton_GPSOffsets", "..."}};
    // The control's type decides how the text is set: labels and buttons take a text, group boxes
    // a title. An unknown name gives a null pointer, on which all three casts fail, so that row
    // has no effect.
    for (const auto& t : texts) {
        QWidget* w = page->findChild<QWidget*>(QString::fromLatin1(t[0]));
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(QObject::tr(t[1]));
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(QObject::tr(t[1]));
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            box->setTitle(QObject::tr(t[1]));
    }
    // The entries are renamed in place, which keeps the current index and so the user's choice.
    // setItemText does not add entries, so the builder has to have created as many as there are
    // values here.
    const auto items = [page](const char* name, std::initializer_list<const char*> values) {
        auto* combo = page->findChild<QComboBox*>(QString::fromLatin1(name));
        int i = 0;
        for (const char* v : values)
            combo->setItemText(i++, QObject::tr(v));
    };
    items("comboBox_PlatformType", {"Mobile (GPS)", "Fixed", "Markers"});
    items("comboBox_NS", {"N", "S"});
    items("comboBox_EW", {"E", "W"});
    items("comboBox_UseHeading", {"Internal", "Fixed"});
    items("comboBox_UseGPS", {"Default"});
    // The adjacent literals join into one string, which is also the key for its translation.
    // Changing any part of it therefore calls for a new translation of the whole tooltip.
    page->findChild<QToolButton*>(QStringLiteral("toolButton_GPSOffsets"))
        ->setToolTip(QObject::tr(
            "<html><head/><body>"
            "<p>The XY Offsets in 'Mobile (GPS)' and 'Fixed' Platform modes are as follows:</p>"
            "<p><span style=\" font-weight:600;\">Mobile (GPS)</span></p>"
            "<p>When the Sonar is georeferenced from a GPS source (e.g. GPS Rx or ZephalNav), this will add an XY "
            "Offset to the georeferenced position as follows:</p>"
            "<p><span style=\" font-weight:600;\">X</span> = Offset the Sonar For/Aft from the Source, where +ve = "
            "Forward, -ve = Aftward.</p>"
            "<p><span style=\" font-weight:600;\">Y</span> = Offset the Sonar Port/Starboard from the Source, where "
            "+ve = Starboard, -ve = Port.</p>"
            "<p><span style=\" text-decoration: underline;\">Note</span>: These position offsets rely on a Heading "
            "Source being active to establish the orientation of the mobile platform to which the Sonar is "
            "mounted.</p>"
            "<p><span style=\" font-weight:600;\">Fixed</span></p>"
            "<p><span style=\" font-weight:600;\">X</span> = Offset the Sonar E/W from the Fixed Position (e.g. if "
            "this is a Common Reference Point), where +ve = East, -ve = West.</p>"
            "<p><span style=\" font-weight:600;\">Y</span> = Offset the Sonar N/S from the Fixed Position, where "
            "+ve = North, -ve = South.</p>"
            "<p>The <span style=\" font-weight:600;\">Z</span> offset in both Platform modes will move the Sonar "
            "Up/Down from the GPS Reference Source / Fixed Position which will not have application for regular "
            "Sonar operations.</p>"
            "</body></html>"));
}

} // namespace devset
