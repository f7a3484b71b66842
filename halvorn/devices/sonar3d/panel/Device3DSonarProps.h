#pragma once
// The properties panel of a 3-D sonar: camera kind, point display kind,
// aggregation cell size (taken only when "...update" is pressed), sprite
// size, survey mode, sprite transparency and shadows. Each change goes
// straight into the device's settings and is announced through the device's
// signals; the panel follows camera changes made elsewhere. GUI thread only.

#include "devicesettings/SceneSettings.h"
#include "framework/base/DeviceBase.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QTabWidget;

namespace gui {

class Device3DSonar;

class Device3DSonarProps : public QWidget {
    Q_OBJECT
public:
    // A cell size closer than this to the stored one is no change.
    static constexpr double kVoxelSizeTolerance = 1e-6;

    Device3DSonarProps(std::shared_ptr<Device3DSonar> device, QWidget* parent = nullptr);
    ~Device3DSonarProps() override;

    QSize sizeHint() const override { return QSize(450, 520); }

public slots:
    void on_comboBox_CameraType_currentIndexChanged(int index);
    void on_comboBox_PointDisplay_currentIndexChanged(int index);
    void on_doubleSpinBox_PointSpriteSize_valueChanged(double val);
    void on_pushButton_VoxelSizeUpdate_clicked();
    void on_checkBox_SurveyMode_clicked(bool checked);
    void on_checkBox_PointSpriteTransparencies_clicked(bool checked);
    void on_checkBox_EnableShadows_clicked(bool checked);
    void onCameraTypeUpdated(devset::Device3DSonarSettings::ECameraType cameraType);
    void onDeviceListChanged(gui::DeviceBasePtr) {}

private:
    void setupUi();
    void loadFromDevice();

    std::shared_ptr<Device3DSonar> m_device;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_cameraType = nullptr;
    QComboBox* m_pointDisplay = nullptr;
    QDoubleSpinBox* m_voxelSize = nullptr;
    QPushButton* m_voxelSizeUpdate = nullptr;
    QDoubleSpinBox* m_spriteSize = nullptr;
    QCheckBox* m_surveyMode = nullptr;
    QCheckBox* m_transparencies = nullptr;
    QCheckBox* m_shadows = nullptr;
};

} // namespace gui
