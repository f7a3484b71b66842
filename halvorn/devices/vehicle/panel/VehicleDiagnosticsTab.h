#pragma once
// The Diagnostics tab of the vehicle's panel: the vehicle's diagnostic lines,
// which the user can pause (lines arriving meanwhile are dropped) or clear,
// and the alerts of its status. GUI thread only.

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QTabWidget;

namespace gui {

class DeviceAlertsWidget;
class DeviceStatus;

class VehicleDiagnosticsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLinesKept = 20;

    explicit VehicleDiagnosticsTab(QTabWidget* tabs);
    // The alerts follow this status and bring the user to this tab.
    void showAlertsOf(DeviceStatus& status);

public slots:
    void onDisplayDiagnosticsString(QString diagnosticsString);
    void on_clearButton_clicked();

private:
    QTabWidget* m_tabs;
    QPlainTextEdit* m_raw = nullptr;
    QCheckBox* m_pause = nullptr;
    DeviceAlertsWidget* m_alerts = nullptr;
};

} // namespace gui
