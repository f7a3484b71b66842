/*
 * Coordinates the pinging of the listed devices. update, onPingDone and bookkeeping decide under
 * m_mutex and collect the resulting device writes in a Plan, which carryOut applies once the lock
 * is released. update keeps the list in sector order, onPingDone follows a cycle as its pings
 * finish, and bookkeeping restarts a cycle that has run too long. Cycles run only while at least
 * two devices can synchronise; below that, property 29 is planned as 0 for all of them.
 */
#include "console/SyncPinging.h"

#include <algorithm>

namespace console {

namespace {

constexpr uint32_t kSynchronisedProperty = 29;
constexpr uint32_t kPingModeProperty = 7;

int64_t elapsedMs(MonotonicTime since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(monotonicNow() - since).count();
}

bool contains(const std::vector<DevicePtr>& devices, const DevicePtr& device)
{
    return std::find(devices.begin(), devices.end(), device) != devices.end();
}

} // namespace

void SyncPinging::carryOut(const Plan& plan)
{
    // Two threads may carry out plans at once (a status on one, the worker's
    // bookkeeping on the other). A writer that finds a newer plan decided
    // once it is done writes the newer values again, so an older plan that
    // lands last cannot leave a sonar on its value for good.
    Property29 values = plan.property29;
    uint64_t written = plan.property29Plan;
    // A plan numbered zero writes no property 29 values.
    while (written != 0) {
        for (const auto& [device, value] : values) {
            uint32_t v = value;
            device->setProperty(kSynchronisedProperty, sizeof v, &v);
        }
        // Taken only after the writes, so no device is called under it. If this thread wrote plan
        // 4 and finds 5 here, it loads the values of 5 from m_property29, unlocks and writes again
        // until the numbers agree.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_property29Plans == written)
            break;
        written = m_property29Plans;
        values.clear();
        for (const auto& [device, value] : m_property29)
            if (DevicePtr live = device.lock())
                values.emplace_back(std::move(live), value);
    }
    for (const DevicePtr& device : plan.touch)
        device->touchConfig();
    // Clearing must come before requesting: at a cycle start a device can be in both lists and has
    // to end with its request flag set.
    for (const DevicePtr& device : plan.clearFlags)
        device->clearRequestFlags();
    for (const DevicePtr& device : plan.request)
        device->setRequestFlag();
}

// The caller must hold m_mutex. The returned pointers keep the devices alive until the plan is
// carried out; expired entries are skipped here but stay in the list until update drops them.
std::vector<DevicePtr> SyncPinging::liveDevices() const
{
    std::vector<DevicePtr> devices;
    for (const Entry& entry : m_list)
        if (DevicePtr device = entry.device.lock())
            devices.push_back(std::move(device));
    return devices;
}

uint32_t SyncPinging::countSynchronisable(const std::vector<DevicePtr>& devices) const
{
    return static_cast<uint32_t>(
        std::count_if(devices.begin(), devices.end(), [](const DevicePtr& d) { return d->canSynchronise(); }));
}

// With three devices of which two can synchronise, those two get 1 and the third 0; with only one
// able, all get 0. The weak copies in m_property29 are what carryOut reads when its own plan has
// been overtaken.
void SyncPinging::planProperty29(const std::vector<DevicePtr>& devices, uint32_t count, Plan& plan)
{
    plan.property29.clear();
    m_property29.clear();
    for (const DevicePtr& device : devices) {
        const uint32_t value = count >= 2 && device->canSynchronise() ? 1u : 0u;
        plan.property29.emplace_back(device, value);
        m_property29.emplace_back(device, value);
    }
    plan.property29Plan = ++m_property29Plans;
}

// Has to run before planRequests, which looks at plan.clearFlags to treat these devices as already
// cleared.
void SyncPinging::planCycleStart(const std::vector<DevicePtr>& devices, Plan& plan)
{
    for (auto it = devices.rbegin(); it != devices.rend(); ++it)
        plan.clearFlags.push_back(*it);
    m_cycleTotalMs = 0;
    m_cycleStart = monotonicNow();
}

void SyncPinging::planRequests(const std::vector<DevicePtr>& devices, Plan& plan) const
{
    // Flags about to be cleared by this plan count as clear.
    bool sharing = false;
    // The first eligible device in list order decides. If it pings simultaneously, later eligible
    // ones that do so too join it; otherwise it is requested alone. With A and C simultaneous and
    // B not, the order A, B, C requests A and C, while B, A, C requests only B.
    for (const DevicePtr& device : devices) {
        const bool requested = !contains(plan.clearFlags, device) && device->getFlagB();
        if (requested || !device->isFreeRunning())
            continue;
        if (sharing && !device->isSimultaneousPing())
            continue;
        plan.request.push_back(device);
        sharing = device->isSimultaneousPing();
        if (!sharing)
            break;
    }
}

void SyncPinging::update(const DevicePtr& device, bool added)
{
    if (!device)
        return;
    Plan plan;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Removing a device also sweeps out entries whose device has expired.
        const auto same = [&](const Entry& e) { return e.identity == device.get() || e.device.expired(); };
        if (added) {
            if (std::none_of(m_list.begin(), m_list.end(),
                             [&](const Entry& e) { return e.identity == device.get(); }))
                m_list.push_back({device, device.get()});
        } else {
            m_list.erase(std::remove_if(m_list.begin(), m_list.end(), same), m_list.end());
        }
        // Sector indexes are read once before sorting, so an index that changes meanwhile cannot
        // upset the comparison. Equal indexes keep their order in the list, and expired entries
        // drop out here as well.
        std::vector<std::pair<uint32_t, Entry>> keyed;
        for (const Entry& entry : m_list)
            if (const DevicePtr live = entry.device.lock())
                keyed.emplace_back(live->sectorIndex(), entry);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        m_list.clear();
        for (auto& [key, entry] : keyed)
            m_list.push_back(entry);

        const std::vector<DevicePtr> devices = liveDevices();
        m_synchronisedCount = countSynchronisable(devices);
        planProperty29(devices, m_synchronisedCount, plan);
        if (m_synchronisedCount >= 2) {
            planCycleStart(devices, plan);
            planRequests(devices, plan);
        }
    }
    carryOut(plan);
}

void SyncPinging::onPingDone(IDevice& device, uint32_t expectedMs)
{
    Plan plan;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_synchronisedCount < 2 || !device.canSynchronise())
            return;
        m_cycleTotalMs += expectedMs;
        // The overdue state ends once the cycle runs in less than 80 percent of its expected time:
        // after three pings of 100 ms the limit is 240 ms, so 200 ms elapsed clears it and 260 ms
        // does not.
        if (m_overdue && elapsedMs(m_cycleStart) < static_cast<int64_t>(static_cast<uint32_t>(0.8 * m_cycleTotalMs)))
            m_overdue = false;
        const std::vector<DevicePtr> devices = liveDevices();
        // A cycle is complete when no synchronisable device is left with getFlagA() unset.
        const bool waiting = std::any_of(devices.begin(), devices.end(),
                                         [](const DevicePtr& d) { return d->canSynchronise() && !d->getFlagA(); });
        if (!waiting)
            planCycleStart(devices, plan);
        // Checked after the cycle start above, so that flags cleared by this same plan no longer
        // keep a device from being requested.
        if (m_overdue)
            planRequests(devices, plan);
    }
    carryOut(plan);
}

void SyncPinging::bookkeeping()
{
    Plan plan;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::vector<DevicePtr> devices = liveDevices();
        // Counted afresh, since a device can expire or change its ability to synchronise without a
        // call to update.
        const uint32_t count = countSynchronisable(devices);
        if (count != m_synchronisedCount) {
            m_synchronisedCount = count;
            planProperty29(devices, count, plan);
            if (count >= 2) {
                m_overdue = false;
                // Restarting the clock keeps the overrun check below from firing on time that
                // passed before synchronising began.
                m_cycleStart = monotonicNow();
            }
        }
        if (m_synchronisedCount >= 2 && elapsedMs(m_cycleStart) > kCycleOverrun.count()) {
            m_overdue = true;
            plan.touch = devices;
            // This also restarts the clock, so another overrun needs a further full kCycleOverrun
            // to pass.
            planCycleStart(devices, plan);
            planRequests(devices, plan);
        }
    }
    carryOut(plan);
}

bool SyncPinging::burstWanted() const
{
    std::vector<DevicePtr> devices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        devices = liveDevices();
    }
    for (const DevicePtr& device : devices) {
        if (device->canSynchronise())
            continue;
        // Starts at 1 so that a device which leaves the value unwritten does not ask for a burst.
        uint32_t pingMode = 1;
        device->getProperty(kPingModeProperty, sizeof pingMode, &pingMode);
        if (pingMode == 0)
            return true;
    }
    return false;
}

void SyncPinging::markBurstStart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cycleStart = monotonicNow();
}

void SyncPinging::requestAll()
{
    std::vector<DevicePtr> devices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        devices = liveDevices();
    }
    // Sets the flags without a Plan, on every live device whether or not it can synchronise, and
    // after the lock is released.
    for (const DevicePtr& device : devices)
        device->setRequestFlag();
}

void SyncPinging::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.clear();
    m_synchronisedCount = 0;
    m_cycleTotalMs = 0;
    // Starting out overdue lets onPingDone plan requests until a cycle keeps within its time.
    m_overdue = true;
}

std::vector<uint32_t> SyncPinging::ids() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t> ids;
    for (const DevicePtr& device : liveDevices())
        ids.push_back(device->getDeviceId());
    return ids;
}

// The count as update or bookkeeping last found it, not a fresh one.
uint32_t SyncPinging::synchronisedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_synchronisedCount;
}

bool SyncPinging::overdue() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_overdue;
}

} // namespace console
