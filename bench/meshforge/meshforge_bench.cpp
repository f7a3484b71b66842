// Meshforge's STEPImport beside OpenCASCADE alone on the same STEP files:
// one sewn shell of 100, 1,000 and 10,000 triangular faces on a waved sheet,
// written by the test fixtures (a prism's long cap wires would measure the
// toolkit's shape healing instead). The reference reads with the plain STEP reader, transfers and
// meshes the whole shape with BRepMesh_IncrementalMesh at the same
// deflection, the path of the tests' triangle checker. Each run is a child
// process of its own, so that its peak memory is its own (with the peak of
// the process STEPImport meshes in); the best of a few runs counts. Prints
// the times, the ratio and both peaks.
//
//   meshforge_bench [runs, default 3]

#include "Meshforge/MeshforgeExports.h"
#include "ReferenceMesh.h"
#include "StepFixtures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr float kDeflection = 1.0f;

struct Measure {
    double seconds = -1;
    long peakKiB = 0;
    long triangles = -1;
};

void quiet(const char*) {}

long meshforgeTriangles(const std::string& path)
{
    STEPSetAllocator(&std::malloc);
    STEPSetDebugOutput(&quiet);
    int32_t indexCount = 0, vertexCount = 0;
    uint32_t* indices = nullptr;
    float* vertices = nullptr;
    if (STEPImport(path.c_str(), kDeflection, &indexCount, &indices, &vertexCount, &vertices) != 0)
        return -1;
    std::free(indices);
    std::free(vertices);
    return indexCount / 3;
}

// Runs the work in a child; its time and triangle count come back through a pipe.
template <typename Work>
Measure inChild(Work work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        std::exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const auto start = std::chrono::steady_clock::now();
        const long triangles = work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // STEPImport meshes in a child process of its own: its peak counts too.
        struct rusage imports {};
        ::getrusage(RUSAGE_CHILDREN, &imports);
        const double message[3] = {seconds, double(triangles), double(imports.ru_maxrss)};
        const bool sent = ::write(fds[1], message, sizeof message) == sizeof message;
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    double message[3] = {-1, -1, 0};
    const bool got = ::read(fds[0], message, sizeof message) == sizeof message;
    ::close(fds[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    Measure m;
    if (got && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        m.seconds = message[0];
        m.triangles = long(message[1]);
        m.peakKiB = std::max(usage.ru_maxrss, long(message[2]));
    }
    return m;
}

template <typename Work>
Measure best(int runs, Work work)
{
    Measure result;
    for (int i = 0; i < runs; ++i) {
        const Measure m = inChild(work);
        if (m.seconds < 0)
            return m;
        if (result.seconds < 0 || m.seconds < result.seconds)
            result.seconds = m.seconds;
        result.triangles = m.triangles;
        result.peakKiB = std::max(result.peakKiB, m.peakKiB);
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char folderTemplate[] = "/tmp/meshforge-bench-XXXXXX";
    if (!::mkdtemp(folderTemplate))
        return 1;
    const std::string folder = folderTemplate;
    bool allWithin = true;
    std::printf("%8s %12s %12s %7s %12s %12s %10s\n", "faces", "meshforge_s", "occt_s", "ratio", "meshforge_MiB",
                "occt_MiB", "triangles");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int faces : {100, 1000, 10000}) {
        const std::string path = folder + "/sheet-" + std::to_string(faces) + ".stp";
        if (!meshforge_test::writeWavedSheet(path, faces)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        const Measure ours = best(runs, [&] { return meshforgeTriangles(path); });
        const Measure reference = best(runs, [&] { return meshforge_test::referenceTriangleCount(path, kDeflection); });
        if (ours.seconds < 0 || reference.seconds < 0) {
            std::fprintf(stderr, "a run failed at %d faces\n", faces);
            return 1;
        }
        const double ratio = ours.seconds / reference.seconds;
        allWithin = allWithin && ratio <= 1.5 && ours.triangles == reference.triangles;
        std::printf("%8d %12.3f %12.3f %7.2f %12.1f %12.1f %10ld%s\n", faces, ours.seconds, reference.seconds, ratio,
                    ours.peakKiB / 1024.0, reference.peakKiB / 1024.0, ours.triangles,
                    ours.triangles == reference.triangles ? "" : " (triangle counts differ)");
    }
    std::filesystem::remove_all(folder);
    std::printf("goal: at most 1.5 times OpenCASCADE alone at every size: %s\n", allWithin ? "met" : "NOT met");
    return 0;
}
