// Writes the seed inputs of the data-file reader target with the log-set
// writer: files of every record kind, of images alone (raw and packed), and
// one cut short in a record.
//
//   vqf_fuzz_write_read_file_seeds <read_file corpus folder>

#include "TestSupport.h"

#include "VqfWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vqftest;

// Reads the whole file first and then writes at most keep bytes of it. With the default SIZE_MAX
// the minimum is the file's own size, so nothing is cut.
void copyTo(const std::string& from, const fs::path& corpus, const std::string& name, size_t keep = SIZE_MAX)
{
    const std::vector<uint8_t> bytes = readWholeFile(from);
    std::ofstream(corpus / ("seed-" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(std::min(keep, bytes.size())));
}

template <typename Fill>
std::string writeFile(const fs::path& folder, Fill fill)
{
    // The inner scope ends the writer's life before the path is returned, so callers copy the file
    // only after the writer's destructor has run.
    const char* current = nullptr;
    std::string path;
    {
        VQF::VqfWriter writer(folder.string(), nullptr, nullptr, 100, &current,
                              std::make_shared<ManualClock>(1773748800));
        // Copied into a string while the writer lives, because the pointer is good only that long.
        path = current;
        fill(writer);
    }
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vqf_fuzz_write_read_file_seeds <read_file corpus folder>\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    TempFolder scratch;
    const std::string mixed = writeFile(fs::path(scratch.path()) / "mixed", [](VQF::VqfWriter& w) {
        for (uint32_t i = 0; i < 3; ++i) {
            w.LogImage(sampleImage(i, uint16_t(i % 2)));
            w.LogV4Reply(sampleV4(i));
            w.LogVideo(sampleVideo(i));
            w.LogStatus(sampleStatus(i));
        }
    });
    copyTo(mixed, corpus, "every-kind");
    // Multiplied before dividing, so a file of 3001 bytes keeps 6002 / 3 = 2000. The full length
    // is read from the source, which copyTo leaves unchanged.
    copyTo(mixed, corpus, "cut-in-a-record", readWholeFile(mixed).size() * 2 / 3);
    const std::string images = writeFile(fs::path(scratch.path()) / "images", [](VQF::VqfWriter& w) {
        for (uint32_t i = 0; i < 4; ++i)
            w.LogImage(sampleImage(10 + i, uint16_t(i % 2), 8, 6));
    });
    copyTo(images, corpus, "images");
    const std::string replies = writeFile(fs::path(scratch.path()) / "replies", [](VQF::VqfWriter& w) {
        // The second argument runs through 4, 13, 22, 31 and 40, so the replies differ in more
        // than their index.
        for (uint32_t i = 0; i < 5; ++i)
            w.LogV4Reply(sampleV4(20 + i, static_cast<uint16_t>(4 + 9 * i)));
    });
    copyTo(replies, corpus, "replies");
    return 0;
}
