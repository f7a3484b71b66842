// A host that imports STEP files again and again, as a program converting
// many models in-process does:
//   meshforge_import_host [--toolkit-signals] [--in-process] --library PATH --repeat N FILE...
// Through the library's exports by default (loaded by path), or with
// --in-process through the import itself, in this process, as the exports
// ran it before they used a child process. --toolkit-signals installs the
// CAD kernel's signal handlers first, as the Meshforge program does. After
// one warm-up import of the first file, every file is imported N times; the
// host prints one line per result and then the growth of its heap per
// import, and exits 0 when every import ended with one of the documented
// results.
#include "ImportOutput.h"
#include "PartMesh.h"
#include "StepImport.h"

#include <OSD.hxx>

#include <dlfcn.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <string>
#include <vector>

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

using ImportFn = int32_t (*)(const char*, float, int32_t*, uint32_t**, int32_t*, float**);
using SetAllocatorFn = void* (*)(void* (*)(size_t));
using SetTextFn = void* (*)(void (*)(const char*));

void quiet(const char*) {}

std::size_t heapInUse()
{
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}

struct Options {
    bool signals = false, inProcess = false;
    std::string library;
    int repeat = 1;
    std::vector<std::string> files;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--toolkit-signals")
            o.signals = true;
        else if (a == "--in-process")
            o.inProcess = true;
        else if (a == "--library" && i + 1 < argc)
            o.library = argv[++i];
        else if (a == "--repeat" && i + 1 < argc)
            o.repeat = std::atoi(argv[++i]);
        else
            o.files.push_back(a);
    }
    return !o.files.empty() && o.repeat > 0 && (o.inProcess || !o.library.empty());
}

class Importer {
public:
    explicit Importer(const Options& o) : m_inProcess(o.inProcess)
    {
        if (m_inProcess)
            return;
        void* lib = ::dlopen(o.library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::printf("FAIL dlopen: %s\n", ::dlerror());
            return;
        }
        m_import = reinterpret_cast<ImportFn>(::dlsym(lib, "STEPImport"));
        auto setAllocator = reinterpret_cast<SetAllocatorFn>(::dlsym(lib, "STEPSetAllocator"));
        auto setText = reinterpret_cast<SetTextFn>(::dlsym(lib, "STEPSetDebugOutput"));
        if (!m_import || !setAllocator || !setText) {
            m_import = nullptr;
            return;
        }
        setAllocator(&std::malloc);
        setText(&quiet);
    }

    bool ready() const { return m_inProcess || m_import; }

    int import(const std::string& path)
    {
        if (m_inProcess) {
            meshforge::ModelLists lists;
            return meshforge::importStep(path.c_str(), 1.0, meshforge::weldPart, meshforge::ImportOutput(&quiet, nullptr),
                                         meshforge::Clock::now(), lists);
        }
        int32_t indexCount = 0, vertexCount = 0;
        uint32_t* indices = nullptr;
        float* vertices = nullptr;
        const int32_t result = m_import(path.c_str(), 1.0f, &indexCount, &indices, &vertexCount, &vertices);
        std::free(indices);
        std::free(vertices);
        return result;
    }

private:
    bool m_inProcess;
    ImportFn m_import = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--toolkit-signals] [--in-process] --library PATH --repeat N FILE...\n", argv[0]);
        return 2;
    }
    if (options.signals)
        OSD::SetSignal(Standard_False);
    Importer importer(options);
    if (!importer.ready())
        return 1;
    importer.import(options.files.front());
    const std::size_t before = heapInUse();
    // Counted in place: the count itself must not grow the heap.
    std::array<int, 5> results{};   // 0, -1, -2, -3, -4
    int undocumented = 0;
    for (const std::string& file : options.files) {
        for (int i = 0; i < options.repeat; ++i) {
            const int result = importer.import(file);
            if (result <= 0 && result >= -4)
                ++results[static_cast<std::size_t>(-result)];
            else
                ++undocumented;
        }
    }
    const std::size_t after = heapInUse();
    for (std::size_t r = 0; r < results.size(); ++r)
        if (results[r] != 0)
            std::printf("result %d: %d imports\n", -static_cast<int>(r), results[r]);
    const bool documented = undocumented == 0 && results[3] == 0 && results[4] == 0;
    const double imports = static_cast<double>(options.files.size()) * options.repeat;
    std::printf("heap growth per import: %.1f bytes\n",
                (static_cast<double>(after) - static_cast<double>(before)) / imports);
    std::fflush(stdout);
    return documented ? 0 : 1;
}
