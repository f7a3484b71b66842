#pragma once
// The settings panel of the 3-D scene device. "Display": what is drawn, the
// devices moved between those the scene could show and those in it, and the
// device the camera follows. "Terrain": the default seafloor depth, how
// measured depths update the terrain, the elevation service and the reset of
// downloaded elevations. The panel reopens on the tab last shown.

#include "framework/base/DeviceBase.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace gui {

class DeviceScene;

class DeviceSceneProps : public QWidget {
    Q_OBJECT
public:
    // Asks the user whether to reset the elevations; the default shows a question box.
    using Confirm = std::function<bool(QWidget* parent, const QString& title, const QString& text)>;

    DeviceSceneProps(std::shared_ptr<DeviceScene> scene, QWidget* parent = nullptr, Confirm confirm = {});
    ~DeviceSceneProps() override;

    QTabWidget* tabs() const { return m_tabs; }

public slots:
    void onSceneDevicesUpdated(gui::DeviceBasePtr devicePtr);
    void onDeviceListChanged(gui::DeviceBasePtr devicePtr);

private slots:
    void on_checkBox_showWaterGrid_clicked(bool checked);
    void on_checkBox_showSkybox_clicked(bool checked);
    void on_checkBox_showSeafloor_clicked(bool checked);
    void on_listWidget_SceneDevices_itemSelectionChanged();
    void on_listWidget_AvailableDevices_itemSelectionChanged();
    void on_pushButton_AddDevice_clicked();
    void on_pushButton_RemoveDevice_clicked();
    void on_comboBox_TargetDevice_currentIndexChanged(int index);
    void on_comboBox_elevationSource_currentIndexChanged(int index);
    void on_pushButton_resetElevations_clicked();
    void on_doubleSpinBox_SeafloorDepth_valueChanged(double val);
    void on_comboBox_SeafloorUpdates_currentIndexChanged(int index);

private:
    void buildForm();
    void fillDeviceLists();
    void fillTargetList();
    void fillTerrainControls();

    std::shared_ptr<DeviceScene> m_scene;
    Confirm m_confirm;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_showWater = nullptr;
    QCheckBox* m_showSeafloor = nullptr;
    QCheckBox* m_showSkybox = nullptr;
    QListWidget* m_available = nullptr;
    QListWidget* m_inScene = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QComboBox* m_target = nullptr;
    QDoubleSpinBox* m_depth = nullptr;
    QComboBox* m_updates = nullptr;
    QComboBox* m_elevationSource = nullptr;
};

} // namespace gui
