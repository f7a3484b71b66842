#pragma once
// The page of a device's settings panel that edits where the device is
// mounted: its offset, its rotation and, for a sonar group, whether it is
// mounted normally or inverted. It edits the device's position record in
// place; the record belongs to the device model and outlives the page.
// GUI thread only.

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class DoubleSpinBoxUnits;

namespace gui {

class DevicePosition;

class DevicePositionPage : public QWidget {
    Q_OBJECT
public:
    DevicePositionPage(DevicePosition* position, QWidget* parent, bool showMounting);

    // Stores a heading set elsewhere (the trencher mode) and shows it.
    void setHeading(double heading);

private slots:
    void on_comboBox_Georeferencing_currentIndexChanged(int index);
    void on_comboBox_HeadingSource_currentIndexChanged(int index);
    void on_comboBox_Mounting_currentIndexChanged(int index);
    void on_doubleSpinBox_Heading_valueChanged(double value);
    void on_doubleSpinBox_PositionOffsetX_valueChanged(double value);
    void on_doubleSpinBox_PositionOffsetY_valueChanged(double value);
    void on_doubleSpinBox_PositionOffsetZ_valueChanged(double value);

private:
    void build(bool showMounting);
    void updateVisibility();
    void storeOffset();

    DevicePosition* m_position;
    DoubleSpinBoxUnits* m_offsetX = nullptr;
    DoubleSpinBoxUnits* m_offsetY = nullptr;
    DoubleSpinBoxUnits* m_offsetZ = nullptr;
    QDoubleSpinBox* m_heading = nullptr;
    QComboBox* m_headingSource = nullptr;
    QComboBox* m_mounting = nullptr;
    QComboBox* m_georeferencing = nullptr;
    QGroupBox* m_georeferencingGroup = nullptr;
    QLabel* m_fixedLabel = nullptr;
    QWidget* m_fixedPosition = nullptr;
    QLabel* m_usblLabel = nullptr;
    QComboBox* m_usblId = nullptr;
};

} // namespace gui
