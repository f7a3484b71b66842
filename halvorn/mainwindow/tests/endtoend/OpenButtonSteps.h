#pragma once
// The steps of a crew's evening with the record and replay tool bar: a
// recording opened with its Open button (the file's name typed into the
// dialog, Enter pressed), played to its end and left with Exit Replay; what
// the replay bar shows; the recorder's own count of what a replay handed on,
// from the program's log, beside the independent reader's count of the file.

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class MainWindow;
class QLabel;
class QSlider;
class QToolButton;
class ReplayControls;

namespace endtoend {

// The program's log lines from severity info on, kept while it lives.
// Written on the back end's threads, read on the test's.
class ProgramLog {
public:
    ProgramLog();
    ~ProgramLog();
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    std::string text() const;
    // What follows the last "Replayed from the log set: " up to the end of its
    // line, without the closing bracket of the log's format; empty before one.
    std::string lastReplayedCounts() const;

    struct Store;

private:
    std::shared_ptr<Store> m_store;
};

// The independent reader's count line of a recorded archive, data file or
// log set ("records N ... images ... statuses ... video ..."); empty, with a
// failure, when the reader refuses it.
std::string recordedCounts(const QString& file);

// Clicks the tool bar's Open button, types the file's name into the dialog
// in its folder and presses Enter; the replay bar, once it shows. The
// dialog's picture goes to `dialogShot`; `shot` takes the step's others.
ReplayControls* openWithTheOpenButton(MainWindow& window, const QString& file, const QString& dialogShot,
                                      const std::function<void(const QString&)>& shot);

// The replay bar's parts.
QSlider* framesSlider(ReplayControls* replay);
QToolButton* playButton(ReplayControls* replay);
QLabel* frameTotal(ReplayControls* replay);

// The time the replay bar shows, in UTC; invalid when it shows none.
QDateTime shownReplayTime(ReplayControls* replay);

// Exit Replay clicked; true once live data is back.
bool exitReplay(MainWindow& window, ReplayControls* replay);

} // namespace endtoend
