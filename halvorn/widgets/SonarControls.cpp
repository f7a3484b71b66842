/*
 * Keeps gain and range each in a slider, a number field and two step buttons, and exchanges them
 * with a device as keyed properties. Buttons and step properties act on the sliders, whose
 * valueChanged slots update the field and emit propertyChanged. Values from the device come in
 * through setDevice and onPropertyChanged and are written without signals, so they are not sent
 * back. The range slider counts in thousandths of a metre. m_passive, m_altimeterMode and
 * m_profilerMode, set on binding, decide what is enabled and when a range is sent.
 */
#include "widgets/SonarControls.h"

#include "widgets/ControlKeys.h"

#include "application/cmdline/RunModes.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "application/widgets/NoSignals.h"
#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceTypeIds.h"
#include "views/ViewWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace widgets {

namespace {

constexpr int kAltimeterMk2 = 61;
constexpr int kSubBottomProfiler = 25;
constexpr int kNormalPoints = 12;
constexpr int kNarrowPoints = 10;

// Range in metres as the slider holds it: thousandths, truncated toward zero.
int sliderMillimetres(double range) { return static_cast<int>(range * 1000.0); }

void setPointSize(QWidget* widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

QPushButton* stepButton(QWidget* parent, const char* name, const char* icon, QSize iconSize, const QString& tip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    // While held, the button repeats pressed, released and clicked; the range release slots rely
    // on isDown to tell a repeat from the end.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(icon));
    button->setIconSize(iconSize);
    button->setToolTip(tip);
    return button;
}

QDoubleSpinBox* configureField(QDoubleSpinBox* field, const char* name)
{
    field->setObjectName(name);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Typing 150 reports one value at Enter or on leaving the field, not 1, 15 and 150 in turn.
    field->setKeyboardTracking(false);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumHeight(24);
    field->setMaximumWidth(80);
    setPointSize(field, kNormalPoints);
    return field;
}

QSlider* slider(QWidget* parent, const char* name)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    setPointSize(s, kNormalPoints);
    return s;
}

} // namespace

SonarControls::SonarControls(QWidget* parent) : QWidget(parent)
{
    buildForm();
    m_rangeField->setQuantityKind(units::length);

    connect(m_gainDecrease, &QPushButton::clicked, this, &SonarControls::onDecreaseGain);
    connect(m_gainIncrease, &QPushButton::clicked, this, &SonarControls::onIncreaseGain);
    connect(m_rangeDecrease, &QPushButton::clicked, this, &SonarControls::onDecreaseRange);
    connect(m_rangeIncrease, &QPushButton::clicked, this, &SonarControls::onIncreaseRange);

    if (app::getUntetheredMode()) {
        auto shortcut = [this](const char* key, void (SonarControls::*slot)()) {
            auto* s = new QShortcut(QKeySequence(QString::fromLatin1(key)), this);
            // Works for the whole window, wherever the focus is inside it.
            s->setContext(Qt::WindowShortcut);
            connect(s, &QShortcut::activated, this, slot);
        };
        shortcut("1", &SonarControls::onButtonDownPressed);
        shortcut("2", &SonarControls::onButtonUpPressed);
        shortcut("0", &SonarControls::onButtonModePressed);
    }
}

void SonarControls::buildForm()
{
    setObjectName("SonarControls");
    setWindowTitle(tr("Form"));
    resize(275, 75);
    setMinimumSize(154, 48);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout");
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName("frame");
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(m_frame);
    grid->setObjectName("gridLayout_2");
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(4);
    grid->setContentsMargins(2, 2, 2, 2);

    QFont labelFont = font();
    labelFont.setPointSize(kNormalPoints);
    labelFont.setWeight(QFont::Normal);
    m_labelGain = new QLabel(tr("Gain"), m_frame);
    m_labelGain->setObjectName("label_Gain");
    m_labelGain->setFont(labelFont);
    m_labelGain->setMinimumSize(20, 20);
    m_labelRange = new QLabel(tr("Range"), m_frame);
    m_labelRange->setObjectName("label_Range");
    m_labelRange->setFont(labelFont);

    m_gainDecrease = stepButton(m_frame, "pushButton_GainDecrease", ":/icons/arrow-left.png", QSize(8, 16),
                                tr("Decrease Gain"));
    m_gainIncrease = stepButton(m_frame, "pushButton_GainIncrease", ":/icons/arrow-right.png", QSize(8, 14),
                                tr("Increase Gain"));
    m_rangeDecrease = stepButton(m_frame, "pushButton_RangeDecrease", ":/icons/arrow-left.png", QSize(8, 14),
                                 tr("Decrease Range"));
    m_rangeIncrease = stepButton(m_frame, "pushButton_RangeIncrease", ":/icons/arrow-right.png", QSize(8, 14),
                                 tr("Increase Range"));
    m_rangeIncrease->setDefault(false);

    m_gainSlider = slider(m_frame, "gainSlider");
    m_gainSlider->setRange(1, 100);
    m_gainSlider->setSingleStep(1);
    m_gainSlider->setValue(70);
    m_rangeSlider = slider(m_frame, "rangeSlider");
    // The limits 500 to 300000 match the field's 0.5 to 300, and the value 20000 its 20.
    m_rangeSlider->setRange(500, 300000);
    m_rangeSlider->setSingleStep(500);
    m_rangeSlider->setPageStep(5000);
    m_rangeSlider->setValue(20000);
    m_rangeSlider->setTickPosition(QSlider::NoTicks);
    m_rangeSlider->setMouseTracking(true);

    m_gainField = configureField(new QDoubleSpinBox(m_frame), "doubleSpinBox_Gain");
    m_gainField->setDecimals(0);
    m_gainField->setRange(1, 100);
    m_gainField->setValue(70);
    m_gainField->setSuffix("%");
    m_rangeField = new DoubleSpinBoxUnits(m_frame);
    configureField(m_rangeField, "doubleSpinBox_Range");
    m_rangeField->setDecimals(1);
    m_rangeField->setRange(0.5, 300);
    m_rangeField->setSingleStep(0.5);
    m_rangeField->setValue(20);

    grid->addWidget(m_labelGain, 0, 0);
    grid->addWidget(m_gainDecrease, 0, 1);
    grid->addWidget(m_gainSlider, 0, 2);
    grid->addWidget(m_gainIncrease, 0, 4);
    grid->addWidget(m_gainField, 0, 5);
    grid->addWidget(m_labelRange, 1, 0);
    grid->addWidget(m_rangeDecrease, 1, 1);
    grid->addWidget(m_rangeSlider, 1, 2);
    grid->addWidget(m_rangeIncrease, 1, 4);
    grid->addWidget(m_rangeField, 1, 5);
    outer->addWidget(m_frame);

    setTabOrder(m_gainDecrease, m_gainSlider);
    setTabOrder(m_gainSlider, m_gainIncrease);
    setTabOrder(m_gainIncrease, m_gainField);
    setTabOrder(m_gainField, m_rangeDecrease);
    setTabOrder(m_rangeDecrease, m_rangeSlider);
    setTabOrder(m_rangeSlider, m_rangeIncrease);
    setTabOrder(m_rangeIncrease, m_rangeField);

    // Has to come last: it joins the on_ slots to children by object name, so the children and
    // their names must exist, and the starting values set above are not announced. Renaming an
    // object such as gainSlider cuts its slot off without a compile error.
    QMetaObject::connectSlotsByName(this);
}

void SonarControls::setDevice(const std::shared_ptr<views::ViewDevice>& device)
{
    // Without a device the panel keeps its last binding.
    if (!device)
        return;
    const gui::DeviceBasePtr model = gui::modelOf(device);
    const int type = device->deviceType();
    m_passive = !device->canControl();

    // Every binding decides the controls' state anew, so a panel that once
    // showed a passive device or an altimeter does not stay crippled.
    const bool rangeUsable = !m_passive;
    // A passive device of this type keeps its gain controls; on_gainSlider_valueChanged then
    // announces keyDisplayGain in place of keyGain.
    const bool gainUsable = !m_passive || gui::isLumoraType(type);
    m_rangeField->setEnabled(rangeUsable);
    // Disabling stops the user but not setValue from code, so the signals are blocked as well.
    m_rangeField->blockSignals(!rangeUsable);
    m_rangeSlider->setEnabled(rangeUsable);
    m_rangeSlider->blockSignals(!rangeUsable);
    m_rangeDecrease->setEnabled(rangeUsable);
    m_rangeIncrease->setEnabled(rangeUsable);
    setGainControlsEnabled(gainUsable);
    // Cleared so that a later passive device starts by following keyGain again.
    if (!m_passive)
        m_passiveGainUsed = false;

    m_altimeterMode = type == kAltimeterMk2;
    m_profilerMode = type == kSubBottomProfiler;
    for (QWidget* w : {static_cast<QWidget*>(m_labelGain), static_cast<QWidget*>(m_gainSlider),
                       static_cast<QWidget*>(m_gainField), static_cast<QWidget*>(m_gainDecrease),
                       static_cast<QWidget*>(m_gainIncrease)})
        w->setVisible(!m_altimeterMode);
    // Whole metres, in step with the rounding in on_rangeSlider_valueChanged.
    m_rangeSlider->setSingleStep(m_altimeterMode || m_profilerMode ? 1000 : 500);

    // Enabling and modes are set by now; without a model only the shown values stay as they were.
    if (!model)
        return;
    const QVariant gain = model->onGetProperty(keyGain);
    // A slider the user is holding keeps its value, so binding does not pull it from under the
    // pointer.
    if (gain.isValid() && !m_gainSlider->isSliderDown()) {
        app::setSliderValueNoSignals(m_gainSlider, static_cast<int>(gain.toDouble()));
        app::setDoubleValueNoSignals(m_gainField, gain.toDouble());
    }
    const QVariant range = model->onGetProperty(keyRange);
    if (range.isValid()) {
        app::setSliderValueNoSignals(m_rangeSlider, sliderMillimetres(range.toDouble()));
        app::setDoubleValueNoSignals(m_rangeField, range.toDouble());
    }
    // The setters above leave signals open; a passive device's range stays silent.
    m_rangeField->blockSignals(!rangeUsable);
    m_rangeSlider->blockSignals(!rangeUsable);
    m_gainField->blockSignals(!gainUsable);
    m_gainSlider->blockSignals(!gainUsable);
}

void SonarControls::setGainControlsEnabled(bool enabled)
{
    m_gainField->setEnabled(enabled);
    m_gainField->blockSignals(!enabled);
    m_gainSlider->setEnabled(enabled);
    m_gainSlider->blockSignals(!enabled);
    m_gainDecrease->setEnabled(enabled);
    m_gainIncrease->setEnabled(enabled);
}

void SonarControls::updateRangeLimits(const QList<std::shared_ptr<views::ViewDevice>>& devices)
{
    // The limits become the widest span over the devices: 0.5 to 100 and 1 to 300 give 0.5 to 300,
    // or 500 to 300000 on the slider. The starting values 0 and the largest double mark that no
    // device answered, and that limit then stays.
    double maxRange = 0;
    double minRange = std::numeric_limits<double>::max();
    for (const auto& device : devices) {
        const gui::DeviceBasePtr model = gui::modelOf(device);
        if (!model)
            continue;
        const QVariant maximum = model->onGetProperty(keyMaximumRange);
        if (maximum.isValid() && maximum.toDouble() > maxRange)
            maxRange = maximum.toDouble();
        const QVariant minimum = model->onGetProperty(keyMinimumRange);
        if (minimum.isValid() && minimum.toDouble() < minRange)
            minRange = minimum.toDouble();
    }
    if (maxRange != 0) {
        // A value outside the new limits is pulled in by the slider, and valueChanged then runs as
        // for a user's move.
        m_rangeSlider->setMaximum(sliderMillimetres(maxRange));
        m_rangeField->setMaximum(maxRange);
    }
    if (minRange != std::numeric_limits<double>::max()) {
        m_rangeSlider->setMinimum(sliderMillimetres(minRange));
        m_rangeField->setMinimum(minRange);
    }
}

double SonarControls::getGain() const { return m_gainSlider->value(); }

double SonarControls::getRange() const { return m_rangeSlider->value() / 1000.0; }

void SonarControls::onPropertyChanged(int key, const QVariant& value)
{
    switch (key) {
    case keyRange:
        // While a local change is going out, an echo of it arriving within the same call is
        // ignored, so it cannot overwrite what the user has just set.
        if (!m_settingRange)
            onSetRange(value.toDouble());
        break;
    case keyGain:
        // Once the user has set a display gain on a passive device, that device's own gain no
        // longer moves the controls; keyDisplayGain still does.
        if (!(m_passive && m_passiveGainUsed))
            onSetGain(value.toDouble());
        break;
    case keyDisplayGain:
        onSetGain(value.toDouble());
        break;
    case keyRangeStepsUp:
        // Steps run through the slider's valueChanged, so they are announced like clicks on the
        // step buttons.
        stepSlider(m_rangeSlider, QAbstractSlider::SliderSingleStepAdd, value.toInt());
        break;
    case keyRangeStepsDown:
        stepSlider(m_rangeSlider, QAbstractSlider::SliderSingleStepSub, value.toInt());
        break;
    case keyGainStepsUp:
        stepSlider(m_gainSlider, QAbstractSlider::SliderSingleStepAdd, value.toInt());
        break;
    case keyGainStepsDown:
        stepSlider(m_gainSlider, QAbstractSlider::SliderSingleStepSub, value.toInt());
        break;
    case keyAutomaticGain:
        // Automatic gain locks the manual controls.
        setGainControlsEnabled(!value.toBool());
        break;
    default:
        break;
    }
}

void SonarControls::stepSlider(QSlider* slider, int action, int count)
{
    // A locked control (passive device, automatic gain) does not move silently.
    if (!slider->isEnabled())
        return;
    // A count of 0 or less does nothing; steps past the end of the scale stop there.
    for (int i = 0; i < count; ++i)
        slider->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
}

void SonarControls::onSetGain(double gain)
{
    if (m_gainSlider->isSliderDown())
        return;
    // The slider holds whole percent, so 70.6 is cut to 70 there while the field is handed 70.6.
    app::setSliderValueNoSignals(m_gainSlider, static_cast<int>(gain));
    app::setDoubleValueNoSignals(m_gainField, gain);
}

void SonarControls::onSetRange(double range)
{
    app::setSliderValueNoSignals(m_rangeSlider, sliderMillimetres(range));
    app::setDoubleValueNoSignals(m_rangeField, range);
}

// triggerAction keeps within the slider's limits, and valueChanged follows only if the value
// really moves.
void SonarControls::onIncreaseGain() { m_gainSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd); }
void SonarControls::onDecreaseGain() { m_gainSlider->triggerAction(QAbstractSlider::SliderSingleStepSub); }
void SonarControls::onIncreaseRange() { m_rangeSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd); }
void SonarControls::onDecreaseRange() { m_rangeSlider->triggerAction(QAbstractSlider::SliderSingleStepSub); }
void SonarControls::onButtonDownPressed() { emit propertyChanged(keyDiverButtonDown, true); }
void SonarControls::onButtonUpPressed() { emit propertyChanged(keyDiverButtonUp, true); }
void SonarControls::onButtonModePressed() { emit propertyChanged(keyDiverButtonMode, true); }

void SonarControls::on_gainSlider_valueChanged(int value)
{
    // Silent, so the field's own slot does not run for a value that came from the slider.
    app::setDoubleValueNoSignals(m_gainField, value);
    if (m_passive) {
        m_passiveGainUsed = true;
        emit propertyChanged(keyDisplayGain, static_cast<double>(value));
    } else {
        emit propertyChanged(keyGain, static_cast<double>(value));
    }
}

void SonarControls::on_doubleSpinBox_Gain_valueChanged(double gain)
{
    if (m_gainSlider->isSliderDown())
        return;
    // Only the slider is set; its own slot announces the gain. With equal values nothing happens,
    // so 70 typed over 70 sends nothing.
    if (m_gainSlider->value() != static_cast<int>(gain))
        m_gainSlider->setValue(static_cast<int>(gain));
}

void SonarControls::on_doubleSpinBox_Range_valueChanged(double range)
{
    m_settingRange = true;
    app::setSliderValueNoSignals(m_rangeSlider, sliderMillimetres(range));
    // The field's own value is sent, not the slider's truncated copy.
    emit propertyChanged(keyRange, range);
    m_settingRange = false;
}

void SonarControls::on_rangeSlider_valueChanged(int value)
{
    m_settingRange = true;
    double range = value / 1000.0;
    // Rounds to the nearest whole metre: 12400 gives 12, 12500 gives 13.
    if (m_altimeterMode || m_profilerMode)
        range = std::floor(range + 0.5);
    app::setDoubleValueNoSignals(m_rangeField, range);
    // The altimeter takes a new range only at the end of a gesture or of the scale.
    if (m_altimeterMode && !m_sendNextRange && range != m_rangeField->maximum() && range != m_rangeField->minimum()) {
        // Has to be cleared on this early way out too, or onPropertyChanged would go on ignoring
        // keyRange.
        m_settingRange = false;
        return;
    }
    // Good for one change only; a release slot must set it again.
    m_sendNextRange = false;
    emit propertyChanged(keyRange, range);
    m_settingRange = false;
}

void SonarControls::on_rangeSlider_sliderReleased()
{
    // The altimeter's values in mid-drag were held back, so the one finally reached is sent on
    // release.
    if (m_altimeterMode)
        emit propertyChanged(keyRange, m_rangeField->value());
}

void SonarControls::on_pushButton_RangeIncrease_released()
{
    // An auto-repeat emits released while the button is still down. At the real release isDown is
    // false, and since released comes before clicked, the flag is set before onIncreaseRange moves
    // the slider, so that last step is sent.
    if (!m_rangeIncrease->isDown() && m_altimeterMode)
        m_sendNextRange = true;
}

void SonarControls::on_pushButton_RangeDecrease_released()
{
    // Same order as for the increase button: flag first, then the step from clicked.
    if (!m_rangeDecrease->isDown() && m_altimeterMode)
        m_sendNextRange = true;
}

void SonarControls::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At the minimum width of 154 the sliders give way and the text shrinks to 10 points; the
    // hidden sliders still hold the values that getGain and getRange return.
    const bool wide = width() > minimumWidth();
    // Altimeter mode keeps the gain slider hidden at any width.
    m_gainSlider->setVisible(wide && !m_altimeterMode);
    m_rangeSlider->setVisible(wide);
    for (QWidget* w : {static_cast<QWidget*>(m_labelGain), static_cast<QWidget*>(m_labelRange),
                       static_cast<QWidget*>(m_gainField), static_cast<QWidget*>(m_rangeField)})
        setPointSize(w, wide ? kNormalPoints : kNarrowPoints);
    if (!wide && (app::getUntetheredMode() || app::getDiverMode())) {
        for (QPushButton* b : {m_gainDecrease, m_gainIncrease, m_rangeDecrease, m_rangeIncrease})
            b->hide();
        m_frame->resize(minimumSize());
        // A fixed size stops the layout from stretching the frame again once the buttons are gone.
        m_frame->setFixedSize(m_frame->size());
        m_frame->updateGeometry();
    }
}

} // namespace widgets
