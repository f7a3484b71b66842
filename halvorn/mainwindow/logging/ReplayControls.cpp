/*
 * Builds the tool bar that steers an open replay and keeps it in step with the logger controller.
 * User actions become signals that the constructor joins to the controller, and the controller's
 * reports come back through slots that move the widgets. The slider counts frames from 1 while the
 * frame indices exchanged with the controller start at 0, hence the offsets throughout. The check
 * states of Play and Stop are shared: slots read them to decide what to emit. buildForm must run
 * first, as it creates the widgets and joins the slots named after them.
 */
#include "mainwindow/logging/ReplayControls.h"

#include "logger/LoggerController.h"
#include "views/CustomToolBar.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectRecords.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>

namespace {

// Both limits are powers of two, so doubling and halving meet them exactly: 0.25, 0.5, 1, 2, 4, 8,
// 16. Other limits would shift the point where the speed wraps round.
constexpr double kSlowest = 0.25;
constexpr double kFastest = 16.0;

// Compares the last suffix without regard to case, so "run.1.ECD" counts. An empty list gives
// false.
bool anyRecorderFile(const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        if (QFileInfo(QString::fromStdString(file)).suffix().compare(QLatin1String("ecd"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

ReplayControls::ReplayControls(std::shared_ptr<LoggerController> controller, const std::vector<std::string>& files,
                               app::DevelopmentSettings* development, QWidget* parent)
    : QWidget(parent), m_development(development)
{
    // Everything below uses the widgets and actions made here. The stored repeat, device and speed
    // settings are then applied; setChecked emits no triggered, so they are not sent back as user
    // choices.
    buildForm(files);
    m_actionRepeat->setChecked(controller && controller->replayRepeatOn());
    if (m_development) {
        m_actionKeepDevices->setChecked(m_development->keepDevicesForPlayback);
        connect(m_development.data(), &app::DevelopmentSettings::keepDevicesForPlaybackChanged, this,
                &ReplayControls::onKeepDevicesForPlayback);
    }
    // Without a controller the bar still comes up, at normal speed and with its signals leading
    // nowhere.
    m_speed = controller ? controller->replaySpeedFactor() : 1.0;
    drawSpeedIcon();
    if (LoggerController* c = controller.get()) {
        connect(c, &LoggerController::replayDateTime, this, &ReplayControls::onSetDateTime);
        connect(c, &LoggerController::setReplayFileIndexInformation, this, &ReplayControls::onSetFileIndex);
        connect(c, &LoggerController::replayFilesOpened, this, &ReplayControls::onSetFileNames);
        connect(c, &LoggerController::replayFilenames, this, &ReplayControls::onNewFileList);
        connect(c, &LoggerController::replayCurrentFrameIndex, this, &ReplayControls::onSetFrame);
        connect(c, &LoggerController::replayLoadStatus, this, &ReplayControls::onLoadStatus);
        connect(c, &LoggerController::replayPlay, this, &ReplayControls::onSetPlay);
        connect(this, &ReplayControls::play, c, &LoggerController::onPlay);
        connect(this, &ReplayControls::playFile, c, [c](int index) { c->onPlayFile(static_cast<uint>(index)); });
        connect(this, &ReplayControls::playFrame, c, &LoggerController::onPlayFrame);
        connect(this, &ReplayControls::setRepeat, c, &LoggerController::onSetRepeat);
        connect(this, &ReplayControls::setSpeed, c, &LoggerController::onSetSpeed);
        connect(this, &ReplayControls::stop, c, &LoggerController::onStop);
        connect(this, &ReplayControls::repeat, c, &LoggerController::onRepeat);
    }
    connect(&m_progressTimer, &QTimer::timeout, this, &ReplayControls::onProgressTimer);
}

ReplayControls::~ReplayControls() = default;

// The object name is more than a label: connectSlotsByName joins the action to the slot
// on_<name>_triggered, so changing one without the other breaks the link. Without a second icon
// the same picture serves both check states.
QAction* ReplayControls::makeAction(const char* name, const QString& text, const QString& tip, bool checkable,
                                    const char* iconOff, const char* iconOn)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(tip);
    action->setCheckable(checkable);
    QIcon icon;
    icon.addFile(QLatin1String(iconOff), QSize(), QIcon::Normal, QIcon::Off);
    if (iconOn)
        icon.addFile(QLatin1String(iconOn), QSize(), QIcon::Normal, QIcon::On);
    action->setIcon(icon);
    return action;
}

void ReplayControls::buildForm(const std::vector<std::string>& files)
{
    setObjectName(QStringLiteral("ReplayControls"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1164, 35);
    setAutoFillBackground(true);
    m_actionPlay = makeAction("actionPlay", tr("Play"), tr("Play"), true, ":/icons/player/play_white.png",
                              ":/icons/player/pause_green.png");
    m_actionPlay->setShortcut(QKeySequence(QStringLiteral("Space")));
    m_actionStop = makeAction("actionStop", tr("Stop"), tr("Stop"), true, ":/icons/player/stop_white.png",
                              ":/icons/player/stop_red.png");
    m_actionPreviousFile = makeAction("actionPreviousFile", tr("Start of File"), tr("Start of File"), false,
                                      ":/icons/skip-previous.png", ":/icons/player/previous_green.png");
    m_actionNextFile = makeAction("actionNextFile", tr("End of File"), tr("End of File"), false,
                                  ":/icons/skip-next.png", ":/icons/player/next_green.png");
    m_actionRepeat = makeAction("actionRepeat", tr("Repeat"), tr("Repeat On/Off"), true, ":/icons/appbar.repeat.png",
                                ":/icons/appbar.repeat.green.png");
    m_actionSpeed = new QAction(tr("Replay Speed"), this);
    m_actionSpeed->setObjectName(QStringLiteral("actionSpeed"));
    m_actionSpeed->setToolTip(tr("Replay Speed"));
    m_actionSpeed->setAutoRepeat(false);
    m_actionNextFrame = makeAction("actionNextFrame", tr("Advance "), tr("Advance"), false,
                                   ":/icons/appbar.control.fastforward.variant.png");
    m_actionNextFrame->setShortcut(QKeySequence(QStringLiteral("Right")));
    m_actionPreviousFrame = makeAction("actionPreviousFrame", tr("Rewind"), tr("Rewind"), false,
                                       ":/icons/appbar.control.rewind.variant.png");
    m_actionPreviousFrame->setShortcut(QKeySequence(QStringLiteral("Left")));
    m_actionKeepDevices = makeAction("actionKeep_Devices", tr("Keep Devices"), tr("Keep Devices For Playback (on/off)"),
                                     true, ":/icons/player/clear_devices.png", ":/icons/player/keep_devices.png");
    m_actionKeepDevices->setAutoRepeat(false);

    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_5"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* border = new QFrame(this);
    border->setObjectName(QStringLiteral("frame_Border"));
    border->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(border);
    auto* row = new QHBoxLayout(border);
    row->setObjectName(QStringLiteral("horizontalLayout_4"));
    row->setContentsMargins(4, 2, 4, 2);

    auto* buttonRow = new QWidget(border);
    buttonRow->setObjectName(QStringLiteral("widget_ButtonRow"));
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* toolBarHolder = new QWidget(buttonRow);
    toolBarHolder->setObjectName(QStringLiteral("widget_ReplayToolBar"));
    auto* toolBarLayout = new QHBoxLayout(toolBarHolder);
    toolBarLayout->setSpacing(0);
    toolBarLayout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new CustomToolBar(toolBarHolder);
    toolBar->setIconSize(QSize(24, 24));
    for (QAction* action : {m_actionPreviousFile, m_actionPreviousFrame, m_actionPlay, m_actionStop,
                            m_actionNextFrame, m_actionNextFile})
        toolBar->addAction(action);
    // The action exists even when it is not put on the bar, so the constructor and slots can use
    // it without a check. It is shown in engineering mode when the replay has an .ecd file.
    if (app::getEngineeringMode() && anyRecorderFile(files))
        toolBar->addAction(m_actionKeepDevices);
    toolBar->addAction(m_actionRepeat);
    toolBar->addAction(m_actionSpeed);
    toolBarLayout->addWidget(toolBar);
    buttons->addWidget(toolBarHolder);

    auto* sliderRow = new QWidget(buttonRow);
    sliderRow->setObjectName(QStringLiteral("widget_SliderRow"));
    auto* sliders = new QHBoxLayout(sliderRow);
    sliders->setContentsMargins(2, 2, 2, 2);
    m_slider = new QSlider(Qt::Horizontal, sliderRow);
    m_slider->setObjectName(QStringLiteral("slider_Frames"));
    // The slider shows frame numbers for people, so the frame with index 0 stands at 1.
    m_slider->setMinimum(1);
    m_slider->setValue(1);
    m_slider->setMinimumWidth(150);
    m_slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont small = font();
    small.setPointSize(10);
    const auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, sliderRow);
        l->setObjectName(QLatin1String(name));
        l->setFont(small);
        return l;
    };
    m_frameCurrent = label("label_FrameCurrent", QStringLiteral("0"));
    m_frameCurrent->setMinimumWidth(30);
    m_frameCurrent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_framesTotal = label("label_FramesTotal", QStringLiteral("100"));
    m_framesTotal->setMinimumWidth(30);
    sliders->addWidget(m_slider);
    sliders->addWidget(m_frameCurrent);
    sliders->addWidget(label("label_Divider", QStringLiteral("/")));
    sliders->addWidget(m_framesTotal);
    sliders->addWidget(label("label_FramesText", tr("Frames")));
    buttons->addWidget(sliderRow);
    row->addWidget(buttonRow);

    m_files = new QComboBox(border);
    m_files->setObjectName(QStringLiteral("comboBox_Files"));
    m_files->setMinimumWidth(200);
    row->addWidget(m_files);
    m_dateTime = new QLabel(QStringLiteral("12:34:56pm January 23, 1993"), border);
    m_dateTime->setObjectName(QStringLiteral("label_DateTime"));
    m_dateTime->setFont(small);
    row->addWidget(m_dateTime);
    m_exit = new QToolButton(border);
    m_exit->setObjectName(QStringLiteral("toolButton_Exit"));
    m_exit->setText(tr("Exit Replay"));
    m_exit->setIcon(QIcon(QStringLiteral(":/icons/appbar.close.red.png")));
    m_exit->setIconSize(QSize(20, 20));
    m_exit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_exit->setAutoRaise(true);
    row->addWidget(m_exit);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_progressBar = new QProgressBar(border);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedWidth(100);
    m_progressBar->setValue(24);
    row->addWidget(m_progressBar);

    // The number follows every change of the slider's value, whether from dragging or from
    // onSetFrame.
    connect(m_slider, &QSlider::valueChanged, m_frameCurrent, qOverload<int>(&QLabel::setNum));
    // Has to stay last: it finds the children by object name at this moment, and widgets made or
    // named later would not be joined to their on_ slots.
    QMetaObject::connectSlotsByName(this);
}

// Comparing doubles for equality works here because 0.25 and 0.5 are exact in binary. Those two
// show as fraction characters, and a whole speed such as 4.0 becomes "4x".
QString ReplayControls::speedText(double speed)
{
    QString text;
    if (speed == 0.25)
        text = QChar(0x00BC);
    else if (speed == 0.5)
        text = QChar(0x00BD);
    else
        text = QString::number(static_cast<long long>(speed));
    return text + QLatin1Char('x');
}

// Makes the icon from text by rendering a label that is never shown, so it has to be called again
// after each change of m_speed.
void ReplayControls::drawSpeedIcon()
{
    QLabel label(speedText(m_speed));
    label.setStyleSheet(QStringLiteral("QLabel{background:transparent}"));
    QFont bigger = label.font();
    // A font set in points reports a pixel size of -1, so the points are raised instead: 6 pixels
    // are 4.5 points at 96 dpi.
    if (bigger.pixelSize() > 0)
        bigger.setPixelSize(bigger.pixelSize() + 6);
    else
        bigger.setPointSizeF(bigger.pointSizeF() + 6 * 0.75);
    bigger.setWeight(75);
    label.setFont(bigger);
    // No layout sizes this label, so it must fit itself to its text before the pixmap takes over
    // its size.
    label.adjustSize();
    QPixmap pixmap(label.size());
    pixmap.fill(Qt::transparent);
    // Leaving out the window background flag keeps the pixmap transparent around the text.
    label.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    m_actionSpeed->setIcon(QIcon(pixmap));
    m_actionSpeed->setIconVisibleInMenu(true);
    m_actionSpeed->setText(speedText(m_speed));
}

void ReplayControls::onSetPlay(bool playing)
{
    // While the handle is held, Play keeps the state it had at the press. Taking over the pause
    // sent by the press would uncheck it, and the release would not resume playback.
    if (m_slider->isSliderDown())
        return;
    m_actionPlay->setChecked(playing);
    if (playing)
        m_actionStop->setChecked(false);
}

void ReplayControls::onSetFrame(int frame)
{
    // Frames that arrive during a drag are ignored, or they would pull the handle away from the
    // mouse.
    if (m_slider->isSliderDown())
        return;
    // Setting the value from code emits no sliderMoved while the handle is up, so the frame is not
    // requested again from the controller.
    m_slider->setValue(frame + 1);
    const int m = m_slider->maximum();
    // Playback ends at the last frame: with 100 frames, index 99 gives 100, the maximum. Not so
    // with Repeat on, nor while the progress timer runs, when the maximum may still grow.
    if (frame != 0 && frame + 1 == m && !m_actionRepeat->isChecked() && !m_progressTimer.isActive()) {
        m_actionPlay->setChecked(false);
        emit play(false);
    }
    // Frame 0 with Repeat on counts as a new round and is announced to the controller. A checked
    // Stop prevents this, so going to the first frame after a stop does not start playback again.
    if (frame == 0 && m > 0 && m_actionRepeat->isChecked() && !m_actionStop->isChecked()) {
        m_actionPlay->setChecked(true);
        emit repeat();
    }
}

void ReplayControls::onSetFileIndex(int index)
{
    // The controller has already changed file; without the blocker the new index would be sent
    // back as a request to play it.
    const QSignalBlocker block(m_files);
    m_files->setCurrentIndex(index);
    // Next is offered once the following file is loaded. With two files loaded, index 0 gives 1 <
    // 2 and enables it, while index 1 gives 2 < 2 and disables it.
    m_actionNextFile->setEnabled(index + 1 < m_filesLoaded);
}

void ReplayControls::onSetFileNames(std::vector<std::string> filenames)
{
    m_files->setEnabled(false);
    int chosen = -1;
    // The current choice survives a refill of the list if its index still exists in the new one,
    // and falls back to the first file if not.
    if (m_files->count() > 0)
        chosen = m_files->currentIndex() < static_cast<int>(filenames.size()) ? m_files->currentIndex() : 0;
    else if (!filenames.empty())
        chosen = 0;
    {
        // Clearing and filling change the current index several times, and each change would
        // otherwise ask the controller to play a file.
        const QSignalBlocker block(m_files);
        m_files->clear();
        for (const std::string& name : filenames)
            m_files->addItem(QFileInfo(QString::fromStdString(name)).fileName());
        if (chosen >= 0)
            m_files->setCurrentIndex(chosen);
    }
    // Play is shown as running when the list has as many files as were last reported loaded.
    if (static_cast<int>(filenames.size()) == m_filesLoaded) {
        m_actionPlay->setChecked(true);
        m_actionStop->setChecked(false);
    }
    const bool any = !filenames.empty();
    m_files->setEnabled(any);
    m_progressBar->setVisible(any);
}

void ReplayControls::onNewFileList(std::vector<std::string>)
{
    // The counters go back to zero and the timer starts for the new load. The timer also tells
    // onSetFrame that loading goes on, so playback is not ended early at a maximum that is not
    // final.
    m_filesLoaded = 0;
    m_loadProgress = 0;
    m_progressTimer.start(100);
    m_files->clear();
    m_files->setEnabled(false);
    m_progressBar->hide();
}

void ReplayControls::onSetDateTime(const QDateTime& datetime)
{
    m_dateTime->setText(datetime.toString(QStringLiteral("ddd MMM d hh:mm:ss yyyy")));
}

void ReplayControls::onLoadStatus(uint frames, uint loadProgress, uint filesLoaded)
{
    m_framesTotal->setText(QString::number(frames));
    // The maximum follows the frames loaded so far, so the slider's range grows during loading.
    m_slider->setMaximum(static_cast<int>(frames));
    m_loadProgress = loadProgress;
    if (static_cast<int>(filesLoaded) != m_filesLoaded) {
        m_filesLoaded = static_cast<int>(filesLoaded);
        m_actionNextFile->setEnabled(m_files->currentIndex() + 1 < m_filesLoaded);
    }
}

// Takes the progress over in ticks of 100 ms. The bar is hidden one tick after it was set to 100,
// so the full bar is seen briefly; stopping the timer also lets onSetFrame end playback at the
// last frame.
void ReplayControls::onProgressTimer()
{
    if (m_progressBar->value() != static_cast<int>(m_loadProgress)) {
        m_progressBar->setValue(static_cast<int>(m_loadProgress));
    } else if (m_loadProgress == 100.0) {
        m_progressTimer.stop();
        m_progressBar->hide();
    }
}

void ReplayControls::onKeepDevicesForPlayback(bool keepDevices)
{
    const QSignalBlocker block(m_actionKeepDevices);
    m_actionKeepDevices->setChecked(keepDevices);
}

// Stores the value before announcing it, so listeners that read the setting find the new one. The
// signal also comes back to onKeepDevicesForPlayback here, which sets the check mark without
// emitting.
void ReplayControls::on_actionKeep_Devices_triggered(bool triggered)
{
    if (!m_development)
        return;
    m_development->keepDevicesForPlayback = triggered;
    emit m_development->keepDevicesForPlaybackChanged(triggered);
}

void ReplayControls::on_actionPlay_triggered(bool triggered)
{
    m_actionStop->setChecked(false);
    emit play(triggered);
}

void ReplayControls::on_actionStop_triggered(bool)
{
    m_actionPlay->setChecked(false);
    // Clicking a checked Stop would uncheck it, so it is set again. It stays checked until
    // playback is taken up, and onSetFrame relies on that.
    m_actionStop->setChecked(true);
    emit stop();
}

// Jumps to the end go to the frame before the last one; with fewer than two
// frames that is the first, never a negative index.
int ReplayControls::frameBeforeLast(int frames) { return frames >= 2 ? frames - 2 : 0; }

// While playing it jumps back a twentieth of the file, and while paused a single frame. With 200
// frames at slider value 50 (index 49), the jump is 10 and asks for index 39; paused, it asks for
// 48. A jump past the start ends at index 0, and a paused replay on the first frame stays there.
void ReplayControls::on_actionPreviousFrame_triggered(bool)
{
    const int v = m_slider->value();
    const int s = m_slider->maximum() / 20;
    if (m_actionPlay->isChecked())
        emit playFrame(s < v ? v - s - 1 : 0);
    else if (v >= 2)
        emit playFrame(v - 2);
}

// The counterpart forwards: with 200 frames at value 50, playing asks for index 59 and paused for
// index 50, the next frame. Within the last twentieth a playing replay moves on to the next file,
// or near the end of the last one.
void ReplayControls::on_actionNextFrame_triggered(bool)
{
    const int v = m_slider->value();
    const int m = m_slider->maximum();
    const int s = m / 20;
    if (m_actionPlay->isChecked()) {
        if (v < m - s)
            emit playFrame(v + s - 1);
        else if (m_files->currentIndex() + 1 < m_files->count())
            selectFile(m_files->currentIndex() + 1);
        else
            emit playFrame(frameBeforeLast(m));
    } else if (v < m) {
        // The value needs no offset: counted from 1, it is already the index of the following
        // frame.
        emit playFrame(v);
    }
}

// Goes to the file before this one; on the first file it returns to that file's first frame.
void ReplayControls::on_actionPreviousFile_triggered(bool)
{
    if (m_files->currentIndex() > 0)
        selectFile(m_files->currentIndex() - 1);
    else
        emit playFrame(0);
}

void ReplayControls::on_actionNextFile_triggered(bool)
{
    if (m_files->currentIndex() + 1 < m_files->count())
        selectFile(m_files->currentIndex() + 1);
    else
        emit playFrame(frameBeforeLast(m_slider->maximum()));
}

// The change of index emits the combo box's signal, so the buttons take the same way to playFile
// as a choice made in the list. For that reason no blocker belongs here.
void ReplayControls::selectFile(int index) { m_files->setCurrentIndex(index); }

void ReplayControls::on_actionRepeat_triggered(bool triggered) { emit setRepeat(triggered); }

// A click doubles the speed and Shift with a click halves it, wrapping at the limits: 16 doubled
// would be 32 and becomes 0.25, and 0.25 halved would be 0.125 and becomes 16.
void ReplayControls::on_actionSpeed_triggered(bool)
{
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
        m_speed /= 2.0;
        if (m_speed < kSlowest)
            m_speed = kFastest;
    } else {
        m_speed *= 2.0;
        if (m_speed > kFastest)
            m_speed = kSlowest;
    }
    drawSpeedIcon();
    emit setSpeed(m_speed);
}

void ReplayControls::on_comboBox_Files_currentIndexChanged(int index)
{
    // Choosing a file starts it, so Play is shown as running even if the replay was paused.
    m_actionPlay->setChecked(true);
    emit playFile(index);
}

// Pauses for the drag but leaves Play checked, which is how the release knows that playback has to
// go on.
void ReplayControls::on_slider_Frames_sliderPressed()
{
    if (m_actionPlay->isChecked())
        emit play(false);
}

void ReplayControls::on_slider_Frames_sliderMoved(int value)
{
    emit playFrame(value - 1);
    // Moving the handle marks Play as checked, so the release starts playback even when the replay
    // was paused before. Pressing and releasing a paused slider without moving it changes nothing.
    if (!m_actionPlay->isChecked()) {
        const QSignalBlocker block(m_actionPlay);
        m_actionPlay->setChecked(true);
    }
}

// The handle no longer counts as held by now, so the controller's reports of frame and play state
// are accepted again.
void ReplayControls::on_slider_Frames_sliderReleased()
{
    if (m_actionPlay->isChecked())
        emit play(true);
}

// Passes the wish to leave on as a signal; the bar does not close or delete itself.
void ReplayControls::on_toolButton_Exit_clicked(bool) { emit exitReplay(); }
