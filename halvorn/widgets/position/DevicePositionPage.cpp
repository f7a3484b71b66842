/*
 * Builds the position form in code, fills it from the device's position record and writes edits of
 * offset, rotation, orientation and mode straight back. The constructor keeps a fixed order:
 * create the widgets, fill them with signals blocked, then connect the slots, so that showing a
 * record does not count as an edit. Slots are connected by object name, which ties the names given
 * in build() to the on_ methods below. Which georeferencing fields show is worked out from the
 * mode in the record, not from the combo box.
 */
#include "widgets/position/DevicePositionPage.h"

#include "application/units/DoubleSpinBoxUnits.h"
#include "framework/base/DevicePosition.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gui {

namespace {

constexpr double kOffsetLimitMetres = 1000.0;
constexpr int kFixedPositionMode = 1;
constexpr int kUsblMode = 3;

// Gives the free helpers below, which have no QObject::tr of their own, a fixed translation
// context. A text without a translation comes back as given.
QString tr(const char* text)
{
    return QCoreApplication::translate("DevicePositionPage", text);
}

// Hands the widget back with its own type, so that it can be created, named and assigned in one
// expression. The name matters beyond styling: a slot here stays unconnected if the name of its
// widget changes.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    return named(new QLabel(tr(text), parent), name);
}

QSpinBox* spin(QWidget* parent, const char* name, int maximum)
{
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(0, maximum);
    return box;
}

// The order of the items is part of the contract: slots and the record work with the index, not
// the text. Adding the first item to an empty combo box also makes it the current one.
QComboBox* combo(QWidget* parent, const char* name, std::initializer_list<const char*> items)
{
    auto* box = named(new QComboBox(parent), name);
    for (const char* item : items)
        box->addItem(tr(item));
    return box;
}

} // namespace

DevicePositionPage::DevicePositionPage(DevicePosition* position, QWidget* parent, bool showMounting)
    : QWidget(parent), m_position(position)
{
    build(showMounting);
    for (DoubleSpinBoxUnits* box : {m_offsetX, m_offsetY, m_offsetZ})
        box->setQuantityKind(units::length);
    // Adding the first entry moves the index from -1 to 0, which would be announced as a change.
    // The blocker stays in force until the constructor ends.
    const QSignalBlocker blocker(m_georeferencing);
    // Each entry carries its mode as item data, so the entries could be reordered without changing
    // what is stored. The values 1 and 3 must match kFixedPositionMode and kUsblMode.
    m_georeferencing->addItem(tr("None"), 0);
    m_georeferencing->addItem(tr("Fixed Position"), 1);
    m_georeferencing->addItem(tr("From GPS"), 2);
    m_georeferencing->addItem(tr("From USBL"), 3);
    // For a mode that no entry carries, findData gives -1 and the box shows no selection.
    m_georeferencing->setCurrentIndex(m_georeferencing->findData(m_position->mode()));
    // Called by hand because the index was set silently and the slot that normally does this is
    // not connected yet.
    updateVisibility();
    const QVector3D offset = m_position->position();
    for (auto [box, value] : {std::pair {m_offsetX, offset.x()}, {m_offsetY, offset.y()}, {m_offsetZ, offset.z()}}) {
        const QSignalBlocker hold(box);
        box->setValue(double(value));
    }
    {
        const QSignalBlocker hold(m_mounting);
        // The stored mounting mode is the combo index itself: 0 is "Normal", 1 is "Inverted".
        m_mounting->setCurrentIndex(m_position->mountingMode());
    }
    const QSignalBlocker hold(m_heading);
    m_heading->setValue(m_position->heading());
    // Must come last. The children have to exist and carry their names to be found, and connecting
    // before the fields are filled would leave only the blockers between the filling and the
    // record.
    QMetaObject::connectSlotsByName(this);
}

void DevicePositionPage::build(bool showMounting)
{
    setObjectName(QStringLiteral("DevicePositionPage"));
    setWindowTitle(tr("Form"));
    resize(401, 449);
    auto* page = new QVBoxLayout(this);
    page->setObjectName(QStringLiteral("verticalLayout_2"));

    auto* positionGroup = named(new QGroupBox(tr("Position"), this), "groupBox_Position");
    auto* form = new QFormLayout(positionGroup);
    form->setObjectName(QStringLiteral("formLayout_3"));
    auto* offsetLabel = label(positionGroup, "label_PositionOffset", "Offset");
    offsetLabel->setMinimumWidth(80);
    auto* offsets = named(new QWidget(positionGroup), "widget_PositionOffset");
    auto* offsetRow = new QHBoxLayout(offsets);
    offsetRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    offsetRow->setContentsMargins(0, 0, 0, 0);
    // Adds one label and box pair to the row. The box is parented to the row's widget, so the
    // caller keeps only a plain pointer and deletes nothing.
    const auto offsetBox = [&](const char* labelName, const char* text, const char* boxName) {
        offsetRow->addWidget(label(offsets, labelName, text));
        auto* box = named(new DoubleSpinBoxUnits(offsets), boxName);
        box->setRange(-kOffsetLimitMetres, kOffsetLimitMetres);
        offsetRow->addWidget(box);
        return box;
    };
    m_offsetX = offsetBox("label_PositionOffsetX", "X", "doubleSpinBox_PositionOffsetX");
    m_offsetY = offsetBox("label_PositionOffsetY", "Y", "doubleSpinBox_PositionOffsetY");
    m_offsetZ = offsetBox("label_PositionOffsetZ", "Z", "doubleSpinBox_PositionOffsetZ");
    form->addRow(offsetLabel, offsets);

    auto* headingRow = named(new QWidget(positionGroup), "widget_Heading");
    auto* headingBox = new QHBoxLayout(headingRow);
    headingBox->setObjectName(QStringLiteral("horizontalLayout_4"));
    headingBox->setContentsMargins(0, 0, 0, 0);
    m_headingSource = combo(headingRow, "comboBox_HeadingSource", {"Auxiliary", "Manual", "Ship", "USBL", "Vehicle"});
    m_heading = named(new QDoubleSpinBox(headingRow), "doubleSpinBox_Heading");
    m_heading->setSuffix(QStringLiteral("\u00B0"));
    // Has to be set before the constructor fills the box: the default range of 0 to 99.99 would
    // turn a stored -20 into 0.
    m_heading->setRange(-180.0, 180.0);
    headingBox->addWidget(m_headingSource, 2);
    headingBox->addWidget(m_heading, 1);
    form->addRow(label(positionGroup, "label_Heading", "Rotation"), headingRow);
    page->addWidget(positionGroup);

    auto* mountingGroup = named(new QGroupBox(tr("Mounting"), this), "groupBox_Mounting");
    mountingGroup->setMinimumHeight(20);
    auto* mountingRow = new QHBoxLayout(mountingGroup);
    mountingRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    auto* mountingLabel = label(mountingGroup, "label_Mounting", "Orientation");
    mountingLabel->setFixedWidth(80);
    mountingRow->addWidget(mountingLabel);
    m_mounting = combo(mountingGroup, "comboBox_Mounting", {"Normal", "Inverted"});
    mountingRow->addWidget(m_mounting);
    // Before the page is shown, true only lets the group appear together with it. The combo box
    // exists and is filled either way, so the rest of the class needs no null check.
    mountingGroup->setVisible(showMounting);
    page->addWidget(mountingGroup);

    m_georeferencingGroup = named(new QGroupBox(tr("Georeferencing"), this), "groupBox_Georeferencing");
    auto* geo = new QFormLayout(m_georeferencingGroup);
    geo->setObjectName(QStringLiteral("formLayout"));
    auto* referenceLabel = label(m_georeferencingGroup, "label_Georeferencing", "Reference");
    referenceLabel->setMinimumWidth(80);
    m_georeferencing = named(new QComboBox(m_georeferencingGroup), "comboBox_Georeferencing");
    geo->addRow(referenceLabel, m_georeferencing);
    m_fixedLabel = label(m_georeferencingGroup, "label_FixedPos", "Fixed Position");
    m_fixedPosition = named(new QWidget(m_georeferencingGroup), "widget_FixedPos");
    auto* fixedRows = new QVBoxLayout(m_fixedPosition);
    fixedRows->setObjectName(QStringLiteral("verticalLayout"));
    fixedRows->setSpacing(6);
    auto* latitude = named(new QWidget(m_fixedPosition), "widget_FixedPosLatitude");
    auto* latRow = new QHBoxLayout(latitude);
    latRow->setObjectName(QStringLiteral("horizontalLayout"));
    latRow->addWidget(label(latitude, "label_Deg", "Deg"));
    latRow->addWidget(spin(latitude, "spinBox_LatDeg", 90));
    latRow->addWidget(label(latitude, "label_Min", "Min"));
    latRow->addWidget(spin(latitude, "spinBox_LatSec", 59));
    latRow->addWidget(label(latitude, "label_Sec", "Sec"));
    latRow->addWidget(spin(latitude, "spinBox_LatMin", 59));
    latRow->addWidget(combo(latitude, "comboBox_NS", {"N", "S"}));
    fixedRows->addWidget(latitude);
    auto* longitude = named(new QWidget(m_fixedPosition), "widget_FixedPosLongitude");
    auto* lonRow = new QHBoxLayout(longitude);
    lonRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    lonRow->addWidget(label(longitude, "label_Deg2", "Deg"));
    lonRow->addWidget(spin(longitude, "spinBox_LonDeg", 180));
    lonRow->addWidget(label(longitude, "label_Min2", "Min"));
    lonRow->addWidget(spin(longitude, "spinBox_LonMin", 59));
    lonRow->addWidget(label(longitude, "label_Sec2", "Sec"));
    lonRow->addWidget(spin(longitude, "spinBox_LonSec", 59));
    lonRow->addWidget(combo(longitude, "comboBox_EW", {"E", "W"}));
    fixedRows->addWidget(longitude);
    geo->addRow(m_fixedLabel, m_fixedPosition);
    m_usblLabel = label(m_georeferencingGroup, "label_UsblID", "USBL ID");
    m_usblId = named(new QComboBox(m_georeferencingGroup), "comboBox_UsblID");
    geo->addRow(m_usblLabel, m_usblId);
    page->addWidget(m_georeferencingGroup);
    // Takes up the spare height, so the groups stay together at the top.
    page->addStretch(1);
}

// Reads the mode from the record, so a new mode has to be stored before this is called.
void DevicePositionPage::updateVisibility()
{
    const int mode = m_position->mode();
    m_fixedLabel->setVisible(mode == kFixedPositionMode);
    m_fixedPosition->setVisible(mode == kFixedPositionMode);
    m_usblLabel->setVisible(mode == kUsblMode);
    m_usblId->setVisible(mode == kUsblMode);
    // Both are hidden whatever the mode is. A field made visible above still does not appear while
    // the group around it is hidden.
    m_headingSource->hide();
    m_georeferencingGroup->hide();
}

void DevicePositionPage::setHeading(double heading)
{
    m_position->OnSetHeading(heading);
    // Without the blocker the box would send the heading back through its valueChanged slot and
    // store it a second time, rounded to the two decimals it shows: 12.346 would become 12.35.
    const QSignalBlocker blocker(m_heading);
    m_heading->setValue(m_position->heading());
}

void DevicePositionPage::on_comboBox_Georeferencing_currentIndexChanged(int index)
{
    const QVariant mode = m_georeferencing->itemData(index);
    // An index of -1, as when the selection is cleared, has no data; the record then keeps its
    // mode.
    if (!mode.isValid())
        return;
    m_position->OnSetMode(mode.toInt());
    updateVisibility();
}

void DevicePositionPage::on_comboBox_HeadingSource_currentIndexChanged(int index)
{
    // Index 1 is "Manual" in the list made in build(); with another source the rotation can be
    // read but not typed. An entry inserted before it would shift this test.
    m_heading->setReadOnly(index != 1);
}

void DevicePositionPage::on_comboBox_Mounting_currentIndexChanged(int index)
{
    m_position->OnSetMountingMode(index);
}

void DevicePositionPage::on_doubleSpinBox_Heading_valueChanged(double value)
{
    m_position->OnSetHeading(value);
}

// The record takes the offset as one vector, so a change in one box writes all three. With 4, 5
// and 6 on show, typing 1.5 into X stores (1.5, 5, 6). This relies on the other two boxes already
// showing the record's values. The values are narrowed to float, the precision of QVector3D.
void DevicePositionPage::storeOffset()
{
    m_position->OnSetPosition(QVector3D(float(m_offsetX->value()), float(m_offsetY->value()), float(m_offsetZ->value())));
}

void DevicePositionPage::on_doubleSpinBox_PositionOffsetX_valueChanged(double)
{
    storeOffset();
}

void DevicePositionPage::on_doubleSpinBox_PositionOffsetY_valueChanged(double)
{
    storeOffset();
}

void DevicePositionPage::on_doubleSpinBox_PositionOffsetZ_valueChanged(double)
{
    storeOffset();
}

} // namespace gui
