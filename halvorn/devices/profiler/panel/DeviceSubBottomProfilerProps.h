#pragma once
// The settings panel of one sub-bottom profiler: a thin view over the model.
// Each control writes into the model; each change the model announces is
// written back with the control's signals blocked. Besides the working copies
// of the head's user blocks it keeps no settings of its own. GUI thread only.

#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/panel/ProfilerPanelForm.h"

#include "application/units/Units.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QDialog;

namespace gui {

class DeviceSubBottomProfilerProps : public QWidget {
    Q_OBJECT
public:
    DeviceSubBottomProfilerProps(std::shared_ptr<DeviceSubBottomProfiler> model, QWidget* parent = nullptr);
    ~DeviceSubBottomProfilerProps() override;

    const ProfilerPanelForm& form() const { return m_form; }
    const sbp::DigSonPsbpUserCfg& digitalWorkingCopy() const { return m_digSonUserCfg; }
    bool analogHead() const { return m_analogHead; }

    // The file dialogs and the firmware dialog the panel runs; tests may answer them.
    struct Asks {
        std::function<QString(const QString& caption)> openName;
        std::function<QString(const QString& caption)> saveName;
        std::function<int(QDialog& dialog)> runDialog;
    };
    static void setAsks(Asks asks);

    // The bins the head sends for a data reply's status word and sample byte count.
    static int actualBins(std::uint16_t headStatus, std::uint16_t sampleBytes);

public slots:
    void onPropertyChanged(gui::EPropertyType key, QVariant value);
    void setSonarVersionInfo();
    void setSonUserConfig();
    void setDigSonUserConfig();
    void onSonarDataReplyMsg(sbp::SonarDataReplyMsg reply);
    void onProcessSonarProgStatusMsg(const mechsonar::FirmwareUpgradeStatus* status);
    void onDisplayDiagnosticsString(QString text);
    void onPortsUpdated(QStringList ports);

private slots:
    void onSonarStatusChanged();
    // Refills the GPS source list when a listed device or this one is renamed, keeping the chosen entry.
    void onDeviceLabelChanged();
    void onSetUnitSystem(units::UnitSystem system);

    void on_lineEdit_Name_editingFinished();
    void on_comboBox_ConnPort_currentIndexChanged(int index);
    void on_comboBox_SerPort_currentIndexChanged(const QString& value);
    void on_comboBox_SerBaud_currentIndexChanged(const QString& value);
    void on_comboBox_UseModem_currentIndexChanged(int index);
    void on_comboBox_UseGPS_currentIndexChanged(const QString& text);
    void on_lineEdit_GpsX_editingFinished();
    void on_lineEdit_GpsY_editingFinished();
    void on_lineEdit_GpsZ_editingFinished();
    void on_comboBox_PlatformType_currentIndexChanged(int index);
    void on_lineEdit_Lat_editingFinished();
    void on_lineEdit_Lon_editingFinished();
    void on_comboBox_NS_currentIndexChanged(int index);
    void on_comboBox_EW_currentIndexChanged(int index);
    void on_doubleSpinBox_Easting_valueChanged(double value);
    void on_doubleSpinBox_Northing_valueChanged(double value);
    void on_lineEdit_MGRSZone_editingFinished();
    void on_checkBox_8Bit_toggled(bool checked);
    void on_checkBox_Detects_toggled(bool checked);
    void on_checkBox_ScreenLock_toggled(bool checked);
    void on_doubleSpinBox_Lockout_valueChanged(double value);
    void on_checkBox_NoSense_toggled(bool checked);
    void on_checkBox_TransmitOff_toggled(bool checked);
    void on_checkBox_DrawGrid_toggled(bool checked);
    void on_checkBox_DrawLabels_toggled(bool checked);
    void on_checkBox_flip_horizontal_clicked(bool checked);
    void on_radioButton_time_clicked(bool checked);
    void on_radioButton_distance_clicked(bool checked);
    void on_doubleSpinBox_vert_origin_time_valueChanged(double ms);
    void on_doubleSpinBox_vert_origin_dist_valueChanged(double distance);
    void on_radioButton_Local_clicked(bool checked);
    void on_radioButton_UTC_clicked(bool checked);
    void on_groupBox_wiggle_clicked(bool checked);
    void on_spinBox_trace_line_width_valueChanged(int index);
    void onSetWiggleColourLine(QColor colour);
    void on_comboBox_time_range_currentIndexChanged(int index);
    void on_groupBox_DynamicRange_clicked(bool checked);
    void on_checkBox_AutoDynamicRange_clicked(bool checked);
    void on_comboBox_DynamicRangeContrast_currentIndexChanged(int index);
    void on_comboBox_DynamicRangeSensitivity_currentIndexChanged(int index);
    void on_clearButton_clicked();
    void on_pushButton_UpdateFirmware_clicked();
    void on_toolButton_LoadDigConfig_clicked();
    void on_toolButton_SaveDigConfig_clicked();
    void on_comboBox_MainPortMode_currentIndexChanged(int index);
    void on_comboBox_MainBaudRate_currentIndexChanged(int index);
    void on_comboBox_AuxMode_currentIndexChanged(int index);
    void on_comboBox_AuxBaudRate_currentIndexChanged(int index);
    void on_spinBox_AuxRate_valueChanged(int value);
    void on_checkBox_SonarAuxEnabled_clicked(bool checked);
    void on_pushButton_ApplyChanges_clicked();
    void on_pushButton_ApplyChanges_2_clicked();
    void on_spinBox_DeviceNode_valueChanged(int value);
    void on_pushButton_ApplyChanges_4_clicked();
    // The digital head's Setup page (DeviceSubBottomProfilerPropsSetup.cpp).
    void on_radioButton_ch1_toggled(bool checked);
    void on_radioButton_ch2_toggled(bool checked);
    void on_spinBox_FiltStartFreq_valueChanged(int value);
    void on_spinBox_FiltEndFreq_valueChanged(int value);
    void on_spinBox_FiltLength_valueChanged(int value);
    void on_spinBox_TVGSlope_valueChanged(int value);
    void on_spinBox_RSSIOffset_valueChanged(int value);
    void on_spinBox_Threshold_valueChanged(int value);
    void on_spinBox_RxDetWidth_valueChanged(int value);
    void on_spinBox_RxDetOffset_valueChanged(int value);
    void on_doubleSpinBox_FiltAlphaShading_valueChanged(double value);
    void on_lineEdit_SampleRate_textChanged(const QString& text);
    void on_lineEdit_MACBlocks_textChanged(const QString& text);
    void on_spinBox_HFFreq_valueChanged(int value);
    void on_spinBox_LFFreqStart_valueChanged(int value);
    void on_spinBox_LFFreqEnd_valueChanged(int value);
    void on_spinBox_LFFreqInc_valueChanged(int value);
    void on_spinBox_LFFreqLen_valueChanged(int value);
    void on_comboBox_ADCGain_currentIndexChanged(int index);
    void on_checkBox_HalfDuplex_toggled(bool checked);
    void on_checkBox_DualFilter_toggled(bool checked);
    void on_checkBox_DisableAutoComms_toggled(bool checked);
    void on_checkBox_HasCOMV6_toggled(bool checked);
    void on_lineEdit_SerialNo_textChanged(const QString& text);
    // The analog head's Setup page.
    void on_checkBox_HasAuxOrCompass_clicked(bool checked);
    void on_checkBox_HalfDuplex_2_clicked(bool checked);
    void on_checkBox_AuxComm1Sec_clicked(bool checked);
    void on_spinBox_SpRPan_valueChanged(int value);
    void on_spinBox_SpdPan_valueChanged(int value);
    void on_spinBox_LLPan_valueChanged(int value);
    void on_spinBox_RLPan_valueChanged(int value);
    void on_spinBox_SpRTilt_valueChanged(int value);
    void on_spinBox_SpdTilt_valueChanged(int value);
    void on_spinBox_LLTilt_valueChanged(int value);
    void on_spinBox_RLTilt_valueChanged(int value);
    void on_spinBox_GainPan_valueChanged(int value);
    void on_spinBox_GainTilt_valueChanged(int value);
    void on_spinBox_CFStart_valueChanged(int value);
    void on_spinBox_CFEnd_valueChanged(int value);
    void on_spinBox_CFOpCycles_valueChanged(int value);
    void on_pushButton_ApplyChanges_3_clicked(bool checked);

private:
    void loadFromModel();
    void showVerticalUnit(bool time);
    void writeOffsets();
    void takeOffset(QLineEdit* edit, double stored, void (DeviceSubBottomProfiler::*set)(double));
    void showFixedPosition();
    // The fixed position as easting, northing and zone.
    void refreshFixedGridPosition();
    void applyFixedGridPosition();
    void storeHemisphere(bool latitude, int index);
    void takeAngle(QLineEdit* edit, bool latitude);
    void updatePortPage();
    void updatePositionReferenceControls();
    int unitSystem() const;
    void updateApplyButtons();
    void applyDigitalBlock();
    std::uint16_t digitalWord(std::size_t at) const;
    void putDigitalWord(std::size_t at, std::uint16_t value);
    void showMainPortRates();
    void showAuxPortRates();
    // The selected receive channel, 0 or 1.
    int channel() const;
    // Writes the Setup page from the digital working copy for the selected channel.
    void refreshDigitalSetup();
    void applyEditRules();
    void applyAnalogEditRules();
    // The receiver's filter, sample rate and MAC figures derived from the transmitter shown.
    void showReceiverFigures();
    // The firmware and FPGA texts of the head's version replies.
    void showVersionTexts();
    // A field of the selected channel; `at` is its offset for channel 0.
    void putChannelField(std::size_t at, int bytes, std::uint32_t value);
    void putField(std::size_t at, int bytes, std::uint32_t value);
    void putTransmitterField(std::size_t at, int bytes, std::uint32_t value);
    // Writes the analog Setup page from the analog working copy.
    void refreshAnalogSetup();
    // The analog head's fixed ports on the IO page: an ArcNet main port and a serial aux port.
    void showAnalogPorts();
    // The rate list of the analog main port for its mode, 0 serial or 1 ArcNet.
    void showAnalogMainRates(int mode);
    void fillGpsSources();
    static QString shownGpsSource(const std::string& stored);
    void putAnalogField(std::size_t at, int bytes, std::uint32_t value);

    std::shared_ptr<DeviceSubBottomProfiler> m_model;
    ProfilerPanelForm m_form;
    mechsonar::SonUserCfg m_sonUserCfg;
    sbp::DigSonPsbpUserCfg m_digSonUserCfg;
    bool m_analogHead = false;
    bool m_refreshing = false;
    std::array<std::uint32_t, 2> m_sampleRate{};
    std::array<std::uint32_t, 2> m_macBlocks{};

    static int s_lastTabIndex;
    static QString s_lastTabPage;
};

} // namespace gui
