#pragma once
// The live processors by handle. A call on a processor holds a use of its
// entry, never the registry's lock, while it decodes and while it calls back;
// destroying an entry waits until its uses are over (except on the thread of
// its own callback).
//
// Lock order: the registry's mutex, then an entry's decode mutex; neither is
// held while a callback runs.

#include "Echowright/Echowright.h"
#include "core/ProcessorCore.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace echowright {

class ProcessorRegistry {
public:
    static ProcessorRegistry& instance();

    uint32_t create(uint32_t type, ProcessorHandle* handle, ProcessorCallback callback);
    uint32_t destroy(ProcessorHandle handle);
    uint32_t process(ProcessorHandle handle, const uint8_t* bytes, uint32_t length, uint32_t stringKind);
    uint32_t poll(ProcessorHandle handle);
    uint32_t configure(ProcessorHandle handle, uint32_t size, const void* record);
    uint32_t setAddress(ProcessorHandle handle, uint8_t address);
    ProcessorHandle navigation() const;
    ProcessorHandle bathymetric() const;

private:
    struct Entry;
    class Use;

    std::shared_ptr<Entry> acquire(ProcessorHandle handle);
    void release(Entry& entry);
    template <typename Decode>
    uint32_t run(ProcessorHandle handle, Decode decode);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::map<ProcessorHandle, std::shared_ptr<Entry>> m_entries;
    ProcessorHandle m_nextHandle = 1;
    ProcessorHandle m_navigation = 0;
    ProcessorHandle m_bathymetric = 0;
};

} // namespace echowright
