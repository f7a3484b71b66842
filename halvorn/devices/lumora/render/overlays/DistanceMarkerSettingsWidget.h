#pragma once
// The distance marker's settings form in the sonar settings panel: colours,
// the two positions as read-outs, the sensor and invert options and the
// marker's width. Shows the model's settings without echoing them back, and
// reports every change the user makes as a whole settings record.

#include "opengl/tools/DistanceMarkerTool.h"

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QToolButton;

namespace widgets {
class ColourButton;
}

namespace gui {

class DistanceMarkerSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit DistanceMarkerSettingsWidget(QWidget* parent = nullptr);

    void setSettings(DistanceMarkerSettings settings);
    void setMarkerEnabled(bool enabled);
    void connectTool(QSharedPointer<gui::DistanceMarkerTool> tool);

    const DistanceMarkerSettings& settings() const { return m_settings; }
    QGroupBox* groupBox() const { return m_group; }
    widgets::ColourButton* setPointColourButton() const { return m_setPointColour; }
    widgets::ColourButton* markerColourButton() const { return m_markerColour; }
    QCheckBox* sensorCheckBox() const { return m_sensor; }
    QCheckBox* invertCheckBox() const { return m_invert; }
    QDoubleSpinBox* widthSpinBox() const { return m_width; }
    QLabel* setPointXLabel() const { return m_setPointX; }
    QLabel* setPointYLabel() const { return m_setPointY; }
    QLabel* markerXLabel() const { return m_markerX; }
    QLabel* markerYLabel() const { return m_markerY; }

signals:
    void setEnabled(bool enabled);
    void setDistanceMarkerSettings(gui::DistanceMarkerSettings settings);

private slots:
    void onSetSetPointColour(QColor color);
    void onSetDistanceMarkerColour(QColor color);
    void on_checkBox_enableDistanceRangeFromSensor_clicked(bool checked);
    void on_doubleSpinBox_distanceMarkerWidth_valueChanged(double value);
    void on_checkBox_invertDistance_clicked(bool checked);
    void on_groupBox_DistanceMarker_clicked(bool checked);
    void onSetSetPointPosition(gui::CV3 position);
    void onSetDistanceMarkerPosition(gui::CV3 position);

private:
    void showPosition(QLabel* x, QLabel* y, const CV3& position);

    DistanceMarkerSettings m_settings;
    QGroupBox* m_group;
    widgets::ColourButton* m_setPointColour;
    widgets::ColourButton* m_markerColour;
    QLabel* m_setPointX;
    QLabel* m_setPointY;
    QLabel* m_markerX;
    QLabel* m_markerY;
    QCheckBox* m_sensor;
    QToolButton* m_sensorInfo;
    QCheckBox* m_invert;
    QDoubleSpinBox* m_width;
};

} // namespace gui
