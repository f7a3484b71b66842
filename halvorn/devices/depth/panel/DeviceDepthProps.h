#pragma once
// The settings panel of one pressure/depth sensor: port, baud rate and name
// (General), sentence format and checksum check (Configuration), and the
// readings and alerts (Diagnostics). It keeps no settings of its own: each
// change goes straight to the model. GUI thread only.

#include "application/units/Units.h"
#include "vqf/SensorDataRecords.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace gui {

class DeviceAlertsWidget;
class DeviceDepth;

class DeviceDepthProps : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiagnosticLines = 20;

    DeviceDepthProps(std::shared_ptr<DeviceDepth> device, QWidget* parent = nullptr);
    ~DeviceDepthProps() override;

public slots:
    void on_comboBox_ConnPort_currentIndexChanged(const QString& text);
    void on_comboBox_BaudRate_currentIndexChanged(const QString& text);
    void on_comboBox_MsgSel_currentIndexChanged(int index);
    void on_checkBox_DepthVerifyChecksum_clicked(bool checked);
    void on_lineEdit_Name_editingFinished();
    void onDisplayDiagnosticsString(QString text);
    void onPortsUpdated(QStringList ports);
    void onSetUnitSystem(units::UnitSystem) {}
    void onProcessDepthRec(VQF::DepthDataRecord) {}
    void on_clearButton_clicked();

private:
    void setupUi();

    std::shared_ptr<DeviceDepth> m_device;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_port = nullptr;
    QComboBox* m_baudRate = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_message = nullptr;
    QCheckBox* m_verify = nullptr;
    QPlainTextEdit* m_raw = nullptr;
    QCheckBox* m_pause = nullptr;
    QPushButton* m_clear = nullptr;
    DeviceAlertsWidget* m_alerts = nullptr;
};

} // namespace gui
