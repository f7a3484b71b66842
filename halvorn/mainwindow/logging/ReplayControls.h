#pragma once
// The transport bar of an open replay: play and stop, stepping by frame and
// by file, the frames slider with the current and total frame numbers, the
// replayed files, the replay time, repeat, speed, the keep-devices switch,
// the load progress and the exit button. It talks to the logger controller only through signals and
// slots. GUI thread only.

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class LoggerController;
namespace app { class DevelopmentSettings; }
class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QSlider;
class QToolButton;

class ReplayControls : public QWidget {
    Q_OBJECT
public:
    // development: the project's development settings, whose keep-devices
    // flag the Keep Devices switch shows and sets (none: the switch does nothing).
    ReplayControls(std::shared_ptr<LoggerController> controller, const std::vector<std::string>& files,
                   app::DevelopmentSettings* development = nullptr, QWidget* parent = nullptr);
    ~ReplayControls() override;

    double speed() const { return m_speed; }
    // The icon text of a speed factor: "¼x", "½x", "1x" ... "16x".
    static QString speedText(double speed);
    // The frame a jump to the end of the last file goes to.
    static int frameBeforeLast(int frames);

signals:
    void play(bool play);
    void playFrame(int frame);
    void playFile(int index);
    void stop();
    void setRepeat(bool repeat);
    void setSpeed(double speed);
    void exitReplay();
    void repeat();

public slots:
    void onSetPlay(bool playing);
    void onSetFrame(int frame);
    void onSetFileIndex(int index);
    void onSetFileNames(std::vector<std::string> filenames);
    void onNewFileList(std::vector<std::string> filenames);
    void onSetDateTime(const QDateTime& datetime);
    void onLoadStatus(uint frames, uint loadProgress, uint filesLoaded);
    void onProgressTimer();
    void onKeepDevicesForPlayback(bool keepDevices);

private slots:
    void on_actionPlay_triggered(bool triggered);
    void on_actionStop_triggered(bool triggered);
    void on_actionPreviousFrame_triggered(bool triggered);
    void on_actionNextFrame_triggered(bool triggered);
    void on_actionPreviousFile_triggered(bool triggered);
    void on_actionNextFile_triggered(bool triggered);
    void on_actionRepeat_triggered(bool triggered);
    void on_actionSpeed_triggered(bool triggered);
    void on_actionKeep_Devices_triggered(bool triggered);
    void on_comboBox_Files_currentIndexChanged(int index);
    void on_slider_Frames_sliderPressed();
    void on_slider_Frames_sliderMoved(int value);
    void on_slider_Frames_sliderReleased();
    void on_toolButton_Exit_clicked(bool checked);

private:
    QAction* makeAction(const char* name, const QString& text, const QString& tip, bool checkable,
                        const char* iconOff, const char* iconOn = nullptr);
    void buildForm(const std::vector<std::string>& files);
    void drawSpeedIcon();
    void selectFile(int index);

    QAction* m_actionPlay = nullptr;
    QAction* m_actionStop = nullptr;
    QAction* m_actionPreviousFile = nullptr;
    QAction* m_actionNextFile = nullptr;
    QAction* m_actionRepeat = nullptr;
    QAction* m_actionSpeed = nullptr;
    QAction* m_actionNextFrame = nullptr;
    QAction* m_actionPreviousFrame = nullptr;
    QAction* m_actionKeepDevices = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_frameCurrent = nullptr;
    QLabel* m_framesTotal = nullptr;
    QComboBox* m_files = nullptr;
    QLabel* m_dateTime = nullptr;
    QToolButton* m_exit = nullptr;
    QProgressBar* m_progressBar = nullptr;

    double m_speed = 1.0;
    int m_filesLoaded = 0;
    QTimer m_progressTimer;
    double m_loadProgress = 0.0;
    QPointer<app::DevelopmentSettings> m_development;
};
