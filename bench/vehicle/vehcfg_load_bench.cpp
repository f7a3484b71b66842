// Loading a vehicle configuration file holding one model of about a million
// triangles (a 708 x 708 vertex grid) the way the panel's Load Config does,
// through the model-list reader from a file stream, beside what any loader
// pays at the least: reading the file's bytes into memory in one go (cat)
// and copying its two arrays out (memcpy). Prints the medians and the ratio
// (goal: at most 2).

#include "support/Spread.h"
#include "SeabedGridModel.h"

#include "devicesettings/ModelConfigFormat.h"
#include "devicesettings/VellmoraModel.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRounds = 11;
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kRecordFixedBytes = 124;

volatile double g_sink = 0;

} // namespace

int main()
{
    char pattern[] = "/tmp/vehcfg_load_bench_XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        return 1;
    close(fd);
    const std::string path = pattern;
    const devset::VellmoraModelPtr model = vehiclebench::seabedGridModel();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!devset::writeModelConfig(out, {model}) || !out.flush())
            return 1;
    }
    const std::size_t indexBytes = model->indices.size() * sizeof(std::uint32_t);
    const std::size_t vertexBytes = model->vertices.size() * sizeof(float);

    std::vector<double> loads;
    std::vector<double> plain;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        {
            std::ifstream in(path, std::ios::binary);
            std::vector<devset::VellmoraModelPtr> read;
            if (!devset::readModelConfig(in, read) || read.size() != 1 ||
                read[0]->indices.size() != model->indices.size())
                return 1;
            if (round == 0 && (read[0]->indices != model->indices || read[0]->vertices != model->vertices))
                return 1;
            g_sink = g_sink + read[0]->vertices.back();
        }
        loads.push_back(bench::secondsSince(start) * 1e3);

        start = std::chrono::steady_clock::now();
        {
            std::ifstream in(path, std::ios::binary | std::ios::ate);
            std::vector<char> bytes(static_cast<std::size_t>(in.tellg()));
            in.seekg(0);
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            const char* arrays = bytes.data() + kHeaderBytes + kRecordFixedBytes;
            std::vector<std::uint32_t> indices(model->indices.size());
            std::vector<float> vertices(model->vertices.size());
            std::memcpy(indices.data(), arrays, indexBytes);
            std::memcpy(vertices.data(), arrays + indexBytes, vertexBytes);
            g_sink = g_sink + vertices.back() + indices.back();
        }
        plain.push_back(bench::secondsSince(start) * 1e3);
    }
    std::remove(path.c_str());

    const bench::Spread load = bench::spreadOf(loads);
    const bench::Spread reference = bench::spreadOf(plain);
    std::printf(".VehCfg of %zu triangles, %zu vertices (%.1f MB)\n", model->indices.size() / 3,
                model->vertices.size() / devset::VellmoraModel::kElementsPerVertex,
                double(kHeaderBytes + kRecordFixedBytes + indexBytes + vertexBytes) / 1e6);
    std::printf("load through the reader:  median %.2f ms (min %.2f)\n", load.median, load.minimum);
    std::printf("cat + memcpy of arrays:   median %.2f ms (min %.2f)\n", reference.median, reference.minimum);
    std::printf("ratio load / reference: %.2f (goal: at most 2)\n", load.median / reference.median);
    return 0;
}
