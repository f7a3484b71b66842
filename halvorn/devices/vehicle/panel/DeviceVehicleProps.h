#pragma once
// The settings panel of a vehicle: its data port and the vehicle's readouts
// (General), the devices it takes each quantity from with the altimeter's
// mounting (Configuration), what the 3-D scene shows (Display), and its 3-D
// models with their import from model and STEP files (Models), and its
// diagnostic lines and alerts (Diagnostics). Every change goes straight to the vehicle.
// GUI thread only.

#include "devices/vehicle/records/VehicleRecords.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace gui {

class DeviceVehicle;
class VehicleDiagnosticsTab;
class VehicleDisplayTab;
class VehicleModelEditor;

class DeviceVehicleProps : public QWidget {
    Q_OBJECT
public:
    // What the panel asks the user; the platform's dialogs for those left empty.
    struct Dialogs {
        // A file to open (caption, start folder, filter; the filter shown first, and
        // then the one the user chose, when given) or to save (caption, filter); an
        // empty text when none was chosen.
        std::function<QString(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                              QString* selectedFilter)>
            openFile;
        std::function<QString(QWidget* parent, const QString& caption, const QString& filter)> saveFile;
        // A yes-or-no question (title, text).
        std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirm;
    };

    explicit DeviceVehicleProps(std::shared_ptr<DeviceVehicle> device, QWidget* parent = nullptr,
                                Dialogs dialogs = {});
    ~DeviceVehicleProps() override;

public slots:
    void on_comboBox_ConnPort_currentIndexChanged(const QString& text);
    void on_comboBox_ConnBaudRate_currentIndexChanged(int index);
    void on_comboBox_HeadingSel_currentIndexChanged(const QString& arg1);
    void on_comboBox_PitchRollSel_currentIndexChanged(const QString& arg1);
    void on_comboBox_DepthSel_currentIndexChanged(const QString& arg1);
    void on_comboBox_AltitudeSel_currentIndexChanged(const QString& arg1);
    void on_comboBox_GPSSel_currentIndexChanged(const QString& arg1);
    void on_comboBox_LumoraSel_currentIndexChanged(const QString& arg1);
    void on_comboBox_UseModem_currentIndexChanged(int index);
    void on_doubleSpinBox_AltimeterVerticalOffset_valueChanged(double arg1);
    void onPortsUpdated(QStringList ports);
    void onProcessSeabotixVlbvRecord(VQF::VLBVControlsRecord record);
    void onProcessSRCAltitude(float altitude);
    void onDeviceLabelChanged();
    void on_pushButton_importModel_clicked();
    void on_pushButton_convertModel_clicked();
    void on_pushButton_deleteModel_clicked();
    void on_toolButton_SaveConfig_clicked();
    void on_toolButton_LoadConfig_clicked();
    void onModelListUpdated();
    // A dragged model becomes a child of the model it was dropped on, or a root.
    void onModelTreeDrop(QTreeWidgetItem* pDropItem, QTreeWidgetItem* pDropTarget);
    // The editors follow the model picked in the tree.
    void onModelTreeSelectionChanged(QTreeWidgetItem* selected, QTreeWidgetItem* deselected);
    void on_pushButton_AddLumora_clicked();
    void on_pushButton_AddOther_clicked();
    // Devices came or went: the chart list follows.
    void onDeviceListChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tab the last vehicle panel showed, of either vehicle type; the next one opens on it.
    static int s_lastTabIndex;
    bool ownsDataPort() const;
    void setupUi();
    QWidget* setupModelsTab();
    void refreshLumoraModelList();
    void refreshOtherModelList();
    // Asks for a model or STEP file, starting where the last one was found; empty when cancelled.
    QString askForModelFile(const QString& filter);
    int modelIndexOf(const QTreeWidgetItem* item) const;
    bool dropWouldCloseCycle(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const;
    QStringList deviceNames() const;
    void refreshSources();
    void selectStoredSources();
    void addHousingOfChosenSonar();
    void showControlsOfVehicleKind();

    std::shared_ptr<DeviceVehicle> m_device;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_port = nullptr;
    QComboBox* m_baudRate = nullptr;
    QDoubleSpinBox* m_heading = nullptr;
    QDoubleSpinBox* m_pitch = nullptr;
    QDoubleSpinBox* m_roll = nullptr;
    QLineEdit* m_depth = nullptr;
    QLineEdit* m_altitude = nullptr;
    QDoubleSpinBox* m_cameraAngle = nullptr;
    QLineEdit* m_internalTemperature = nullptr;
    QLineEdit* m_externalTemperature = nullptr;
    QGroupBox* m_connection = nullptr;
    QComboBox* m_sources[6] = {};   // heading, pitch/roll, depth, altitude, GPS, imaging sonar
    QComboBox* m_modem = nullptr;
    QDoubleSpinBox* m_altimeterOffset = nullptr;
    QTreeWidget* m_modelTree = nullptr;
    QPushButton* m_deleteModel = nullptr;
    QComboBox* m_lumoraModels = nullptr;
    QComboBox* m_otherModels = nullptr;
    VehicleModelEditor* m_modelEditor = nullptr;
    VehicleDisplayTab* m_display = nullptr;
    VehicleDiagnosticsTab* m_diagnostics = nullptr;
    Dialogs m_dialogs;
};

} // namespace gui
