/*
 * Shows a device's table settings and writes edits straight back through the device. buildForm
 * creates the named widgets and binds the on_ slots by those names; the constructor then loads the
 * stored values with signals held back, so that loading is not mistaken for an edit. Display
 * options are changed in the device's GUI configuration and announced with onUpdateGuiConfig. Unit
 * ticks go to the device, and its unitsSelectedChanged signal brings the resulting selection back
 * to updateUnitsSelected. Without a positioning device the form still opens, but edits go nowhere.
 */
#include "devices/positioning/views/UnitTableConfiguration.h"

#include "devices/positioning/model/DeviceZephalNav.h"

#include "application/widgets/NoSignals.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace views {

// The cast gives null for a null device or one of another class, which is why the slots test
// m_device. The order matters: the widgets must exist before values are loaded, and colourChanged
// is connected only after the stored colour is set.
UnitTableConfiguration::UnitTableConfiguration(std::shared_ptr<gui::DeviceBase> device, QWidget* parent)
    : QDialog(parent), m_device(std::dynamic_pointer_cast<gui::DeviceZephalNav>(device))
{
    buildForm();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (m_device) {
        const auto& gui = m_device->guiConfig();
        app::setCurrentIndexNoSignals(m_size, gui.unitTableLarge);
        app::setCheckedNoSignals(m_show[0], gui.unitTableLocations);
        app::setCheckedNoSignals(m_show[1], gui.unitTableRanges);
        app::setCheckedNoSignals(m_show[2], gui.unitTableBearings);
        app::setCheckedNoSignals(m_show[3], gui.unitTableDepths);
        // With no current item the index is -1; the max turns that into 0, so the lookup stays
        // inside the array and shows R0's colour.
        m_colour->setColour(gui.subColours[static_cast<std::size_t>(std::max(0, m_unitId->currentIndex()))]);
    }
    updateUnitsSelected();
    connect(m_colour, &widgets::ColourButton::colourChanged, this, &UnitTableConfiguration::setUnitColour);
    if (m_device)
        connect(m_device.get(), &gui::DeviceZephalNav::unitsSelectedChanged, this,
                &UnitTableConfiguration::updateUnitsSelected);
}

void UnitTableConfiguration::buildForm()
{
    setObjectName(QStringLiteral("UnitTableDialog"));
    setWindowTitle(tr("Configuration"));
    resize(534, 150);
    auto* form = new QFormLayout(this);
    form->setVerticalSpacing(2);
    const QMargins margins = form->contentsMargins();
    form->setContentsMargins(margins.left(), 2, margins.right(), 6);

    auto* selection = new QGroupBox(tr("USBL Selection   (R=Responder / T=Transponder)"), this);
    selection->setObjectName(QStringLiteral("groupBox_USBLSelection"));
    selection->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(selection);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Index 0 is R0 and 1 to 16 are T1 to T16. The array index is also the unit number sent to the
    // device, so the order must not change.
    for (int unit = 0; unit < 17; ++unit) {
        const QString name = unit == 0 ? QStringLiteral("R0") : QStringLiteral("T%1").arg(unit);
        auto* box = new QCheckBox(name, selection);
        box->setObjectName(QStringLiteral("checkBox_") + name);
        m_units[static_cast<std::size_t>(unit)] = box;
        // Clicked only: checking a box from code never reaches the device.
        connect(box, &QCheckBox::clicked, this, [this, unit](bool checked) { unitClicked(unit, checked); });
        // R0 stands alone in column 0; the others fill columns of three from column 1. T5 gives
        // row 4 % 3 = 1 and column 1 + 4 / 3 = 2. T16 lands in row 0 of column 6, leaving rows 1
        // and 2 below it for the two buttons.
        if (unit == 0)
            grid->addWidget(box, 0, 0);
        else
            grid->addWidget(box, (unit - 1) % 3, 1 + (unit - 1) / 3);
    }
    m_selectAll = new QPushButton(tr("Select All"), selection);
    m_selectAll->setObjectName(QStringLiteral("pushButton_SelectAll"));
    grid->addWidget(m_selectAll, 1, 6);
    m_selectNone = new QPushButton(tr("Select None"), selection);
    m_selectNone->setObjectName(QStringLiteral("pushButton_SelectNone"));
    grid->addWidget(m_selectNone, 2, 6);
    auto* unitLabel = new QLabel(tr("Unit"), selection);
    unitLabel->setObjectName(QStringLiteral("label_displayUnitID"));
    grid->addWidget(unitLabel, 3, 0);
    m_unitId = new QComboBox(selection);
    m_unitId->setObjectName(QStringLiteral("comboBox_UnitID"));
    // The item index doubles as the unit number and as the index into subColours, so this list
    // must keep the order of the check boxes.
    for (int unit = 0; unit < 17; ++unit)
        m_unitId->addItem(unit == 0 ? QStringLiteral("R0") : QStringLiteral("T%1").arg(unit));
    m_unitId->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_unitId->setMaximumWidth(100);
    grid->addWidget(m_unitId, 3, 1, 1, 2);
    auto* colourLabel = new QLabel(tr("Colour"), selection);
    colourLabel->setObjectName(QStringLiteral("label_subColour"));
    grid->addWidget(colourLabel, 3, 3);
    m_colour = new widgets::ColourButton(selection);
    m_colour->setObjectName(QStringLiteral("widget_SubColour"));
    m_colour->setMinimumHeight(20);
    grid->addWidget(m_colour, 3, 4, 1, 3);

    auto* display = new QGroupBox(tr("Display"), this);
    display->setObjectName(QStringLiteral("groupBox_OverlayOptions"));
    auto* options = new QGridLayout(display);
    options->setObjectName(QStringLiteral("gridLayout_24"));
    auto* sizeLabel = new QLabel(tr("Size"), display);
    sizeLabel->setObjectName(QStringLiteral("label_UnitTableSize"));
    m_size = new QComboBox(display);
    m_size->setObjectName(QStringLiteral("comboBox_UnitTableSize"));
    // The index is stored as it is in unitTableLarge, so Small must stay 0 and Large 1.
    m_size->addItem(tr("Small"));
    m_size->addItem(tr("Large"));
    options->addWidget(sizeLabel, 0, 0);
    options->addWidget(m_size, 0, 1);
    const char* labels[] = {"Show Locations", "Show Ranges", "Show Bearings", "Show Depths"};
    const char* names[] = {"Locations", "Ranges", "Bearings", "Depths"};
    // The position in both arrays is the index into m_show, and the constructor loads the four
    // settings in this same order. The names also complete the object names that the toggled slots
    // are bound by.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(tr(labels[i]), display);
        label->setObjectName(QStringLiteral("label_UnitTable") + QString::fromLatin1(names[i]));
        auto* box = new QCheckBox(display);
        box->setObjectName(QStringLiteral("checkBox_ShowUnitTable") + QString::fromLatin1(names[i]));
        m_show[static_cast<std::size_t>(i)] = box;
        options->addWidget(label, i + 1, 0);
        options->addWidget(box, i + 1, 1);
    }
    form->setWidget(0, QFormLayout::LabelRole, selection);
    form->setWidget(0, QFormLayout::FieldRole, display);
    // Binding works on object names at run time, so renaming a widget without its slot breaks the
    // link with no compile error. It comes last because the widgets must exist, and because
    // filling the combo boxes above then calls no slot.
    QMetaObject::connectSlotsByName(this);
}

void UnitTableConfiguration::unitClicked(int unit, bool checked)
{
    if (m_device)
        m_device->onUnitCheckBoxToggled(static_cast<ushort>(unit), checked);
}

void UnitTableConfiguration::on_pushButton_SelectNone_clicked()
{
    // setChecked does not emit clicked, so clearing the boxes does not call unitClicked for each
    // one; the device gets a single clear request instead.
    for (QCheckBox* box : m_units)
        box->setChecked(false);
    if (m_device)
        m_device->onClearUnitsSelected();
}

void UnitTableConfiguration::on_comboBox_UnitTableSize_currentIndexChanged(int index)
{
    if (!m_device)
        return;
    m_device->editableGuiConfig().unitTableLarge = index;
    m_device->onUpdateGuiConfig();
}

void UnitTableConfiguration::on_checkBox_ShowUnitTableLocations_toggled(bool checked)
{
    if (!m_device)
        return;
    m_device->editableGuiConfig().unitTableLocations = checked;
    m_device->onUpdateGuiConfig();
}

void UnitTableConfiguration::on_checkBox_ShowUnitTableRanges_toggled(bool checked)
{
    if (!m_device)
        return;
    m_device->editableGuiConfig().unitTableRanges = checked;
    m_device->onUpdateGuiConfig();
}

void UnitTableConfiguration::on_checkBox_ShowUnitTableBearings_toggled(bool checked)
{
    if (!m_device)
        return;
    m_device->editableGuiConfig().unitTableBearings = checked;
    m_device->onUpdateGuiConfig();
}

void UnitTableConfiguration::on_checkBox_ShowUnitTableDepths_toggled(bool checked)
{
    if (!m_device)
        return;
    m_device->editableGuiConfig().unitTableDepths = checked;
    m_device->onUpdateGuiConfig();
}

void UnitTableConfiguration::on_comboBox_UnitID_currentIndexChanged(int index)
{
    // A combo box reports -1 when it has no current item; the range test keeps that away from the
    // 17 colours.
    if (m_device && index >= 0 && index < 17)
        m_colour->setColour(m_device->guiConfig().subColours[static_cast<std::size_t>(index)]);
}

void UnitTableConfiguration::setUnitColour(QColor newColor)
{
    if (!m_device)
        return;
    const uint unit = static_cast<uint>(std::max(0, m_unitId->currentIndex()));
    // One pick sets both the unit's colour and its trail colour, as the dialog has a single colour
    // button.
    m_device->onSetSubColour(unit, newColor);
    m_device->onSetTrailColour(unit, newColor);
}

// Rebuilds the ticks from the device's list, which is the authority, by clearing every box and
// then setting the listed ones. A number above 16 has no box and must be rejected before it is
// used as an index; a repeated one is skipped. A list of 0, 3, 20, 3 ticks R0 and T3.
void UnitTableConfiguration::updateUnitsSelected()
{
    for (QCheckBox* box : m_units)
        box->setChecked(false);
    if (m_device)
        for (std::uint16_t unit : m_device->settings().unitIds)
            if (unit <= 16 && !m_units[unit]->isChecked())
                app::setCheckedNoSignals(m_units[unit], true);
    m_selectAll->hide();
}

} // namespace views
