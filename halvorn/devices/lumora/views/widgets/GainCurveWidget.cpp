/*
 * Shows a sonar's gain curves as a grid of spin boxes, four settings by four frequency and pulse
 * columns, over a private copy of the configuration. setGainConfig takes the copy and fills the
 * boxes without signals. A user's change runs the other way: the box's slot calls edit, which
 * alters one field of the copy and emits the whole curve with its index. The device type last
 * given to setGainConfig decides which stored curve a column stands for, both when showing and
 * when editing.
 */
#include "devices/lumora/views/widgets/GainCurveWidget.h"

#include "application/widgets/NoSignals.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

namespace gui {

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 4;
// The order must match the values of Column and Row, because boxes are created by these indices
// but filled through int(column) and int(row). The spellings are part of the box names that the
// slots are matched by.
const char* const kColumnNames[kColumns] = {"LowCW", "HighCW", "LowCP", "HighCP"};
const char* const kRowNames[kRows] = {"GainStart", "LongRangeEnd", "ShortRangeEnd", "GainClamp"};

bool isHighBandModel(int deviceType)
{
    return deviceType == 41 || deviceType == 60 || deviceType == 64;
}

// These types have columns for 435 and 720, the high band ones for 720 and 1200, so "Low" and
// "High" are relative to the model.
bool isLowBandModel(int deviceType)
{
    return deviceType == 14 || deviceType == 47 || deviceType == 50;
}

void setField(console::LumoraGainConfig& curve, DeviceLumoraGainWidget::Row row, double value)
{
    switch (row) {
    case DeviceLumoraGainWidget::Row::GainStart: curve.start = value; return;
    case DeviceLumoraGainWidget::Row::LongRangeEnd: curve.longRange = value; return;
    case DeviceLumoraGainWidget::Row::ShortRangeEnd: curve.shortRange = value; return;
    case DeviceLumoraGainWidget::Row::GainClamp: curve.clamp = value; return;
    }
}

} // namespace

// Holds plain pointers into the widget tree. Qt parents own the widgets, so destroying the form
// deletes none of them.
struct DeviceLumoraGainWidget::Form {
    QLabel* labelLowCW = nullptr;
    QLabel* labelHighCW = nullptr;
    QLabel* labelLowChirp = nullptr;
    QLabel* labelHighChirp = nullptr;
    QDoubleSpinBox* boxes[kRows][kColumns] = {};

    void build(QWidget* owner)
    {
        owner->setObjectName("DeviceLumoraGainWidget");
        owner->resize(394, 177);
        owner->setWindowTitle(tr("Form"));
        auto* outer = new QVBoxLayout(owner);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* group = new QGroupBox(tr("Gain"), owner);
        group->setObjectName("groupBox_Gain");
        outer->addWidget(group);
        auto* form = new QFormLayout(group);
        form->setObjectName("formLayout_4");

        auto* columns = new QWidget(group);
        columns->setObjectName("widget_FrequencyColumns");
        auto* columnsBox = new QHBoxLayout(columns);
        columnsBox->setContentsMargins(0, 0, 0, 0);
        // The form's column titles are translated; those setGainConfig writes are not.
        auto title = [&](QLabel*& label, const char* name, const char* text) {
            label = new QLabel(tr(text), columns);
            label->setObjectName(name);
            columnsBox->addWidget(label);
        };
        title(labelLowCW, "label_LowCW", "720 CW");
        title(labelHighCW, "label_HighCW", "1200 CW");
        title(labelLowChirp, "label_LowChirp", "720 CHIRP");
        title(labelHighChirp, "label_HighChirp", "1200 CHIRP");
        form->setWidget(0, QFormLayout::FieldRole, columns);

        const QString rowTexts[kRows] = {tr("Gain Start"), tr("Long Range End"), tr("Short Range End"),
                                         tr("Gain Clamp")};
        for (int row = 0; row < kRows; ++row) {
            auto* label = new QLabel(rowTexts[row], group);
            label->setObjectName(QStringLiteral("label_") + kRowNames[row]);
            if (row == 0)
                label->setMinimumWidth(100);
            auto* field = new QWidget(group);
            field->setObjectName(QStringLiteral("widget_") + kRowNames[row]);
            auto* fieldBox = new QHBoxLayout(field);
            fieldBox->setContentsMargins(0, 0, 0, 0);
            for (int column = 0; column < kColumns; ++column) {
                auto* box = new QDoubleSpinBox(field);
                // Gives names such as doubleSpinBox_GainStartLowCW, which must equal the middle
                // part of a slot's name; otherwise the box stays unconnected and its edits are
                // lost.
                box->setObjectName(QStringLiteral("doubleSpinBox_") + kRowNames[row] + kColumnNames[column]);
                box->setDecimals(2);
                box->setSingleStep(1.0);
                // The clamp row may go up to 999, the other rows only to 99.99.
                box->setRange(-99.99, row == int(Row::GainClamp) ? 999.0 : 99.99);
                box->setValue(0.0);
                fieldBox->addWidget(box);
                boxes[row][column] = box;
            }
            form->addRow(label, field);
        }
    }

    // The form is no QObject, so the translation context is given by hand.
    static QString tr(const char* text) { return QCoreApplication::translate("DeviceLumoraGainWidget", text); }
};

DeviceLumoraGainWidget::DeviceLumoraGainWidget(QWidget* parent) : QWidget(parent), m_form(std::make_unique<Form>())
{
    // Gives every set a defined curve before a configuration arrives, since edit emits all four
    // fields and not just the changed one.
    for (console::LumoraGainConfig& curve : m_gainConfig.sets)
        curve = console::LumoraGainConfig {6.0, 12.0, 30.0, 95.0};
    m_form->build(this);
    // Must follow build, because only children that already exist are matched by name. The zeros
    // set while building therefore reach no slot.
    QMetaObject::connectSlotsByName(this);
}

// Defined here, where Form is a complete type, as its unique_ptr needs to delete it.
DeviceLumoraGainWidget::~DeviceLumoraGainWidget() = default;

// Types outside the high band group use the 435 sets. HighCW gives GAIN_HIGH_CW for type 60 but
// GAIN_435_HIGH_CW for type 50, although that column is then titled 720 CW.
console::GAIN_SETTINGS DeviceLumoraGainWidget::curveFor(Column column, int deviceType)
{
    const bool highBand = isHighBandModel(deviceType);
    switch (column) {
    case Column::LowCW: return highBand ? console::GAIN_LOW_CW : console::GAIN_435_LOW_CW;
    case Column::LowCP: return highBand ? console::GAIN_LOW_CHIRP : console::GAIN_435_LOW_CHIRP;
    case Column::HighCW: return highBand ? console::GAIN_HIGH_CW : console::GAIN_435_HIGH_CW;
    case Column::HighCP: break;
    }
    return highBand ? console::GAIN_HIGH_CHIRP : console::GAIN_435_HIGH_CHIRP;
}

void DeviceLumoraGainWidget::setGainConfig(const console::LumoraConfig& config, int deviceType)
{
    // A raw byte copy, so gainBoost must match m_gainConfig in size and layout. Later edits change
    // this copy, not the caller's configuration.
    std::memcpy(&m_gainConfig, config.gainBoost, sizeof m_gainConfig);
    m_deviceType = deviceType;

    if (isLowBandModel(deviceType)) {
        m_form->labelLowCW->setText(QStringLiteral("435 CW"));
        m_form->labelLowChirp->setText(QStringLiteral("435 CHIRP"));
        m_form->labelHighCW->setText(QStringLiteral("720 CW"));
        m_form->labelHighChirp->setText(QStringLiteral("720 CHIRP"));
    } else if (isHighBandModel(deviceType)) {
        m_form->labelLowCW->setText(QStringLiteral("720 CW"));
        m_form->labelLowChirp->setText(QStringLiteral("720 CHIRP"));
        m_form->labelHighCW->setText(QStringLiteral("1200 CW"));
        m_form->labelHighChirp->setText(QStringLiteral("1200 CHIRP"));
    } else {
        // Types in neither group keep the titles and box values already shown.
        return;
    }
    for (Column column : {Column::LowCW, Column::HighCW, Column::LowCP, Column::HighCP})
        showCurve(column, m_gainConfig.sets[curveFor(column, deviceType)]);
}

void DeviceLumoraGainWidget::showCurve(Column column, const console::LumoraGainConfig& curve)
{
    const int c = int(column);
    // With signals on, filling the boxes would run their slots, and each changed value would be
    // emitted as if the user had edited it.
    app::setDoubleValueNoSignals(m_form->boxes[int(Row::GainStart)][c], curve.start);
    app::setDoubleValueNoSignals(m_form->boxes[int(Row::LongRangeEnd)][c], curve.longRange);
    app::setDoubleValueNoSignals(m_form->boxes[int(Row::ShortRangeEnd)][c], curve.shortRange);
    app::setDoubleValueNoSignals(m_form->boxes[int(Row::GainClamp)][c], curve.clamp);
}

void DeviceLumoraGainWidget::edit(Column column, Row row, double value)
{
    const console::GAIN_SETTINGS index = curveFor(column, m_deviceType);
    // A reference into the copy, so the new value is stored before the curve is emitted and later
    // edits build on it.
    console::LumoraGainConfig& curve = m_gainConfig.sets[index];
    setField(curve, row, value);
    emit gainConfigChanged(index, curve);
}

// Builds the slot name from row then column, the same order as the box names.
#define HALVORN_GAIN_SLOT(rowName, columnName)                                                                 \
    void DeviceLumoraGainWidget::on_doubleSpinBox_##rowName##columnName##_valueChanged(double value)            \
    {                                                                                                          \
        edit(Column::columnName, Row::rowName, value);                                                          \
    }
// One line for each of the sixteen boxes; a new row or column needs its own lines here.
HALVORN_GAIN_SLOT(GainStart, LowCW)
HALVORN_GAIN_SLOT(GainStart, HighCW)
HALVORN_GAIN_SLOT(GainStart, LowCP)
HALVORN_GAIN_SLOT(GainStart, HighCP)
HALVORN_GAIN_SLOT(LongRangeEnd, LowCW)
HALVORN_GAIN_SLOT(LongRangeEnd, HighCW)
HALVORN_GAIN_SLOT(LongRangeEnd, LowCP)
HALVORN_GAIN_SLOT(LongRangeEnd, HighCP)
HALVORN_GAIN_SLOT(ShortRangeEnd, LowCW)
HALVORN_GAIN_SLOT(ShortRangeEnd, HighCW)
HALVORN_GAIN_SLOT(ShortRangeEnd, LowCP)
HALVORN_GAIN_SLOT(ShortRangeEnd, HighCP)
HALVORN_GAIN_SLOT(GainClamp, LowCW)
HALVORN_GAIN_SLOT(GainClamp, HighCW)
HALVORN_GAIN_SLOT(GainClamp, LowCP)
HALVORN_GAIN_SLOT(GainClamp, HighCP)
#undef HALVORN_GAIN_SLOT

} // namespace gui
