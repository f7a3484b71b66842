/* A host that loads the library by path, ends its use with Terminate,
 * unloads it and returns from main, twice: whatever the library left behind
 * in the process must not run after it is gone, and a library loaded again
 * starts afresh. Exit status 0 when the host ends cleanly; anything the
 * process's exit handlers reach in the unloaded code ends it with a signal
 * instead, and anything the library kept shows in the leak check. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>

static int useOnce(const char* path)
{
    void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    int32_t (*setUnitId)(int32_t) = (int32_t(*)(int32_t))dlsym(lib, "SetUnitID");
    int32_t (*terminate)(void) = (int32_t(*)(void))dlsym(lib, "Terminate");
    if (!setUnitId || !terminate) {
        fprintf(stderr, "missing exports\n");
        return 1;
    }
    if (setUnitId(3) != 1) {
        fprintf(stderr, "the loaded library refuses SetUnitID\n");
        return 1;
    }
    if (terminate() != 1) {
        fprintf(stderr, "Terminate refused\n");
        return 1;
    }
    if (dlclose(lib) != 0) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    for (int round = 0; round < 2; ++round)
        if (useOnce(argv[1]) != 0)
            return 1;
    return 0;
}
