// Any text as a ".bp3" profile file: the reader must stay inside the table
// and report the rows it refused.

#include "devices/bathy/views/BathyProfileFile.h"

#include <QByteArray>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto profile = std::make_unique<BathyProfile>();
    const bathy::ProfileRead read =
        bathy::readProfileText(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), *profile);
    if (profile->flag != 0)
        std::abort();
    volatile double sum = read.loadedDepth;
    for (int c = 0; c < BathyProfile::kColumns; ++c)
        sum = sum + profile->at(c, static_cast<int>(read.lastRow % BathyProfile::kRows));
    return 0;
}
