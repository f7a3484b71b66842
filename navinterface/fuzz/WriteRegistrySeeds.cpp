// Writes the seed inputs of the settings file target with the library's own
// settings access: the globals node's values, a serial input's and a GPS
// receiver's, names and texts that need escaping, binary and whole-number
// values.
//
//   nav_fuzz_write_registry_seeds <registry_ini corpus folder>

#include "settings/RegistryCtrl.h"
#include "settings/RegistryStore.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: nav_fuzz_write_registry_seeds <registry_ini corpus folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    using namespace zephalnav;
    const fs::path corpus = argv[1];
    const fs::path scratch = fs::temp_directory_path() / "halvorn-registry-seeds";
    // Clearing the folder first keeps a store from opening a file left by an earlier run under the
    // same number. The folder name is fixed, so two runs at once would disturb each other.
    fs::remove_all(scratch);
    int n = 0;
    // Each seed gets its own numbered file and store, so no values leak from one seed into the
    // next. The copy is made while the store is still open, so it relies on every write having
    // reached the disk already. An existing seed of the same name is replaced, and copy_file
    // throws if the corpus folder is missing.
    const auto seed = [&](const char* name, auto fill) {
        const std::string path = (scratch / (std::to_string(++n) + ".ini")).string();
        RegistryCtrl reg(std::make_shared<RegistryStore>(path));
        fill(reg);
        fs::copy_file(path, corpus / (std::string("seed-") + name), fs::copy_options::overwrite_existing);
    };
    seed("globals", [](RegistryCtrl& r) {
        r.writeFloat("System", "VOS", 1510.5);
        r.writeInteger("System", "VOSMin", 1400);
        r.writeInteger("System", "VOSMax", 1600);
        r.writeFloat("System", "Latitude", 57.25);
        r.writeFloat("System", "Density", 1.026);
        r.writeFloat("System", "BaroPressure", 1013.25);
        r.writeInteger("Sidebar", "NumSerInputs", 3);
        r.writeString("Lumora", "LumoraIDList", "11,12,0,0,0,0,0,0,0,0");
        r.writeString("GPS", "UTMParallel", "N");
        r.writeInteger("GPS", "UTMeridian", -3);
        r.writeInteger("GPS", "Ellipsoid", 9);
        // Brackets, the semicolon and the equals sign have meaning in an INI file, so this text
        // tests that they survive as plain characters.
        r.writeString("GPS", "UserDatumName", "Local [2026]; test=1 %");
        // The four doubles are stored as their 32 raw bytes, in the byte order of the machine that
        // writes the seed.
        const double positions[4] = {57.1, -2.1, 57.2, -2.2};
        r.writeBinary("System", "NavGeogPos", sizeof positions, positions);
    });
    seed("serial-input-and-gps", [](RegistryCtrl& r) {
        r.writeString("Serial1", "Port", "COM3");
        r.writeInteger("Serial1", "Baud", 115200);
        r.writeBool("Serial1", "Enabled", true);
        r.writeByte("GPS", "LatLonMsg", 2);
        r.writeByte("GPS", "HeadingMsg", 1);
        // Line breaks in both the name and the text would split the entry over several lines if
        // they were written unescaped.
        r.writeString("Serial1", "Name\nwith\tcontrols", "line\r\nend");
    });
    fs::remove_all(scratch);
    return 0;
}
