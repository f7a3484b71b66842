// Fuzz target: firmware image text (":" records) into the flat image and its
// sum, with a small image limit so that the limit is reached.

#include "console/helpers/FirmwareImageText.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t Limit = 1u << 16;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const console::FirmwareImage image = console::parseFirmwareImageText(text, Limit);
    if (image.ok() == !image.error.empty() || image.bytes.size() > Limit)
        std::abort();
    if (image.ok())
        console::firmwareImageSum(image);
    return 0;
}
