#pragma once
// The gain (percent) and display range (metres) rows shown over sonar views.
// The panel never calls a device: every user change leaves as
// propertyChanged(key, value), and the embedding overlay hands the device's
// changes back through onPropertyChanged. It adapts to devices that cannot be
// controlled, to the altimeter MKII (range only, whole metres, sent on
// release), to the sub-bottom profiler (whole metres) and to its width.

#include <QList>
#include <QVariant>
#include <QWidget>

#include <memory>

class DoubleSpinBoxUnits;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;

namespace views {
class ViewDevice;
}

namespace widgets {

class SonarControls : public QWidget {
    Q_OBJECT
public:
    explicit SonarControls(QWidget* parent = nullptr);

    void setDevice(const std::shared_ptr<views::ViewDevice>& device);
    // Range limits: the largest maximum and the smallest minimum the devices report.
    void updateRangeLimits(const QList<std::shared_ptr<views::ViewDevice>>& devices);

    double getGain() const;
    double getRange() const;
    QSize sizeHint() const override { return QSize(275, 62); }

public slots:
    void onPropertyChanged(int key, const QVariant& value);
    void onSetGain(double gain);
    void onSetRange(double range);
    void onIncreaseGain();
    void onDecreaseGain();
    void onIncreaseRange();
    void onDecreaseRange();
    void onButtonDownPressed();
    void onButtonUpPressed();
    void onButtonModePressed();

    // Connected by object name.
    void on_rangeSlider_valueChanged(int value);
    void on_gainSlider_valueChanged(int value);
    void on_doubleSpinBox_Range_valueChanged(double range);
    void on_doubleSpinBox_Gain_valueChanged(double gain);
    void on_rangeSlider_sliderReleased();
    void on_pushButton_RangeIncrease_released();
    void on_pushButton_RangeDecrease_released();

signals:
    void propertyChanged(int key, QVariant value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void setGainControlsEnabled(bool enabled);
    void stepSlider(QSlider* slider, int action, int count);

    QFrame* m_frame = nullptr;
    QLabel* m_labelGain = nullptr;
    QLabel* m_labelRange = nullptr;
    QPushButton* m_gainDecrease = nullptr;
    QPushButton* m_gainIncrease = nullptr;
    QPushButton* m_rangeDecrease = nullptr;
    QPushButton* m_rangeIncrease = nullptr;
    QSlider* m_gainSlider = nullptr;
    QSlider* m_rangeSlider = nullptr;
    QDoubleSpinBox* m_gainField = nullptr;
    DoubleSpinBoxUnits* m_rangeField = nullptr;

    bool m_passive = false;
    bool m_passiveGainUsed = false;
    bool m_settingRange = false;
    bool m_altimeterMode = false;
    bool m_profilerMode = false;
    bool m_sendNextRange = false;
};

} // namespace widgets
