/* A C host of libMeshforge.so that knows only the exported signatures:
 *   meshforge_export_host LIBRARY CUBE_STEP MISSING_PATH
 * loads the library by name, looks up the four functions and checks their
 * results. Prints one line per check ("ok ..." or "FAIL ..."); exits 0 when
 * every check passed. */

#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* These types repeat the signatures by hand. dlsym returns bare addresses, so the compiler cannot
   notice a difference from the library, and a call through a wrong type is undefined. */
typedef void* (*Allocator)(size_t bytes);
typedef void (*TextOutput)(const char* text);
typedef void (*Progress)(float percent);
typedef int32_t (*ImportFn)(const char*, float, int32_t*, uint32_t**, int32_t*, float**);
typedef Allocator (*SetAllocatorFn)(Allocator);
typedef TextOutput (*SetTextFn)(TextOutput);
typedef Progress (*SetProgressFn)(Progress);

static int failures = 0;

/* Counts a failure and carries on, so one run reports as many checks as it can; main turns the
   count into the exit code. */
static void check(int passed, const char* what)
{
    printf("%s %s\n", passed ? "ok" : "FAIL", what);
    if (!passed)
        ++failures;
}

static int allocations = 0;
static int failAt = 0; /* the allocation (counted from 1) that returns null; 0 for none */
/* The first blocks handed out, kept so that the returned arrays can be compared with them. */
static void* given[4];

/* Numbers its calls from 1 and fails the one named by failAt. The failed call is counted but
   leaves its slot in given as it was. */
static void* countingAllocator(size_t bytes)
{
    ++allocations;
    if (allocations == failAt)
        return NULL;
    /* malloc(0) may return null, which the library would take for a failed allocation. */
    void* memory = malloc(bytes ? bytes : 1);
    if (allocations <= 4)
        given[allocations - 1] = memory;
    return memory;
}

static float progressSeen[16];
static int progressCount = 0;
static void recordProgress(float percent)
{
    /* Reports beyond the sixteenth are counted but not stored, so too many of them still show up
       in progressCount. */
    if (progressCount < 16)
        progressSeen[progressCount] = percent;
    ++progressCount;
}

static char textSeen[8192];
static void recordText(const char* text)
{
    /* strncat writes its terminator after the copied characters, hence the - 1. Text that no
       longer fits is cut off. */
    strncat(textSeen, text, sizeof textSeen - strlen(textSeen) - 1);
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s LIBRARY CUBE_STEP MISSING_PATH\n", argv[0]);
        return 2;
    }
    /* RTLD_NOW resolves the library's symbols here, so an unresolved function fails the load
       instead of a later call. */
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        printf("FAIL dlopen: %s\n", dlerror());
        return 1;
    }
    ImportFn import = (ImportFn)dlsym(library, "STEPImport");
    SetAllocatorFn setAllocator = (SetAllocatorFn)dlsym(library, "STEPSetAllocator");
    SetTextFn setText = (SetTextFn)dlsym(library, "STEPSetDebugOutput");
    SetProgressFn setProgress = (SetProgressFn)dlsym(library, "STEPSetProgressCallback");
    check(import && setAllocator && setText && setProgress, "the four exports are found");
    if (!(import && setAllocator && setText && setProgress))
        return 1;

    /* Recognisable starting values: 77, 78 and two pointers to the host's own variables, which an
       import would not produce. The pointers are only compared, never read through, until an
       import has replaced them. */
    int32_t indexCount = 77, vertexCount = 78;
    uint32_t* indices = (uint32_t*)&indexCount;
    float* vertices = (float*)&vertexCount;

    /* No allocator yet: -3, nothing touched. */
    int32_t result = import(argv[2], 1.0f, &indexCount, &indices, &vertexCount, &vertices);
    check(result == -3, "no allocator gives -3");
    check(indexCount == 77 && vertexCount == 78 && indices == (uint32_t*)&indexCount && vertices == (float*)&vertexCount,
          "no allocator leaves the outputs untouched");

    check(setText(recordText) == recordText, "the text setter returns its function");
    check(setProgress(recordProgress) == recordProgress, "the progress setter returns its function");
    check(setAllocator(countingAllocator) == countingAllocator, "the allocator setter returns its function");

    result = import(NULL, 1.0f, &indexCount, &indices, &vertexCount, &vertices);
    check(result == -1, "a null path gives -1");
    result = import(argv[3], 1.0f, &indexCount, &indices, &vertexCount, &vertices);
    check(result == -1 && indexCount == 0 && indices == NULL && vertexCount == 0 && vertices == NULL,
          "an unreadable file gives -1 with cleared outputs");

    /* The first allocation fails: nothing handed out. */
    allocations = 0;
    /* One call on the counter shows that the import gave up without asking for the second array. */
    failAt = 1;
    result = import(argv[2], 1.0f, &indexCount, &indices, &vertexCount, &vertices);
    check(result == -4 && allocations == 1, "a null first allocation gives -4");
    check(indices == NULL && vertices == NULL && indexCount == 0 && vertexCount == 0,
          "after a null first allocation both outputs are empty");

    /* The second allocation fails: the first array is the caller's to release. */
    allocations = 0;
    failAt = 2;
    /* Cleared so that a block found in given[0] afterwards can only come from this import. */
    memset(given, 0, sizeof given);
    result = import(argv[2], 1.0f, &indexCount, &indices, &vertexCount, &vertices);
    check(result == -4 && allocations == 2, "a null second allocation gives -4");
    check(indices == given[0] && indices != NULL && vertices == NULL && indexCount == 0 && vertexCount == 0,
          "after a null second allocation the index array is handed back and the counts are 0");
    /* The count is 0 although the array exists, so a caller has to go by the pointer when
       releasing it. */
    free(indices);

    /* A whole import of the cube. */
    allocations = 0;
    failAt = 0;
    /* The earlier imports also reported progress and text, which would spoil the checks below.
       Ending textSeen at its first character is enough, since strncat appends from there. */
    progressCount = 0;
    textSeen[0] = '\0';
    result = import(argv[2], 1.0f, &indexCount, &indices, &vertexCount, &vertices);
    check(result == 0, "the cube imports");
    check(allocations == 2 && indices == given[0] && vertices == given[1], "both arrays come from the allocator");
    check(indexCount == 36 && vertexCount == 24, "the cube has 12 triangles on 24 vertices");
    /* Starts false after a failed import, so the loop never reads an array that was not delivered,
       and it stops at the first index out of range. */
    int inRange = result == 0;
    for (int32_t i = 0; inRange && i < indexCount; ++i)
        inRange = indices[i] < (uint32_t)vertexCount;
    check(inRange, "every index names a vertex");
    /* The count is tested first, so slots that were not filled are not read. These percentages are
       whole numbers that a float holds exactly, which allows ==. */
    check(progressCount == 4 && progressSeen[0] == 0.0f && progressSeen[1] == 20.0f && progressSeen[2] == 50.0f
              && progressSeen[3] == 100.0f,
          "progress is 0, 20, 50, 100");
    check(strstr(textSeen, "Reading STEP file ") != NULL && strstr(textSeen, "STEP import complete in ") != NULL,
          "the messages reach the installed text output");
    /* The arrays came from malloc through the host's own allocator, so free is the matching
       release. */
    if (result == 0) {
        free(indices);
        free(vertices);
    }

    check(setAllocator(NULL) == NULL, "the allocator can be removed");
    /* A fresh value that the refused import must leave alone; a cleared output would read 0. */
    indexCount = 5;
    result = import(argv[2], 1.0f, &indexCount, &indices, &vertexCount, &vertices);
    check(result == -3 && indexCount == 5, "without the allocator again -3");
    /* Comes after the last call, because the looked-up function pointers must not be used once the
       library is closed. */
    dlclose(library);
    return failures == 0 ? 0 : 1;
}
