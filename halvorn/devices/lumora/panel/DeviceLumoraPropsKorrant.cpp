// The Tracking tab's Korrant page: the six class colours, the display mode,
// the target limits shown in the display unit and stored in millimetres,
// the CSV switch and the reset to the tracker's defaults. Each handler takes
// the model's whole record, changes one field and hands the record back.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "devices/lumora/panel/LumoraKorrantDefaults.h"

#include "application/settings/AppSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "application/units/AppUnits.h"
#include "application/widgets/NoSignals.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>
#include <cstdint>

namespace gui {

namespace {

using lumora::KorrantParameters;

// A Korrant limit: its box, its quantity (length in mm, or speed in mm/s) and its field.
struct KorrantLimitBox {
    // Object name, looked up again at each use through control<QDoubleSpinBox>.
    const char* box;
    // Selects both the conversion and the suffix shown in the box.
    units::QuantityKind kind;
    // A pointer to member, so the same loop and the same lambda can read and write whichever field
    // the row names.
    std::int32_t KorrantParameters::*field;
};

// The rows drive both connecting and showing the limits. A new limit needs a row here and an
// assignment in on_pushButton_Reset_clicked, which copies the fields one by one. The table must
// keep static storage, because the lambdas in connectKorrantPage hold references to its rows.
const KorrantLimitBox kLimitBoxes[] = {
    {"doubleSpinBox_minTargetWidth", units::length, &KorrantParameters::minTargetWidth},
    {"doubleSpinBox_maxTargetWidth", units::length, &KorrantParameters::maxTargetWidth},
    {"doubleSpinBox_minTargetHeight", units::length, &KorrantParameters::minTargetHeight},
    {"doubleSpinBox_maxTargetHeight", units::length, &KorrantParameters::maxTargetHeight},
    {"doubleSpinBox_minRange", units::length, &KorrantParameters::minRange},
    {"doubleSpinBox_maxRange", units::length, &KorrantParameters::maxRange},
    {"doubleSpinBox_alert", units::length, &KorrantParameters::alertDistance},
    {"doubleSpinBox_TidalFlowX", units::speed, &KorrantParameters::tidalFlowX},
    {"doubleSpinBox_TidalFlowY", units::speed, &KorrantParameters::tidalFlowY},
};

// The colour buttons in the model's class order.
const char* const kColourButtons[lumora::KorrantClassCount] = {
    "widget_ColourProbable", "widget_ColourPotential", "widget_ColourPossible",
    "widget_ColourSmall",    "widget_ColourLarge",     "widget_ColourTidal"};

const char* const kCountFields[] = {"lineEdit_Probable", "lineEdit_Potential", "lineEdit_Possible",
                                    "lineEdit_Small",    "lineEdit_Large",     "lineEdit_Tidal"};

// Asked for at each conversion and not cached, so a change of unit system takes effect with the
// next value shown or stored.
int displaySystem()
{
    return AppUnits::instance()->system();
}

// Millimetres (or mm/s) shown in the display unit.
double shownValue(const KorrantLimitBox& limit, std::int32_t stored)
{
    // Dividing by 1000.0 keeps the fraction: a stored 1500 becomes 1.5 before the conversion,
    // where integer division would give 1.
    return units::convertFromMetric(displaySystem(), limit.kind, stored / 1000.0);
}

// The inverse of shownValue. Both must use the same factor and the same unit system, or a value
// would drift between showing and storing.
std::int32_t storedValue(const KorrantLimitBox& limit, double shown)
{
    // The fraction of a millimetre is cut toward zero, for either sign: 1.2345 gives 1234, and a
    // tidal flow of -0.0025 gives -2.
    return std::int32_t(std::trunc(units::metricFromDisplay(displaySystem(), limit.kind, shown) * 1000.0));
}

// The folder the program writes its logs to; empty before the main window exists.
std::string logFilesFolder()
{
    const std::shared_ptr<app::AppSettings> settings = app::getAppSettings();
    return settings ? settings->dataFolders.logging.folder() : std::string();
}

} // namespace

// Meant to run once per panel: Qt does not merge repeated connections, so a second call would make
// every edit reach the model twice.
void DeviceLumoraProps::connectKorrantPage()
{
    for (const KorrantLimitBox& limit : kLimitBoxes) {
        QDoubleSpinBox* box = control<QDoubleSpinBox>(limit.box);
        // qOverload picks the signal that carries the number where valueChanged also exists with
        // text. Capturing limit by reference binds to the row of kLimitBoxes, not to the loop
        // variable, so it stays valid after the loop ends.
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &limit](double value) {
            // Read at the moment of the edit, so that changes made since the connection, through
            // other boxes or by the reset, are kept.
            KorrantParameters parameters = m_device->korrantSettings().parameters;
            parameters.*limit.field = storedValue(limit, value);
            m_device->onSetKorrantParameters(parameters);
        });
    }
    using Setter = void (DeviceLumoraProps::*)(QColor);
    // Must follow the order of kColourButtons, since entry c of one is connected to entry c of the
    // other. A swap would store one class's colour under another.
    const Setter setters[lumora::KorrantClassCount] = {
        &DeviceLumoraProps::setKorrantProbableColour, &DeviceLumoraProps::setKorrantPotentialColour,
        &DeviceLumoraProps::setKorrantPossibleColour, &DeviceLumoraProps::setKorrantSmallColour,
        &DeviceLumoraProps::setKorrantLargeColour,    &DeviceLumoraProps::setKorrantTidalColour};
    for (int c = 0; c < lumora::KorrantClassCount; ++c)
        connect(control<widgets::ColourButton>(kColourButtons[c]), &widgets::ColourButton::colourChanged, this,
                setters[c]);
}

// Brings the page in line with the model. The display mode, the limits and the CSV switch are set
// with signals suppressed, so loading them does not run their handlers.
void DeviceLumoraProps::loadKorrantPage()
{
    const lumora::KorrantSettings& settings = m_device->korrantSettings();
    for (int c = 0; c < lumora::KorrantClassCount; ++c)
        control<widgets::ColourButton>(kColourButtons[c])->setColour(settings.colours[std::size_t(c)]);
    app::setCurrentIndexNoSignals(control<QComboBox>("comboBox_displayTargets"), settings.displayMode);
    showKorrantLimits(settings.parameters);
    clearKorrantCounts();
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_CSV"), settings.parameters.writeToCsv);
}

// Values the boxes cannot hold show clamped; nothing is stored until the user edits.
void DeviceLumoraProps::showKorrantLimits(const lumora::KorrantParameters& parameters)
{
    const int system = displaySystem();
    for (const KorrantLimitBox& limit : kLimitBoxes) {
        QDoubleSpinBox* box = control<QDoubleSpinBox>(limit.box);
        // Set together with the value at every showing, so calling this again after a change of
        // unit updates number and suffix as a pair.
        box->setSuffix(units::unitSuffixFor(system, limit.kind));
        // An emitted signal would run the lambda from connectKorrantPage and overwrite the stored
        // limit with what the box could hold. In a box showing metres with a maximum of 100, a
        // stored 150000 shows as 100 and would be written back as 100000.
        app::setDoubleValueNoSignals(box, shownValue(limit, parameters.*limit.field));
    }
    // A count of frames has no unit, so it stands outside the table and is not converted.
    app::setIntValueNoSignals(m_ui->spinBox_frameTarget, int(parameters.minFramesForValidTarget));
}

// Until the model sends counts again.
void DeviceLumoraProps::clearKorrantCounts()
{
    for (const char* field : kCountFields)
        control<QLineEdit>(field)->setText(QStringLiteral("0"));
}

// Shared by the six colour slots. Colours lie outside the parameters, so the full settings record
// is sent here, while the limit handlers send the parameters alone. korrantClass is used as an
// index unchecked and must lie below KorrantClassCount.
void DeviceLumoraProps::setKorrantColour(int korrantClass, QColor colour)
{
    lumora::KorrantSettings settings = m_device->korrantSettings();
    settings.colours[std::size_t(korrantClass)] = colour;
    m_device->onSetTargetTrackingKorrantSettings(settings);
}

// The signal brings a colour but no class, so each button has a slot of its own that supplies the
// class index.
void DeviceLumoraProps::setKorrantProbableColour(QColor newColor) { setKorrantColour(lumora::Probable, newColor); }
void DeviceLumoraProps::setKorrantPotentialColour(QColor newColor) { setKorrantColour(lumora::Potential, newColor); }
void DeviceLumoraProps::setKorrantPossibleColour(QColor newColor) { setKorrantColour(lumora::Possible, newColor); }
void DeviceLumoraProps::setKorrantSmallColour(QColor newColor) { setKorrantColour(lumora::Small, newColor); }
void DeviceLumoraProps::setKorrantLargeColour(QColor newColor) { setKorrantColour(lumora::Large, newColor); }
void DeviceLumoraProps::setKorrantTidalColour(QColor newColor) { setKorrantColour(lumora::Tidal, newColor); }

void DeviceLumoraProps::on_comboBox_displayTargets_currentIndexChanged(int index)
{
    lumora::KorrantSettings settings = m_device->korrantSettings();
    // The display mode is the combo box's index itself, so the order of the items is part of what
    // is stored.
    settings.displayMode = index;
    m_device->onSetTargetTrackingKorrantSettings(settings);
}

void DeviceLumoraProps::on_spinBox_frameTarget_valueChanged(int value)
{
    KorrantParameters parameters = m_device->korrantSettings().parameters;
    parameters.minFramesForValidTarget = std::uint32_t(value);
    m_device->onSetKorrantParameters(parameters);
}

void DeviceLumoraProps::on_checkBox_CSV_toggled(bool checked)
{
    KorrantParameters parameters = m_device->korrantSettings().parameters;
    parameters.writeToCsv = checked;
    // Taken afresh at every toggle, on or off, so the record carries the log folder in force at
    // that moment.
    parameters.csvFolder = logFilesFolder();
    m_device->onSetKorrantParameters(parameters);
}

// Starts from the stored settings and overwrites the colours, the limits and the frame count. The
// display mode, the CSV switch and the CSV folder are not touched and survive the reset.
void DeviceLumoraProps::on_pushButton_Reset_clicked()
{
    lumora::KorrantSettings settings = m_device->korrantSettings();
    const lumora_panel::KorrantColours colours = lumora_panel::korrantResetColours();
    // The order must be that of the model's classes, because the loop below hands colours[c] to
    // button c.
    settings.colours = {colours.probable, colours.potential, colours.possible,
                        colours.small,    colours.large,     colours.tidal};
    const lumora_panel::KorrantLimits limits = lumora_panel::korrantResetLimits();
    KorrantParameters& p = settings.parameters;
    // The defaults are copied without conversion, so they have to be in the stored units,
    // millimetres and mm/s; showKorrantLimits converts them for display.
    p.minTargetWidth = limits.minTargetWidth;
    p.maxTargetWidth = limits.maxTargetWidth;
    p.minTargetHeight = limits.minTargetHeight;
    p.maxTargetHeight = limits.maxTargetHeight;
    p.minRange = limits.minRange;
    p.maxRange = limits.maxRange;
    p.alertDistance = limits.alertDistance;
    p.minFramesForValidTarget = std::uint32_t(limits.minFramesForValidTarget);
    p.tidalFlowX = limits.tidalFlowX;
    p.tidalFlowY = limits.tidalFlowY;
    for (int c = 0; c < lumora::KorrantClassCount; ++c)
        control<widgets::ColourButton>(kColourButtons[c])->setColour(settings.colours[std::size_t(c)]);
    showKorrantLimits(p);
    clearKorrantCounts();
    // Sent last and as one record, so the final state handed to the model holds the new colours
    // and limits together.
    m_device->onSetTargetTrackingKorrantSettings(settings);
}

} // namespace gui
