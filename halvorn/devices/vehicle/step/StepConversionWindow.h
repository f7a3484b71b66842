#pragma once
// The window "STEP file conversion" of a vehicle: each STEP file's conversion
// runs in a STEPConvertWorker on a thread of its own, and several may run at
// once. A new one clears the list, which then shows the converters' messages
// and each end ("...complete" after a success only; a failure with its exit
// code); the title spins while any converter runs; the Cancel button ends them
// all. A converted file's folder is opened on the GUI thread after its
// success. GUI thread only.

#include "devices/vehicle/step/STEPConvertWorker.h"

#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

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

    // Starts the conversion of a file beside those still running.
    void convert(const QString& stepFile);
    bool running() const { return !m_runs.empty(); }
    QListWidget* list() const { return m_list; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The ten frames of the title's spinner.
    static QChar spinnerFrame(int index);

signals:
    void conversionEnded(bool success);

private slots:
    void onSTEPConvertProgress(QString output);
    void onSTEPConvertComplete(quint64 run, bool result, gui::STEPConvertWorker::Outcome outcome, int exitCode);
    void onSTEPConvertTimeout();
    void onCancel();

private:
    Settings m_settings;
    QListWidget* m_list = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer m_spinner;
    int m_frame = 0;
    // The worker may be gone before its end arrives, so a run knows it by a
    // number of its own; the thread lives on the GUI thread and goes only
    // after the end is heard of.
    struct Run {
        quint64 id;
        std::shared_ptr<std::atomic<bool>> cancelled;
        QThread* thread;
        QString stepFile;
    };
    std::vector<Run> m_runs;   // the conversions still running, oldest first
    quint64 m_lastRun = 0;
};

} // namespace gui
