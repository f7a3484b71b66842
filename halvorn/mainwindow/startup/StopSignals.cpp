/*
 * Turns a stop signal into an ordinary call on the GUI thread. The handler, which may interrupt
 * any code, writes the signal's number into a pipe; a socket notifier at the other end wakes the
 * event loop, and onSignalled runs the stop callback there.
 */
#include "mainwindow/startup/StopSignals.h"

#include <logger/Log.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace startup {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler only: the one instance's pipe.
volatile std::sig_atomic_t g_writeEnd = -1;

void restoreDefaults()
{
    for (int number : kSignals)
        std::signal(number, SIG_DFL);
}

extern "C" void onStopSignal(int number)
{
    // The write below can change errno under the interrupted code, so the old value is put back at
    // the end.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (g_writeEnd >= 0)
        (void)::write(g_writeEnd, &byte, 1);
    // The next one ends the program even while the close is under way.
    for (int n : kSignals)
        std::signal(n, SIG_DFL);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(std::function<void()> stop, QObject* parent) : QObject(parent), m_stop(std::move(stop))
{
    // Non-blocking, so a full pipe cannot hang the handler and the read loop in onSignalled ends
    // once the pipe is empty.
    if (g_writeEnd >= 0 || ::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        SYS_LOG(warning) << "Stop signals are not handled: the program ends at once on SIGTERM";
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    g_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onSignalled);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        sigaction(number, &action, nullptr);
}

StopSignals::~StopSignals()
{
    // The default actions return before the pipe closes, or a late signal would write to a closed
    // descriptor.
    if (m_notifier)
        restoreDefaults();
    g_writeEnd = -1;
    for (int& fd : m_pipe)
        if (fd >= 0)
            ::close(fd);
}

void cancelModalDialogs()
{
    // Rejecting one dialog uncovers the next; meeting the same widget twice running means it
    // refused, and without this check the loop would never end.
    QWidget* last = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == last)
            break;   // one that would not go: the close waits for it
        last = modal;
        SYS_LOG(info) << "Cancelling the dialog '" << modal->windowTitle().toStdString() << "' to close the window";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void closeAfterCancellingDialogs(QWidget& window)
{
    cancelModalDialogs();
    // Queued because this may be running inside a dialog's own event loop, which must unwind
    // first.
    QMetaObject::invokeMethod(&window, [&window] { window.close(); }, Qt::QueuedConnection);
}

void StopSignals::onSignalled()
{
    unsigned char byte = 0;
    // Several waiting bytes are logged one by one but lead to a single stop call.
    while (::read(m_pipe[0], &byte, 1) == 1)
        SYS_LOG(info) << "Signal " << int(byte) << " received: closing the window";
    if (m_stop)
        m_stop();
}

} // namespace startup
