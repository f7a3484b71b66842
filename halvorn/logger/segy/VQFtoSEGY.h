#pragma once
// Exports the sub-bottom profiler scans recorded in one data file of a log
// set to a SEG-Y file: one trace per scan, with the position known at the
// time of the scan. The work runs on a thread of its own; the end is
// reported once through complete (queued to the starter's thread).

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <string>

class VQFtoSEGY : public QObject {
    Q_OBJECT
public:
    VQFtoSEGY(bool sampleIntervalAsReturnTime, bool fixedRangeOutput);
    // Waits for a running export: it calls back into this object.
    ~VQFtoSEGY() override;

    void convertFile(const QString& outputFile, const std::string& logFile, const std::string& configurationFile,
                     const QString& logName);

signals:
    // 0 when the file was written, -1 otherwise with one line per failure.
    void complete(int retCode, QString errorMsg);

private:
    void run(const QString& outputFile, const std::string& logFile, const std::string& configurationFile,
             const QString& logName);

    const bool m_sampleIntervalAsReturnTime;
    const bool m_fixedRangeOutput;
    QThread* m_thread = nullptr;
};
