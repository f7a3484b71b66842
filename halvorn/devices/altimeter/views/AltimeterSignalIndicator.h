#pragma once
// The narrow strip over the right of a second-generation altimeter's view:
// the latest scan's average (yellow) and peak (red) intensity, and while the
// dynamic range is on, a slider whose handle is the dynamic-range window
// (its position the lower limit, its height the width) on the 0-255 scale.
// Moving the handle writes the window into the altimeters; dragging it with
// Ctrl held stretches or shrinks the window. The handle is painted with the
// altimeter's palette. Its overlay frame keeps its own width and the height
// of the view it lies over. GUI thread only.

#include "widgets/SliderBandDrag.h"

#include "views/ViewWidget.h"

#include <QPoint>
#include <QPointer>

class QProgressBar;
class QSlider;

namespace gui {

class DeviceAltimeter;

// The handle for a window (lower, upper) on a slider `height` pixels high:
// its band in pixels (within a sixth and a half of the height) and value
// (0-255). A slider without height keeps a zero band and value.
struct IndicatorHandle {
    int band = 0;
    int value = 0;
};
IndicatorHandle handleForWindow(double lower, double upper, double height);
// The window a handle stands for; nothing when the slider has no room beside the band.
struct IndicatorWindow {
    bool valid = false;
    unsigned lower = 0;
    unsigned upper = 0;
};
IndicatorWindow windowForHandle(int value, int band, double height);
// The slider's style sheet: a handle `band` pixels high in the palette's 256
// colours (entry 0 at the bottom), black to white for a palette not known.
QString indicatorStyleSheet(const QString& paletteName, int band);

class AltimeterSignalIndicator : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "altimeter_signal_indicator";

    explicit AltimeterSignalIndicator(QWidget* parent = nullptr);
    ~AltimeterSignalIndicator() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    bool canMove() const override { return false; }
    bool reservesEdgeStrip() const override { return true; }
    void onPropertyChanged(int key, QVariant value) override { takeProperty(key, value); }

    void setLevels(double lower, double upper);
    void applyLevels();
    void updateStyleSheets(const QString& paletteName);
    void setIndicatorToolTip(bool gestures);
    QSlider* slider() const { return m_slider; }
    QProgressBar* average() const { return m_average; }
    QProgressBar* peak() const { return m_peak; }
    int band() const { return m_band; }
    // The enclosing overlay frame to its own width and the watched widget's
    // height, fixed there; then the first altimeter's window and palette again.
    void fitToFrame();

public slots:
    // The model's properties, connected by method index (no reference
    // counting of a functor's connection) and taken by reference: one of
    // them, the scan statistics, comes with every reading.
    void takeProperty(int key, const QVariant& value);
    void onSetPalette(const QString& name) { updateStyleSheets(name); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool filterSlider(QEvent* event);
    void takeSliderState(DeviceAltimeter& altimeter);
    void watchFrame();
    QString firstPalette() const;
    void clampBand();

    QSlider* m_slider = nullptr;
    QProgressBar* m_average = nullptr;
    QProgressBar* m_peak = nullptr;
    int m_band = 0;
    widgets::SliderBandDrag m_bandDrag;
    // The widget the overlay frame lies in (its view's frame centre), watched for resizes.
    QPointer<QWidget> m_watched;
    // The frame it was found through: moving that frame elsewhere (the view
    // grid places an overlay frame after filling it) finds the widget anew.
    QPointer<QWidget> m_frame;
};

} // namespace gui
