#pragma once
// What the main window asks of the recording control: whether a recording
// runs, starting and stopping it, applying the recording schedule, and the
// news that a finished recording has been archived. The recording control
// implements it; the main window holds it through shared pointers only (no Qt
// parent), so exactly one owner set decides when it goes.

#include <QObject>

#include <string>

class LoggerControllerInterface : public QObject {
    Q_OBJECT
public:
    ~LoggerControllerInterface() override = default;

    // True while a recording runs (its file name is known).
    virtual bool recordingInProgress() const = 0;

public slots:
    virtual void onRecord(bool start) = 0;
    virtual void onSetAdvancedRecordingOptionsChanged() = 0;
    // The main window closes: stop recording; archiveComplete follows.
    virtual void onMainWindowClosing() = 0;

signals:
    // After a finished recording has been archived, on success and on failure.
    void archiveComplete(std::string filename, bool success);
    void recordLogStop(uint nodeID);
    void logRepeating();
};
