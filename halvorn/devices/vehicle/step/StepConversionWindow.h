#pragma once
// The window "STEP file conversion" of a vehicle: one STEP file's conversion
// at a time, run by a STEPConvertWorker on its own thread. Its list shows the
// converter's messages and the end ("...complete" after a success only; a
// failure with its exit code); its title spins while the converter runs; its
// Cancel button ends the conversion. The converted file's folder is opened
// on the GUI thread after a success. GUI thread only.

#include "devices/vehicle/step/STEPConvertWorker.h"

#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;
class QThread;

namespace gui {

class StepConversionWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpinnerMs = 250;

    struct Settings {
        QString converter;                       // the converter program
        int timeLimitMs = STEPConvertWorker::kDefaultTimeLimitMs;
        std::function<void(const QUrl&)> openFolder;   // the desktop's file browser when empty
    };

    explicit StepConversionWindow(Settings settings, QWidget* parent = nullptr);
    ~StepConversionWindow() override;

    // Starts the conversion of a file; false while another one still runs.
    bool convert(const QString& stepFile);
    bool running() const { return m_worker != nullptr; }
    QListWidget* list() const { return m_list; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The ten frames of the title's spinner.
    static QChar spinnerFrame(int index);

signals:
    void conversionEnded(bool success);

private slots:
    void onSTEPConvertProgress(QString output);
    void onSTEPConvertComplete(bool result, gui::STEPConvertWorker::Outcome outcome, int exitCode);
    void onSTEPConvertTimeout();
    void onCancel();

private:
    Settings m_settings;
    QListWidget* m_list = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer m_spinner;
    int m_frame = 0;
    QString m_stepFile;
    QThread* m_thread = nullptr;
    STEPConvertWorker* m_worker = nullptr;
};

} // namespace gui
