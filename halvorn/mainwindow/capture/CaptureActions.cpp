/*
 * Creates the screenshot, video and print actions, adds them to the window and connects them to
 * the screenshot handler. Screenshot and Print each lead to one slot, while Video starts or stops
 * a capture by its new checked state. The window is the actions' parent, so the returned pointers
 * last no longer than it does.
 */
#include "mainwindow/capture/CaptureActions.h"

#include "mainwindow/capture/ScreenshotHandler.h"

#include <QAction>
#include <QIcon>
#include <QWidget>

namespace capture {

namespace {

// One icon carries a picture for each state, and Qt picks the On picture for a checked action.
// Without one, the Off picture serves both states.
QIcon iconOf(const char* off, const char* on = nullptr)
{
    QIcon icon;
    icon.addFile(QString::fromLatin1(off), QSize(), QIcon::Normal, QIcon::Off);
    if (on)
        icon.addFile(QString::fromLatin1(on), QSize(), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

CaptureActions installCaptureActions(QWidget* window, ScreenshotHandler* handler)
{
    CaptureActions actions;
    actions.screenshot = new QAction(QObject::tr("Screenshot"), window);
    actions.screenshot->setObjectName(QStringLiteral("actionScreenshot"));
    actions.screenshot->setToolTip(QObject::tr("Take a Screenshot"));
    actions.screenshot->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    actions.screenshot->setShortcutContext(Qt::WindowShortcut);
    actions.screenshot->setIcon(iconOf(":/icons/player/camera_white.png", ":/icons/player/camera_green.png"));

    actions.video = new QAction(QObject::tr("Video"), window);
    actions.video->setObjectName(QStringLiteral("actionVideo"));
    actions.video->setToolTip(QObject::tr("Record Video"));
    actions.video->setCheckable(true);
    actions.video->setIcon(iconOf(":/icons/appbar.video.png", ":/icons/appbar.video.green.png"));

    actions.print = new QAction(QObject::tr("Print"), window);
    actions.print->setObjectName(QStringLiteral("actionPrint"));
    actions.print->setToolTip(QObject::tr("Print Screenshot"));
    actions.print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    actions.print->setShortcutContext(Qt::WindowShortcut);
    actions.print->setIcon(iconOf(":/icons/appbar.printer.png"));

    window->addActions({actions.screenshot, actions.video, actions.print});
    QObject::connect(actions.screenshot, &QAction::triggered, handler, &ScreenshotHandler::onSaveScreenshot);
    QObject::connect(actions.print, &QAction::triggered, handler, &ScreenshotHandler::onPrintScreenshot);
    QAction* video = actions.video;
    // The handler is also the context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(video, &QAction::triggered, handler, [handler](bool start) {
        if (start)
            handler->onStartVideoCapture();
        else
            handler->onStopVideoCapture();
    });
    // setChecked sends toggled but not triggered, so unchecking here does not call
    // onStopVideoCapture for a recording that failed.
    QObject::connect(handler, &ScreenshotHandler::sendVideoRecordingFailed, video, [video] { video->setChecked(false); });
    return actions;
}

} // namespace capture
