/*
 * Edits a local copy of the distance marker's settings and passes the whole copy on after each
 * change by the user. In the other direction, the tool reports positions, which update the copy
 * and the labels without being sent out again, so the two sides do not loop. setSettings() and
 * setMarkerEnabled() load values from outside with signals blocked for the same reason.
 * connectTool() joins both directions and is needed before edits reach a tool.
 */
#include "devices/lumora/render/overlays/DistanceMarkerSettingsWidget.h"

#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace gui {

namespace {

// The common width limits keep the titles in the first column about equally wide.
QLabel* rowTitle(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(120);
    label->setMaximumWidth(140);
    return label;
}

QLabel* readOut(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

widgets::ColourButton* colourButton(const char* name, QWidget* parent)
{
    auto* button = new widgets::ColourButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(20);
    return button;
}

QSpacerItem* spacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

} // namespace

DistanceMarkerSettingsWidget::DistanceMarkerSettingsWidget(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(396, 162);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_group = new QGroupBox(tr("Enable Distance Marker"), this);
    m_group->setObjectName(QStringLiteral("groupBox_DistanceMarker"));
    // The check box in the group's title switches the marker on and off; Qt disables the controls
    // inside while it is unchecked.
    m_group->setCheckable(true);
    outer->addWidget(m_group);
    auto* grid = new QGridLayout(m_group);
    grid->setVerticalSpacing(3);
    // Only the top and bottom margins change; left and right are read back from the layout and
    // kept.
    grid->setContentsMargins(grid->contentsMargins().left(), 4, grid->contentsMargins().right(), 2);

    grid->addWidget(rowTitle("label_setPoint", tr("Set Point"), m_group), 0, 0);
    m_setPointColour = colourButton("widget_setPointColour", m_group);
    grid->addWidget(m_setPointColour, 0, 1);
    grid->addItem(spacer(), 0, 2);
    // These texts are placeholders: setSettings() at the end of the constructor replaces them
    // through showPosition().
    m_setPointX = readOut("label_setPointX", tr("X 0.00m"), m_group);
    m_setPointY = readOut("label_setPointY", tr("Y 0.00m"), m_group);
    grid->addWidget(m_setPointX, 0, 3);
    grid->addWidget(m_setPointY, 0, 4);

    grid->addWidget(rowTitle("label_distanceMarker", tr("Distance Marker"), m_group), 1, 0);
    m_markerColour = colourButton("widget_distanceMarkerColour", m_group);
    grid->addWidget(m_markerColour, 1, 1);
    grid->addItem(spacer(), 1, 2);
    m_markerX = readOut("label_distanceMarkerX", tr("X 0.00m"), m_group);
    m_markerY = readOut("label_distanceMarkerY", tr("Y 0.00m"), m_group);
    grid->addWidget(m_markerX, 1, 3);
    grid->addWidget(m_markerY, 1, 4);

    m_sensor = new QCheckBox(tr("Enable Distance Range from Sensor"), m_group);
    m_sensor->setObjectName(QStringLiteral("checkBox_enableDistanceRangeFromSensor"));
    grid->addWidget(m_sensor, 2, 0, 1, 2);
    m_sensorInfo = new QToolButton(m_group);
    m_sensorInfo->setObjectName(QStringLiteral("toolButton_RangeFromSensor"));
    m_sensorInfo->setAutoRaise(true);
    m_sensorInfo->setIcon(QIcon(QStringLiteral(":/icons/appbar.information.circle.png")));
    m_sensorInfo->setToolTip(
        tr("<html><head/><body><p>Enable Distance Range from Sensor will automatically set the Distance Marker Y "
           "position using the data received from an Altimeter Device. For this to operate correctly, a single "
           "Altimeter Device requires to be added to the Halvorn project sending a string recognised by "
           "Halvorn.</p></body></html>"));
    grid->addWidget(m_sensorInfo, 2, 2);
    m_invert = new QCheckBox(tr("Invert Distance"), m_group);
    m_invert->setObjectName(QStringLiteral("checkBox_invertDistance"));
    grid->addWidget(m_invert, 2, 3, 1, 2);

    grid->addWidget(rowTitle("label_distanceMarkerWidth", tr("Distance Marker Width"), m_group), 5, 0);
    m_width = new QDoubleSpinBox(m_group);
    m_width->setObjectName(QStringLiteral("doubleSpinBox_distanceMarkerWidth"));
    // The spin box holds values to this range, so a width of 25 passed to setSettings() shows as
    // 20. The range is set before the value, which would otherwise be checked against the default
    // limits.
    m_width->setRange(0.1, 20.0);
    m_width->setSingleStep(0.1);
    m_width->setValue(1.0);
    m_width->setSuffix(QStringLiteral("m"));
    m_width->setMinimumWidth(60);
    m_width->setMaximumWidth(80);
    grid->addWidget(m_width, 5, 1);
    grid->addItem(spacer(), 5, 2);

    // Connected after the controls have their first values, so building the form sends nothing
    // through these slots.
    connect(m_setPointColour, &widgets::ColourButton::colourChanged, this,
            &DistanceMarkerSettingsWidget::onSetSetPointColour);
    connect(m_markerColour, &widgets::ColourButton::colourChanged, this,
            &DistanceMarkerSettingsWidget::onSetDistanceMarkerColour);
    // clicked comes from the user's action and not from setChecked(), whereas valueChanged below
    // also fires when code sets the width.
    connect(m_sensor, &QCheckBox::clicked, this,
            &DistanceMarkerSettingsWidget::on_checkBox_enableDistanceRangeFromSensor_clicked);
    connect(m_width, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &DistanceMarkerSettingsWidget::on_doubleSpinBox_distanceMarkerWidth_valueChanged);
    connect(m_invert, &QCheckBox::clicked, this, &DistanceMarkerSettingsWidget::on_checkBox_invertDistance_clicked);
    connect(m_group, &QGroupBox::clicked, this, &DistanceMarkerSettingsWidget::on_groupBox_DistanceMarker_clicked);
    // Shows the default settings. The argument is passed by value, so handing in the member itself
    // is harmless.
    setSettings(m_settings);
}

// Takes over a complete set of values and shows it, without announcing the check box and width
// changes to the tool.
void DistanceMarkerSettingsWidget::setSettings(DistanceMarkerSettings settings)
{
    m_settings = settings;
    m_setPointColour->setColour(settings.setPointColour);
    m_markerColour->setColour(settings.markerColour);
    showPosition(m_setPointX, m_setPointY, settings.setPointPosition);
    showPosition(m_markerX, m_markerY, settings.markerPosition);
    // The blockers last until the function returns. Without the one on the width, setValue() would
    // run the valueChanged slot and send the settings straight back out.
    const QSignalBlocker sensor(m_sensor);
    const QSignalBlocker invert(m_invert);
    const QSignalBlocker width(m_width);
    m_sensor->setChecked(settings.sensorEnabled);
    m_invert->setChecked(settings.inverted);
    m_width->setValue(settings.width);
}

// Mirrors a state decided elsewhere; the on/off request in on_groupBox_DistanceMarker_clicked() is
// not triggered.
void DistanceMarkerSettingsWidget::setMarkerEnabled(bool enabled)
{
    const QSignalBlocker block(m_group);
    m_group->setChecked(enabled);
}

// Call it once for each tool: a second call with the same one would double the connections, and
// each edit would then arrive twice. A null tool is ignored.
void DistanceMarkerSettingsWidget::connectTool(QSharedPointer<DistanceMarkerTool> tool)
{
    if (!tool)
        return;
    // The connections use the raw pointer and do not keep the tool alive; Qt removes them when
    // either side is destroyed.
    connect(this, &DistanceMarkerSettingsWidget::setEnabled, tool.data(), &ToolBase::onEnableTool);
    connect(this, &DistanceMarkerSettingsWidget::setDistanceMarkerSettings, tool.data(),
            &DistanceMarkerTool::onSetDistanceMarkerSettings);
    connect(tool.data(), &DistanceMarkerTool::setSetPoint, this, &DistanceMarkerSettingsWidget::onSetSetPointPosition);
    connect(tool.data(), &DistanceMarkerTool::setDistanceMarkerPosition, this,
            &DistanceMarkerSettingsWidget::onSetDistanceMarkerPosition);
}

// Like the other editing slots, changes one field and sends the full settings, so the receiver
// also gets the positions stored last.
void DistanceMarkerSettingsWidget::onSetSetPointColour(QColor color)
{
    m_settings.setPointColour = color;
    emit setDistanceMarkerSettings(m_settings);
}

void DistanceMarkerSettingsWidget::onSetDistanceMarkerColour(QColor color)
{
    m_settings.markerColour = color;
    emit setDistanceMarkerSettings(m_settings);
}

void DistanceMarkerSettingsWidget::on_checkBox_enableDistanceRangeFromSensor_clicked(bool checked)
{
    m_settings.sensorEnabled = checked;
    emit setDistanceMarkerSettings(m_settings);
}

// Runs for each step of the arrows as well as for typed values, so one adjustment may send several
// updates.
void DistanceMarkerSettingsWidget::on_doubleSpinBox_distanceMarkerWidth_valueChanged(double value)
{
    m_settings.width = value;
    emit setDistanceMarkerSettings(m_settings);
}

void DistanceMarkerSettingsWidget::on_checkBox_invertDistance_clicked(bool checked)
{
    m_settings.inverted = checked;
    emit setDistanceMarkerSettings(m_settings);
}

// The on/off state is not part of m_settings; it travels on its own and reaches the tool's
// onEnableTool().
void DistanceMarkerSettingsWidget::on_groupBox_DistanceMarker_clicked(bool checked) { emit setEnabled(checked); }

// Two decimals, without a unit: 1.234 in x reads 1.23 after the prefix.
void DistanceMarkerSettingsWidget::showPosition(QLabel* x, QLabel* y, const CV3& position)
{
    x->setText(QStringLiteral("X:    ") + QString::number(position.x, 'f', 2));
    y->setText(QStringLiteral("Y:    ") + QString::number(position.y, 'f', 2));
}

void DistanceMarkerSettingsWidget::onSetSetPointPosition(CV3 position)
{
    // Stored as well as shown, because the next edit sends the whole of m_settings; with the label
    // alone updated, that edit would carry an outdated position back to the tool.
    m_settings.setPointPosition = position;
    showPosition(m_setPointX, m_setPointY, position);
}

// The marker's counterpart of onSetSetPointPosition(): it stores and shows the position but emits
// nothing, which keeps a report from the tool from returning to it.
void DistanceMarkerSettingsWidget::onSetDistanceMarkerPosition(CV3 position)
{
    m_settings.markerPosition = position;
    showPosition(m_markerX, m_markerY, position);
}

} // namespace gui
