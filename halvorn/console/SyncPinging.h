#pragma once
// Synchronised pinging of the imaging sonars that work side by side: the
// list of sonars that are alive and active, in sector order, and the ping
// request cycles handed out when two or more of them can synchronise.
//
// One mutex guards the list, the counts and the cycle. Device queries
// (flags, readiness) are read under it; every device change (requests,
// cleared flags, property 29, touched configurations) is collected under it
// and carried out after it is released, so a device may reach the bus or
// the sonar library from those calls without meeting this lock.
// Property 29 is carried out by whichever thread planned it: a thread that
// finds a newer plan decided while it wrote writes that plan's values again,
// so the last value a sonar gets is always the newest one.

#include "console/IDevice.h"
#include "console/MonotonicTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace console {

class SyncPinging {
public:
    static constexpr std::chrono::milliseconds kCycleOverrun { 1000 };

    void update(const DevicePtr& device, bool added);
    // A synchronised sonar finished a ping expected to take `expectedMs`.
    void onPingDone(IDevice& device, uint32_t expectedMs);
    // Once per worker pass: follows changes in who can synchronise and restarts overrun cycles.
    void bookkeeping();
    // Some listed sonar neither synchronises nor paces itself (ping mode 0).
    bool burstWanted() const;
    // Marks the start of a request burst as the cycle start.
    void markBurstStart();
    // Requests a ping of every listed sonar.
    void requestAll();
    void clear();

    std::vector<uint32_t> ids() const;
    uint32_t synchronisedCount() const;
    bool overdue() const;

private:
    struct Entry {
        std::weak_ptr<IDevice> device;
        const IDevice* identity = nullptr;
    };
    // Device changes decided under the lock, carried out after it.
    using Property29 = std::vector<std::pair<DevicePtr, uint32_t>>;
    struct Plan {
        Property29 property29;
        uint64_t property29Plan = 0;   // which property-29 plan, 0 for none
        std::vector<DevicePtr> touch;
        std::vector<DevicePtr> clearFlags;   // in this order
        std::vector<DevicePtr> request;
    };
    void carryOut(const Plan& plan);

    std::vector<DevicePtr> liveDevices() const;
    uint32_t countSynchronisable(const std::vector<DevicePtr>& devices) const;
    void planProperty29(const std::vector<DevicePtr>& devices, uint32_t count, Plan& plan);
    void planCycleStart(const std::vector<DevicePtr>& devices, Plan& plan);
    void planRequests(const std::vector<DevicePtr>& devices, Plan& plan) const;

    mutable std::mutex m_mutex;
    std::vector<Entry> m_list;
    MonotonicTime m_cycleStart {};
    bool m_overdue = true;
    uint32_t m_cycleTotalMs = 0;
    uint32_t m_synchronisedCount = 0;
    uint64_t m_property29Plans = 0;                                       // the newest property-29 plan
    std::vector<std::pair<std::weak_ptr<IDevice>, uint32_t>> m_property29;   // and its values
};

} // namespace console
