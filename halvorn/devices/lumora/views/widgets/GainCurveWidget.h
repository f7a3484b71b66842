#pragma once
// Edits the gain curves of an imaging sonar: for each of its two frequencies,
// in CW and in CHIRP, one curve of four numbers. The widget keeps its own copy
// of the sonar's ten curves and reports every edit as one whole curve with its
// index; it never talks to the model itself.

#include "devices/lumora/node/LumoraNodeRecords.h"

#include <QWidget>

#include <memory>

namespace console {

// The curves of the gain table by index: 0-3 for the 720/1200 kHz models,
// 6-9 for the 435/720 kHz models; 4 and 5 are carried unchanged.
enum GAIN_SETTINGS : int {
    GAIN_LOW_CW = 0,
    GAIN_LOW_CHIRP = 1,
    GAIN_HIGH_CW = 2,
    GAIN_HIGH_CHIRP = 3,
    GAIN_435_LOW_CW = 6,
    GAIN_435_LOW_CHIRP = 7,
    GAIN_435_HIGH_CW = 8,
    GAIN_435_HIGH_CHIRP = 9,
};

} // namespace console

class QDoubleSpinBox;
class QLabel;

namespace gui {

class DeviceLumoraGainWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceLumoraGainWidget(QWidget* parent = nullptr);
    ~DeviceLumoraGainWidget() override;

    // Takes over the record's ten curves (its gain-boost bytes) and the type; shows them without signals.
    void setGainConfig(const console::LumoraConfig& config, int deviceType);

    const console::LumoraGainConfigArray& gainConfig() const { return m_gainConfig; }
    int deviceType() const { return m_deviceType; }

signals:
    // `config` is the widget's own copy of curve `gainSet`, valid during the emission.
    void gainConfigChanged(console::GAIN_SETTINGS gainSet, console::LumoraGainConfig& config);

private slots:
    void on_doubleSpinBox_GainStartLowCW_valueChanged(double value);
    void on_doubleSpinBox_GainStartHighCW_valueChanged(double value);
    void on_doubleSpinBox_GainStartLowCP_valueChanged(double value);
    void on_doubleSpinBox_GainStartHighCP_valueChanged(double value);
    void on_doubleSpinBox_LongRangeEndLowCW_valueChanged(double value);
    void on_doubleSpinBox_LongRangeEndHighCW_valueChanged(double value);
    void on_doubleSpinBox_LongRangeEndLowCP_valueChanged(double value);
    void on_doubleSpinBox_LongRangeEndHighCP_valueChanged(double value);
    void on_doubleSpinBox_ShortRangeEndLowCW_valueChanged(double value);
    void on_doubleSpinBox_ShortRangeEndHighCW_valueChanged(double value);
    void on_doubleSpinBox_ShortRangeEndLowCP_valueChanged(double value);
    void on_doubleSpinBox_ShortRangeEndHighCP_valueChanged(double value);
    void on_doubleSpinBox_GainClampLowCW_valueChanged(double value);
    void on_doubleSpinBox_GainClampHighCW_valueChanged(double value);
    void on_doubleSpinBox_GainClampLowCP_valueChanged(double value);
    void on_doubleSpinBox_GainClampHighCP_valueChanged(double value);

public:
    enum class Column { LowCW, HighCW, LowCP, HighCP };
    enum class Row { GainStart, LongRangeEnd, ShortRangeEnd, GainClamp };
    // The curve a column edits for a device type.
    static console::GAIN_SETTINGS curveFor(Column column, int deviceType);

private:
    struct Form;
    void edit(Column column, Row row, double value);
    void showCurve(Column column, const console::LumoraGainConfig& curve);

    std::unique_ptr<Form> m_form;
    // The record is packed; kept aligned so its doubles can be read in place.
    alignas(8) console::LumoraGainConfigArray m_gainConfig;
    int m_deviceType = 41;
};

} // namespace gui
