/*
 * Runs a load callback and turns whatever it throws into a log entry.
 */
#include "application/records/LoadGuard.h"

#include "logger/Log.h"

#include <exception>

namespace devset {

void guardedLoad(const char* what, const std::function<void()>& load) noexcept
{
    try {
        load();
    }
    catch (const std::exception& error) {
        // Logging can throw as well, and an exception leaving a noexcept function would end the
        // program.
        try {
            SYS_LOG(error) << "Loading the " << what << " stopped: " << error.what();
        }
        catch (...) {
        }
    }
    catch (...) {
        try {
            SYS_LOG(error) << "Loading the " << what << " stopped";
        }
        catch (...) {
        }
    }
}

} // namespace devset
