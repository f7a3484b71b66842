/*
 * Keeps the program-wide tracker factory and application settings source behind one mutex, so that
 * they can be set and read from different threads.
 */
#include "opengl/sonar/TargetTracking.h"

#include <mutex>

namespace tracking {

namespace {

std::mutex g_defaultsMutex;
TrackerFactory g_trackerFactory;
ApplicationTrackingSource g_applicationSource;

} // namespace

void setDefaultTrackerFactory(TrackerFactory factory)
{
    std::lock_guard<std::mutex> lock(g_defaultsMutex);
    g_trackerFactory = std::move(factory);
}

TrackerFactory defaultTrackerFactory()
{
    std::lock_guard<std::mutex> lock(g_defaultsMutex);
    // Returned as a copy, so the caller runs it after the lock is released.
    return g_trackerFactory;
}

void setDefaultApplicationTrackingSource(ApplicationTrackingSource source)
{
    std::lock_guard<std::mutex> lock(g_defaultsMutex);
    g_applicationSource = std::move(source);
}

ApplicationTrackingSource defaultApplicationTrackingSource()
{
    std::lock_guard<std::mutex> lock(g_defaultsMutex);
    return g_applicationSource;
}

} // namespace tracking
