#include "core/ProcessorRegistry.h"

#include "core/AltimeterMk2Processor.h"
#include "core/AltimeterProcessor.h"
#include "core/BathymetricProcessor.h"
#include "core/CompassProcessor.h"
#include "core/DepthSensorProcessor.h"
#include "core/NavigationProcessor.h"
#include "core/NmeaProcessor.h"
#include "core/V4PacketProcessor.h"

#include <algorithm>
#include <vector>

namespace echowright {

struct ProcessorRegistry::Entry {
    std::unique_ptr<ProcessorCore> core;
    ProcessorCallback callback;
    std::mutex decodeMutex;
    unsigned uses = 0;        // guarded by the registry's mutex
};

namespace {

// Entries whose callbacks run on this thread right now.
thread_local std::vector<const void*> t_callingEntries;

std::unique_ptr<ProcessorCore> makeCore(uint32_t type)
{
    switch (type) {
    case CompassProcessorType: return std::make_unique<CompassProcessor>();
    case V4PacketProcessorType: return std::make_unique<V4PacketProcessor>();
    case AltimeterProcessorType: return std::make_unique<AltimeterProcessor>();
    case DepthProcessorType: return std::make_unique<DepthSensorProcessor>();
    case AltimeterMk2ProcessorType: return std::make_unique<AltimeterMk2Processor>();
    case NavigationProcessorType: return std::make_unique<NavigationProcessor>();
    case BathymetricProcessorType: return std::make_unique<BathymetricProcessor>();
    default: return type <= 9 ? std::make_unique<NmeaProcessor>() : nullptr;
    }
}

} // namespace

ProcessorRegistry& ProcessorRegistry::instance()
{
    // Never destroyed: a host's own statics (a device table the process ends
    // with, say) may destroy their processors after this file's statics are
    // gone, and those calls must find the registry. What is registered at exit
    // ends with the process.
    static ProcessorRegistry* registry = new ProcessorRegistry;
    return *registry;
}

uint32_t ProcessorRegistry::create(uint32_t type, ProcessorHandle* handle, ProcessorCallback callback)
{
    if (!handle)
        return ErrBadArgument;
    *handle = 0;
    auto core = makeCore(type);
    if (!core)
        return ErrUnknownType;
    auto entry = std::make_shared<Entry>();
    entry->core = std::move(core);
    entry->callback = std::move(callback);

    std::lock_guard<std::mutex> lock(m_mutex);
    ProcessorHandle* shared = type == NavigationProcessorType ? &m_navigation
                              : type == BathymetricProcessorType ? &m_bathymetric
                                                                 : nullptr;
    if (shared && *shared != 0)
        return ErrAlreadyPresent;
    while (m_nextHandle == 0 || m_entries.count(m_nextHandle))
        ++m_nextHandle;
    const ProcessorHandle created = m_nextHandle++;
    m_entries.emplace(created, std::move(entry));
    if (shared)
        *shared = created;
    *handle = created;
    return Ok;
}

uint32_t ProcessorRegistry::destroy(ProcessorHandle handle)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto found = m_entries.find(handle);
    if (found == m_entries.end())
        return ErrNoHandle;
    const std::shared_ptr<Entry> entry = found->second;
    m_entries.erase(found);
    if (m_navigation == handle)
        m_navigation = 0;
    if (m_bathymetric == handle)
        m_bathymetric = 0;
    const bool insideOwnCallback = std::find(t_callingEntries.begin(), t_callingEntries.end(), entry.get()) !=
                                   t_callingEntries.end();
    if (!insideOwnCallback)
        m_released.wait(lock, [&] { return entry->uses == 0; });
    return Ok;
}

std::shared_ptr<ProcessorRegistry::Entry> ProcessorRegistry::acquire(ProcessorHandle handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_entries.find(handle);
    if (found == m_entries.end())
        return nullptr;
    ++found->second->uses;
    return found->second;
}

void ProcessorRegistry::release(Entry& entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --entry.uses;
    m_released.notify_all();
}

template <typename Decode>
uint32_t ProcessorRegistry::run(ProcessorHandle handle, Decode decode)
{
    const std::shared_ptr<Entry> entry = acquire(handle);
    if (!entry)
        return ErrNoHandle;
    struct Release {
        ProcessorRegistry& registry;
        Entry& entry;
        ~Release() { registry.release(entry); }
    } release{*this, *entry};

    std::vector<DecodedItem> items;
    uint32_t status = Ok;
    {
        std::lock_guard<std::mutex> decodeLock(entry->decodeMutex);
        status = decode(*entry->core, items);
    }
    if (!entry->callback || items.empty())
        return status;
    t_callingEntries.push_back(entry.get());
    struct Pop {
        ~Pop() { t_callingEntries.pop_back(); }
    } pop;
    for (const DecodedItem& item : items)
        entry->callback(item.source, item.type, item.bytes.data(), static_cast<uint32_t>(item.bytes.size()));
    return status;
}

uint32_t ProcessorRegistry::process(ProcessorHandle handle, const uint8_t* bytes, uint32_t length, uint32_t stringKind)
{
    if (!bytes && length)
        return ErrBadArgument;
    return run(handle, [&](ProcessorCore& core, std::vector<DecodedItem>& out) {
        const size_t first = out.size();
        core.process(bytes, length, stringKind, out);
        for (size_t i = first; i < out.size(); ++i)
            out[i].source = stringKind;
        return Ok;
    });
}

uint32_t ProcessorRegistry::poll(ProcessorHandle handle)
{
    return run(handle, [](ProcessorCore& core, std::vector<DecodedItem>& out) {
        core.poll(out);
        return Ok;
    });
}

uint32_t ProcessorRegistry::configure(ProcessorHandle handle, uint32_t size, const void* record)
{
    return run(handle, [&](ProcessorCore& core, std::vector<DecodedItem>& out) {
        return core.configure(size, record, out);
    });
}

uint32_t ProcessorRegistry::setAddress(ProcessorHandle handle, uint8_t address)
{
    return run(handle, [&](ProcessorCore& core, std::vector<DecodedItem>&) {
        core.setAddress(address);
        return Ok;
    });
}

ProcessorHandle ProcessorRegistry::navigation() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_navigation;
}

ProcessorHandle ProcessorRegistry::bathymetric() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bathymetric;
}

} // namespace echowright
