#pragma once
// The stop signals a Unix session sends a program (SIGTERM at log-out or from
// a service manager, SIGINT from the terminal, SIGHUP when the terminal goes)
// close the main window as its close box does: a recording in progress is
// finished and archived and the back end stops before the program ends.
// Without this the default action ended the process at once and left the
// recording unfinished. A second signal while the close runs takes the
// default action. One instance at a time; GUI thread.

#include <QObject>

#include <functional>

class QSocketNotifier;
class QWidget;

namespace startup {

class StopSignals : public QObject {
    Q_OBJECT
public:
    // stop: what a signal asks for, run on the GUI thread.
    explicit StopSignals(std::function<void()> stop, QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool installed() const { return m_notifier != nullptr; }

private:
    void onSignalled();

    std::function<void()> m_stop;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

// Cancels the modal dialogs open now, as their Cancel or Escape does: each
// runs an event loop of its own, which a window's close would wait behind
// until the user answered it.
void cancelModalDialogs();

// What a stop signal asks of the main window: the dialogs open then are
// cancelled, and the window closes as its close box does once their event
// loops have returned.
void closeAfterCancellingDialogs(QWidget& window);

} // namespace startup
