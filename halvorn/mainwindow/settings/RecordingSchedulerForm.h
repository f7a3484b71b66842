#pragma once
// The "Recording Options" dialog: a daily recording window and the rolling
// retention of recordings without targets. OK stores the six values into the
// data-logging record and announces it; Cancel stores nothing. The controls are
// loaded once, when the form is built.

#include <QDialog>

#include <memory>

class QDialogButtonBox;
class QGroupBox;
class QSpinBox;
class QTimeEdit;

namespace app {
class AppSettings;
}

namespace settingspage {

class RecordingSchedulerForm : public QDialog {
    Q_OBJECT
public:
    RecordingSchedulerForm(std::shared_ptr<app::AppSettings> settings, QWidget* parent = nullptr);

signals:
    void setAdvancedRecordingOptionsChanged();

private slots:
    void on_buttonBox_accepted();

private:
    void loadValues();

    std::shared_ptr<app::AppSettings> m_settings;
    QGroupBox* m_schedule = nullptr;
    QTimeEdit* m_start = nullptr;
    QTimeEdit* m_stop = nullptr;
    QGroupBox* m_rolling = nullptr;
    QSpinBox* m_days = nullptr;
    QSpinBox* m_hours = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace settingspage
