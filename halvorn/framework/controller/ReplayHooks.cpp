/*
 * Keeps one hook per type id in a map shared by the whole process; registering an id again
 * replaces its hook, and a lookup never adds an entry.
 */
#include "framework/controller/ReplayHooks.h"

#include <map>

namespace gui {

namespace {

std::map<int, ReplayHook>& registeredHooks()
{
    // Built on first use, so a registration made during static initialization already finds the
    // map.
    static std::map<int, ReplayHook> hooks;
    return hooks;
}

} // namespace

void registerReplayHook(std::initializer_list<int> typeIds, const ReplayHook& hook)
{
    for (const int type : typeIds)
        registeredHooks()[type] = hook;
}

const ReplayHook& replayHookOf(int typeId)
{
    static const ReplayHook none;
    const auto found = registeredHooks().find(typeId);
    return found == registeredHooks().end() ? none : found->second;
}

const ReplayHook& replayHookOf(const DeviceBasePtr& device)
{
    return replayHookOf(device ? device->typeId() : 0);
}

} // namespace gui
