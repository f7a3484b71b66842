#pragma once
// A narrow overlay along a sonar or vehicle view: depth as text, a scale that
// slides under a fixed marker, and the water temperature. In text-only mode
// the scale is left out.

#include "views/ViewWidget.h"

#include <QColor>
#include <QPointer>
#include <QVariant>

class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QFrame;
class QSpacerItem;
class QVBoxLayout;

namespace views {
class ViewFrame;
}

namespace widgets {

// The device property keys the gauge shows.
enum DepthGaugeKey : int { keyDepth = 85, keyTemperature = 86, keyTemperatureShown = 87, keyDepthTextOnly = 93 };

class DepthGauge : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* typeName = "depth_gauge";

    explicit DepthGauge(bool hidden, QWidget* parent = nullptr);

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool isDeviceView() const override { return false; }
    bool canMove() const override { return false; }
    // The gauge with its bar takes a strip along its edge; as text only it floats like the others.
    bool reservesEdgeStrip() const override { return !m_textOnly; }
    bool textOnly() const { return m_textOnly; }

    QGraphicsScene* scene() const { return m_scene; }

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void refreshLabels();

private:
    void applyTextMode();
    // Sizes the enclosing frame to the gauge's layout, then rescales.
    void relayout();
    // The scale's step and marker from the bar's height.
    void rescale();
    void redraw();
    views::ViewFrame* enclosingFrame() const;
    // Watches the parent of the enclosing frame, and the frame itself for a move to another parent.
    void followFrame();
    void setTemperatureShown(bool shown);

    QLabel* m_depthCaption = nullptr;
    QLabel* m_depthValue = nullptr;
    QGraphicsView* m_bar = nullptr;
    QFrame* m_tempLine = nullptr;
    QLabel* m_tempCaption = nullptr;
    QLabel* m_tempValue = nullptr;
    QSpacerItem* m_spacer = nullptr;
    QFrame* m_controls = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QColor m_scaleColour{255, 255, 255};
    QColor m_markerColour{0, 255, 0};
    double m_depth = 0;
    double m_temperature = 0;
    float m_stepPixels = 20;
    float m_markerY = 160;
    bool m_textOnly = false;
    // Kept as objects: events may reach the filter while one is being destroyed.
    QPointer<QObject> m_watchedWidget;
    QPointer<QObject> m_watchedFrame;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace widgets
