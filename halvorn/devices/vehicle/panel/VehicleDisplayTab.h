#pragma once
// The Display tab of the vehicle's panel: what the 3-D scene shows, the chart
// under the vehicle, the camera, and where the sonar's field of view and the
// altimeter's beam sit, typed in or taken from one of the vehicle's models.
// Each change is written into the vehicle at once. GUI thread only.

#include <QWidget>

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;

namespace devset {
struct VehicleGuiConfig;
struct VellmoraModel;
}

namespace gui {

class DeviceVehicle;

namespace vehiclepanel {

// The chart choice "None": below zero, so no chart is drawn, and apart from
// the unset -1, so no chart is adopted on its own later.
constexpr std::int32_t kNoChart = -2;
constexpr int kChartTypeId = 48;

// Rounds to the nearest integer, a half upwards (12.5 -> 13, -12.5 -> -12).
std::int32_t roundHalfUp(double value);

// The placement fields a link takes from a model: millimetres, tenths of a degree
// (roll, pitch, yaw) and tenths.
struct LinkedPlacement {
    std::int32_t positionMm[3];
    std::int32_t angles[3];
    std::int32_t scale;
};
LinkedPlacement placementOf(const devset::VellmoraModel& model);

} // namespace vehiclepanel

class VehicleDisplayTab : public QWidget {
    Q_OBJECT
public:
    VehicleDisplayTab(std::shared_ptr<DeviceVehicle> device, QWidget* parent);

    // Loads every control from the vehicle's configuration.
    void refreshDisplaySettings();
    void refreshChartList();

public slots:
    void on_checkBox_3DFrame_clicked(bool checked);
    void on_checkBox_Grid_clicked(bool checked);
    void on_checkBox_altitude_clicked(bool checked);
    void on_checkBox_showMarkers_clicked(bool checked);
    void on_groupBox_Beam_Offsets_clicked(bool checked);
    void on_groupBox_FOV_Offsets_clicked(bool checked);
    void on_comboBox_ControlSize_currentIndexChanged(int index);
    void on_checkBox_showDepthAsTextOnly_clicked(bool checked);
    void on_comboBox_CameraType_currentIndexChanged(int index);
    void on_checkBox_InvertMarkerCamera_clicked(bool checked);
    void on_comboBox_chartSelect_currentIndexChanged(int index);
    void on_checkBox_linkFOV_clicked(bool checked);
    void on_checkBox_linkBeam_clicked(bool checked);
    void on_checkBox_camera_clicked(bool checked);
    void on_comboBox_linkFOV_currentIndexChanged(const QString& text);
    void on_comboBox_linkBeam_currentIndexChanged(const QString& text);

private:
    void setupUi();
    QDoubleSpinBox* spinBox(const char* name, const char* labelName, const QString& text, double low,
                            double high, double step, int decimals, double start, QWidget* parent);
    void connectSpinBoxes();
    // Links the first model whose name contains one of the texts; false when none does.
    bool linkFov(devset::VehicleGuiConfig& config, const QStringList& texts) const;
    bool linkBeam(devset::VehicleGuiConfig& config, const QStringList& texts) const;
    bool linkCamera(devset::VehicleGuiConfig& config) const;
    void showLinkRow(QCheckBox* link, QComboBox* models, QWidget* offsets, const std::string& linkedName);

    std::shared_ptr<DeviceVehicle> m_device;
    QCheckBox* m_frame = nullptr;
    QCheckBox* m_markers = nullptr;
    QCheckBox* m_altitude = nullptr;
    QCheckBox* m_camera = nullptr;
    QCheckBox* m_grid = nullptr;
    QComboBox* m_chart = nullptr;
    QGroupBox* m_beamGroup = nullptr;
    QCheckBox* m_linkBeam = nullptr;
    QComboBox* m_beamModels = nullptr;
    QWidget* m_beamOffsets = nullptr;
    QDoubleSpinBox* m_beam[5] = {};   // X, Y, Z, roll, pitch
    QGroupBox* m_fovGroup = nullptr;
    QCheckBox* m_linkFov = nullptr;
    QComboBox* m_fovModels = nullptr;
    QWidget* m_fovOffsets = nullptr;
    QDoubleSpinBox* m_fov[7] = {};   // X, Y, Z, roll, pitch, yaw, scale
    QGroupBox* m_cameraGroup = nullptr;
    QComboBox* m_cameraType = nullptr;
    QCheckBox* m_invertMarker = nullptr;
    QComboBox* m_controlSize = nullptr;
    QCheckBox* m_depthAsText = nullptr;
};

} // namespace gui
