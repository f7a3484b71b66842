// The library's C exports: the installed functions and the import that
// hands its arrays out through the installed allocator.

#include "Meshforge/MeshforgeExports.h"

#include "ChildImport.h"
#include "ImportOutput.h"
#include "PartMesh.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Each function is atomic so a setter can run beside an import. STEPImport loads each one once, so
// a running import keeps the functions it began with.
std::atomic<STEPAllocatorFn> installedAllocator{nullptr};
std::atomic<STEPDebugOutputFn> installedOutput{nullptr};
std::atomic<STEPProgressFn> installedProgress{nullptr};

// The CAF application and the reader's parameters are process-wide.
std::mutex& importMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Fills an array from the allocator; false when it gave nothing for a
// non-empty list.
template <typename T>
bool handOut(STEPAllocatorFn allocate, const std::vector<T>& list, T** out)
{
    const std::size_t bytes = list.size() * sizeof(T);
    void* memory = allocate(bytes);
    *out = static_cast<T*>(memory);
    // An allocator may answer a request for zero bytes with null. A model with no triangles
    // therefore counts as handed out, with a null array.
    if (!memory)
        return bytes == 0;
    if (bytes != 0)
        std::memcpy(memory, list.data(), bytes);
    return true;
}

} // namespace

extern "C" {

STEPAllocatorFn STEPSetAllocator(STEPAllocatorFn allocate)
{
    installedAllocator.store(allocate);
    return allocate;
}

STEPDebugOutputFn STEPSetDebugOutput(STEPDebugOutputFn output)
{
    installedOutput.store(output);
    return output;
}

STEPProgressFn STEPSetProgressCallback(STEPProgressFn progress)
{
    installedProgress.store(progress);
    return progress;
}

int32_t STEPImport(const char* path, float deflection, int32_t* indexCount, uint32_t** indices, int32_t* vertexCount,
                   float** vertices)
{
    using namespace meshforge;
    // This return and the -3 below leave the caller's outputs untouched. Every later failure finds
    // both counts already zero.
    if (!path || !indexCount || !indices || !vertexCount || !vertices)
        return -1;
    const STEPAllocatorFn allocate = installedAllocator.load();
    if (!allocate)
        return -3;
    *indexCount = 0;
    *indices = nullptr;
    *vertexCount = 0;
    *vertices = nullptr;
    // The negated comparison also refuses NaN, which compares false with everything.
    if (!(deflection > 0.0f) || !std::isfinite(deflection))
        return -1;

    // The clock starts and the output functions are loaded only once the lock is held, so the
    // reported time leaves out the wait for another import.
    std::lock_guard<std::mutex> lock(importMutex());
    const Clock::time_point start = Clock::now();
    const ImportOutput output(installedOutput.load(), installedProgress.load());
    int result = -2;
    {
        ModelLists lists;
        result = importStepInChild(path, deflection, output, start, lists);
        if (result != 0)
            return result;
        // The counts are written only after both arrays were filled, so a count above zero comes
        // with its data. A list of 27 values gives a vertex count of 3.
        if (!handOut(allocate, lists.indices, indices) || !handOut(allocate, lists.values, vertices))
            return -4;
        *indexCount = static_cast<int32_t>(lists.indices.size());
        *vertexCount = static_cast<int32_t>(lists.values.size() / kValuesPerVertex);
    }
    output.say("STEP import complete in %.2f(s)...\n", secondsSince(start));
    output.progress(100);
    return 0;
}

} // extern "C"
