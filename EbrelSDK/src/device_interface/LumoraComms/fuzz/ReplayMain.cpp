// Replays saved fuzz inputs in the normal test run: calls the target's
// LLVMFuzzerTestOneInput once for every file of the folders given, in name
// order. A fault aborts the program under the sanitizers, so the test fails
// with the report of the input that caused it.
//
//   replay [--skip-list FILE] FOLDER...
//
// FILE names inputs (by file name, one a line, '#' starts a comment) that
// still fail and are left out until their fault is fixed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::set<std::string> readSkipList(const std::string& path)
{
    std::set<std::string> names;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const auto last = line.find_last_not_of(" \t\r");
        names.insert(line.substr(first, last - first + 1));
    }
    return names;
}

// The file's bytes in an allocation of exactly their size, so that a read
// past the input is caught.
bool runOne(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const auto size = static_cast<size_t>(fs::file_size(file));
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    if (size != 0 && !in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size)))
        return false;
    LLVMFuzzerTestOneInput(bytes.get(), size);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::set<std::string> skipped;
    std::vector<fs::path> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--skip-list" && i + 1 < argc)
            skipped = readSkipList(argv[++i]);
        else
            folders.emplace_back(arg);
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    size_t replayed = 0, left = 0;
    for (const auto& folder : folders) {
        if (!fs::is_directory(folder))
            continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            if (skipped.count(file.filename().string())) {
                ++left;
                continue;
            }
            if (!runOne(file)) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs, left out %zu known failures\n", replayed, left);
    if (replayed == 0) {
        std::fprintf(stderr, "no input found: the corpus folders are missing or empty\n");
        return 1;
    }
    return 0;
}
