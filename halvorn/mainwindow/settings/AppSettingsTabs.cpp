// The settings page's Input/Controls and Environment tabs and the Data
// Logging group of its Capture tab.
#include "mainwindow/settings/AppSettingsWidget.h"

#include "mainwindow/settings/AppSettingsControls.h"
#include "mainwindow/settings/RecordingSchedulerForm.h"

#include "application/project/ProjectSettings.h"
#include "application/settings/AppSettings.h"
#include "application/settings/StoreWrites.h"
#include "application/theme/AppTranslator.h"
#include "application/units/AppUnits.h"
#include "charts/geometry/GeoHelpers.h"
#include "mainwindow/capture/CaptureSettingsControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace settingspage {
namespace {

// The metric bounds of the environment boxes.
struct MetricRange {
    // Both bounds are kept in the project's metric unit. They are converted only in showMetric, so
    // one table serves whichever display unit is chosen.
    double low;
    double high;
    // Picks the conversion and the suffix in gui::AppUnits. It has to be the kind that the box's
    // valueChanged handler passes to fromDisplay, or a value would be stored in another unit than
    // it was shown in.
    units::QuantityKind kind;
};
const MetricRange kDensityRange {1.02, 1.05, units::density};
const MetricRange kPressureRange {980.0, 1050.0, units::pressure};
const MetricRange kSosRange {1400.0, 1600.0, units::speed};
const MetricRange kGravityRange {9.7, 9.9, units::acceleration};

// Makes a box without a range, so Qt's default of 0 to 99.99 holds until showMetric or the caller
// sets one. The decimals belong here, ahead of the range, because QDoubleSpinBox rounds its bounds
// and its value to the decimals in force when they are set.
QDoubleSpinBox* spinBox(QWidget* parent, const char* name, int decimals, double step)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    return box;
}

// Shows a metric value in the current display unit. The work runs inside setBlocked because the
// box rounds to its decimals: a density of 1.0254 shown with three decimals becomes 1.025, and a
// valueChanged from here would write that rounded figure back into the project.
void showMetric(QDoubleSpinBox* box, const MetricRange& range, double metricValue)
{
    setBlocked(box, [&] {
        // The range comes before the value, since setValue clamps to the range in force. After a
        // change of unit the old bounds could cut off a value that is valid in the new unit.
        box->setRange(gui::AppUnits::toDisplay(range.kind, range.low), gui::AppUnits::toDisplay(range.kind, range.high));
        box->setSuffix(QLatin1Char(' ') + gui::AppUnits::unitSuffix(range.kind));
        box->setValue(gui::AppUnits::toDisplay(range.kind, metricValue));
    });
}

// The source name of a GPS list entry: the text after " - ", or the whole text.
std::string gpsSourceName(const QString& text)
{
    // The first dash splits the text, so dashes inside the name survive: "GPS - Bow-2" has its
    // dash at 4, and the text from 6 on gives "Bow-2". "None" has no dash and comes back whole.
    const int dash = text.indexOf(QLatin1Char('-'));
    // A dash in the last place has no name after it, so such a text is returned whole.
    if (dash >= 0 && dash < text.size() - 1)
        return text.mid(dash + 2).toStdString();
    return text.toStdString();
}

} // namespace

// Builds the tab without a parent, so the caller has to place it in one. Nothing is connected or
// loaded here: connectInputEnvironmentAndLogging and loadInputTab use the members set here and
// must run later, and the language box stays empty until setTranslator.
QWidget* AppSettingsWidget::buildInputTab()
{
    auto* tab = named(new QWidget, "tabInput");
    auto* layout = named(new QVBoxLayout(tab), "verticalLayout_5");
    m_mouseControls = named(new QGroupBox(tr("Mouse"), tab), "groupBox_MouseControls");
    auto* form = named(new QFormLayout(m_mouseControls), "formLayout_5");
    auto* sensitivityLabel = named(new QLabel(tr("Sensitivity"), m_mouseControls), "label_mouseSensitivity");
    sensitivityLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_mouseSensitivity = named(new QSlider(Qt::Horizontal, m_mouseControls), "horizontalSlider_mouseSensitivity");
    // 200 steps spread over a sensitivity of 0.01 to 0.75, which makes one step 0.0037. The load
    // and change methods read these bounds back from the slider, so the range can be altered here
    // alone.
    m_mouseSensitivity->setRange(1, 201);
    m_mouseSensitivity->setPageStep(5);
    form->addRow(sensitivityLabel, m_mouseSensitivity);
    m_invertY = named(new QCheckBox(tr("Invert Y-Axis"), m_mouseControls), "checkBox_mouseInvertY");
    form->addRow(m_invertY);
    layout->addWidget(m_mouseControls);

    m_language = named(new QGroupBox(tr("Language Selection"), tab), "groupBox_Language");
    auto* languageRow = new QHBoxLayout(m_language);
    languageRow->addWidget(named(new QLabel(tr("Language"), m_language), "label_Language"));
    m_languageBox = named(new QComboBox(m_language), "comboBox_Language");
    languageRow->addWidget(m_languageBox);
    layout->addWidget(m_language);
    layout->addStretch(1);
    return tab;
}

// Needs the box made by buildInputTab. With a null translator the language list is left as it is.
void AppSettingsWidget::setTranslator(app::AppTranslator* translator)
{
    if (translator)
        translator->initLanguages(m_languageBox);
}

// Lays out the environment boxes. Apart from latitude they get their range, suffix and value from
// updateEnvironmentUnits, because these depend on the display unit; until that has run they hold
// Qt's defaults, which would clamp a pressure or a speed of sound.
QWidget* AppSettingsWidget::buildEnvironmentTab()
{
    auto* tab = named(new QWidget, "tabEnvironment");
    auto* layout = named(new QVBoxLayout(tab), "verticalLayout_4");
    auto* group = named(new QGroupBox(tr("Environmental Settings"), tab), "groupBox_Environment");
    auto* grid = named(new QGridLayout(group), "gridLayout_3");
    // Label and control each span two of the grid's four columns. The row numbers are fixed by the
    // callers, so a new control needs a free number.
    const auto row = [&](int r, QWidget* label, QWidget* control) {
        grid->addWidget(label, r, 0, 1, 2);
        grid->addWidget(control, r, 2, 1, 2);
    };
    auto* pressureLabel = named(new QLabel(tr("Atmospheric Pressure"), group), "label_AtmosphericPressure");
    pressureLabel->setMinimumWidth(110);
    m_pressure = spinBox(group, "doubleSpinBox_AtmosphericPressure", 2, 1.0);
    row(0, pressureLabel, m_pressure);
    m_density = spinBox(group, "doubleSpinBox_Density", 3, 0.001);
    row(1, named(new QLabel(tr("Water Density"), group), "label_Density"), m_density);
    m_sos = spinBox(group, "doubleSpinBox_SosFixed", 2, 1.0);
    row(2, named(new QLabel(tr("Speed of Sound"), group), "label_SosFixed"), m_sos);
    // Row 4 holds no widget and serves as a gap between the water values and the latitude
    // controls.
    grid->setRowMinimumHeight(4, 12);
    m_setLatitude = named(new QCheckBox(tr("Set Latitude from GPS"), group), "checkBox_setLatitude");
    m_setLatitude->setMinimumWidth(150);
    m_gps = named(new QComboBox(group), "comboBox_GPS");
    row(5, m_setLatitude, m_gps);
    m_latitude = spinBox(group, "doubleSpinBox_Latitude", 2, 1.0);
    // Latitude is in degrees whatever the display units are, so its range and suffix are set once
    // here and not by showMetric.
    m_latitude->setRange(-90.0, 90.0);
    m_latitude->setSuffix(QString::fromUtf8("°"));
    row(6, named(new QLabel(tr("Latitude"), group), "label_Latitude"), m_latitude);
    m_gravity = spinBox(group, "doubleSpinBox_Gravity", 4, 0.01);
    // Gravity is computed from the latitude and is not typed. A disabled box still emits
    // valueChanged when setValue changes it, and the latitude handler relies on that to get the
    // new gravity stored.
    m_gravity->setEnabled(false);
    m_gravity->setReadOnly(true);
    m_gravity->setButtonSymbols(QAbstractSpinBox::NoButtons);
    row(7, named(new QLabel(tr("Local Gravity"), group), "label_Gravity"), m_gravity);
    layout->setContentsMargins(layout->contentsMargins().left(), layout->contentsMargins().top(),
                               layout->contentsMargins().right(), 9);
    layout->addWidget(group);
    layout->addStretch(1);
    // Each call puts its second widget right after its first, so the calls form a chain and must
    // stay in this order. The resulting tab order differs from the order of the rows.
    QWidget::setTabOrder(m_setLatitude, m_density);
    QWidget::setTabOrder(m_density, m_gps);
    QWidget::setTabOrder(m_gps, m_latitude);
    QWidget::setTabOrder(m_latitude, m_pressure);
    QWidget::setTabOrder(m_pressure, m_sos);
    QWidget::setTabOrder(m_sos, m_gravity);
    return tab;
}

// Builds the Data Logging group and, below it, the capture controls. These receive m_settings in
// their constructor, so m_settings must be set before this runs.
QWidget* AppSettingsWidget::buildCaptureTab()
{
    auto* tab = named(new QWidget, "tabLogging");
    auto* layout = new QVBoxLayout(tab);
    auto* group = named(new QGroupBox(tr("Data Logging"), tab), "groupBox_DataLogging");
    auto* grid = named(new QGridLayout(group), "gridLayout_5");
    grid->addWidget(named(new QLabel(tr("Data Folder"), group), "label_DataLoggingFolder"), 0, 0);
    auto* folderRow = new QHBoxLayout;
    m_dataFolder = named(new QLineEdit(group), "lineEdit_DataLoggingDir");
    // The folder can be changed only through the browse button, whose handler updates the setting
    // and the text together.
    m_dataFolder->setReadOnly(true);
    m_dataFolderBrowse = named(new QPushButton(QStringLiteral("..."), group), "pushButton_DataLoggingBrowse");
    m_dataFolderBrowse->setFixedWidth(30);
    folderRow->addWidget(m_dataFolder);
    folderRow->addWidget(m_dataFolderBrowse);
    grid->addLayout(folderRow, 0, 1);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(named(new QLabel(tr("Max file size (MB)"), group), "label_DataLoggingSize"));
    m_dataSize = named(new QSpinBox(group), "spinBox_DataLoggingSize");
    m_dataSize->setRange(2, 2000);
    m_dataSize->setSingleStep(10);
    // A starting value only; loadDataLogging replaces it with the stored size.
    m_dataSize->setValue(300);
    sizeRow->addWidget(m_dataSize);
    m_schedule = named(new QPushButton(tr("Advanced..."), group), "pushButton_schedule");
    sizeRow->addWidget(m_schedule);
    grid->addLayout(sizeRow, 1, 0, 1, 2);

    auto* formatRow = new QHBoxLayout;
    m_beginLogging = named(new QCheckBox(tr("Begin Logging On Startup"), group), "checkBox_BeginLoggingOnStartup");
    formatRow->addWidget(m_beginLogging);
    formatRow->addWidget(named(new QLabel(QStringLiteral("           ") + tr("Format"), group), "label_DataFormat"));
    m_dataFormat = named(new QComboBox(group), "comboBox_DataFormat");
    // The order of the entries is part of the stored setting: loadDataLogging and the change
    // handler cast between the index and EDataFormat, so entries must follow the enum's values.
    m_dataFormat->addItems({tr("VQF file (*.vqf)"), tr("ECD file (*.ecd)")});
    m_dataFormat->setMaxVisibleItems(4);
    formatRow->addWidget(m_dataFormat);
    grid->addLayout(formatRow, 2, 0, 1, 2);
    m_keepDevices = named(new QCheckBox(tr("Keep Devices for Playback"), group), "checkBox_keepDevicesForPlayback");
    grid->addWidget(m_keepDevices, 3, 0, 1, 2);
    layout->addWidget(group);

    // The Screenshots and Videos groups.
    m_captureControls = new capture::CaptureSettingsControls(m_settings, tab);
    m_captureControls->setObjectName(QStringLiteral("captureSettingsControls"));
    layout->addWidget(m_captureControls);
    layout->addStretch(1);
    return tab;
}

// Connects the controls of all three tabs, so it must run after the three build methods have set
// the members. Check boxes joined through clicked react to the user only, while toggled and the
// valueChanged and currentIndexChanged signals also fire on changes made by code. That is why the
// load methods wrap their setters in setBlocked.
void AppSettingsWidget::connectInputEnvironmentAndLogging()
{
    connect(m_mouseSensitivity, &QSlider::valueChanged, this,
            &AppSettingsWidget::on_horizontalSlider_mouseSensitivity_valueChanged);
    connect(m_invertY, &QCheckBox::toggled, this, &AppSettingsWidget::on_checkBox_mouseInvertY_toggled);
    // qOverload names the signature, as these signals are overloaded in Qt 5 and a plain member
    // pointer would be ambiguous there.
    const auto spin = qOverload<double>(&QDoubleSpinBox::valueChanged);
    connect(m_pressure, spin, this, &AppSettingsWidget::on_doubleSpinBox_AtmosphericPressure_valueChanged);
    connect(m_density, spin, this, &AppSettingsWidget::on_doubleSpinBox_Density_valueChanged);
    connect(m_sos, spin, this, &AppSettingsWidget::on_doubleSpinBox_SosFixed_valueChanged);
    connect(m_gravity, spin, this, &AppSettingsWidget::on_doubleSpinBox_Gravity_valueChanged);
    connect(m_latitude, spin, this, &AppSettingsWidget::on_doubleSpinBox_Latitude_valueChanged);
    connect(m_setLatitude, &QCheckBox::clicked, this, &AppSettingsWidget::on_checkBox_setLatitude_clicked);
    // The handler wants the entry's text, not its index, because the project stores the source by
    // name.
    connect(m_gps, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_comboBox_GPS_currentIndexChanged(m_gps->itemText(index)); });
    connect(m_dataFolderBrowse, &QPushButton::clicked, this, &AppSettingsWidget::on_pushButton_DataLoggingBrowse_clicked);
    connect(m_dataSize, qOverload<int>(&QSpinBox::valueChanged), this,
            &AppSettingsWidget::on_spinBox_DataLoggingSize_valueChanged);
    connect(m_schedule, &QPushButton::clicked, this, &AppSettingsWidget::on_pushButton_schedule_clicked);
    connect(m_beginLogging, &QCheckBox::clicked, this, &AppSettingsWidget::on_checkBox_BeginLoggingOnStartup_clicked);
    connect(m_dataFormat, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AppSettingsWidget::on_comboBox_DataFormat_currentIndexChanged);
    connect(m_keepDevices, &QCheckBox::clicked, this, &AppSettingsWidget::on_checkBox_keepDevicesForPlayback_clicked);
}

// Shows the stored mouse settings with the handlers kept quiet, so that opening the page does not
// write a rounded sensitivity back.
void AppSettingsWidget::loadInputTab()
{
    const app::InputSettings& input = m_settings->input;
    setBlocked(m_invertY, [&] { m_invertY->setChecked(input.invertMouse); });
    const int low = m_mouseSensitivity->minimum();
    const int high = m_mouseSensitivity->maximum();
    // Inverse of the slider's handler: 0.01 to 0.75 is mapped onto the slider's range, and the
    // added 0.5 makes the cast round to the nearest step. A sensitivity of 0.38 is halfway, so 200
    // * 0.5 + 0.5 is cut to 100 and the slider stands at 101. The slider clamps results outside
    // its range.
    const int value = low + static_cast<int>((high - low) * ((input.mouseSensitivity - 0.01f) / 0.74f) + 0.5f);
    setBlocked(m_mouseSensitivity, [&] { m_mouseSensitivity->setValue(value); });
}

void AppSettingsWidget::on_horizontalSlider_mouseSensitivity_valueChanged(int value)
{
    const float low = static_cast<float>(m_mouseSensitivity->minimum());
    const float high = static_cast<float>(m_mouseSensitivity->maximum());
    // Position 1 gives 0.01, 101 gives 0.38 and 201 gives 0.75. The constants 0.74 and 0.01 must
    // match those in loadInputTab, or the slider would move each time the page is loaded.
    m_settings->input.mouseSensitivity = (static_cast<float>(value) - low) / (high - low) * 0.74f + 0.01f;
}

void AppSettingsWidget::on_checkBox_mouseInvertY_toggled(bool checked) { m_settings->input.invertMouse = checked; }

// Shows the project's metric values again in the current display units. It changes only the boxes,
// so it can be called after every change of unit. m_project must be set.
void AppSettingsWidget::updateEnvironmentUnits()
{
    const app::EnvironmentSettings& env = m_project->environment;
    showMetric(m_density, kDensityRange, env.density);
    showMetric(m_pressure, kPressureRange, env.atmosphericPressure);
    showMetric(m_sos, kSosRange, env.sosFixed);
    showMetric(m_gravity, kGravityRange, env.localGravity);
    setBlocked(m_latitude, [&] { m_latitude->setValue(env.latitude); });
}

// The box holds a display value and the project a metric one, so each of these handlers converts
// back with the same quantity kind that showMetric used for its box.
void AppSettingsWidget::on_doubleSpinBox_AtmosphericPressure_valueChanged(double value)
{
    m_project->environment.onSetAtmosphericPressure(gui::AppUnits::fromDisplay(units::pressure, value));
}

void AppSettingsWidget::on_doubleSpinBox_Density_valueChanged(double value)
{
    m_project->environment.onSetDensity(gui::AppUnits::fromDisplay(units::density, value));
}

void AppSettingsWidget::on_doubleSpinBox_SosFixed_valueChanged(double value)
{
    m_project->environment.onSetSosFixed(gui::AppUnits::fromDisplay(units::speed, value));
}

// Runs when the latitude handler sets the gravity box, not from typing. What it stores has
// therefore been rounded to the box's four decimals and clamped to its range.
void AppSettingsWidget::on_doubleSpinBox_Gravity_valueChanged(double value)
{
    m_project->environment.onSetLocalGravity(gui::AppUnits::fromDisplay(units::acceleration, value));
}

// Stores the latitude, then derives gravity from it. The gravity goes through its box, so the
// display and the stored value change together; if it is the same after rounding, the box emits
// nothing and the stored value stays.
void AppSettingsWidget::on_doubleSpinBox_Latitude_valueChanged(double value)
{
    m_project->environment.onSetLatitude(value);
    // Signals on: the gravity handler stores the new value.
    m_gravity->setValue(gui::AppUnits::toDisplay(units::acceleration, localGravity(value)));
}

// Takes over a latitude that was changed in the project. The comparison is made at the box's
// precision by turning the value into text and back: 45.1234 becomes 45.12, which equals a box
// showing 45.12, so the text is left alone. A real change is set blocked, so it is not sent back
// to the project.
void AppSettingsWidget::onEnvironmentalLatitudeChanged(double lat)
{
    // The echo of the user's own typing: setting the box again would reformat
    // the text under the cursor and swallow the next keys.
    if (m_latitude->valueFromText(m_latitude->textFromValue(lat)) == m_latitude->value())
        return;
    setBlocked(m_latitude, [&] { m_latitude->setValue(lat); });
}

// Rebuilds the source list, with "None" always at index 0 and then the names that contain "GPS",
// case included. Adding to the emptied list selects "None", so callers have to restore the
// selection themselves. The signals stay blocked, or clearing the list would overwrite the stored
// source.
void AppSettingsWidget::fillGpsSources()
{
    setBlocked(m_gps, [&] {
        m_gps->clear();
        m_gps->addItem(QStringLiteral("None"));
        // The name provider is optional; without it the list holds "None" alone. The return leaves
        // only the lambda.
        if (!m_gpsNames)
            return;
        for (const QString& name : m_gpsNames())
            if (name.contains(QLatin1String("GPS")))
                m_gps->addItem(name);
    });
}

// Keeps the selection by position, not by text, because a renamed device has a new text in its old
// place. This relies on m_gpsNames keeping its order.
void AppSettingsWidget::onGpsNameChange()
{
    const int index = m_gps->currentIndex();
    fillGpsSources();
    // Signals are on here: after the refill the index is 0, so going back to a later entry runs
    // the handler and stores its new name. If entry 1 went from "GPS - Bow" to "GPS - Stern",
    // "Stern" is stored. With "None" selected nothing changes and nothing is emitted.
    m_gps->setCurrentIndex(index);
}

void AppSettingsWidget::on_comboBox_GPS_currentIndexChanged(const QString& text)
{
    m_project->environment.onSetLatitudeGpsSource(gpsSourceName(text));
}

// Switches between a typed latitude and one from a GPS, so just one of the two controls is
// enabled. Switching off stores "None" as the source but leaves the list's selection, which is
// read again when the box is ticked next.
void AppSettingsWidget::on_checkBox_setLatitude_clicked(bool on)
{
    m_gps->setVisible(on);
    m_gps->setEnabled(on);
    m_latitude->setEnabled(!on);
    m_project->environment.onSetLatitudeSetFromGps(on);
    m_project->environment.onSetLatitudeGpsSource(on ? gpsSourceName(m_gps->currentText()) : std::string("None"));
}

// Fills the tab from the project without writing to it. The list must be filled before the stored
// source can be looked up, and the check box must have its final state before the two controls are
// enabled from it.
void AppSettingsWidget::loadEnvironmentTab()
{
    const app::EnvironmentSettings& env = m_project->environment;
    updateEnvironmentUnits();
    setBlocked(m_setLatitude, [&] { m_setLatitude->setChecked(env.latitudeSetFromGps); });
    fillGpsSources();
    // "None" is the fallback that remains when the stored source is no longer in the list.
    setBlocked(m_gps, [&] { m_gps->setCurrentIndex(0); });
    if (m_gps->count() > 1) {
        const std::string& stored = env.latitudeGpsSource;
        // Rebuilds the list text from the stored name: "Bow" is looked up as "GPS - Bow", an empty
        // name as plain "GPS", and "None" as itself.
        const QString text = stored == "None" ? QStringLiteral("None")
                             : stored.empty() ? QStringLiteral("GPS")
                                              : QStringLiteral("GPS - ") + QString::fromStdString(stored);
        const int found = m_gps->findText(text);
        if (found >= 0)
            setBlocked(m_gps, [&] { m_gps->setCurrentIndex(found); });
    } else {
        // With no GPS to choose, the box is shown unticked so that the latitude can be typed. This
        // is display only; the project keeps its stored flag.
        setBlocked(m_setLatitude, [&] { m_setLatitude->setChecked(false); });
    }
    m_gps->setEnabled(m_setLatitude->isChecked());
    m_latitude->setEnabled(!m_setLatitude->isChecked());
}

// Shows the stored logging settings. A size outside the box's 2 to 2000 is shown clamped, and as
// the signals are blocked the stored figure is not altered by that.
void AppSettingsWidget::loadDataLogging()
{
    const app::LoggerDataSettings& logging = m_settings->dataFolders.logging;
    const QString folder = QString::fromStdString(logging.logFolder);
    setBlocked(m_dataFolder, [&] {
        m_dataFolder->setText(folder);
        m_dataFolder->setToolTip(folder);
    });
    setBlocked(m_dataSize, [&] { m_dataSize->setValue(static_cast<int>(logging.datSize)); });
    setBlocked(m_beginLogging, [&] { m_beginLogging->setChecked(logging.logOnStartup); });
    setBlocked(m_dataFormat, [&] { m_dataFormat->setCurrentIndex(static_cast<int>(logging.dataFormat)); });
}

QString AppSettingsWidget::chooseFolder(const QString& start) { return m_dialogs.folder(tr("Select Folder"), start); }

void AppSettingsWidget::on_pushButton_DataLoggingBrowse_clicked()
{
    app::LoggerDataSettings& logging = m_settings->dataFolders.logging;
    const QString chosen = chooseFolder(QString::fromStdString(logging.logFolder));
    // An empty path means that the dialog was cancelled, so the old folder stays.
    if (chosen.isEmpty())
        return;
    logging.logFolder = chosen.toStdString();
    setBlocked(m_dataFolder, [&] {
        m_dataFolder->setText(chosen);
        m_dataFolder->setToolTip(chosen);
    });
}

void AppSettingsWidget::on_spinBox_DataLoggingSize_valueChanged(int value)
{
    m_settings->dataFolders.logging.datSize = static_cast<unsigned>(value);
}

void AppSettingsWidget::on_pushButton_schedule_clicked()
{
    // Modality has to be set before the form is shown, as Qt does not apply it to a visible
    // window. show() returns at once; the form is a member and is used again on the next click.
    m_scheduleForm->setWindowModality(Qt::ApplicationModal);
    m_scheduleForm->show();
}

// Besides changing the setting in memory, as the other logging handlers do, this one also hands
// the logging values to the store for writing.
void AppSettingsWidget::on_checkBox_BeginLoggingOnStartup_clicked(bool checked)
{
    m_settings->dataFolders.logging.logOnStartup = checked;
    app::store::Values values;
    m_settings->dataFolders.logging.storeValues(values);
    app::store::writeLater(std::move(values));
}

void AppSettingsWidget::on_comboBox_DataFormat_currentIndexChanged(int index)
{
    m_settings->dataFolders.logging.dataFormat = static_cast<app::LoggerDataSettings::EDataFormat>(index);
}

void AppSettingsWidget::on_checkBox_keepDevicesForPlayback_clicked(bool checked)
{
    m_project->development.keepDevicesForPlayback = checked;
    // The field is assigned directly, which notifies nobody, so the signal is emitted here on
    // behalf of the settings object.
    emit m_project->development.keepDevicesForPlaybackChanged(checked);
}

} // namespace settingspage
