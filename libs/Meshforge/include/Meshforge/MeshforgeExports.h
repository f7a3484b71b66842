#ifndef MESHFORGE_EXPORTS_H
#define MESHFORGE_EXPORTS_H
/* The STEP import of libMeshforge.so as plain C functions, for programs that
 * load the library and convert in-process.
 *
 * STEPImport reads a STEP file, tessellates it at the linear deflection given
 * (millimetres of the file) and returns one triangle list: *indexCount 32-bit
 * vertex numbers (three per triangle) and *vertexCount vertices of 9 floats
 * each (position x, y, z in metres, unit normal x, y, z, colour r, g, b in
 * 0..1). Both arrays come from the installed allocator; the caller releases
 * them. Results:
 *    0  success;
 *   -1  path (or an output pointer) is null, the deflection is not a positive
 *       number, or the file cannot be read as STEP;
 *   -2  the conversion failed inside the CAD kernel;
 *   -3  no allocator is installed: the outputs are not touched;
 *   -4  the allocator returned null. Counts are 0; an array the allocator had
 *       already given is left in its output for the caller to release, the
 *       other output is null, and the library keeps nothing of the import.
 * From the allocator check on, the outputs are first set to 0 and null.
 * One import runs at a time in a process; concurrent calls wait their turn.
 * Each import is read and meshed in a child process of the caller, so that a
 * damaged file on which the CAD kernel faults gives -2 and leaves nothing of
 * it in the caller's process; the installed functions are still called in
 * the caller, on the thread that called STEPImport, as the import goes.
 *
 * The three setters store the function given (null removes it) and return it.
 * Text output takes each message of the import (at most 512 characters);
 * without one the messages go to standard output. Progress is called with
 * 0, 20, 50 and 100 as the import reaches reading, transfer, meshing and its
 * successful end. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* (*STEPAllocatorFn)(size_t bytes);
typedef void (*STEPDebugOutputFn)(const char* text);
typedef void (*STEPProgressFn)(float percent);

#define MESHFORGE_EXPORT __attribute__((visibility("default")))

MESHFORGE_EXPORT int32_t STEPImport(const char* path, float deflection, int32_t* indexCount, uint32_t** indices,
                                    int32_t* vertexCount, float** vertices);
MESHFORGE_EXPORT STEPAllocatorFn STEPSetAllocator(STEPAllocatorFn allocate);
MESHFORGE_EXPORT STEPDebugOutputFn STEPSetDebugOutput(STEPDebugOutputFn output);
MESHFORGE_EXPORT STEPProgressFn STEPSetProgressCallback(STEPProgressFn progress);

#ifdef __cplusplus
}
#endif

#endif
