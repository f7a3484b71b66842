// The C functions of libEchowright. No exception leaves the library.

#include "Echowright/Echowright.h"
#include "core/ProcessorRegistry.h"

#include "logger/Log.h"

#include <exception>

namespace {

using echowright::ProcessorRegistry;

// The one value of `which` for which the two getters below hand out a handle.
constexpr uint32_t SharedProcessorSet = 2;

// Runs the call and turns an exception into ErrBadArgument after logging it under the function's
// name. The caller can't tell this from a real argument error by the code alone; the log line
// shows the difference.
template <typename Call>
uint32_t guarded(const char* name, Call call)
{
    try {
        return call();
    } catch (const std::exception& error) {
        SYS_LOG(error) << name << " failed: " << error.what();
    } catch (...) {
        SYS_LOG(error) << name << " failed";
    }
    return echowright::ErrBadArgument;
}

} // namespace

uint32_t CreateProcessor(uint32_t processorType, ProcessorHandle* handle, ProcessorCallback callback)
{
    // The lambda captures by reference and has run by the time guarded() returns, so moving the
    // callback out of the parameter leaves nothing that is used later.
    return guarded("CreateProcessor", [&] {
        // Decoding runs on the caller's receive threads; its loggers are made here.
        logger::prepareLoggers();
        return ProcessorRegistry::instance().create(processorType, handle, std::move(callback));
    });
}

uint32_t DestroyProcessor(ProcessorHandle handle)
{
    return guarded("DestroyProcessor", [&] { return ProcessorRegistry::instance().destroy(handle); });
}

uint32_t ConfigProcessor(ProcessorHandle handle, uint32_t size, const void* record)
{
    // Handle, size and record go on as they came; the result is whatever code the registry
    // returns.
    return guarded("ConfigProcessor", [&] { return ProcessorRegistry::instance().configure(handle, size, record); });
}

uint32_t PollProcessor(ProcessorHandle handle)
{
    return guarded("PollProcessor", [&] { return ProcessorRegistry::instance().poll(handle); });
}

uint32_t ProcessString(ProcessorHandle handle, const uint8_t* bytes, uint32_t length, uint32_t stringKind)
{
    return guarded("ProcessString",
                   [&] { return ProcessorRegistry::instance().process(handle, bytes, length, stringKind); });
}

uint32_t SetProperty(ProcessorHandle handle, uint32_t id, uint32_t size, const void* value)
{
    // Property 0, a 32-bit address, is the one property accepted. Any other id, a size other than
    // 4 or a null value gives ErrBadArgument before the registry is touched.
    return guarded("SetProperty", [&] {
        if (id != 0 || size != sizeof(uint32_t) || !value)
            return echowright::ErrBadArgument;
        uint32_t address = 0;
        // Copied bytewise because a void pointer from the caller promises no alignment for a
        // uint32_t.
        std::memcpy(&address, value, sizeof(address));
        return ProcessorRegistry::instance().setAddress(handle, static_cast<uint8_t>(address));
    });
}

// Writes 0 to the handle when `which` is not the shared set, so after ErrNoHandle the caller holds
// 0 and not an old value. A 0 from the registry is reported the same way. With a null pointer
// nothing is written.
uint32_t GetNavProcessor(uint32_t which, ProcessorHandle* handle)
{
    if (!handle)
        return echowright::ErrBadArgument;
    *handle = which == SharedProcessorSet ? ProcessorRegistry::instance().navigation() : 0;
    return *handle ? echowright::Ok : echowright::ErrNoHandle;
}

// Follows the same rules as GetNavProcessor(), for the bathymetric handle.
uint32_t GetBathyProcessor(uint32_t which, ProcessorHandle* handle)
{
    if (!handle)
        return echowright::ErrBadArgument;
    *handle = which == SharedProcessorSet ? ProcessorRegistry::instance().bathymetric() : 0;
    return *handle ? echowright::Ok : echowright::ErrNoHandle;
}
