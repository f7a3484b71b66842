#pragma once
// Runs the STEP converter on one file as a child process, on the worker's own
// thread: relays what the converter writes, and reports the end with its
// exit code. A converter that does not end within the time limit, or whose
// conversion is cancelled, is killed and the conversion counts as failed.

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <string>

class QProcess;

namespace gui {

class STEPConvertWorker : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Converted, Failed, NotStarted, TimedOut, Cancelled };
    Q_ENUM(Outcome)

    static constexpr int kDefaultTimeLimitMs = 10 * 60 * 1000;

    STEPConvertWorker(std::string stepFile, QString program, int timeLimitMs = kDefaultTimeLimitMs);
    ~STEPConvertWorker() override;

    // Any thread: the running conversion ends at its next look, within a tenth of a second.
    void cancel() { *m_cancelled = true; }
    // The flag cancel() sets, for a caller that may outlive the worker: the
    // worker deletes itself with its thread, maybe before its end is heard of.
    std::shared_ptr<std::atomic<bool>> cancelFlag() const { return m_cancelled; }

public slots:
    void convert();
    void readyReadStandardOutput();
    void readyReadStandardError();

signals:
    void progress(QString msg);
    // exitCode is the converter's own, or -1 when it did not end by itself.
    void finished(bool success, gui::STEPConvertWorker::Outcome outcome, int exitCode);

private:
    std::unique_ptr<QProcess> m_process;
    std::string m_stepFile;
    QString m_program;
    int m_timeLimitMs;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};

} // namespace gui
