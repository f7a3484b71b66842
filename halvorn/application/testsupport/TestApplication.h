#pragma once
// The test programs' application: Qt's, telling besides whether the GUI
// thread is delivering an event right now, that is running the program's
// code for its event loop (a timer, a queued call, a paint, input) or for an
// event a test sends as a user would, rather than the test's own code
// between turns of the loop. The window tests' check of the GUI thread's
// waits counts only those.

#include <QApplication>

namespace apptest {

class TestApplication : public QApplication {
public:
    TestApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Callable from any thread; false before the application is made.
bool guiThreadDeliversAnEvent();

} // namespace apptest
