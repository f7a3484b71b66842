#pragma once
// The positioning system's properties panel. Its General, Configuration,
// Hub, IO, Display, Diagnostics and (in engineering mode) Engineering tabs
// (the object names of the form) edit
// the device's sources, reference, unit selection and display options at
// once; the hub's configuration block in a pending copy sent by the Apply
// buttons after a question; and the data outputs in a copy sent after every
// change. It shows the hub's and the attitude sensor's identity and
// versions, the hub's ports, loads and saves hub configuration files, and
// shows the diagnostics text and the magnetometer graph, the receivers'
// calibration and positions, and starts an AHRS recovery. The AHRS tab also
// holds the AHRS's magnetic calibration, zeroing and gyro bias toolboxes with
// a 3-D view of the sensor drawn from a private compass model; their timed
// steps run on one replaceable timer. GUI thread only.

#include "devices/positioning/records/NavAhrsConfig.h"
#include "devices/positioning/records/NavRecords.h"

#include "devicesettings/OutputRouting.h"

#include "framework/base/StepSequence.h"
#include "vqf/SensorDataRecords.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class ChartMarker;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace opengl {
class Compass3DRenderer;
class GLWidget;
}
namespace views {
class MarkerSelectionPanel;
}
namespace widgets {
class ColourButton;
class IpAddressWidget;
}

namespace gui {

class AliveTimer;
class DeviceAlertsWidget;
class DeviceCompass;
class DeviceZephalNav;

class DeviceZephalNavProps : public QWidget {
    Q_OBJECT
public:
    using Confirm = std::function<bool(QWidget* parent, const QString& title, const QString& text)>;
    // Shows an information (or, with `warning`, a warning) box; true when closed with OK.
    using Notice = std::function<bool(QWidget* parent, bool warning, const QString& title, const QString& text)>;
    using FileChooser = std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;

    DeviceZephalNavProps(std::shared_ptr<DeviceZephalNav> device, QWidget* parent = nullptr);
    ~DeviceZephalNavProps() override;

    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void setNotice(Notice notice) { m_notice = std::move(notice); }
    void setFileChoosers(FileChooser open, FileChooser save)
    {
        m_openFile = std::move(open);
        m_saveFile = std::move(save);
    }

    const positioning::WayholdUserCfg& pendingHubConfig() const { return m_pendingHub; }
    const positioning::NavAHRSUserCfg& pendingAhrsConfig() const { return m_pendingAhrs; }
    const devset::OutputRouting& outputCopy() const { return m_outputs; }
    QTabWidget* tabWidget() const { return m_tabs; }
    // A row's combo of the output table: column 0 port .. 4 enable.
    QComboBox* outputCombo(int row, int column) const;
    QString chosenPort(int row) const;
    static int lastTabIndex() { return s_lastTabIndex; }
    // The private compass that drives the AHRS tab's 3-D view, and that view.
    const std::shared_ptr<DeviceCompass>& calibrationCompass() const { return m_calCompass; }
    opengl::Compass3DRenderer* calibrationRenderer() const { return m_calRenderer; }
    // The timer behind the toolboxes' timed steps (a Qt timer unless set); tests drive their own clock.
    void setToolboxTimerFactory(AliveTimerFactory factory);
    // True while the toolbox's timer runs one of its slots.
    bool toolboxTimerActive() const;
    // The AHRS's measurement and filter status from a heading record.
    void onProcessCompassRec(VQF::CompassDataRecord record);

public slots:
    void OnNavStatusChanged();
    void setNavVersionInfo();
    void setWayholdUserConfig();
    void setNavPipitSenBBUserMsg(const positioning::NavPipitSenBBUserMsg* message);
    void setNavFpgaVersionInfo() { showHubVersionInfo(); }
    void onProcessNavProgStatusMsg(const positioning::ProgrammingStatus* status);
    void onDisplayDiagnosticsString(QString text);
    void setAttitudeRecord(const VQF::CompassDataRecord& record);
    void setNavDiagRecord(const positioning::USBLDiagRec& record);
    void onPortsUpdated(QStringList ports);
    void onSetNavConfig(Processor::NavConfig config);
    void updateUnitsSelected();
    void onDeviceLabelChanged();
    void onEnvironmentalSosChanged(double sos);
    void onExternalSosChanged(double sos);
    void onSetUnitSystem();
    void onCoordTypeChanged(int type);
    void onLatLongDisplayChanged(int form);

    // General.
    void on_comboBox_UseHeading_currentIndexChanged(const QString& text);
    void on_comboBox_UseAttitude_currentIndexChanged(const QString& text);
    void on_comboBox_UseGPS_currentIndexChanged(const QString& text);
    void on_lineEdit_AttSerialNumber_textChanged(const QString& text);
    void on_pushButton_ApplyChanges_4_clicked();
    // Configuration.
    void on_pushButton_SelectNone_clicked();
    void on_checkBox_playPingSounds_toggled(bool checked);
    void on_checkBox_FilterOn_toggled(bool checked);
    void on_comboBox_UseFixed_currentIndexChanged(int index);
    void on_doubleSpinBox_FixedVOS_valueChanged(double value);
    void on_checkBox_PPIAutoAdjustRange_toggled(bool checked);
    void on_comboBox_PlatformType_currentIndexChanged(int index);
    void on_lineEdit_Lat_editingFinished();
    void on_lineEdit_Lon_editingFinished();
    void on_comboBox_NS_currentIndexChanged(int index);
    void on_comboBox_EW_currentIndexChanged(int index);
    void on_doubleSpinBox_Easting_valueChanged(double) { gridPositionEntered(); }
    void on_doubleSpinBox_Northing_valueChanged(double) { gridPositionEntered(); }
    void on_lineEdit_MGRSZone_editingFinished();
    void on_doubleSpinBox_XOffset_valueChanged(double value);
    void on_doubleSpinBox_YOffset_valueChanged(double value);
    void on_doubleSpinBox_ZOffset_valueChanged(double value);
    void on_doubleSpinBox_ROffset_valueChanged(double value);
    void on_comboBox_MagFilterPeriod_currentIndexChanged(int index);
    // Hub.
    void on_comboBox_PortAMode_currentIndexChanged(int index);
    void on_comboBox_PortBMode_currentIndexChanged(int index);
    void on_comboBox_PortCMode_currentIndexChanged(int index);
    void on_comboBox_PortDMode_currentIndexChanged(int index);
    void on_comboBox_ControlBrightness_currentIndexChanged(int index);
    void on_checkBox_PanelLedsOn_toggled(bool checked);
    void on_comboBox_ArcNetBaud_currentIndexChanged(int index);
    void on_radioButton_NormalAnalog_toggled(bool checked);
    void on_radioButton_TTL_toggled(bool checked);
    void on_checkBox_HasTransmit_toggled(bool checked);
    void on_comboBox_BitRate_currentIndexChanged(int index);
    void on_spinBox_DutyCycle_valueChanged(int value);
    void on_radioButton_RespSonAuxB_toggled(bool checked) { routingChosen(checked, 0); }
    void on_radioButton_RespSonAuxD_toggled(bool checked) { routingChosen(checked, 1); }
    void on_radioButton_RespDirPortB_toggled(bool checked) { routingChosen(checked, 2); }
    void on_radioButton_RespDirPortD_toggled(bool checked) { routingChosen(checked, 3); }
    void on_radioButton_RespDirNone_toggled(bool checked) { routingChosen(checked, 0); }
    void on_comboBox_PortTrigger_currentIndexChanged(int index);
    void on_radioButton_AcousticProtocol_Legacy_clicked(bool checked);
    void on_radioButton_AcousticProtocol_Mixed_clicked(bool checked);
    void on_comboBox_UARTMode_currentIndexChanged(int index);
    void on_pushButton_AuxBaudRate_clicked();
    void on_comboBox_AuxFunction_currentIndexChanged(int index);
    void on_checkBox_8bitUp_clicked(bool checked);
    void on_comboBox_UnitOpMode_currentIndexChanged(int index);
    void on_checkBox_8bitDown_clicked(bool checked);
    void on_toolButton_LoadConfig_clicked();
    void on_toolButton_SaveConfig_clicked();
    void on_pushButton_ApplyChanges_clicked();
    void on_pushButton_ApplyChanges_2_clicked();
    void on_pushButton_ApplyChanges_5_clicked();
    // IO.
    void on_comboBox_AuxBaudRate_currentIndexChanged(int index);
    void TableWidgetItemChanged(int index);
    void on_toolButton_AddRow_clicked();
    void on_toolButton_DeleteRow_clicked();
    void onHostIpEditChanged(uint address);
    void on_plainTextEdit_UDPPort_textChanged();
    void on_comboBox_Orientation_currentIndexChanged(int index);
    void on_comboBox_Reference_currentIndexChanged(int index);
    void on_checkBox_ForceRelative_toggled(bool checked);
    // Display.
    void on_spinBox_TrailPoints_valueChanged(int value);
    void on_checkBox_DisplayTrails_toggled(bool checked);
    void on_checkBox_LinkTrail_toggled(bool checked);
    void on_comboBox_UnitID_currentIndexChanged(int index);
    void on_comboBox_FocusedUnitID_currentIndexChanged(int index);
    void on_comboBox_UnitTableSize_currentIndexChanged(int index);
    void on_checkBox_ShowUnitTableLocations_toggled(bool checked);
    void on_checkBox_ShowUnitTableRanges_toggled(bool checked);
    void on_checkBox_ShowUnitTableBearings_toggled(bool checked);
    void on_checkBox_ShowUnitTableDepths_toggled(bool checked);
    void on_checkBox_PlatformOverlayOn_toggled(bool checked);
    void on_checkBox_GridLinesOn_toggled(bool checked);
    void on_spinBox_GridLines_valueChanged(int value);
    void on_checkBox_ShowGridScale_toggled(bool checked);
    void setSubColour(QColor colour);
    void setTrailColour(QColor colour);
    void setGridLinesColour(QColor colour);
    void setScaleColour(QColor colour);
    void setPlatformColour(QColor colour);
    // Diagnostics.
    void on_lineEdit_SerialNumber_textChanged(const QString& text);
    void on_disableHeadingDiagCheckBox_clicked(bool checked);
    void on_PlotMagCheckBox_toggled(bool checked);
    void on_comboBox_currentIndexChanged(int index);
    void on_pushButton_ExportAHRS_clicked();
    void on_clearButton_clicked();
    void on_pushButton_UpdateFirmware_clicked();
    void on_pushButton_UpdateFirmware_2_clicked();
    void on_pushButton_SetFixedCoord_clicked();
    void onFixedPlatformMarkerSelected(std::shared_ptr<ChartMarker> marker);
    // AHRS.
    void setNavAHRSUserConfig();
    void onStatusChanged();
    // The calibration, zeroing and bias toolboxes.
    void onShowCalibrationProgress(uint progress);
    void onShowCalibrationProgress2(uint progress);
    void onReceivedConfigAck();
    void onReceivedMeasurementAck();
    void onReceivedResetMFMAck();
    void onReceivedMFMSuccessNotify();
    void on_pushButton_MagneticCalibration_clicked();
    void on_pushButton_StartCalibration_clicked();
    void on_pushButton_StopCalibration_clicked();
    void on_comboBox_calMode_currentIndexChanged(int index);
    void on_pushButton_ZeroMode_clicked();
    void on_pushButton_ApplyZero_clicked();
    void on_pushButton_ZeroHeading_clicked();
    void on_pushButton_UndoZero_clicked();
    void on_pushButton_NoRotation_clicked(bool checked);
    void on_checkBox_UseGyros_clicked(bool checked);
    void onZeroingTimer();
    void onGyroBiasEstimatingTimer();
    void onStartingCalibrationTimer();
    void showBiasToolTip();
    void showCalToolTip();
    void on_spinBox_AHRSUpdateRate_valueChanged(int value);
    void on_comboBox_AHRSOutputFormat_currentIndexChanged(int index);
    void on_comboBox_AHRSFilterSelect_currentIndexChanged(int index);
    void on_checkBox_AHRSCompassCal_clicked(bool checked);
    void on_checkBox_AHRSInverted_clicked(bool checked);
    void on_checkBox_AHRSActiveHdgStab_clicked(bool checked);
    void on_checkBox_AHRSCalculateFromRaw_clicked(bool checked);
    void on_pushButton_ApplyChanges_3_clicked();
    void on_pushButton_RebootAHRS_clicked();
    void on_pushButton_RestoreAHRS_clicked();
    // Engineering.
    void setNavFpgaCalibrationMsg(const positioning::FpgaCalibrationMsg* message);
    void on_pushButton_FpgaCalibrate_pressed();
    void on_pushButton_ZeroFpgaCalibrate_pressed();
    void on_pushButton_RecoverAHRS_clicked();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();
    void setFocusChain();
    // The AHRS quality lamps grey and their labels "N/A", as without an AHRS.
    void greyAhrsQuality();
    void showAhrsTab();
    void buildGeneralTab();
    void buildConfigurationTab();
    void buildHubTab();
    void buildIOTab();
    void buildDisplayTab();
    void buildDiagnosticsTab();
    void buildAhrsTab();
    void retranslateAhrs();
    void prepareAhrsTab(bool engineering);
    void markAhrsChanges();
    void buildMfmTab();
    void retranslateMfm();
    void moveMfmGroupsIntoAhrsTab();
    void createCalibrationCompass();
    void connectToolbox();
    // The four view flags of the private compass's configuration.
    enum class ViewFlag { MagneticCalibration, CalibrationRunning, OrientationZeroed, HeadingZeroed };
    bool viewFlag(ViewFlag flag) const;
    void setViewFlag(ViewFlag flag, bool on);
    void showCalibrationMode(bool on);
    void leaveCalibrationMode();
    void endBiasEstimation();
    bool notify(bool warning, const QString& title, const QString& text);
    // The panel's one timer: runs `slot` after `ms` (again every `ms` when repeating) until stopped.
    void runTimer(int ms, void (DeviceZephalNavProps::*slot)(), bool repeat);
    void stopTimer();
    void onTimerExpired();
    // The toolboxes' share of a heading record: the end of the start phase and the record kept.
    void onProcessCompassRecToolbox(const VQF::CompassDataRecord& record);
    // The orientation reset the AHRS reports, against the Zero Inclination button.
    void onRecordOrientationReset(const VQF::CompassDataRecord& record);
    // The toolboxes hidden and their buttons enabled by the model's status.
    void resetToolboxes();
    void buildEngineeringTab();
    void retranslateEngineering();
    void refreshEngineeringTables();
    void appendDiagnosticsLine(const QString& afterTime);
    void retranslate();
    void connectUnitBoxes();

    void fillSources();
    void rebuildSourceLists();
    void selectStoredSources();
    void refreshSettings();
    void refreshDisplay();
    void refreshFocusedUnits();
    void refreshOffsets();
    void refreshSosValue();
    void refreshSosList();
    void refreshLatLong();
    bool leftAsShown(const QLineEdit* field, double stored) const;
    void refreshGridPosition();
    void gridPositionEntered();
    void enableFixedControls(bool fixed);
    void unitClicked(int unit, bool checked);

    void showHubVersionInfo();
    void showAttitudeSensorVersion();
    void showAttitudeSensorSerial();
    void showHubUserConfig();
    void applyHubVisibility(bool keepPending);
    void refreshPortNumbers();
    void markHubChanges();
    void hubEdited();
    void routingChosen(bool checked, int routing);
    void applyHub();
    bool confirmChanges();

    void buildOutputTable();
    void fillOutputRow(int row);
    void showDataOutputConfig();
    void readDataOutputConfig();
    // The route's mode shown as its item in the row's mode combo, signals blocked.
    void showOutputMode(int row, int mode);
    void applyDataOutput(const RuzI4Viz::RemV4OutputConfig& entry, int row);
    void applyUdpRule();
    bool rowShown(int row) const;

    std::shared_ptr<DeviceZephalNav> m_device;
    positioning::WayholdUserCfg m_pendingHub;
    positioning::NavAHRSUserCfg m_pendingAhrs;
    devset::OutputRouting m_outputs;
    int m_responseMode = 0;
    Confirm m_confirm;
    Notice m_notice;
    std::shared_ptr<DeviceCompass> m_calCompass;
    opengl::Compass3DRenderer* m_calRenderer = nullptr;
    opengl::GLWidget* m_calView = nullptr;
    QWidget* m_tabAhrsMfm = nullptr;
    AliveTimerFactory m_timerFactory;
    std::unique_ptr<AliveTimer> m_timer;
    void (DeviceZephalNavProps::*m_timerSlot)() = nullptr;
    int m_timerInterval = 0;
    bool m_timerRepeats = false;
    // The wait before the AHRS is looked for again on its port.
    StepSequence m_steps;
    VQF::CompassDataRecord m_lastRecord;
    VQF::CompassDataRecord m_biasReference;
    bool m_stopRequested = false;
    bool m_resultsWritten = false;
    bool m_resultsConfirmed = false;
    bool m_thresholdReached = false;
    bool m_headingZeroPending = false;
    bool m_orientationZeroPending = false;
    bool m_abortRequested = false;
    FileChooser m_openFile;
    FileChooser m_saveFile;
    QStringList m_ports;
    static int s_lastTabIndex;

    QTabWidget* m_tabs = nullptr;
    QWidget* m_tabGeneral = nullptr;
    QWidget* m_tabConfiguration = nullptr;
    QWidget* m_tabAhrs = nullptr;
    // The chart marker chooser of the fixed position, while it is open.
    QPointer<views::MarkerSelectionPanel> m_markerPanel;
    QWidget* m_tabHub = nullptr;
    QWidget* m_tabIO = nullptr;
    QWidget* m_tabDisplay = nullptr;
    QWidget* m_tabDiagnostics = nullptr;
    QWidget* m_tabEngineering = nullptr;
    std::array<std::array<QComboBox*, 5>, 4> m_outputCombos{};
    std::array<QCheckBox*, 17> m_unitBoxes{};
    QTableWidget* m_outputTable = nullptr;
    opengl::GLWidget* m_graph = nullptr;
    DeviceAlertsWidget* m_alerts = nullptr;
    widgets::IpAddressWidget* m_hostIp = nullptr;

    // The panel's control of that object name; the AHRS tab's file uses it too.
    template <typename W>
    W* ui(const char* name) const
    {
        return findChild<W*>(QString::fromLatin1(name));
    }
};

// Registers the panel for the positioning system (type 24).
void registerZephalNavPanel();

} // namespace gui
