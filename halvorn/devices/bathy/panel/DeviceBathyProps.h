/*
 * Declares a Qt widget that sits between a sensor model and its controls. Values come in through
 * the model-facing slots, which replace an edit copy and then redraw from it; the user's changes
 * come in through the on_ slots, which write into that same copy and compare it with the model's
 * block to light the Apply buttons. One flag picks which of two copies, V3 or V7, is shown, edited
 * and sent, so it has to be set before a copy is drawn. Another flag marks the time when the
 * controls are being filled by code rather than by the user.
 */
#pragma once
// The settings panel of a bathymetric sensor (type 32): shows the model's
// state and the sensor's user block of either generation, edits the block in
// a copy sent only after a confirmation, forwards the model's own settings
// as the controls change, and loads and saves user-block files. It never
// talks to the back end itself: everything goes through the model. GUI thread.

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/panel/DeviceBathyPropsForm.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;

namespace bathy {

class DeviceBathyProps : public QWidget {
    Q_OBJECT
public:
    DeviceBathyProps(const gui::DeviceBasePtr& device, QWidget* parent = nullptr);
    ~DeviceBathyProps() override;

    const DeviceBathyPropsForm& form() const { return *m_ui; }
    // The copy with the edits not yet sent; the block the sensor last reported is the model's
    // v7UserBlock().
    const BatV7UserCfg& editV7Copy() const { return m_v7Copy; }
    // True until a V7 block has been taken by setBatV7UserConfig, and again once setBatUserConfig
    // takes a V3 one; it tells which copy counts.
    bool editsV3() const { return m_v3; }

    static void fillOnOffCombo(QComboBox* combo);
    static void fillModeCombo(QComboBox* combo);

    // The file dialogs the panel asks; tests may answer them (empty: cancelled).
    struct FileAsks {
        // Used by Save; with no function set here the panel opens the real file dialog instead, so
        // only an empty name, not an empty function, means cancelled.
        std::function<QString(const QString& caption)> saveName;
        std::function<QString(const QString& caption)> openName;
        std::function<QString(const QString& start)> folder;
    };
    static void setFileAsks(FileAsks asks);
    static FileAsks currentFileAsks();

public slots:
    void onBathyStatusChanged();
    void setBatVersionInfo();
    void setBatUserConfig();
    void setBatV7UserConfig();
    void setBatFpgaVersionInfo() {}
    // Does nothing on arrival: showComBoardInfo reads the calibration from the model when a V7
    // block is drawn.
    void setBatFpgaCalibrationMsg() {}
    void onProcessBathyDataRecord(VQF::DuskfinBathyRec bathyDataRecord);
    void onProcessBarometerRec(VQF::BarometerDataRecord) {}
    void onDisplayDiagnosticsString(QString text);
    // Firmware or node programming progress, shown beside each of the three Apply buttons.
    void onProcessBatProgStatusMsg(const console::FirmwareUpgradeStatus* status);
    // A diagnostic record from the sensor is only noted in the diagnostics.
    void setBatDiagRecord(void* diagRec);
    void onPortsUpdated(QStringList ports);
    void onSetUnitSystem();
    void onBathyIpEditChanged(uint address);
    void onSetDepthColour(QColor newColour);
    void onSetAltitudeColour(QColor newColour);

    void on_spinBox_DeviceNode_valueChanged(int value);
    void on_pushButton_ApplyChanges_4_clicked();
    void on_comboBox_ConnPort_currentIndexChanged(int index);
    void on_comboBox_SerPort_currentIndexChanged(QString text);
    void on_comboBox_SerBaud_currentIndexChanged(QString text);
    void on_radioButton_autoVOS_clicked(bool checked);
    void on_radioButton_manualVOS_clicked(bool checked);
    void on_radioButton_autoDensity_clicked(bool checked);
    void on_radioButton_manualDensity_clicked(bool checked);
    void on_radioButton_autoBaro_clicked(bool checked);
    void on_radioButton_manualBaro_clicked(bool checked);
    void on_doubleSpinBox_depthZero_valueChanged(double value);
    void on_doubleSpinBox_depthOffset_valueChanged(double value);
    void on_doubleSpinBox_altOffset_valueChanged(double value);
    void on_checkBox_applyUNESCO_clicked(bool checked);
    void on_checkBox_CT_toggled(bool checked);
    void on_comboBox_vertical_range_currentIndexChanged(int index);
    void on_checkBox_bathy_area_toggled(bool checked);
    void on_checkBox_flip_vertical_toggled(bool checked);
    void on_checkBox_flip_horizontal_toggled(bool checked);
    void on_radioButton_utc_toggled(bool checked);
    void on_radioButton_local_toggled(bool checked);
    void on_checkBox_UseHalvornCalcs_clicked(bool checked);
    void on_checkBox_UseHalvornTimeStamp_clicked(bool checked);
    void on_clearButton_clicked();
    void on_pushButton_UpdateFirmware_clicked();
    void on_pushButton_BPBrowser_clicked();
    void on_comboBox_timeRange_currentIndexChanged(QString timeScale);

    // The user block.
    void on_textEdit_DQSerNo_textChanged();
    void on_textEdit_CTSerNo_textChanged();
    void on_textEdit_CTSerNo_2_textChanged();
    void on_lineEdit_SerialNo_textChanged(QString text);
    void on_comboBox_MainPortMode_2_currentIndexChanged(int index);
    void on_comboBox_MainBaudRate_2_currentIndexChanged(int index);
    void on_comboBox_AuxMode_2_currentIndexChanged(int index);
    void on_comboBox_AuxBaudRate_2_currentIndexChanged(int index);
    // The slots on clicked run for the user's action only, while those on toggled or valueChanged
    // also run when code sets a control to a different value, which happens as showComBoardInfo
    // fills the V7 controls.
    void on_radioButton_AuxOn_clicked(bool checked);
    void on_radioButton_AuxOff_clicked(bool checked);
    void on_checkBox_HalfDuplex_toggled(bool checked);
    void on_checkBox_DisableAutoComms_toggled(bool checked);
    void on_checkBox_AltimeterEnabled_clicked(bool checked);
    void on_checkBox_CTCalMode_toggled(bool checked);
    void on_checkBox_NoCTSensor_toggled(bool checked);
    void on_checkBox_EmulateV3_toggled(bool checked);
    void on_spinBox_AuxRate_valueChanged(int value);
    void on_checkBox_SpikeFilter_clicked(bool checked);
    void on_spinBox_SpikeThreshold_valueChanged(int value);
    // The three Apply buttons send the same whole block; the second asks with a warning about lost
    // communication.
    void on_pushButton_ApplyChanges_clicked();
    void on_pushButton_ApplyChanges_2_clicked();
    void on_pushButton_ApplyChanges_3_clicked();
    void on_toolButton_LoadConfig_clicked();
    void on_toolButton_SaveConfig_clicked();

    // The routing tables.
    void TableWidgetItemChanged(int idx);
    void TableWidgetInputItemChanged(int idx);
    void on_toolButton_AddRow_clicked();
    void on_toolButton_DeleteRow_clicked();

private:
    static void showProgramStatus(QProgressBar* bar, QLabel* label, int state, int percentage);

    void initPanel();
    void showConnectionSettings();
    void showConnectionKinds();
    void fillConnectionPorts(const QString& list);
    void updateConnectionWidgets();
    void showVersionInfo();
    void showDisplaySettings();
    void showReadouts();
    void reloadBlock();
    void showV3Block();
    void showV7Block();
    void showV7Groups(bool show);
    void showComBoardInfo();
    void updateApplyButtons();
    // v3At and v7At are byte offsets of the same field in the two block layouts; an empty v7At
    // means there is no place to store it in a V7 block. serial picks a 32-bit integer over a
    // double.
    void takeCoefficientText(QTextEdit* edit, std::size_t v3At, std::optional<std::size_t> v7At, bool serial);
    void takeIpOctets();
    void takeMacOctet(int n);
    void sendEditCopy();
    void restoreEditCopy();
    bool confirm(const QString& text);
    void buildRoutingTables();
    void fillRoutingRow(QTableWidget* table, int row, bool input);
    QStringList routingPorts(const QStringList& ports, int row, bool input) const;
    // The ports other devices hold, greyed in the port boxes; `keep` stays choosable.
    static QStringList portsInUse(const QString& keep);
    void fillRoutingPorts(QTableWidget* table, int row, bool input, const QStringList& ports);
    void showOutputRouting();
    void showInputRouting();
    // Defined in the .cpp that uses it, since a template's body must be visible where it is
    // instantiated. The name says byte, but Member sets the width: the aux rate and spike
    // threshold store two.
    template <typename Member>
    void setV7Byte(std::size_t at, Member value);

    std::shared_ptr<gui::DeviceBathy> m_model;
    std::unique_ptr<DeviceBathyPropsForm> m_ui;
    BatUserCfg m_v3Copy;
    BatV7UserCfg m_v7Copy;
    bool m_v3 = true;
    // Set while showV3Block or showV7Block writes the controls, so that the rounded text of a
    // coefficient is not taken for an edit and the Apply buttons wait for the finished fill.
    bool m_filling = false;
    RemV4Routing m_outputs;
    RemV4Routing m_inputs;
    static int s_tabIndex;
};

void registerBathyPanel();

} // namespace bathy
