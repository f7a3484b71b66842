#pragma once
// A narrow overlay along a sonar or vehicle view: depth as text, a scale that
// slides under a fixed marker, and the water temperature. In text-only mode
// the scale is left out.

#include "views/ViewWidget.h"

#include <QColor>
#include <QVariant>

class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QFrame;
class QSpacerItem;
class QVBoxLayout;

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
    void relayout();
    void redraw();
    void setTemperatureShown(bool shown);

    QLabel* m_depthCaption = nullptr;
    QLabel* m_depthValue = nullptr;
    QGraphicsView* m_bar = nullptr;
    QFrame* m_tempLine = nullptr;
    QLabel* m_tempCaption = nullptr;
    QLabel* m_tempValue = nullptr;
    QSpacerItem* m_spacer = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QColor m_scaleColour{255, 255, 255};
    QColor m_markerColour{0, 255, 0};
    double m_depth = 0;
    double m_temperature = 0;
    float m_stepPixels = 20;
    float m_markerY = 160;
    bool m_textOnly = false;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace widgets
