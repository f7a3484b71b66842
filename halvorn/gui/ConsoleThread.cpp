/*
 * Runs the thread's event loop and logs its start and exit code.
 */
#include "gui/ConsoleThread.h"

#include "logger/Log.h"

namespace gui {

void ConsoleThread::run()
{
    SYS_LOG(info) << "Console thread running";
    const int code = exec();
    SYS_LOG(info) << "Console thread finished: " << code;
}

} // namespace gui
