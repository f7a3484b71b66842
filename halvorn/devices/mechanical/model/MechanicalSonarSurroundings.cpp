/*
 * Keeps one process-wide set of queries behind a mutex: the setter replaces it whole and the
 * getter hands back a copy, so a caller runs the queries after the lock is released.
 */
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"

#include <mutex>

namespace gui {

namespace {

std::mutex& surroundingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

MechanicalSonarSurroundings& installed()
{
    static MechanicalSonarSurroundings surroundings;
    return surroundings;
}

} // namespace

void setMechanicalSonarSurroundings(MechanicalSonarSurroundings surroundings)
{
    std::lock_guard<std::mutex> lock(surroundingsMutex());
    installed() = std::move(surroundings);
}

MechanicalSonarSurroundings mechanicalSonarSurroundings()
{
    std::lock_guard<std::mutex> lock(surroundingsMutex());
    return installed();
}

} // namespace gui
