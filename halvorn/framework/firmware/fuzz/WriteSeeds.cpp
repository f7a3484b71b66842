// Writes the seed inputs of the firmware folder scan target: firmware
// folders as the firmware fixtures of the tests make them (sonar images with
// their scrambled header, FPGA images, program images, image texts), one
// with two files for one place.
//
//   firmware_fuzz_write_seeds <folder_scan corpus folder>

#include "FirmwareFixtures.h"
#include "FolderScanInput.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The bytes climb by 7 from seed * 31, modulo 256: seed 3 gives 93, 100, 107. As 7 is odd, all 256
// values come before one repeats.
std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(seed * 31 + i * 7);
    return bytes;
}

std::vector<uint8_t> text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The folder must already exist, as the stream creates only the file; a seed of the same name is
// overwritten.
void write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& input)
{
    std::ofstream(folder + "/seed-" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: firmware_fuzz_write_seeds <folder_scan corpus folder>\n");
        return 2;
    }
    const std::string corpus = argv[1];
    const gui::RqzHeaderMask& mask = gui::defaultRqzHeaderMask();
    std::vector<uint8_t> sonars;
    fwfuzz::appendFile(sonars, "sonar_main.rqz", fwtest::scrambled(fwtest::sonarHeader(0, 0x0102, 1), mask));
    // The .bit header goes in plain, while the .rqz headers are masked first, as the registry
    // expects of each extension.
    fwfuzz::appendFile(sonars, "sonar_fpga.bit", fwtest::sonarHeader(39, 0x0A0B, 2));
    fwfuzz::appendFile(sonars, "upper.RQZ", fwtest::scrambled(fwtest::sonarHeader(1, 0x0304, 1), mask));
    // Five bytes end before the nine-byte header does, so the registry has to turn this file away.
    fwfuzz::appendFile(sonars, "short.bit", {1, 2, 3, 4, 5});
    write(corpus, "sonar-images", sonars);

    std::vector<uint8_t> programs;
    std::vector<uint8_t> prog = pattern(400, 3);
    // For this name the header starts at byte 144, and its first byte is the version.
    prog[144] = 9;
    fwfuzz::appendFile(programs, "DigDFS_prog.bin", prog);
    std::vector<uint8_t> prog2 = pattern(64, 1);
    // Little-endian fields: header bytes 4 to 7 hold the size 0x12345678, bytes 8 and 9 the
    // checksum 0xABCD. For this name the header starts at offset 5.
    const std::vector<uint8_t> header2 = {0xAA, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0};
    std::copy(header2.begin(), header2.end(), prog2.begin() + 5);
    fwfuzz::appendFile(programs, "SnBat_prog.BIN", prog2);
    fwfuzz::appendFile(programs, "DigDF7_07.HdCode", pattern(300, 5));
    // The name holds no device, so the registry offers nothing for it.
    fwfuzz::appendFile(programs, "firmware.HdCode", pattern(100, 7));
    write(corpus, "program-images", programs);

    std::vector<uint8_t> texts;
    fwfuzz::appendFile(texts, "TidewellV_hub.mcs", text(fwtest::imageText(pattern(512, 11))));
    fwfuzz::appendFile(texts, "TidewellNav100_unit.MCS", text(fwtest::imageText(pattern(512, 13))));
    fwfuzz::appendFile(texts, "KA_MCU_v05.hex", text(fwtest::imageText(pattern(256, 17))));
    fwfuzz::appendFile(texts, "KA_FPGA.mcs", text(fwtest::imageText(pattern(128, 19))));
    write(corpus, "image-texts", texts);

    std::vector<uint8_t> twice;
    fwfuzz::appendFile(twice, "a.rqz", fwtest::scrambled(fwtest::sonarHeader(0, 0x0101, 1), mask));
    // Same sonar code and firmware type as a.rqz, so both claim one place and both are withheld.
    // The sonar type is then left without a file and must not be listed.
    fwfuzz::appendFile(twice, "b.rqz", fwtest::scrambled(fwtest::sonarHeader(0, 0x0102, 1), mask));
    fwfuzz::appendFile(twice, "KA_MCU_v42.hex", text(fwtest::imageText(pattern(64, 23))));
    write(corpus, "one-place-twice", twice);
    return 0;
}
