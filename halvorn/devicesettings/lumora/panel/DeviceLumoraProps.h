#pragma once
// The settings panel of one imaging sonar: the form adapted to the sonar's
// model and the program's mode, loaded from the model, and the Sonar tab's
// handlers, which turn every edit into a call on the model and bring the
// model's changes back into the controls. GUI thread only.

#include "devicesettings/lumora/panel/LumoraPanelForm.h"
#include "devicesettings/lumora/panel/LumoraPanelOptions.h"

#include "devices/lumora/model/DeviceLumora.h"

#include <QWidget>

#include <memory>

namespace gui {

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

public slots:
    void onApertureChanged(console::ApertureConfig config);
    void onChirpModeChanged(uint mode);
    void onFrequencyConfigChanged(console::LumoraFrequencyConfig config);
    void onLumoraSosChanged(double sos);
    void onLumoraFixedSosChanged(double sos);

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

private:
    lumora_panel::PanelModelInputs modelInputs() const;
    void loadSonarTab();
    void showSosControl();
    lumora_panel::BearingLimits bearingLimits() const;
    lumora_panel::ApertureLimits apertureLimits() const;
    int selectedData(const QComboBox* combo) const;

    std::unique_ptr<LumoraPanelForm> m_ui;
    std::shared_ptr<DeviceLumora> m_device;
};

} // namespace gui
