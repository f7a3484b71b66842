// Writes the seed inputs of the open recordings target with the console's
// own journal: recordings entered by their folder and by their files, one
// taken out again, names with quotes, backslashes and line ends.
//
//   console_fuzz_write_journal_seeds <open_recordings corpus folder>

#include "client/OpenRecordings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: console_fuzz_write_journal_seeds <open_recordings corpus folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path corpus = argv[1];
    const fs::path scratch = fs::temp_directory_path() / "halvorn-journal-seeds";
    fs::remove_all(scratch);
    int n = 0;
    const auto seed = [&](const char* name, auto fill) {
        const std::string path = (scratch / std::to_string(++n) / "open-recordings.json").string();
        consoleclient::OpenRecordings journal(path);
        fill(journal);
        fs::copy_file(path, corpus / (std::string("seed-") + name), fs::copy_options::overwrite_existing);
    };
    seed("folder-then-files", [](consoleclient::OpenRecordings& j) {
        j.opened(consoleclient::OpenRecordings::folderEntry("/data/survey/2026-12-31"));
        j.opened("/data/survey/2026-12-31/log_20261231_140000.dat");
        j.opened("/data/survey/2026-12-31/log_20261231_140000.ecd");
    });
    seed("one-closed", [](consoleclient::OpenRecordings& j) {
        j.opened("/data/a/log_1.dat");
        j.opened("/data/b/log_2.dat");
        j.closed("/data/a/log_1.dat");
    });
    seed("names-to-escape", [](consoleclient::OpenRecordings& j) {
        j.opened("/data/\"quoted\"/log.dat");
        j.opened("/data/back\\slash/line\nend/\x01/");
        j.opened("/data/caf\xc3\xa9/log.dat");
    });
    fs::remove_all(scratch);
    return 0;
}
