/*
 * Keeps one process-wide list of named hooks and runs them against the current DeviceController. A
 * hook registered before a controller exists waits for the constructor's attachHooks; a later one
 * is attached at once. Both paths go through attachHook, which files a context object under the
 * hook's name, and that entry marks the hook as attached.
 */
#include "framework/controller/ControllerHooks.h"

#include "framework/controller/DeviceController.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace gui {

namespace {

std::vector<std::pair<std::string, ControllerHook>>& controllerHookRegistry()
{
    // Built on first call, so registering from another file's static initialiser works whatever
    // the initialisation order.
    static std::vector<std::pair<std::string, ControllerHook>> hooks;
    return hooks;
}

} // namespace

void registerControllerHook(const std::string& name, ControllerHook hook)
{
    auto& hooks = controllerHookRegistry();
    DeviceController* controller = DeviceController::instance();
    const auto found = std::find_if(hooks.begin(), hooks.end(), [&name](const auto& h) { return h.first == name; });
    if (found == hooks.end()) {
        hooks.emplace_back(name, std::move(hook));
    } else {
        // The old hook must detach before it is overwritten, because its detach function is lost
        // with the assignment.
        if (controller)
            controller->detachHook(name, found->second);
        found->second = std::move(hook);
    }
    if (controller)
        controller->attachHook(name, DeviceController::hookNamed(name));
}

const ControllerHook& DeviceController::hookNamed(const std::string& name)
{
    static const ControllerHook none;
    const auto& hooks = controllerHookRegistry();
    const auto found = std::find_if(hooks.begin(), hooks.end(), [&name](const auto& h) { return h.first == name; });
    return found == hooks.end() ? none : found->second;
}

void DeviceController::attachHooks()
{
    for (const auto& [name, hook] : controllerHookRegistry())
        attachHook(name, hook);
}

void DeviceController::detachHooks()
{
    // Reverse order of attaching, so a hook may rely on earlier ones until its own detach has run.
    const auto& hooks = controllerHookRegistry();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        detachHook(it->first, it->second);
}

void DeviceController::handDeviceToHooks(const DeviceBasePtr& device)
{
    for (const auto& [name, hook] : controllerHookRegistry())
        if (hook.deviceAdded && m_hookContexts.count(name))
            hook.deviceAdded(*this, device);
}

void DeviceController::attachHook(const std::string& name, const ControllerHook& hook)
{
    auto context = std::make_unique<QObject>();
    if (hook.attach)
        hook.attach(*this, *context);
    // Stored only after attach returns: a device added from inside attach is not yet handed to a
    // newly registered hook.
    m_hookContexts[name] = std::move(context);
}

void DeviceController::detachHook(const std::string& name, const ControllerHook& hook)
{
    // Deleting the context first cuts its connections, so none of them can fire during or after
    // detach.
    m_hookContexts.erase(name);
    if (hook.detach)
        hook.detach();
}

} // namespace gui
