#pragma once
// The narrow strip at the side of a profiler's view: the last trace's
// average (yellow) and peak (red) intensity, and while the dynamic range is
// on, a slider whose handle is the display's dynamic-range window (its
// position the sensitivity, its height the contrast) on the 0-255 scale.
// Moving the handle writes the window into the bound profilers; dragging it
// with Ctrl held stretches or shrinks the window. The handle is painted with
// the profiler's palette, as the altimeter's indicator does. GUI thread only.

#include "widgets/SliderBandDrag.h"

#include "views/ViewWidget.h"

#include <QPoint>
#include <QPointer>

class QProgressBar;
class QSlider;

namespace gui {

class DeviceSubBottomProfiler;

class PSBPSignalIndicator : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "sub_bottom_profiler_signal_indicator";

    explicit PSBPSignalIndicator(QWidget* parent = nullptr);
    ~PSBPSignalIndicator() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    bool canMove() const override { return false; }
    bool reservesEdgeStrip() const override { return true; }
    void onPropertyChanged(int key, QVariant value) override;

    void setDynamicRange(double minimum, double maximum);
    QSlider* slider() const { return m_slider; }
    QProgressBar* average() const { return m_average; }
    QProgressBar* peak() const { return m_peak; }
    int handleHeight() const { return m_handleHeight; }

public slots:
    void on_verticalSlider_valueChanged(int value);
    void on_verticalSlider_sliderMoved(int) {}
    void onSetPalette(const QString& name) { paintHandle(name); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool filterSlider(QEvent* event);
    void applySlider();
    void paintHandle(const QString& paletteName);
    void setIndicatorToolTip(bool gestures);
    void takeSliderState(DeviceSubBottomProfiler& profiler);
    QString firstPalette() const;
    void clampHandle();
    // Stretches the enclosing view frame to the height of the area holding it.
    void fitToFrame();
    void watchFrame();

    QSlider* m_slider = nullptr;
    QProgressBar* m_average = nullptr;
    QProgressBar* m_peak = nullptr;
    int m_handleHeight = 0;
    widgets::SliderBandDrag m_bandDrag;
    QPointer<QWidget> m_frame;     // the view frame that holds the indicator
    QPointer<QWidget> m_watched;   // the widget that frame sits in
};

} // namespace gui
