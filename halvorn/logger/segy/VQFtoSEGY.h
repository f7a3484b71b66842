#pragma once
// Exports the sub-bottom profiler scans recorded in one data file of a log
// set to a SEG-Y file: one trace per scan, with the position known at the
// time of the scan. The work runs on a thread of its own; the end is
// reported once through complete (queued to the starter's thread).
//
// Every trace holds as many samples as the log's longest scan (or, with a
// fixed range, its finest scan over its longest range), known only once the
// whole log is read. A log keeps one setting for long stretches, so the
// traces are written as the log is read, with the first scan's figures, into
// a file of the export's own, which takes the place of a file already at the
// chosen path only once it is whole (SegyOutputFile). Should a later scan
// change the figures, or a file already there have to be written in place,
// the log is read a second time once it is checked, and the traces written
// with the final figures. A failed export leaves no half-written file.

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <functional>
#include <string>

class VQFtoSEGY : public QObject {
    Q_OBJECT
public:
    // writerThreads: threads converting and writing the traces beside the one
    // reading; 0 for one fewer than the machine's cores, at most three; 1 for
    // the export's own thread alone.
    VQFtoSEGY(bool sampleIntervalAsReturnTime, bool fixedRangeOutput, unsigned writerThreads = 0);
    // Waits for a running export: it calls back into this object.
    ~VQFtoSEGY() override;

    void convertFile(const QString& outputFile, const std::string& logFile, const std::string& configurationFile,
                     const QString& logName);
    // The file convertFile was given (the starter's thread only).
    const QString& outputFile() const { return m_outputFile; }
    // Called on the export's thread when the log must be read a second time,
    // just before that reading (checks use it to change the log in between).
    // Set before convertFile.
    void setBeforeSecondReading(std::function<void()> hook) { m_beforeSecondReading = std::move(hook); }

signals:
    // 0 when the file was written, -1 otherwise with one line per failure.
    void complete(int retCode, QString errorMsg);

private:
    void run(const QString& outputFile, const std::string& logFile, const std::string& configurationFile,
             const QString& logName);

    const bool m_sampleIntervalAsReturnTime;
    const bool m_fixedRangeOutput;
    const unsigned m_writerThreads;
    std::function<void()> m_beforeSecondReading;
    QString m_outputFile;
    QThread* m_thread = nullptr;
};
