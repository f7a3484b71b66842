#pragma once
// The window's capture actions: "Screenshot" (Ctrl+F), "Video" (checkable)
// and "Print" (Ctrl+P), added to the window so that their shortcuts work
// wherever the focus is, and wired to the screenshot handler. A failed
// recording start unchecks "Video" again.

class QAction;
class QWidget;

namespace capture {

class ScreenshotHandler;

struct CaptureActions {
    QAction* screenshot = nullptr;
    QAction* video = nullptr;
    QAction* print = nullptr;
};

CaptureActions installCaptureActions(QWidget* window, ScreenshotHandler* handler);

} // namespace capture
