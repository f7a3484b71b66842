// Fuzz target: a firmware image file as the programmer loads it: by the
// first byte, scrambled (".rqz") or plain, with or without a bitstream
// header to skip, the warm-boot patch and bit reversal, into a region whose
// size the second and third bytes give (in 64-byte steps, so that the limit
// is met). The image loaded never exceeds its region nor the chunks read,
// and a file that does not fit leaves it empty.

#include "firmware/FirmwareImage.h"
#include "firmware/FirmwareSettings.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One file of each kind for the whole run, removed at exit.
const std::string& scratch(bool scrambled)
{
    static const auto make = [](const char* suffix) {
        std::string name = std::string("/tmp/halvorn-fuzz-firmware-XXXXXX") + suffix;
        const int fd = mkstemps(name.data(), static_cast<int>(std::string(suffix).size()));
        if (fd < 0)
            std::abort();
        close(fd);
        return name;
    };
    static const std::string plain = make(".bit");
    static const std::string rqz = make(".rqz");
    static const bool removal = [] {
        std::atexit([] {
            std::remove(plain.c_str());
            std::remove(rqz.c_str());
        });
        return true;
    }();
    (void)removal;
    return scrambled ? rqz : plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    const bool scrambled = flags & 1;
    lmr::FirmwareReadOptions options;
    options.region.start = 0x10000;
    options.region.size = static_cast<uint32_t>((data[1] | (data[2] << 8)) & 0x3FFF) * 64;
    options.region.skipBitstreamHeader = flags & 2;
    options.region.patchBitstream = flags & 4;
    options.region.bootAddress = 0x00200000;
    options.region.imageValidMarker = flags & 8;
    options.reverseBits = flags & 16;
    const std::string& path = scratch(scrambled);
    if (lmr::isScrambledFirmwarePath(path) != scrambled)
        std::abort();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + 3, static_cast<std::streamsize>(size - 3));
    std::vector<uint8_t> image(7, 0xEE);
    const lmr::FirmwareLoadResult result =
        lmr::loadFirmwareImage(path, options, lmr::FirmwareSettings::defaultKey(), image);
    if (image.size() > options.region.size)
        std::abort();
    using Result = lmr::FirmwareLoadResult;
    if ((result.code == Result::NoRegionHoldsImage || result.code == Result::CannotOpen) && !image.empty())
        std::abort();
    if (result.chunks * 1024u < image.size())
        std::abort();   // more bytes than the chunks it read
    return 0;
}
