#pragma once
// The narrow strip beside a scanning-sonar view: the average and peak echo
// level of the latest scan line, and a slider whose handle is the display
// window of the sonar's dynamic range (its position the sensitivity, its
// height the contrast, dragged with Ctrl). Moving the window sets the
// limits of every scanning sonar of the view. GUI thread only.

#include "views/ViewWidget.h"

#include "opengl/palettes/Palettes.h"

#include <QPointer>

class QProgressBar;
class QSlider;

namespace views {

// The handle's style: 8 pixels wide and `height` high, painted with the named
// palette as a gradient of its colours from the bottom up (black to white
// without such a palette); the groove transparent.
QString indicatorStyleSheet(const opengl::Palettes& palettes, const QString& palette, int height);

class SignalIndicator : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "mechanical_sonar_signal_indicator";

    explicit SignalIndicator(QWidget* parent = nullptr);

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    bool canMove() const override { return false; }
    bool reservesEdgeStrip() const override { return true; }

    void showWindow(int lower, int upper);
    void applyWindow();
    void fitToFrame();
    int contrast() const { return m_contrast; }
    QSlider* slider() const { return m_slider; }
    QProgressBar* averageBar() const { return m_average; }
    QProgressBar* peakBar() const { return m_peak; }

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void on_verticalSlider_valueChanged(int value);
    void on_verticalSlider_sliderMoved(int) {}
    void onSetPalette(const QString& name);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double trackHeight() const;
    void applyStyle();
    QString firstPalette() const;

    QSlider* m_slider = nullptr;
    QProgressBar* m_average = nullptr;
    QProgressBar* m_peak = nullptr;
    opengl::Palettes m_palettes;
    int m_contrast = 92;
    QPoint m_last;
    bool m_dragging = false;
    bool m_contrastDragging = false;
    QString m_palette = QStringLiteral("Spectrum");
    QPointer<QWidget> m_watched;
    // The devices whose window was shown when they were bound.
    QList<ViewDevicePtr> m_bound;
};

} // namespace views
