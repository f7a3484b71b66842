#pragma once
// What the shell's small toolbars ask of the main window. The main window
// registers itself while it is built and unregisters before it goes; without a
// registered window the requests have nothing to reach. GUI thread only.

class QWidget;

class IMainWindowRequests {
public:
    virtual ~IMainWindowRequests() = default;
    // The main window emits openReplayFiles: the user is asked for log files to replay.
    virtual void emitOpenReplayFiles() = 0;
    // Creates the application settings page, shown as an overlay; the page is
    // destroyed when the user closes it.
    virtual QWidget* createSettingsWidget() = 0;
    // Every open settings page hides.
    virtual void emitShowSettings() = 0;
};

void setMainWindowRequests(IMainWindowRequests* window);
IMainWindowRequests* mainWindowRequests();
