#pragma once
// The settings panel of one imaging sonar: the form adapted to the sonar's
// model and the program's mode, loaded from the model, and the handlers that
// turn every edit into a call on the model and bring the model's changes back
// into the controls. The handlers live in one file per group of tabs
// (Sonar here; General and Engineering; IO; data outputs; Display;
// Position; Tracking). GUI thread only.

#include "devices/lumora/panel/LumoraPanelForm.h"
#include "devices/lumora/panel/LumoraPanelOptions.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/tracking/TargetTracking.h"

#include "devicesettings/OutputRouting.h"

#include "application/geodesy/ChartTypes.h"
#include "application/settings/CoordSettings.h"
#include "application/units/Units.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ChartMarker;

namespace widgets {
class IpAddressWidget;
}

namespace views {
class MarkerSelectionPanel;
} // namespace views

namespace gui {

class DevicePositionPage;

class DeviceLumoraProps : public QWidget {
    Q_OBJECT
public:
    DeviceLumoraProps(std::shared_ptr<DeviceLumora> device, QWidget* parent = nullptr);
    ~DeviceLumoraProps() override;

    // "IO"/"Ports", "Display", "General", "Position", "Tracking", "Sonar",
    // "Engineering", "Diagnostics"; any other name gives the tab widget.
    QWidget* pageByName(const QString& name) const;
    const LumoraPanelForm& form() const { return *m_ui; }

    // The process-wide tab a new panel opens on.
    static int lastSelectedTab();
    // A marker picked in the chart-marker window becomes the fixed position.
    void onFixedPlatformMarkerSelected(std::shared_ptr<ChartMarker> chartMarker);

public slots:
    void onApertureChanged(console::ApertureConfig config);
    void onChirpModeChanged(uint mode);
    void onFrequencyConfigChanged(console::LumoraFrequencyConfig config);
    void onLumoraSosChanged(double sos);
    void onLumoraFixedSosChanged(double sos);
    void onSectorChanged(int sector);
    void onPropertyChanged(int key, QVariant value);

    // Display
    void onDualDisplayUpdated(bool enabled);
    void onSetDepthAsTextOnlyChange(bool enabled);
    void onSetFreezeButtonVisible(bool visible);
    void onUpdateTrencherMode();

    // Data outputs
    void onDisplayPKRVTR(bool display);
    void onDisplayUDP(bool display);
    void onUDPEnabled(bool isEnabled);
    void onHostIpEditChanged(uint address);

    // Position
    void onLatLongDisplayChanged(app::ELatLongDisplay latLongDisplay);
    void onCoordTypeChanged(app::ECoordType coordType);
    void onSetUnitSystem(units::UnitSystem system);
    void onDeviceLabelChanged();

    // Status display
    void onLumoraStatusChanged();
    void onDeviceStatusChanged(int status);
    void onFramesPerSecondChanged(double fps);
    void onImageTimeChanged(double imageTime);
    void onPortsUpdated(QStringList ports);
    void onEthPortsUpdated(QStringList ethPorts);
    void onDeviceIDChanged(uint id);
    void onProgramSonarIpEditChanged(uint address);
    void onProgramSubnetIpEditChanged(uint subnetMask);

    // Tracking
    void onSetTrackingEnabled(bool trackingEnabled);
    void onTrackingSensitivityChanged(uint val);
    void onSendKorrantCount(gui::lumora::KorrantTargetCount counts);
    void onTargetsColourChanged(QColor colour);
    void onPipeDetectionColourChanged(QColor colour);
    void onSetTemplateImage(gui::lumora::TemplateImage templateImage);
    void onSetAreaDefinitionPoints(std::vector<app::Vec3> points);
    void onSetAreaDefinitionColour(QColor newColor);
    void onSetAreaDefinitionEnabled(bool enabled);
    void onSetAreaDefinitionActive(bool active);
    void setKorrantProbableColour(QColor newColor);
    void setKorrantPotentialColour(QColor newColor);
    void setKorrantPossibleColour(QColor newColor);
    void setKorrantSmallColour(QColor newColor);
    void setKorrantLargeColour(QColor newColor);
    void setKorrantTidalColour(QColor newColor);

signals:
    void setShowFreezeButton(bool enabled);

protected:
    // The marker window goes with the panel.
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_tabWidget_currentChanged(int index);
    void on_comboBox_SosMode_currentIndexChanged(int index);
    void on_doubleSpinBox_Sos_valueChanged(double value);
    void on_comboBox_Chirp_currentIndexChanged(int index);
    void on_comboBox_Frequency_currentIndexChanged(int index);
    void on_doubleSpinBox_AutoRange_valueChanged(double value);
    void on_doubleSpinBox_ApertureStart_valueChanged(double value);
    void on_doubleSpinBox_ApertureEnd_valueChanged(double value);
    void on_toolButton_ApertureReset_clicked();
    void on_horizontalSlider_Performance_valueChanged(int value);
    void on_checkBox_autoTxPulseLength_toggled(bool checked);
    void on_comboBox_TxPulseLength_currentIndexChanged(int index);
    void on_comboBox_MaxFrameRate_currentIndexChanged(const QString& text);
    void on_checkBox_DataCompression_clicked(bool checked);
    void on_horizontalSlider_Compression_sliderMoved(int position);
    void on_horizontalSlider_Compression_valueChanged(int value);
    void on_comboBox_Sector_currentIndexChanged(int index);
    void on_spinBox_StayAlive_valueChanged(int value);

    // General
    void on_spinBox_DeviceID_editingFinished();
    void on_lineEdit_Name_editingFinished();
    void on_pushButton_RebootSonar_clicked();
    void on_pushButton_UpdateFirmware_clicked();
    void on_toolButton_UnlockProgramming_toggled(bool checked);
    void on_checkBox_pingBroadcast_clicked(bool checked);
    void on_comboBox_ConnectionPort_currentIndexChanged(int index);
    void on_comboBox_SerialMode_currentIndexChanged(int index);
    void on_comboBox_SerialBaudRate_currentIndexChanged(int index);
    void onSonarIpEditChanged(uint address);
    void onSubnetIpEditChanged(uint subnetMask);
    void on_comboBox_HostIPAddress_currentIndexChanged(const QString& text);
    void on_checkBox_statusBroadcast_clicked(bool checked);
    void on_comboBox_VDSLNoise_currentIndexChanged(int index);

    // Sonar and Engineering switches
    void on_comboBox_PingMode_currentIndexChanged(int index);
    void on_checkBox_externalTTL_clicked(bool checked);
    void on_spinBox_InterPingPeriod_valueChanged(int value);
    void on_comboBox_BeamformOptions_currentIndexChanged(int index);
    void on_checkBox_GainAssist_clicked(bool checked);
    void on_checkBox_NoiseReduction_toggled(bool checked);
    void on_checkBox_H264Compression_toggled(bool checked);
    void on_checkBox_ImprovedRangeResolution_clicked(bool checked);
    void on_checkBox_IncreaseLFUpdateRate_clicked(bool checked);
    void on_checkBox_triggerSimultaneously_clicked(bool checked);
    void on_checkBox_SimulateADC_toggled(bool checked);
    void on_checkBox_DisableAHRS_clicked(bool checked);
    void on_checkBox_OutOfWaterOverride_toggled(bool checked);
    void on_checkBox_OutOfWaterOverride_2_toggled(bool checked);
    void on_checkBox_TxOutOfWaterOverride_toggled(bool checked);
    void on_checkBox_TxOutOfWaterOverride_2_toggled(bool checked);
    void on_toolButton_ImprovedRangeResolutionTip_released();
    void on_toolButton_IncreaseLFUpdateRateTip_released();
    void on_toolButton_TriggerSimultaneously_released();
    void on_toolButton_TxOutOfWaterOverrideTip_released();
    void on_toolButton_TxOutOfWaterOverrideTip_2_released();

    // IO
    void on_comboBox_SonarPortNumber_currentIndexChanged(int index);
    void on_checkBox_SonarPortEnabled_clicked(bool checked);
    void on_comboBox_RouteToPort_currentIndexChanged(const QString& text);
    void on_radioButton_RouteToPort_clicked(bool checked);
    void on_radioButton_DecodeToDevice_clicked(bool checked);
    void on_checkBox_EnableTimestamps_clicked(bool checked);
    void on_comboBox_Mode_currentIndexChanged(const QString& text);
    void on_comboBox_BaudRate_currentIndexChanged(const QString& text);
    void on_comboBox_Processor_currentIndexChanged(const QString& text);

    // Data outputs
    void on_comboBox_PKRVTR_Frame_currentIndexChanged(const QString& text);
    void on_comboBox_PKRVTR_Frequency_currentIndexChanged(const QString& text);
    void on_comboBox_ImgCompressType_currentIndexChanged(int index);

    // Display
    void on_checkBox_DrawGrid_clicked(bool checked);
    void on_checkBox_DrawLabels_clicked(bool checked);
    void on_checkBox_DrawInvertX_clicked(bool checked);
    void on_comboBox_FilterAvg_currentIndexChanged(int index);
    void on_comboBox_FilterMovement_currentIndexChanged(int index);
    void on_comboBox_FilterPersist_currentIndexChanged(int index);
    void on_groupBox_DisplayFilters_clicked(bool checked);
    void on_groupBox_RangeLineFilter_clicked(bool checked);
    void on_comboBox_RangeLineFilterMode_currentIndexChanged(int index);
    void on_spinBox_SatFiltSensitivity_valueChanged(int value);
    void on_spinBox_SatFiltStrength_valueChanged(int value);
    void on_groupBox_DynamicRange_clicked(bool checked);
    void on_comboBox_DynamicRangeContrast_currentIndexChanged(int index);
    void on_comboBox_DynamicRangeSensitivity_currentIndexChanged(int index);
    void on_comboBox_Renderer_currentIndexChanged(int index);
    void on_doubleSpinBox_ZScale_valueChanged(double value);
    void on_doubleSpinBox_combinedFreqDistance_valueChanged(double value);
    void on_doubleSpinBox_SuperResolutionError_valueChanged(double value);
    void on_checkBox_SuperResolutionDiagnostics_clicked(bool checked);
    void on_checkBox_multiFreqDualDisplay_clicked(bool checked);
    void on_checkBox_showDepthAsTextOnly_clicked(bool checked);
    void on_checkBox_showFreezeButton_toggled(bool checked);

    // Position
    void on_comboBox_PlatformType_currentIndexChanged(int index);
    void on_lineEdit_Lat_editingFinished();
    void on_lineEdit_Lon_editingFinished();
    void on_comboBox_NS_currentIndexChanged(int index);
    void on_comboBox_EW_currentIndexChanged(int index);
    void on_doubleSpinBox_Easting_valueChanged(double value);
    void on_doubleSpinBox_Northing_valueChanged(double value);
    void on_lineEdit_MGRSZone_editingFinished();
    void on_comboBox_UseGPS_currentIndexChanged(const QString& text);
    void on_comboBox_UseHeading_currentIndexChanged(const QString& text);
    void on_comboBox_UseModem_currentIndexChanged(int index);
    void on_lineEdit_GpsX_editingFinished();
    void on_lineEdit_GpsY_editingFinished();
    void on_lineEdit_GpsZ_editingFinished();
    void on_pushButton_SetFixedCoord_clicked();

    // Tracking
    void on_comboBox_TrackingType_currentIndexChanged(int index);
    void on_checkBox_enableTargetTracking_clicked(bool checked);
    void on_checkBox_showDetectedTargets_clicked(bool checked);
    void on_checkBox_viewDB_toggled(bool checked);
    void on_checkBox_selectTemplate_clicked(bool checked);
    void on_comboBox_targetTrackingMode_currentIndexChanged(int index);
    void on_comboBox_templateMatchingMethod_currentIndexChanged(int index);
    void on_spinBox_pipeDetectionSensitivity_valueChanged(int value);
    void on_spinBox_pipeDetectionDiameter_valueChanged(int value);
    void on_radioButton_auto_clicked(bool checked);
    void on_radioButton_match_clicked(bool checked);
    void on_radioButton_contrast_clicked(bool checked);
    void on_radioButton_pipeDetection_clicked();
    void on_radioButton_sonarImage_clicked();
    void on_radioButton_LocalTime_clicked();
    void on_radioButton_UTC_clicked();
    void on_spinBox_histogramSize_valueChanged(int value);
    void on_spinBox_clickAndTrackSensitivity_valueChanged(int value);
    void on_checkBox_trackInsideGate_clicked(bool checked);
    void on_groupBox_gateSetup_clicked(bool checked);
    void on_pushButton_writeTemplate_clicked();
    void on_comboBox_displayTargets_currentIndexChanged(int index);
    void on_spinBox_frameTarget_valueChanged(int value);
    void on_checkBox_CSV_toggled(bool checked);
    void on_pushButton_Reset_clicked();

private:
    // The sonar's name, or the name part of the device's label, in the Name box.
    void showName();
    // Every control from the model, without running a handler.
    void refreshFromDevice();
    lumora_panel::PanelModelInputs modelInputs() const;
    void loadSonarTab();
    void showSosControl();
    lumora_panel::BearingLimits bearingLimits() const;
    lumora_panel::ApertureLimits apertureLimits() const;
    int selectedData(const QComboBox* combo) const;
    // A control of the form, also on a page lent to another tab widget (the
    // sonar toolbar's settings page takes the Sonar and Diagnostics pages).
    template <typename W>
    W* control(const char* objectName) const
    {
        const QString name = QString::fromLatin1(objectName);
        if (W* found = findChild<W*>(name))
            return found;
        for (QWidget* page : lentPages())
            if (W* found = page->findChild<W*>(name))
                return found;
        return nullptr;
    }
    // The form's pages that now live outside this panel.
    std::vector<QWidget*> lentPages() const;

    // General and Engineering
    void setupAddressEditors();
    void applyHostIpAddress(const QString& text);
    void loadGeneralAndEngineering();
    void applySerialSettings();
    void applyOutOfWaterOverride(bool checked);
    void applyTransmitOverride(bool checked);
    void applyPingMode();
    void showPingControls();
    void showTip(const char* buttonName);
    bool deviceAlive();

    // Status display
    void connectStatusDisplay();
    void showOperationalStatus(const VQF::LumoraStatusRecord& r);
    void showTemperatures(const VQF::LumoraStatusRecord& r);
    void showGroupTemperatures();
    void showLinkStatus(const VQF::LumoraStatusRecord& r);
    void showPacketCounts(std::uint32_t received, std::uint32_t dropped, std::uint32_t resent, std::uint32_t lost);
    void showGroupPacketCounts();
    void showMacAddress(std::uint16_t w1, std::uint16_t w2, std::uint16_t w3);
    void showSurfaceAddress(std::uint32_t address);
    void showFirmwareIndicator(const VQF::LumoraStatusRecord& r);
    void fillConnectionPorts();
    void updateConnectionPage();

    // IO
    int selectedAuxPort() const;
    void showAuxPort(int index);
    void refreshRouteToPort(const QStringList& ports);
    void updateAuxPortControls();

    // Data outputs
    static void reserveFixedSonarAddress(widgets::IpAddressWidget* editor);
    void loadOutputRouting();
    bool routeOutputs(devset::OutputRouting& routing);
    void showSentenceAndUdpOutputs();
    void applyToEveryOutput(const std::function<void(devset::OutputSlot&)>& change);

    // Display
    void loadDisplayTab();
    void showRangeLineFilterMode();
    void connectDisplayTab();
    void resetOtherFilters(const char* keptCombo);

    // Position
    void addMountingPage();
    void loadPositionTab();
    void connectPositionTab();
    void setFixedPositionEditable(bool editable);
    void showFixedPositionUTM();
    void applyFixedPositionUTM();
    void fillGpsSources();
    void fillHeadingSources();
    void selectStoredSources();
    void editGpsOffset(QLineEdit* edit, int axis);

    // Tracking
    void connectTrackingTab();
    void choosePipeDetectionMethod(bool checked, int method);
    void loadTrackingPage();
    void showGateEditors(bool shown);
    void connectKorrantPage();
    void loadKorrantPage();
    void showKorrantLimits(const lumora::KorrantParameters& parameters);
    void clearKorrantCounts();
    void setKorrantColour(int korrantClass, QColor colour);
    void updateTrackingEnableState();
    void updatePipeLayPage();

    // Passive use (replay, remote slave): the controls that change the sonar.
    void setControlsLocked(bool locked);

    std::unique_ptr<LumoraPanelForm> m_ui;
    std::shared_ptr<DeviceLumora> m_device;
    DevicePositionPage* m_positionPage = nullptr;   // owned by the tab widget
    // The chart-marker chooser, a child; null until first opened and after it goes.
    QPointer<views::MarkerSelectionPanel> m_markerSelection;
    // Set once the user edits a broadcast switch, never cleared.
    bool m_broadcastEdited = false;
    // The last status of each head of a three-head group.
    std::array<VQF::LumoraStatusRecord, 3> m_headStatus {};
    // An address programmed while status broadcast was on (first octet low; 0 none),
    // given to the sonar once it has gone silent still reporting its old one.
    std::uint32_t m_pendingSonarAddress = 0;
    // Another imaging sonar's serial output that a $PKRVTR output here shares.
    QString m_sharedOutputPort;
    int m_sharedOutputBaud = 9600;
    // The last template the model showed; written back to the template file on request.
    lumora::TemplateImage m_templateImage;
};

} // namespace gui
